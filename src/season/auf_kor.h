// Correcting a stored lineup in the lineup mask.
#pragma once

// Browses the stored lineups, runs the mask on the one chosen and stores it in its place.
void korrekt_aufstlg();
// Replaces record sptgnr of the lineup file with the current lineup (the count stays).
// 1 written, 0 failed (reported).
int save_kor_aufstlg(int sptgnr);

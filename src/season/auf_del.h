// Deleting a stored lineup.
#pragma once

// Browses the stored lineups and deletes the one chosen after a question.
void delete_aufstlg();
// Rewrites the lineup file without record sptgnr, and the season file with the count one
// lower; anzsptg follows. 1 written, 0 failed (a missing lineup file is not reported).
int del_ausw_sptg(int sptgnr);

// Inserting a lineup before a stored one, and what the insert, correct and delete flows share: the browse of the stored lineups and the rewrite of the lineup file.
#pragma once

#include <array>

#include "platform/dos.h"
#include "season/auf_disk.h"

// Browses the stored lineups, runs the mask on a new lineup and inserts it before the one
// chosen: 1 inserted, 0 not.
int insert_aufstlg();
// Rewrites the lineup file with the current lineup inserted before record sptgnr, and the
// season file with the count one higher; anzsptg follows. 1 written, 0 failed (reported).
int s_ins_aufstlg(int sptgnr);

// ---- shared by the three flows ------------------------------------------------------------

enum class aufstlg_flow { einfuegen, korrigieren, loeschen };

// Browses the stored lineups in the flow's window. F1 chooses the lineup shown: returns 1
// with the window still open and its number in sptgnr. 0 when there is none, the user leaves
// with Esc and J, or (correcting) a lineup cannot be read: the window is then closed and the
// current lineup cleared.
int waehle_aufstlg(aufstlg_flow flow, int& sptgnr);

// The lineup file's records while it is rewritten: a season's lineups and one inserted.
extern std::array<aufstlg_record, max_sptg + 1> aufstlg_puffer;
// The current lineup as a record of the lineup file.
aufstlg_record akt_aufstlg_satz();
// Reads records 0 to n - 1 of the lineup file into aufstlg_puffer: 1 read, 0 failed
// (reported), -1 the file cannot be opened (not reported; the last error says why).
int lies_aufstlg_puffer(int n);
// Writes records 0 to n - 1 of aufstlg_puffer into the lineup file's temporary file; the
// lineup file changes only at w.commit(). False when a create or write failed (reported).
bool schreib_aufstlg_puffer(dos::SafeWrite& w, int n);
// A failed write of the lineup file: "Nicht genügend Speicherplatz" for a full disk, else the
// DOS error text.
void schreibfehler_aufstlg();

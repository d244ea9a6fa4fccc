// Cup and friendly match schedules: the form editor over the season's ".PSP" and ".FSP" files and its hardcopy.
#pragma once

inline constexpr int str_zeile_min = 0, str_zeile_max = 24;   // form rows
inline constexpr int str_spalte_min = 0, str_spalte_max = 60;  // form columns
inline constexpr int sppl_lgth = 61;                           // bytes of a form row
inline constexpr unsigned sppl_bytes = (str_zeile_max + 1) * sppl_lgth;
static_assert(sppl_bytes == 1525);
inline constexpr int sppl_bsspalte_min = 10;  // screen column of form column 0
inline constexpr const char* pokal_ext = ".PSP";
inline constexpr const char* freund_ext = ".FSP";

// The form's insert mode (1) or overwrite mode (0), kept from one use of the form to the next.
extern int pokal_ins_flag;

// The form editor: flag 1 cup matches, 2 friendlies. Reads the schedule file when it opens and
// writes it when the user leaves with Esc.
void pokal_fr_inp(int flag);
// The schedule file of the current season file name: written from the form grid, and read
// into it (as far as the file holds, at most the grid). 1 for success, 0 for a failure.
int save_pokal_fr_spiele(int flag);
int load_pokal_fr_spiele(int flag);
// The editable cells (white blocks) and the grid's characters in them, for form rows ozl-uzl and
// columns lsp-rsp, from screen cell (tvzl, tvsp).
void mark_pos(int ozl, int uzl, int lsp, int rsp, int tvzl, int tvsp);
void wr_sppl_scr(int ozl, int uzl, int lsp, int rsp, int tvzl, int tvsp);
// The form grid (25 rows of 61 bytes), working storage in the letter buffer while the editor
// runs; for the tests and the fuzz target.
unsigned char* pokal_grid();

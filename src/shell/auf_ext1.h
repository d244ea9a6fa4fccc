// Fields, messages and screen saves: string_inp, the field cursors, pr_message and pr_error, the row and whole-screen saves.
#pragma once

#include <array>

inline constexpr int mldg_zl = 29;  // the message line
inline constexpr int max_mldgnr = 13;
extern const std::array<const char*, max_mldgnr + 1> meldung;

int string_inp(int tvzl, int tvsp, char* str_buf, int str_lgth, int num, const char* tkey, int color);
int string_inp8(int tvzl, int tvsp, char* str_buf, int str_lgth, int num, const char* tkey, int color);

// Whether a key code ends a field (the class of the key is not compared).
bool is_tkey(const char* tkey, int code);
// Whether an ordinary character lies in a field's range (num 1: "0"-"9", ":" and ";").
bool in_range(int num, int ch);

void pr_message(const char* m);
void pr_error(int nr);

void set_cursor(int zl, int sp);
void del_cursor(int zl, int sp);
void set_cursor8(int zl, int sp);
void del_cursor8(int zl, int sp);

void save_zl0();
void load_zl0();
void save_zl1();
void load_zl1();
void s_scrinh();
void p_scrinh();
void save_scr();
void load_scr();

// ---- help viewer and file pickers ----------------------------------------------------------
inline constexpr int datlgth = 51;
// Shows help text txtnr (1-3) of "korvant.hlp" page by page.
void h_text(int txtnr);
// The file picker: dflag 0 season files "*.STL", 1 letters "*.BRF". Writes the chosen file's
// full name into dname (80 bytes) and returns 1, or 27 when the user leaves with Esc.
int datei_ausw(char* dname, int dflag);
// The file picker's buttons beside its list; without tab the Tab pair is left out (the
// driver picker has no path field to tab to).
void picker_knoepfe(bool tab);
// Sets the pickers' directories to the current drive and directory (start-up).
void first_dat_dir();

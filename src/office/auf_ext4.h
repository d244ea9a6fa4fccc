// Manual viewer: "handbuch.txt" shown 25 lines at a time from a block of 250 lines in memory, read again around the window when the user moves past either end of the block.
#pragma once

#include <cstdint>

inline constexpr const char* handb_name = "handbuch.txt";
inline constexpr int handb_str_zeile_min = 0, handb_str_zeile_max = 957;
inline constexpr int abschn_str_zln = 250;
inline constexpr int handb_txtstr_lgth = 80;
inline constexpr int handb_bszeile_min = 1, handb_bszeile_max = 25;
inline constexpr int handb_bsspalte_min = 0, handb_bsspalte_max = 79;
inline constexpr int handb_str_spalte_min = 0, handb_str_spalte_max = 79;
inline constexpr int handb_fenster = handb_bszeile_max - handb_bszeile_min + 1;  // 25
static_assert(abschn_str_zln * handb_txtstr_lgth == 20000);

// The file lines held in the block buffer (handb_sppl_ptr, shell/auf_in2.h), and the block
// lines shown.
extern int abschn_str_zeile_min, abschn_str_zeile_max;
extern int scr_o_strzl, scr_u_strzl;
// The block line drawn next by a scroll.
extern const uint8_t* handb_dat_ptr;

void view_handbuch();
// Reads the block starting at file line abschn_str_zeile_min: 1 read, 0 missing or unreadable.
int load_handb_txt();
void wr_handb_daten(int ozl, int uzl, int lsp, int rsp, int tvzl, int tvsp);
void scroll_scr_up(int ozl, int uzl, int lsp, int rsp);
void scroll_scr_dn(int ozl, int uzl, int lsp, int rsp);

// The moves of the viewer's keys, for the viewer and its tests.
void handb_zeile_vor();
void handb_zeile_zurueck();
void handb_seite_vor();
void handb_seite_zurueck();
// Opens the manual at its first block without drawing: 1 when it could be read.
int handb_anfang();
// The text of block line k (80 bytes).
const uint8_t* handb_zeile(int k);

// Letter editor: the letter buffer of two pages, the editor state, the line editor, the attribute menu and the editor's screen.
#pragma once

#include <array>
#include <cstdint>

#include "shell/auf_inp.h"  // ins_flag: 0 overwrite, 1 insert
#include "shell/aufstlg.h"

// ---- the letter: lines 0-121 of 76 bytes in brf_spplatz (shell/auf_in2.h) --------------------
inline constexpr int brf_str_spalte_min = 0, brf_str_spalte_max = 75;
inline constexpr int brf_zln = 122;
inline constexpr int brf_zl_bytes = brf_str_spalte_max + 1;
static_assert(brf_zln * brf_zl_bytes == 9272);
// First and last line of page 1 and page 2.
inline constexpr std::array<int, 2> brf_ostrzl_v = {0, 61};
inline constexpr std::array<int, 2> brf_ustrzl_v = {60, 121};
// The text area on the screen.
inline constexpr int brf_bszeile_min = 9, brf_bszeile_max = 26;
inline constexpr int brf_bsspalte_min = 2, brf_bsspalte_max = 77;
inline constexpr int brf_sicht_zln = brf_bszeile_max - brf_bszeile_min + 1;  // 18

// The attribute marks, as stored in the text.
inline constexpr uint8_t mk_ustr = 3, mk_fett = 4, mk_schmal = 5, mk_breit = 6, mk_doppel = 7,
                         mk_nlq = 8, mk_umriss = 16, mk_dhoch = 18, mk_elite = 19, mk_mikro = 20,
                         mk_hoch = 21, mk_tief = 22;

// The attribute menu (items '1' to '<' and a closing item) and its hints.
extern const std::array<u_ch, 13> art_ausw1;
extern const std::array<const char*, 12> h_ausw1;
// The code stored for a menu key ('1' ... '<'), 0 for none.
uint8_t art_code(char key);
// The letter shown on the cell of a byte below 30: the mark's letter, else the byte's own glyph.
uint8_t mark_glyph(uint8_t zcode);

// ---- editor state -----------------------------------------------------------------------------
extern int brf_str_zeile_min, brf_str_zeile_max;  // the page shown
extern int brf_str_zeile, brf_str_spalte;         // the cursor in the text
extern int brf_bszeile, brf_bsspalte;             // the cursor on the screen
extern int brf_o_strzl, brf_u_strzl;              // the lines shown
extern int brf_txtstr_lgth;
extern uint8_t* brf_ptr;                          // start of the current line

// The start of letter line z (0-121) in the letter buffer.
uint8_t* brf_zeile(int z);
// Makes sure the letter buffer has its 9272 bytes (another dialog may have borrowed it).
void brf_puffer();
// Whether a line holds text (a byte neither space nor 0), and the last line that does in
// lines anf ... end (searched from end down), or -1.
bool brf_hat_text(const uint8_t* zl);
int brf_letzte_zeile(int anf, int end);

// ---- the editor ---------------------------------------------------------------------------------
void schreibe_brf();
int brf_bearbeiten();
int brf_ausw_inp(uint8_t* str_buf, const char* tkey);
void init_brf_var();
void brf_wr_daten(int ozl, int uzl, int lsp, int rsp, int tvzl, int tvsp);
void write_stzchn(int bszl, int bssp, uint8_t zcode);
void del_zchn(uint8_t* str_buf);
void brf_z_insert();
void brf_z_delete();
// Shows page 1 (seite 0) or page 2 (seite 1).
void brf_seite(int seite);

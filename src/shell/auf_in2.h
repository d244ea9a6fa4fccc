// Initialisation: the font, the long-lived buffers, the window definitions and the window texts.
#pragma once

#include <cstdint>
#include <vector>

// Window numbers handed out by the window manager at start-up.
extern int hwndw, window2, window4, window5, window6, window7, window9, window10, window11,
    window13, window14, window15, window16, window17, window18, window19, window21, window23,
    window26, window27, window28, window29, window30, window33, window34, window36, window37,
    window38, window39, window40, window43, window47, window48, window49, window50, window51;

inline constexpr int attr0 = 7;  // light grey of the start window
inline constexpr const char* ssatz_name = "SSATZ17.SFT";

// Long-lived buffers, allocated once by init and h_memory and never freed.
inline constexpr unsigned spool_pgraph = 3750;
inline constexpr unsigned adr_pgraph = 237;
inline constexpr unsigned handb_pgraph = 1250;
inline constexpr unsigned handb_max_zln = 1200;
inline constexpr unsigned brf_bytes = 122 * 76;
inline constexpr int anz_icons = 17;

extern std::vector<uint8_t> spool_ptr;  // printer spool, 60000 bytes
extern unsigned spoolbyte_max;
extern std::vector<uint8_t> adr_ptr1, adr_ptr2, termin_ptr;  // address lists, 3792 bytes each
extern std::vector<uint8_t> brf_spplatz;                     // letter text
extern std::vector<uint8_t> handb_sppl_ptr;                  // manual text
extern std::vector<uint16_t> handb_z_przl;                   // manual line offsets
// One saved 640 x 16 row each; bspptr_all holds the whole-screen save (30 rows).
extern std::vector<uint8_t> bspptr, scr_v, scr_v0, hlptxtptr, bspptr_all;
extern unsigned bs_row_bytes;
extern std::vector<uint8_t> icon_ptr;
extern unsigned icon_bytes;

void init();
void h_memory();

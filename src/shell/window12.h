// Text windows: window definitions, opening with the background saved, closing with it restored, and the window texts.
#pragma once

#include <cstdint>

// Window texts: numbers 1-60, each up to 45 lines; wtxtN is N.
inline constexpr int maxfnr = 60;
inline constexpr int max_txtnr = 60;
inline constexpr int b_anz = 45;
inline constexpr int actfnr_max = 6;  // slots 0-6: at most 7 windows open at a time

inline constexpr int wtxt1 = 1, wtxt2 = 2, wtxt4 = 4, wtxt5 = 5, wtxt6 = 6, wtxt7 = 7, wtxt9 = 9,
                     wtxt10 = 10, wtxt11 = 11, wtxt12 = 12, wtxt13 = 13, wtxt14 = 14,
                     wtxt15 = 15, wtxt16 = 16, wtxt17 = 17, wtxt18 = 18, wtxt19 = 19,
                     wtxt21 = 21, wtxt23 = 23, wtxt26 = 26, wtxt27 = 27, wtxt28 = 28,
                     wtxt29 = 29, wtxt30 = 30, wtxt33 = 33, wtxt34 = 34, wtxt36 = 36,
                     wtxt37 = 37, wtxt38 = 38, wtxt39 = 39, wtxt40 = 40, wtxt41 = 41,
                     wtxt43 = 43, wtxt47 = 47, wtxt48 = 48, wtxt49 = 49, wtxt50 = 50,
                     wtxt51 = 51;

// One defined window: rows, columns, background colour, shadow colour (negative: none).
struct w_struc {
    int16_t OZeile, UZeile, LSpalte, RSpalte, Attribut, S_Attr;
};

int VGR(int ozl, int uzl, int lsp, int rsp, int attr1, int attr2);
void VWOPEN(int f_nummer, int txt_nummer);
void VWCLOSE(int f_nummer);
void W_MEM();
void VMEM();

// Reads the window texts from the file; 0 on success, else which message start-up shows:
// 1 not found, 2 read error, 3 no memory for a text.
int load_wtxt(const char* name);

// For tests: the number of open windows.
int open_windows();

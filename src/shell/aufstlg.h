// Start-up, main menu, exit question, the menu of u_ch items, buttons and icons.
#pragma once

#include <cstdint>

inline constexpr int abfr_zl = 11, abfr_sp = 12;

// One item of a vertical menu; a list ends with an item whose key is 0.
struct u_ch {
    char key;
    const char* el;
    int16_t lg, row, col, flag, bssp, bcode, acode;
};

void h_menue();
// Draws the main screen (title and file rows, icons, menu words, season view).
void main_screen();
void abfr_ende();
[[noreturn]] void prg_end(int status = 0);
[[noreturn]] void end_prog();
[[noreturn]] void end_mldg();

void write_button(int left, int bottom, const char* str, int size);
void write_button8(int left, int bottom, const char* str, int size);
int write_icon(int bs_pxln, int bs_pxsp, int icon_nr);
int load_all_icons();

int ausw_menue2(const u_ch* l, char& sel, int anz, const char* const* h_ausw);

// BIOS and DOS wrappers: the colour table, text on the 80 x 30 grid, block fills, cursor and bell, date, time and directory search.
#pragma once

#include <array>
#include <cstdint>

// ---- colour table (palette indices equal to their numbers; never changed) -----------------
inline constexpr int color0 = 0, color1 = 1, color2 = 2, color3 = 3, color4 = 4, color5 = 5,
                     color6 = 6, color7 = 7, color8 = 8, color9 = 9, color10 = 10,
                     color14 = 14, color15 = 15;

// The program's 8 x 16 font, 256 glyphs of 16 bytes, loaded by init from "SSATZ17.SFT".
inline constexpr int chset_bytes = 4096;
extern std::array<uint8_t, chset_bytes> chset;

// ---- text and blocks on the character grid (row 0-29, column 0-79) -----------------------
void wr_char(int bszl, int bssp, uint8_t Zeichen, int Farbe, int Wdh);
void wr_str(int zl, int sp, int m_sp, int color, const char* m);
void del_scr(int anf_tvzl, int end_tvzl, int anf_tvsp, int end_tvsp, int attrwert);

// ---- BIOS video --------------------------------------------------------------------------
void trill();
void Def_Cur(int start, int end);
void SetPos(int Zeile, int Spalte);
void WriteChar(uint8_t Zeichen, int Farbe, int Wdh);
void WriteStr(int zl, int sp, int m_sp, int color, const char* m);

// ---- DOS date, time, files and directory search ------------------------------------------
void lies_datum(int& wtag, int& jahr, int& monat, int& tag);
void setze_datum(int jahr, int monat, int tag);
void setze_uhrzeit(int stunde, int minute);
// The disk transfer area; the found file's name (13 bytes) at offset 30.
uint8_t* read_dta();
inline constexpr int dta_name_off = 30;
void del_datei(const char* name);
int get_first(const char* pfad);
int get_next();

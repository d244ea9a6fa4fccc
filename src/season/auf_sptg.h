// Match-day entry: the new-lineup flow, the lineup mask, the player picker, the match header, and the scorer, substitution and remark masks.
#pragma once

#include <array>
#include <cstdint>

#include "season/auf_disk.h"

// ---- lineup mask state ------------------------------------------------------------------
extern int pos_nr;     // current starting place, 0-10
extern int actsplrzl;  // its screen row, always f_splrzl + pos_nr
// (splrzahl, the highlighted squad entry, belongs to the season store; splractzl, its row,
// to the squad editors: the picker moves both.)

// ---- scorer window layout (rows and columns of the whole screen) -------------------------
inline constexpr int ergb_tvzl = 3;
inline constexpr std::array<int, 4> ergb_tvsp = {14, 17, 40, 43};
inline constexpr int ergb_lgth = 2;
inline constexpr int torsch_anfzl = 7, torsch_endzl = 21;
inline constexpr std::array<int, 5> torsch_tvsp = {2, 25, 31, 34, 37};
inline constexpr std::array<int, 5> torsch_lgth = {20, 3, 2, 2, 15};
// Editor of each scorer column: 2 player picker, 3 goal-kind picker, 4 and 5 score field,
// 6 numeric text field.
inline constexpr std::array<int, 5> torsch_type = {2, 6, 4, 5, 3};
inline constexpr int torart_minzl = 8, torart_maxzl = 14, torart_sp = 57;

// Remark lines in window17.
inline constexpr std::array<int, 3> bem_anfzl = {18, 19, 20};
inline constexpr std::array<int, 3> bem_sp = {15, 4, 4};

// Editor of each substitution field: 7-12 the player places splnr[11]-splnr[16], 13-15 the
// minutes minute1-minute3.
inline constexpr std::array<int, 9> ersatz_type = {7, 8, 13, 9, 10, 14, 11, 12, 15};

// ---- scorer mask state ------------------------------------------------------------------
extern int v_index1;     // field of the results row or column of a scorer row
extern int v_index2;     // scorer entry, -1 on the results row
extern int v_index3;     // goal kind highlighted in the goal-kind list
extern int torart_tvzl;  // its row, 8-14
extern int ausw_flag;    // 1 while the goal-kind list (window10) is open

// ---- operations -------------------------------------------------------------------------

// Enters a new lineup and appends it to the lineup file when the user confirms it.
void sptgwork();
// The lineup mask over the current lineup: 1 ended with F4 and confirmed, 0 cancelled.
int spmask();
// The player picker on the squad list; stores the chosen player in platz on Insert and then
// returns Down. Returns the end key otherwise.
int splr_ausw(int zl, int sp, le_u16& platz, const char* tkey, int color);
int splr_ausw(int zl, int sp, le_i16& platz, const char* tkey, int color);
// The five header fields; always 1.
int vorspann_inp();

// Scorers and results; returns the last key (Esc).
int torsch_inp();
// The three substitutions; returns the last key (Esc).
int ersatz_inp();
// The three remark lines; always 1.
int bem_inp();
// The two-digit score field at (zl, sp); buf holds len digits and a NUL.
int ergb_inp(int zl, int sp, char* buf, int len, const char* tkey, int color);
// The goal-kind picker: Insert stores the highlighted kind in platz and goes on reading keys.
int torart_ausw(int zl, int sp, le_i16& platz, const char* tkey, int color);

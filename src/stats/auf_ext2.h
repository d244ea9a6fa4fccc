// Lineup browser and statistics: the browser with its scorer and remark views, the player statistics, the scorer list, the goals per interval and per goal kind.
#pragma once

#include <array>
#include <cstdint>

#include "season/auf_disk.h"

// ---- lineup browser and views ------------------------------------------------------------

// The lineup shown by the browser, and the lineup being counted by the statistics.
extern int sptgnr;

// Pages through all stored lineups; leaves the current lineup cleared.
void ausw_sptg();
// The scorer entries and results of the current lineup, until a key is pressed.
void view_torsch();
// The three remark lines of the current lineup, until a key is pressed.
void view_bem();

// ---- player statistics and scorer list -----------------------------------------------------

// Table places: two columns of 18 rows; a squad of more than 36 players has a second page.
inline constexpr int einstz_anfzl = 5, einstz_endzl = 22;
inline constexpr int einstz_anfsp1 = 7, einstz_zahlsp1 = 32;
inline constexpr int einstz_anfsp2 = 39, einstz_zahlsp2 = 64;
inline constexpr int einstz_zeilen = einstz_endzl - einstz_anfzl + 1;
inline constexpr int einstz_seite = 2 * einstz_zeilen;  // players on one page of the table

// One counter per player number (or per goal kind), and the players in display order. The
// counters are 32-bit: a player named in every place of 50 lineups passes 32767 minutes.
extern std::array<int32_t, max_splr + 1> splr_einstz_v;
extern std::array<int16_t, max_splr + 1> splr_sort_v;
// The page of the table shown (0, or 1 for players 37-40 in display order).
extern int einstz_seite_nr;

void splr_einsatz(int einw_flag);
void splr_ersatz();
void splr_auswlung();
void splr_einstz_min();
// Sorts the squad by its counts (descending, equal counts by player number) and draws the
// page einstz_seite_nr of the table into window28.
void view_tab();

// The counting rules on one lineup, adding into splr_einstz_v.
void zaehle_einsatz(const aufstlg_str& a, int einw_flag);
void zaehle_ersatz(const aufstlg_str& a);
void zaehle_auswlung(const aufstlg_str& a);
void zaehle_minuten(const aufstlg_str& a);
void zaehle_tore(const std::array<torsch_str, max_torsch>& t);
void zaehle_torarten(const std::array<torsch_str, max_torsch>& t);
// The number at the start of a minute text, as the C library's atoi reads it; n bytes at most.
int minute_wert(const char* s, int n);

// ---- goal statistics ---------------------------------------------------------------------

inline constexpr int anz_interv = 18;
inline constexpr int in_min_anfzl = 21, in_min_anfsp = 5;
inline constexpr int balken2_anfzl = 18, balken2_anfsp = 3;
inline constexpr int ueb_lgth = 45;
inline constexpr int torart_anfzl = 5, torart_anfsp = 22;

extern std::array<int32_t, anz_interv> anz_eintr_v;  // goals per five-minute interval
extern std::array<int32_t, anz_interv> anz_blkn_v;   // bar value per interval, 0-11
extern const std::array<std::array<char, 15>, anz_interv> min_interv;
extern std::array<char, ueb_lgth + 1> ueb_v;         // the chart heading

void torsch_liste();
void tore_in_min();
void torart_stat();

// The interval of a goal's minute (0-17), or -1 when the minute does not count.
int interv_nr(int minute);
// Bar values from the interval counts: 0 for none, else count * 10 / max + 1.
void balken_werte();

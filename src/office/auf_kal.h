// Month calendar: the holiday table, Easter, day counting and the month view with its paging.
#pragma once

#include <array>
#include <cstdint>

// One holiday: day and month of the year shown, its name, and whether it is shown.
struct f_eing {
    int16_t tag;
    int16_t monat;
    std::array<char, 21> f_name;
    int16_t flag;
};

// Fourteen holidays and a closing record of day and month -1. The Easter-based entries
// (1-3, 5-8) hold the dates of the year last computed.
inline constexpr int anz_feiertage = 14;
extern std::array<f_eing, anz_feiertage + 1> f_tage1;

extern const std::array<const char*, 13> monat_name;
// Month lengths of the year shown, index 1-12.
extern std::array<int, 13> tag_monat;

// Paging reaches every year with four digits of the Gregorian calendar.
inline constexpr int erstes_kal_jahr = 1583, letztes_kal_jahr = 9999;
inline constexpr int feiertag_lgth = 20;

extern int kal_jahr;    // the year shown
extern int kal_monat;   // the month shown
extern int tagnr_max;   // days of the year shown
extern int m_anf_tag;   // weekday (1 Monday ... 7 Sunday) of the first of the month shown
extern int m_end_tag;   // weekday column (0-6) of the day after its last day

// Weekday of a date, 1 = Monday ... 7 = Sunday.
int jahrtag(int j_zahl, int m_zahl, int t_zahl);
// Easter Sunday of a Gregorian year.
void oster_sonntag(int j_zahl, int& monat, int& tag);
// Sets the Easter-based holidays of f_tage1 for a year.
void ostern_tage(int j_zahl);
// The data of kal_jahr: February, tagnr_max, the Easter holidays; reads the current date again.
void neue_daten();
// Draws month m_zahl of kal_jahr into the open calendar window.
void write_m_kal(int m_zahl);
// Page Up (73) or Page Down (81): the month before or after, drawn; at the first or last
// month paging reaches the bell sounds and 0 is returned, as for any other key.
int kal_blaettern(int code);
// The "Kalender" command.
void monat_kal();

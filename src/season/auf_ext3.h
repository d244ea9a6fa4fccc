// Match-day menu: the menu table with its help lines and sptg_menue; date and time entry.
#pragma once

#include <array>

#include "shell/aufstlg.h"

// The seven items and the closing item of key 0.
extern const std::array<u_ch, 8> ausw2;
extern const std::array<const char*, 7> htxt_ausw2;

// Runs the match-day menu until "Zurück"; returns the key that ended it.
int sptg_menue();

// ---- date and time ------------------------------------------------------------------------
// The current date (also read by the calendar) and the time last entered.
extern int act_tag_zahl, act_monat_zahl, act_jahr_zahl;
extern int act_stunde, act_minute;
// Weekday names, 0 = Sunday as the DOS date service counts.
extern const std::array<const char*, 7> wtag_name;
inline constexpr int min_kal_jahr = 1990, max_kal_jahr = 2050;

// The Gregorian leap rule.
constexpr bool ist_schaltjahr(int jahr) { return (jahr % 4 == 0 && jahr % 100 != 0) || jahr % 400 == 0; }
// Days of month 1-12 of the year.
constexpr int monatslaenge(int jahr, int monat) {
    constexpr int laenge[13] = {0, 31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return monat == 2 && ist_schaltjahr(jahr) ? 29 : laenge[monat];
}
// The date test of the entry: a year from 1990 to 2050, a month 1-12, a day of that month.
bool datum_gueltig(int tag, int monat, int jahr);
// The time test of the entry: hour 0-23, minute 0-59.
bool uhrzeit_gueltig(int stunde, int minute);

// The "Zeit/Dat." command: shows time, weekday and date; F5 sets the time, F6 the date.
void lies_uhr_dat();
// Entry of a new DOS date (no way out without a valid one).
void neu_datum();
// Entry of a new DOS time (no way out without a valid one).
void neu_uhrzeit();

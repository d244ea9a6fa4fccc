// New season, squad and goal kinds: creating a season file, the squad editor, the goal-kind editor and adding players.
#pragma once

#include <array>

#include "season/auf_disk.h"

// Screen row of the squad slot being edited (10-27).
extern int splractzl;

// Creates a new season: squad, title, goal kinds, file name; writes the season file and an
// empty lineup file. 1 created and loaded, 0 cancelled or failed.
int neue_stfldatei();
// Writes the new season held in memory under stflname: an empty lineup file first, so that
// the season exists from the moment its season file appears, then the season file. Reports
// nothing: false with err set to the DOS error, and no file of the two left behind.
bool stfl_dateien_anlegen(int& err);
// The squad editor of a new season: 27 after a confirmed cancel, 63 after a confirmed end,
// 0 when no name was entered.
int splrinp(std::array<fld_inh, max_splr>& splr);
// The goal-kind editor; always 1.
int torart_inp();
// Appends player names to the loaded season and rewrites the season file.
void neue_splr(std::array<fld_inh, max_splr>& splr);

// A yes/no question on the message line: 1 for J or j, 0 for N or n (the message line is
// then restored); any other key rings the bell.
int ja_nein(const char* frage);

// Whether the first 20 characters of a squad slot are all blanks.
bool splr_leer(const fld_inh& f);
// The squad's state: -1 every slot blank, -2 a blank slot before the last name, else the
// number of players (last name's index + 1). With fest, the first fest slots are the loaded
// season's: a blank among them is no gap (lineups count on their numbers), and the number is
// at least fest.
int splr_anzahl(const std::array<fld_inh, max_splr>& splr, int fest = 0);

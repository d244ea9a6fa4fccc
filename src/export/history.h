// korvant-export --history: every season file of a folder read through the program's loaders,
// summed up as the club's history: per season its results, per player the figures over all
// seasons (as the statistics count them), and the all-time scorers.
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace exporter {

struct SeasonResults {
    std::string file, title;
    int match_days = 0, wins = 0, draws = 0, losses = 0, goals_for = 0, goals_against = 0;
};

struct CareerFigures {
    std::string name;
    int seasons = 0;  // seasons with at least one appearance
    long starts = 0, appearances = 0, minutes = 0, goals = 0;
};

struct SkippedFile {
    std::string file;
    int lineup = -1;  // the lineup's place in a season that was read, -1 for the whole season
    std::string reason;
};

struct History {
    std::string club;
    int club_named = 0;                  // match days that name the club as host or guest
    std::vector<SeasonResults> seasons;  // sorted by file name
    std::vector<CareerFigures> players;  // most goals first, then most appearances, then by name
    std::vector<SkippedFile> skipped;
};

// Reads every season file (*.STL) in folder. The club is club when it is not empty, else the
// team named in most match days (as host or guest; equal counts: the one named first). False
// with why set when the folder cannot be listed or holds no season file; a season that cannot
// be read is listed under skipped and the rest goes on.
bool read_history(const std::string& folder, const std::string& club, History& h, std::string& why);

std::string history_json(const History& h);
// saisons.csv and spieler.csv (name, contents), as the season's CSV files are written.
std::vector<std::pair<std::string, std::string>> history_csv(const History& h, char sep);
std::string history_html(const History& h);

}  // namespace exporter

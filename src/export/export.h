// korvant-export: a season read through the program's loaders, its players' figures counted by
// the statistics' own rules, and written out as JSON or as CSV files.
#pragma once

#include <array>
#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "season/auf_disk.h"

namespace exporter {

// One player's figures, as the statistics menu (items 1 to 5) and the scorer list show them.
struct Figures {
    int32_t starts = 0, appearances = 0, substitute = 0, taken_off = 0, minutes = 0, goals = 0;
};

struct MatchDay {
    int index = 0;              // the lineup's place in the lineup file, 0 for the first
    aufstlg_record rec{};
    bool remarks = false;       // whether the remarks could be read with it
};

struct Skipped {
    int index = 0;
    std::string reason;
};

struct Season {
    stfl_inhalt file{};
    std::vector<MatchDay> days;        // the lineups the statistics count
    std::vector<Skipped> skipped;      // the lineups they skip
    std::vector<Figures> players;      // one per squad player
    // Per counted match day, per squad player: minutes, and whether the player took part.
    std::vector<std::vector<std::pair<int32_t, bool>>> einsatz;
};

// Reads the season file at host_path and every stored lineup; false with why set when the
// season file cannot be read. Nothing read is changed.
bool read_season(const std::string& host_path, Season& s, std::string& why);

std::string to_json(const Season& s);

// The five CSV files (name, contents), UTF-8 with a byte-order mark, sep between fields.
std::vector<std::pair<std::string, std::string>> to_csv(const Season& s, char sep);

// A text as a JSON string: quoted, with quotes, backslashes and control characters escaped.
std::string js(const std::string& v);

// One CSV file being built: UTF-8 with a byte-order mark, rows ended by CR LF.
struct Csv {
    char sep;
    std::string out = "\xEF\xBB\xBF";
    void row(std::initializer_list<std::string> fields);
};

// One CSV field, quoted when it holds sep, a quote, CR or LF (quotes doubled).
std::string csv_field(const std::string& v, char sep);

// A number field of a lineup (a score, a minute): none when nothing was entered, else the number
// as the statistics read it.
std::optional<int> zahl(const char* s, size_t n);

// A text of a record in code page 437 as UTF-8, at most n bytes up to its NUL, blanks trimmed.
std::string text(const char* cp, size_t n);

// A text field of a record, as text reads it.
template <size_t N>
std::string feld(const std::array<char, N>& a) {
    return text(a.data(), N);
}
// Makes the folder of the host file drive C: and gives the file's DOS path there ("C:\\NAME.EXT");
// false with why set when there is no such file or its name is too long for the loaders.
bool dos_path_of(const std::string& host_path, std::string& dos_name, std::string& why);

// The program's text for a DOS error number, as UTF-8.
std::string dos_meldung(int err);

// Writes contents to host_path through a temporary file that replaces it only when complete.
bool write_file(const std::string& host_path, const std::string& contents, std::string& why);

}  // namespace exporter

// korvant-export: a season as JSON, as CSV files for a spreadsheet or as a web page; the club's
// history over the seasons of a folder.
#include <filesystem>
#include <iostream>
#include <string>
#include <utility>
#include <vector>

#include "export/addresses.h"
#include "export/export.h"
#include "export/history.h"
#include "export/html.h"
#include "export/zip.h"
#include "platform/host.h"

#ifndef KORVANT_VERSION
// Used when the build defines no version. It has to be a string literal, because main joins it to
// the text beside it at compile time.
#define KORVANT_VERSION "unknown"
#endif

namespace {

// Printed on stdout for --help and, after the reason, on stderr for a wrong command line.
constexpr const char* kUsage =
    "usage: korvant-export SEASON.STL [--json FILE] [--csv DIR [--sep ,]] [--html FILE]\n"
    "       korvant-export --history FOLDER [--club NAME] [--json FILE] [--csv DIR [--sep ,]] [--html FILE]\n"
    "usage: korvant-export SEASON.STL [--json FILE] [--csv DIR [--sep ,]]\n"
    "       korvant-export --backup FILE.zip FOLDER\n"
    "       korvant-export --addresses FILE.ADR [--vcf FILE] [--ics FILE]\n"
    "       korvant-export --help | --version\n"
    "  Writes the season with its lineups and the players' figures (as the statistics count\n"
    "  them) as JSON (UTF-8), or as kader.csv, spieltage.csv, einsaetze.csv, tore.csv and\n"
    "  spieler.csv in DIR (UTF-8 with a byte-order mark, ';' between fields unless --sep ,).\n"
    "  --html FILE writes one page with the match days, the players' table, the scorers and\n"
    "  charts, self-contained (nothing outside it is loaded), printable on A4.\n"
    "  --history FOLDER sums up every season file in FOLDER as the club's history: per season\n"
    "  the results, per player (matched by name) the figures over all seasons; JSON, or\n"
    "  saisons.csv and spieler.csv in DIR, or a page. The club is the team named in most match\n"
    "  days unless --club NAME says it. A season that cannot be read is named and left out.\n"
    "  --backup packs every season of FOLDER with its .AUF, .ADR, .PSP and .FSP files into\n"
    "  one zip archive. --addresses writes the address file's players' and other addresses as\n"
    "  vCards (--vcf) and its appointments as an iCalendar file (--ics); an appointment whose\n"
    "  date is not like 12.08.1990 or 12.8.90 is named on stderr and left out.\n"
    "  The season's files are only read.\n";

// The folder of the CSV files, with its parents; false with the reason on stderr.
bool make_folder(const std::string& dir) {
    std::error_code ec;
    // A folder that already exists is no error, though create_directories returns false for it;
    // that is why the error code decides and not the return value.
    std::filesystem::create_directories(host::fs_path(dir), ec);
    if (ec) std::cerr << "korvant-export: " << dir << ": " << ec.message() << '\n';
    return !ec;
}

// Returns the exit status 2, so that main can write "return usage(...)"; a failure while reading
// or writing gives 1 instead.
int usage(const std::string& why) {
    std::cerr << "korvant-export: " << why << '\n' << kUsage;
    return 2;
}

// The file name in the folder, both UTF-8.
std::string in_folder(const std::string& folder, const std::string& name) {
    // Joining as paths puts the platform's separator between the two only where one is needed.
    return host::utf8(host::fs_path(folder) / host::fs_path(name));
}

// Writes the club's history of the seasons in folder to the outputs asked for.
int export_history(const std::string& folder, const std::string& club, const std::string& json, const std::string& csv,
                   const std::string& html, char sep) {
    exporter::History h;
    std::string why;
    if (!exporter::read_history(folder, club, h, why)) {
        std::cerr << "korvant-export: " << why << '\n';
        return 1;
    }
    // What was skipped is only reported; the export goes on and the exit status can still be 0. A
    // negative lineup number means that the whole season was left out, otherwise just that one
    // lineup.
    for (const auto& k : h.skipped) {
        std::cerr << "korvant-export: " << k.file << ": ";
        if (k.lineup >= 0) std::cerr << "lineup " << k.lineup << " skipped: ";
        else std::cerr << "season skipped: ";
        std::cerr << k.reason << '\n';
    }
    // Only a warning: the outputs are still written.
    if (!h.club.empty() && h.club_named == 0 && !h.seasons.empty())
        std::cerr << "korvant-export: " << h.club << ": named in no match day, so no results are counted\n";
    // Every text is made, and the CSV folder too, before the first file is written. A folder that
    // cannot be made therefore leaves no JSON or page behind.
    std::vector<std::pair<std::string, std::string>> out;
    if (!json.empty()) out.emplace_back(json, exporter::history_json(h));
    if (!html.empty()) out.emplace_back(html, exporter::history_html(h));
    if (!csv.empty()) {
        if (!make_folder(csv)) return 1;
        // The reference is not const so that the texts can be moved out of the temporary list
        // instead of copied.
        for (auto& [name, text] : exporter::history_csv(h, sep)) out.emplace_back(in_folder(csv, name), std::move(text));
    }
    // Stops at the first file that cannot be written; those written before it stay.
    for (const auto& [path, text] : out)
        if (!exporter::write_file(path, text, why)) {
            std::cerr << "korvant-export: " << why << '\n';
            return 1;
        }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    const std::vector<std::string> args = host::args(argc, argv);
    // --backup and --addresses work on a folder and on an address file: modes of their own.
    for (const std::string& a : args) {
        if (a == "-h" || a == "--help" || a == "--version") break;
        if (a == "--backup") return exporter::backup_main(args);
        if (a == "--addresses") return exporter::addresses_main(args);
    }
    // An empty string stands for "not given" in all of these, so an empty value on the command
    // line has the same effect as leaving the option out.
    std::string in, json, csv;
    std::string html, history, club;
    char sep = ';';
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // Arguments are handled from left to right, so a mistake before --help is reported instead
        // of the help.
        if (a == "-h" || a == "--help") {
            std::cout << kUsage;
            return 0;
        }
        if (a == "--version") {
            std::cout << "korvant-export " KORVANT_VERSION "\n";
            return 0;
        }
        if (a == "--html" || a == "--history" || a == "--club") {
            // The value is the next argument whatever it looks like, even one with a dash, and a
            // repeated option keeps the last value. The conditional picks the variable that is
            // assigned to.
            if (i + 1 >= args.size()) return usage(a + " needs a value");
            (a == "--html" ? html : a == "--history" ? history : club) = args[++i];
        } else if (a == "--json" || a == "--csv" || a == "--sep") {
            if (i + 1 >= args.size()) return usage(a + " needs a value");
            const std::string& v = args[++i];
            if (a == "--json") json = v;
            else if (a == "--csv") csv = v;
            else if (v == "," || v == ";") sep = v[0];
            else return usage("--sep must be , or ;");
        } else if (!a.empty() && a[0] == '-') {
            return usage("unknown option " + a);
        } else if (in.empty()) {
            in = a;
        } else {
            return usage("one season file only");
        }
    }
    // The combinations are checked only now, since the options may come in any order, and before
    // any file is read or folder made.
    if (!history.empty() && !in.empty()) return usage("a season file or --history FOLDER, not both");
    if (history.empty() && !club.empty()) return usage("--club goes with --history");
    if (in.empty() && history.empty()) return usage("no season file given");
    if (json.empty() && csv.empty() && html.empty())
        return usage("nothing to write: give --json FILE, --csv DIR or --html FILE");
    // The history has a reader and outputs of its own; from here on there is one season file in
    // "in".
    if (!history.empty()) return export_history(history, club, json, csv, html, sep);

    exporter::Season s;
    std::string why;
    if (!exporter::read_season(in, s, why)) {
        std::cerr << "korvant-export: " << why << '\n';
        return 1;
    }
    // Skipped lineups are named on stderr, but the rest of the season is still exported and the
    // status does not change.
    for (const auto& k : s.skipped)
        std::cerr << "korvant-export: " << in << ": lineup " << k.index << " skipped: " << k.reason << '\n';

    // JSON, page and CSV are each made and written in turn, so a failure here ends the run before
    // the later ones, and files already written stay.
    if (!json.empty() && !exporter::write_file(json, exporter::to_json(s), why)) {
        std::cerr << "korvant-export: " << why << '\n';
        return 1;
    }
    if (!html.empty() && !exporter::write_file(html, exporter::to_html(s), why)) {
        std::cerr << "korvant-export: " << why << '\n';
        return 1;
    }
    // The folder is made only when its turn comes, after the JSON and the page have been written.
    if (!csv.empty()) {
        if (!make_folder(csv)) return 1;
        // to_csv gives pairs of file name and text; the names are put inside the folder given with
        // --csv.
        for (const auto& [name, text] : exporter::to_csv(s, sep))
            if (!exporter::write_file(in_folder(csv, name), text, why)) {
                std::cerr << "korvant-export: " << why << '\n';
                return 1;
            }
    }
    return 0;
}

// korvant-export: a season as JSON or as CSV files for a spreadsheet.
#include <filesystem>
#include <iostream>
#include <string>

#include "export/addresses.h"
#include "export/export.h"
#include "export/zip.h"

#ifndef KORVANT_VERSION
#define KORVANT_VERSION "unknown"
#endif

namespace {

constexpr const char* kUsage =
    "usage: korvant-export SEASON.STL [--json FILE] [--csv DIR [--sep ,]]\n"
    "       korvant-export --backup FILE.zip FOLDER\n"
    "       korvant-export --addresses FILE.ADR [--vcf FILE] [--ics FILE]\n"
    "       korvant-export --help | --version\n"
    "  Writes the season with its lineups and the players' figures (as the statistics count\n"
    "  them) as JSON (UTF-8), or as kader.csv, spieltage.csv, einsaetze.csv, tore.csv and\n"
    "  spieler.csv in DIR (UTF-8 with a byte-order mark, ';' between fields unless --sep ,).\n"
    "  --backup packs every season of FOLDER with its .AUF, .ADR, .PSP and .FSP files into\n"
    "  one zip archive. --addresses writes the address file's players' and other addresses as\n"
    "  vCards (--vcf) and its appointments as an iCalendar file (--ics); an appointment whose\n"
    "  date is not like 12.08.1990 or 12.8.90 is named on stderr and left out.\n"
    "  The season's files are only read.\n";

int usage(const std::string& why) {
    std::cerr << "korvant-export: " << why << '\n' << kUsage;
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    // --backup and --addresses work on a folder and on an address file: modes of their own.
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "-h" || a == "--help" || a == "--version") break;
        if (a == "--backup") return exporter::backup_main(argc, argv);
        if (a == "--addresses") return exporter::addresses_main(argc, argv);
    }
    std::string in, json, csv;
    char sep = ';';
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "-h" || a == "--help") {
            std::cout << kUsage;
            return 0;
        }
        if (a == "--version") {
            std::cout << "korvant-export " KORVANT_VERSION "\n";
            return 0;
        }
        if (a == "--json" || a == "--csv" || a == "--sep") {
            if (i + 1 >= argc) return usage(a + " needs a value");
            const std::string v = argv[++i];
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
    if (in.empty()) return usage("no season file given");
    if (json.empty() && csv.empty()) return usage("nothing to write: give --json FILE or --csv DIR");

    exporter::Season s;
    std::string why;
    if (!exporter::read_season(in, s, why)) {
        std::cerr << "korvant-export: " << why << '\n';
        return 1;
    }
    for (const auto& k : s.skipped)
        std::cerr << "korvant-export: " << in << ": lineup " << k.index << " skipped: " << k.reason << '\n';

    if (!json.empty() && !exporter::write_file(json, exporter::to_json(s), why)) {
        std::cerr << "korvant-export: " << why << '\n';
        return 1;
    }
    if (!csv.empty()) {
        std::error_code ec;
        std::filesystem::create_directories(csv, ec);
        if (ec) {
            std::cerr << "korvant-export: " << csv << ": " << ec.message() << '\n';
            return 1;
        }
        for (const auto& [name, text] : exporter::to_csv(s, sep))
            if (!exporter::write_file((std::filesystem::path(csv) / name).string(), text, why)) {
                std::cerr << "korvant-export: " << why << '\n';
                return 1;
            }
    }
    return 0;
}

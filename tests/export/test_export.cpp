// korvant-export on the demo season and on small seasons: the players' figures as the statistics
// screens show them, the JSON's empty fields and skipped lineups, CSV quoting, and damaged files.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "export_run.h"
#include "platform/hostfs.h"
#include "season/auf_disk.h"

namespace fs = std::filesystem;

namespace {

using ktest::TempDir;
using ktest::T;

using ktest::export_run;
const auto q = ktest::arg;

// The first number after text in line l from position p on, or -99999.
long number_after(const std::string& l, size_t p) {
    while (p < l.size() && l[p] == ' ') ++p;
    // Blanks before the number are passed over, so a right-aligned column reads as well as a JSON
    // value: "   12 3" gives 12. Reading stops at the first character that is no digit.
    size_t e = p;
    if (e < l.size() && l[e] == '-') ++e;
    while (e < l.size() && l[e] >= '0' && l[e] <= '9') ++e;
    // Without a digit at that place e stays at p and the answer is -99999, so a JSON null reads as
    // that too.
    return e > p ? std::stol(l.substr(p, e - p)) : -99999;
}

// The number a screen table shows beside a player's name.
long shown(const std::vector<std::string>& screen, const std::string& name) {
    // The blank searched for behind the name keeps a longer name that begins alike from matching.
    // The first line holding the name decides, and the number is read from that blank on.
    for (const std::string& l : screen)
        if (const size_t p = l.find(name + ' '); p != std::string::npos) return number_after(l, p + name.size());
    return -99999;
}

// A player's figure in the JSON's "players" list (one player a line, after "players").
long figure(const std::string& json, int number, const std::string& key) {
    // The search for the player starts at the list's opening, so nothing before it is taken for
    // his entry. Should the list be missing, the second find starts at npos and finds nothing
    // either.
    const size_t players = json.find("\"players\": [");
    const size_t p = json.find("{\"number\": " + std::to_string(number) + ",", players);
    if (players == std::string::npos || p == std::string::npos) return -99999;
    // Cut at the end of the player's line: a key missing from his entry then gives -99999 and not
    // the next player's figure.
    const std::string l = json.substr(p, json.find('\n', p) - p);
    const size_t k = l.find("\"" + key + "\": ");
    // The 4 are the two quotes, the colon and the blank around the key: "minutes": with its blank
    // is 7 + 4 = 11 characters, and the number begins behind them.
    return k == std::string::npos ? -99999 : number_after(l, k + key.size() + 4);
}

// The program's own statistics screens are the reference: a headless run saves each table as text,
// the export runs on the same folder, and both are compared player by player. No figure is written
// down here, so the demo season may change as long as the players named below stay in it.
TEST(Export, DemoSeasonFiguresAreTheStatisticsScreens) {
    TempDir d;
    const fs::path demo = fs::path(KORVANT_DATA_DIR).parent_path() / "demo";
    for (const char* f : {"EICHEN.STL", "EICHEN.AUF"}) fs::copy_file(demo / f, d / f);
    // Taken before either program runs, for the comparison at the end.
    const auto stl = ktest::read_bytes(d / "EICHEN.STL"), auf = ktest::read_bytes(d / "EICHEN.AUF");

    // One statistics table: taste is the key pressed for it in the script, key is both the
    // figure's name in the JSON and the name of the text file its screen goes to.
    struct Tafel {
        const char* taste;
        const char* key;
    };
    const std::vector<Tafel> tafeln = {{"o", "starts"},     {"m", "appearances"}, {"e", "substitute"},
                                       {"a", "taken_off"}, {"i", "minutes"},      {"t", "goals"}};
    // Each table adds its key, the saving of its screen to <key>.txt in d, and <Esc> to leave it
    // again before the next key.
    std::string script = " l<Enter><Enter>i";
    for (const Tafel& t : tafeln) script += std::string(t.taste) + T(d, std::string(t.key) + ".txt") + "<Esc>";
    script += "z";
    const auto r = ktest::run_headless(d.path(), script);
    ASSERT_EQ(r.status, 0) << r.err;

    const ktest::ProgramRun e = export_run({q(d / "EICHEN.STL"), "--json", q(d / "out.json"), "--csv", q(d / "csv")});
    ASSERT_EQ(e.status, 0) << e.err;
    const std::string json = ktest::read_text(d / "out.json");
    ASSERT_NE(json.find("\"title\": \"SV Eichenhain 2026/27\""), std::string::npos);
    // A file the user asked for, made as any new file of theirs (the file-creation mask decides).
    const unsigned mask = hostfs::creation_mask();
    // A mask of 022 asks for 0644. An output first written as a private temporary file of mode
    // 0600 and then renamed would fail here.
    const auto perms = static_cast<unsigned>(std::filesystem::status(d / "out.json").permissions());
    EXPECT_EQ(perms & 0777, 0666 & ~mask);

    // A few players, Öztürk's name read from code page 437.
    const std::vector<std::pair<int, std::string>> spieler = {
        {1, "Lukas Feldhaus"}, {8, "Dennis Kurzawa"}, {10, "Patrick Öztürk"}, {19, "Robin Tessmer"}};
    // Six tables by four players, 24 comparisons; a failing one names its table and player.
    for (const Tafel& t : tafeln) {
        const auto screen = ktest::read_lines(d / (std::string(t.key) + ".txt"));
        for (const auto& [nr, name] : spieler)
            EXPECT_EQ(figure(json, nr, t.key), shown(screen, name)) << t.key << " of " << name;
    }
    // The match days with their minutes add up to the season's minutes.
    const std::string einsaetze = ktest::read_text(d / "csv" / "einsaetze.csv");
    // Adds up the minutes, the last field, over the rows of player 1.
    long summe = 0;
    for (const std::string& l : ktest::read_lines(d / "csv" / "einsaetze.csv")) {
        const size_t a = l.find(';');
        // The player's number is the second field, compared with both its separators: "4;1;"
        // counts, "4;10;" and "4;19;" do not. The header is the line with the byte order mark and
        // is left out.
        if (a == std::string::npos || l.compare(a, 3, ";1;") != 0 || l.compare(0, 3, "\xEF\xBB\xBF") == 0) continue;
        summe += number_after(l, l.rfind(';') + 1);
    }
    EXPECT_EQ(summe, figure(json, 1, "minutes"));
    EXPECT_NE(json.find("\"skipped\": []"), std::string::npos);
    // The season's files are only read.
    EXPECT_EQ(ktest::read_bytes(d / "EICHEN.STL"), stl);
    EXPECT_EQ(ktest::read_bytes(d / "EICHEN.AUF"), auf);
}

// ---- a small season --------------------------------------------------------------------------

using ktest::torarten;

// The record's memory is taken as its form on disk, so records put end to end make an .AUF file in
// which the record at place i is lineup i.
std::string bytes(const aufstlg_record& r) { return std::string(reinterpret_cast<const char*>(&r), sizeof r); }

// Three players (one with ';' and '"' in the name, one with a code page 437 umlaut); lineup 0
// with only two starters, one substitution without a minute, a goal without a minute and no
// half-time score; lineup 1 damaged; lineup 2 player 2 alone.
void klein(const TempDir& d) {
    // 0x94 is ö in code page 437; the exports must give it as UTF-8, C3 B6.
    const std::vector<std::string> namen = {"Kalle \"K\"; jr.", std::string("J\x94rg"), "Udo"};
    ktest::write_file(d / "KLEIN.STL", ktest::stl_file("Test 1", 3, 3, namen, torarten));
    aufstlg_record a = ktest::empty_lineup();
    std::strcpy(a.aufstlg.spielbez_v.data(), "Pokal");
    // The blank before the digit belongs to the test: " 1" must come out as the number 1. The
    // half-time fields stay as empty_lineup() leaves them and come out as null.
    std::strcpy(a.aufstlg.end_ergb1.data(), " 1");
    std::strcpy(a.aufstlg.end_ergb2.data(), "0");
    // Places 0 to 10 of splnr are the starters. From 11 on they go in pairs, first who comes on,
    // then who goes off: here player 2 for player 1.
    a.aufstlg.splnr[0] = 0;
    a.aufstlg.splnr[1] = 1;
    a.aufstlg.splnr[11] = 2;
    a.aufstlg.splnr[12] = 1;
    a.torsch[0].tor_sch = 0;
    a.torsch[0].torart = 2;
    std::strcpy(a.bem[0].data(), "Regen");
    aufstlg_record kaputt = ktest::empty_lineup();
    // The one field that differs from an empty lineup, and enough to have the record skipped. It
    // lies between two good records so that the tests see the reading go on behind it.
    kaputt.torsch_index = 3;
    aufstlg_record c = ktest::empty_lineup();
    c.aufstlg.splnr[0] = 2;
    ktest::write_file(d / "KLEIN.AUF", bytes(a) + bytes(kaputt) + bytes(c));
}

// A damaged lineup does not fail the export: the status stays 0, the lineup is named on standard
// error and listed under "skipped", and the others count in the figures.
TEST(Export, EmptyFieldsAreNullAndADamagedLineupIsSkippedAsTheStatisticsDo) {
    TempDir d;
    klein(d);
    const ktest::ProgramRun e = export_run({q(d / "KLEIN.STL"), "--json", q(d / "k.json")});
    ASSERT_EQ(e.status, 0) << e.err;
    EXPECT_NE(e.err.find("lineup 1 skipped"), std::string::npos) << e.err;
    const std::string j = ktest::read_text(d / "k.json");
    EXPECT_NE(j.find("\"half_time\": null, \"final\": [1, 0]"), std::string::npos) << j;
    EXPECT_NE(j.find("\"starting\": [0, 1, null, null, null, null, null, null, null, null, null]"), std::string::npos);
    EXPECT_NE(j.find("\"substitutions\": [{\"on\": 2, \"off\": 1, \"minute\": null}]"), std::string::npos);
    EXPECT_NE(j.find("\"goals\": [{\"player\": 0, \"minute\": null, \"kind\": 2}]"), std::string::npos);
    EXPECT_NE(j.find("\"remarks\": [\"Regen\"]"), std::string::npos);
    EXPECT_NE(j.find("\"name\": \"Kalle \\\"K\\\"; jr.\""), std::string::npos);
    // The lineup keeps its place in the file as its index; it does not move up to 1 for the
    // skipped one.
    EXPECT_NE(j.find("\"index\": 2"), std::string::npos);
    // An entry under "skipped" begins with the same index, so the key after it is needed to tell a
    // match day from a skipped one.
    EXPECT_EQ(j.find("{\"index\": 1, \"designation\""), std::string::npos);
    EXPECT_NE(j.find("\"skipped\": [{\"index\": 1, "), std::string::npos);
    // A substitution without its minute counts no minutes; player 2 starts lineup 2.
    EXPECT_EQ(figure(j, 0, "minutes"), 90);
    // Player 1 was taken off, but without a minute he keeps the full 90; the change itself still
    // counts under "taken_off".
    EXPECT_EQ(figure(j, 1, "minutes"), 90);
    EXPECT_EQ(figure(j, 1, "taken_off"), 1);
    // Once brought on in lineup 0 and once a starter in lineup 2: two appearances, one start.
    EXPECT_EQ(figure(j, 2, "appearances"), 2);
    EXPECT_EQ(figure(j, 2, "starts"), 1);
    EXPECT_EQ(figure(j, 0, "goals"), 1);
}

TEST(Export, CsvHasAByteOrderMarkAndQuotesAsRfc4180) {
    // An empty sep runs the default separator, the semicolon. Kalle's name is quoted in both runs,
    // since its own quotes call for it even where the semicolon is no separator, and those quotes
    // are doubled.
    struct Fall {
        const char* sep;
        const char* kalle;
    };
    for (const Fall& f : {Fall{"", "0;\"Kalle \"\"K\"\"; jr.\"\r\n"}, Fall{"--sep ,", "0,\"Kalle \"\"K\"\"; jr.\"\r\n"}}) {
        TempDir d;
        klein(d);
        std::vector<std::string> args{q(d / "KLEIN.STL"), "--csv", q(d / "csv")};
        // Only whether sep is empty matters here; option and value go in as two arguments.
        if (f.sep[0]) args.insert(args.end(), {"--sep", ","});
        const ktest::ProgramRun e = export_run(args);
        ASSERT_EQ(e.status, 0) << e.err;
        const std::string kader = ktest::read_text(d / "csv" / "kader.csv");
        const std::string s = f.sep[0] ? "," : ";";
        // The whole file is compared, so the mark stands once at the start and each row, the last
        // too, ends in CR LF.
        EXPECT_EQ(kader, "\xEF\xBB\xBFnummer" + s + "name\r\n" + f.kalle + "1" + s + "J\xC3\xB6rg\r\n2" + s + "Udo\r\n");
        // rfind from position 0 can match only there, so this asks whether the file starts with
        // the mark.
        for (const char* n : {"spieltage.csv", "einsaetze.csv", "tore.csv", "spieler.csv"})
            EXPECT_EQ(ktest::read_text(d / "csv" / n).rfind("\xEF\xBB\xBF", 0), 0u) << n;
        // The goal row names its scorer, quoted alike; no minute, the goal kind by name.
        EXPECT_NE(ktest::read_text(d / "csv" / "tore.csv").find("\r\n0" + s + "0" + s + "\"Kalle \"\"K\"\"; jr.\"" + s + s + "Elfmeter\r\n"),
                  std::string::npos);
    }
}

// The season must be read through before the first output is touched: a refused one leaves an
// older JSON file as it was and makes no CSV folder.
TEST(Export, ADamagedSeasonIsRefusedAndWritesNothing) {
    const std::string gut = ktest::stl_file("Test", 0, 2, {"A", "B"}, torarten);
    struct Fall {
        const char* was;
        std::string stl;
    };
    std::string zuviel = gut;
    // The only byte that differs from the good season, so the count alone brings the refusal.
    zuviel[35] = 41;  // 41 players
    const std::vector<Fall> faelle = {{"cut in the header", gut.substr(0, 20)},
                                      {"cut in the goal kinds", gut.substr(0, gut.size() - 5)},
                                      {"too many players", zuviel},
                                      {"empty", ""}};
    for (const Fall& f : faelle) {
        TempDir d;
        ktest::write_file(d / "KAPUTT.STL", f.stl);
        ktest::write_file(d / "alt.json", "old");
        const ktest::ProgramRun e = export_run({q(d / "KAPUTT.STL"), "--json", q(d / "alt.json"), "--csv", q(d / "csv")});
        EXPECT_EQ(e.status, 1) << f.was;
        EXPECT_NE(e.err.find("KAPUTT.STL: not a readable season file"), std::string::npos) << f.was << e.err;
        EXPECT_EQ(ktest::read_text(d / "alt.json"), "old") << f.was;
        EXPECT_FALSE(fs::exists(d / "csv")) << f.was;
        // The refused file is neither cut nor filled up, the empty one included.
        EXPECT_EQ(ktest::read_bytes(d / "KAPUTT.STL").size(), f.stl.size()) << f.was;
    }
    // A season file that is not there ends with status 1 as well; the wording of its message is
    // left open.
    TempDir d;
    const ktest::ProgramRun e = export_run({q(d / "FEHLT.STL"), "--json", q(d / "x.json")});
    EXPECT_EQ(e.status, 1);
    EXPECT_FALSE(e.err.empty());
    EXPECT_FALSE(fs::exists(d / "x.json"));
}

// The folder for --json has to exist, unlike the one for --csv, which the export makes itself.
// Here it must not be made, and the message has to name the output.
TEST(Export, AnOutputThatCannotBeWrittenFailsWithoutATemporaryFile) {
    TempDir d;
    klein(d);
    const ktest::ProgramRun e = export_run({q(d / "KLEIN.STL"), "--json", q(d / "nicht-da" / "k.json")});
    EXPECT_EQ(e.status, 1);
    EXPECT_NE(e.err.find("k.json"), std::string::npos) << e.err;
    EXPECT_FALSE(fs::exists(d / "nicht-da"));
}

}  // namespace

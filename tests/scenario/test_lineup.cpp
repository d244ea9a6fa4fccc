// Scenario tests of the match-day menu and the lineup mask through korvant-headless: the record a lineup writes, the lineup limit and cancelling.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "support/harness.h"

namespace {

using ktest::run_headless;
using ktest::TempDir;
using ktest::T;

constexpr size_t satz = 547;

void put16(std::string& s, int v) {
    s += static_cast<char>(v & 0xFF);
    s += static_cast<char>((v >> 8) & 0xFF);
}
// text padded with pad to width - 1 characters and a NUL after them.
std::string fld(const std::string& text, size_t width, char pad = ' ') {
    std::string f = text;
    f.resize(width - 1, pad);
    return f + '\0';
}
// text and zeros up to width.
std::string zeros(const std::string& text, size_t width) {
    std::string f = text;
    f.resize(width, '\0');
    return f;
}
std::string bytes(const TempDir& d, const std::string& name) {
    const auto b = ktest::read_bytes(d / name);
    return std::string(b.begin(), b.end());
}

// A season file of three players and the given lineup count, with its lineup file.
std::string season_file(int lineups) {
    std::string s;
    put16(s, 200);
    s += zeros("Saison 2026", 31);
    put16(s, lineups);
    put16(s, 3);
    for (const char* n : {"Anna Alt", "Bert Berg", "Carl Cord"}) s += fld(n, 21);
    for (const char* k : {"Schuss", "Freistoss", "Elfmeter", "Eigentor", "Kopfball", "Links", "Rechts"})
        s += zeros(k, 16);
    return s;
}

// A season of that many lineups; every stored lineup is a block of one byte value.
void make_season(const TempDir& d, int lineups) {
    ktest::write_file(d / "SAISON.STL", season_file(lineups));
    std::string auf;
    for (int k = 0; k < lineups; ++k) auf += std::string(satz, static_cast<char>(k + 1));
    ktest::write_file(d / "SAISON.AUF", auf);
}

// Loads SAISON.STL, the only season of the folder, and opens the match-day menu.
const std::string load_and_menu = " l<Enter><Enter>s";

// The record of a lineup whose places, scorers and remarks are given; the rest as cleared.
struct Lineup {
    std::array<uint16_t, 17> splnr;
    std::string kopf;  // the five header fields, 137 bytes of the record begin with them
    std::string minuten, ergebnisse;
    std::vector<std::string> torsch;  // entries as 14-byte strings
    std::array<std::string, 3> bem;
};

std::string record(const Lineup& l) {
    std::string r = l.kopf;
    for (uint16_t p : l.splnr) put16(r, p);
    r += l.minuten + l.ergebnisse;
    put16(r, 14);
    for (const auto& e : l.torsch) r += e;
    for (size_t k = l.torsch.size(); k < 15; ++k) {
        std::string e;
        put16(e, -1);
        e += std::string(10, '\0');
        put16(e, -1);
        r += e;
    }
    for (const auto& b : l.bem) r += zeros(b, 66);
    return r;
}

std::string tor(int spieler, const std::string& stand1, const std::string& stand2, const std::string& minute,
                int torart) {
    std::string e;
    put16(e, spieler);
    e += zeros(stand1, 3) + zeros(stand2, 3) + minute;
    put16(e, torart);
    return e;
}

constexpr uint16_t leer = 0xFFFF;
constexpr std::array<uint16_t, 17> keine_spieler = {leer, leer, leer, leer, leer, leer, leer, leer, leer,
                                                     leer, leer, leer, leer, leer, leer, leer, leer};

TEST(Lineup, AFullLineupIsAppendedByteForByte) {
    TempDir d;
    make_season(d, 2);
    const std::string script = load_and_menu +
        "g"
        // Places 0-2, place 3 left empty, place 4; six times Up wraps from place 5 to place 10.
        "<Ins><PgDn><Ins><PgDn><Ins><Down><PgUp><Ins><Up><Up><Up><Up><Up><Up><PgUp><Ins>"
        "<Alt-S>1. Spieltag<Tab>Sonntag<Tab>12.04.2026<Tab>FC Heim<Tab>SV Gast<Esc>"
        // Results 3:1 (1:0), then two scorers; Insert in a picker moves to the next column.
        "<Alt-T>3<Tab>1<Tab>1<Tab>0<Enter>"
        "<PgDn><Ins>12<Tab>1<Tab>0<Tab><PgDn><Ins><Enter>"
        "<PgUp><Ins>67<Tab>2<Tab>1<Tab><Ins><Esc>"
        "<Alt-P><Ins><PgDn><PgDn><Ins>60<Esc>"
        "<Alt-B>Gutes Spiel<Down>Zeile zwei<Esc>"
        "<F4>j" + T(d, "gespeichert.txt") + "z";
    const std::string stl_vorher = bytes(d, "SAISON.STL");
    const std::string auf_vorher = bytes(d, "SAISON.AUF");
    auto r = run_headless(d.path(), script);
    ASSERT_EQ(r.status, 0) << r.err;

    Lineup l;
    l.kopf = fld("1. Spieltag", 15) + fld("Sonntag", 11) + fld("12.04.2026", 11) + fld("FC Heim", 21) +
             fld("SV Gast", 21);
    l.splnr = {0, 1, 2, leer, 1, leer, leer, leer, leer, leer, 0, 0, 2, leer, leer, leer, leer};
    // Only the first minute field was visited; the others stay zero.
    l.minuten = "60 " + std::string(1, '\0') + std::string(8, '\0');
    l.ergebnisse = zeros("1", 3) + zeros("0", 3) + zeros("3", 3) + zeros("1", 3);
    l.torsch = {tor(1, "1", "0", fld("12", 4), 1), tor(0, "2", "1", fld("67", 4), 1)};
    // A visited remark line is blank-padded to its length and ends with a NUL.
    l.bem = {std::string(54, ' ').replace(0, 11, "Gutes Spiel"), std::string(65, ' ').replace(0, 10, "Zeile zwei"),
             ""};
    const std::string want = record(l);
    ASSERT_EQ(want.size(), satz);

    const std::string auf = bytes(d, "SAISON.AUF");
    ASSERT_EQ(auf.size(), 3 * satz);
    EXPECT_EQ(auf.substr(0, 2 * satz), auf_vorher);
    const std::string neu = auf.substr(2 * satz);
    for (size_t i = 0; i < satz; ++i)
        ASSERT_EQ(static_cast<uint8_t>(neu[i]), static_cast<uint8_t>(want[i])) << "offset " << i;

    // Only the lineup count of the season file changes.
    std::string stl_want = stl_vorher;
    stl_want[33] = 3;
    EXPECT_EQ(bytes(d, "SAISON.STL"), stl_want);

    // Back in the match-day menu; the saved lineup stays in the season view after it.
    const auto shown = ktest::read_lines(d / "gespeichert.txt");
    EXPECT_NE(shown[2].find("Aufstellung eingeben"), std::string::npos) << shown[2];
    EXPECT_NE(r.screen[11].find("1. Spieltag"), std::string::npos) << r.screen[11];
    EXPECT_NE(r.screen[27].find("Anna Alt"), std::string::npos) << r.screen[27];
    EXPECT_NE(r.screen[17].find("Anna Alt"), std::string::npos) << r.screen[17];
    EXPECT_EQ(r.screen[2].find("Aufstellung eingeben"), std::string::npos) << r.screen[2];
}

TEST(Lineup, FiftyLineupsAreTheLimit) {
    struct Case {
        int vorher;
        bool angefuegt;
    };
    for (const Case c : {Case{49, true}, Case{50, false}}) {
        TempDir d;
        make_season(d, c.vorher);
        const std::string stl_vorher = bytes(d, "SAISON.STL");
        const std::string auf_vorher = bytes(d, "SAISON.AUF");
        // With 50 lineups the mask does not open: Insert and F4 reach the menu, which ignores them.
        auto r = run_headless(d.path(), load_and_menu + "g" + T(d, "nach.txt") + "<Ins><F4>jz");
        ASSERT_EQ(r.status, 0) << r.err;
        const auto nach = ktest::read_lines(d / "nach.txt");
        const bool gemeldet = nach[29].find("Eingabe einer weiteren Aufstellung nichtmehr möglich") != std::string::npos;
        EXPECT_EQ(gemeldet, !c.angefuegt) << c.vorher << ": " << nach[29];
        const std::string auf = bytes(d, "SAISON.AUF");
        const std::string stl = bytes(d, "SAISON.STL");
        if (c.angefuegt) {
            ASSERT_EQ(auf.size(), 50 * satz);
            EXPECT_EQ(auf.substr(0, 49 * satz), auf_vorher);
            EXPECT_EQ(static_cast<uint8_t>(auf[49 * satz + 79]), 0) << "place 0 holds player 0";
            EXPECT_EQ(static_cast<uint8_t>(stl[33]), 50);
            EXPECT_EQ(stl.substr(35), stl_vorher.substr(35));
        } else {
            EXPECT_EQ(auf, auf_vorher);
            EXPECT_EQ(stl, stl_vorher);
        }
    }
}

TEST(Lineup, EscAsksAndJLeavesBothFilesAndAnEmptyLineup) {
    struct Case {
        const char* keys;     // after the menu's "g"
        bool gespeichert;
    };
    const std::vector<Case> cases = {
        {"<Ins><PgDn><Ins><Esc>j", false},
        {"<Ins><Alt-S>Pokal<Esc><Alt-T>2<Esc><Esc>j", false},
        // "n" keeps every entry; F4 and "n" go on as well.
        {"<Ins><PgDn><Ins><Esc>n<F4>n<F4>j", true},
    };
    for (const Case& c : cases) {
        TempDir d;
        make_season(d, 0);
        auto r = run_headless(d.path(), load_and_menu + "g" + c.keys + "z");
        ASSERT_EQ(r.status, 0) << r.err;
        const std::string auf = bytes(d, "SAISON.AUF");
        const std::string stl = bytes(d, "SAISON.STL");
        EXPECT_EQ(stl, season_file(c.gespeichert ? 1 : 0)) << c.keys;
        if (c.gespeichert) {
            Lineup l;
            l.splnr = keine_spieler;
            l.splnr[0] = 0;
            l.splnr[1] = 1;
            l.kopf = std::string(79, '\0');
            l.minuten = std::string(12, '\0');
            l.ergebnisse = std::string(12, '\0');
            EXPECT_EQ(auf, record(l)) << c.keys;
        } else {
            EXPECT_TRUE(auf.empty()) << c.keys;
            // The cancelled lineup is gone from the season view.
            EXPECT_EQ(r.screen[17].find("Anna Alt"), std::string::npos) << c.keys << r.screen[17];
            EXPECT_EQ(r.screen[11].find("Pokal"), std::string::npos) << c.keys << r.screen[11];
        }
    }
}

TEST(Lineup, ASeasonWithoutItsLineupFileTakesItsFirstLineup) {
    // A creation stopped after the season file and before the lineup file.
    TempDir d;
    ktest::write_file(d / "SAISON.STL", season_file(0));
    auto r = run_headless(d.path(), load_and_menu + "g<Ins><F4>j" + T(d, "nach.txt") + "z");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(ktest::read_lines(d / "nach.txt")[29].find("Datei nicht gefunden"), std::string::npos);
    const std::string auf = bytes(d, "SAISON.AUF");
    ASSERT_EQ(auf.size(), satz);
    EXPECT_EQ(static_cast<uint8_t>(auf[79]), 0) << "place 0 holds player 0";
    EXPECT_EQ(bytes(d, "SAISON.STL"), season_file(1));
}

TEST(Lineup, MenuNeedsASeasonAndComesBackWithZ) {
    TempDir d;
    auto r = run_headless(d.path(), " s" + T(d, "ohne.txt") + "g");
    ASSERT_EQ(r.status, 0) << r.err;
    // Without a season the main menu refuses the command: the match-day menu never opens.
    EXPECT_NE(ktest::read_lines(d / "ohne.txt")[29].find("Keine Staffeldatei im Speicher"), std::string::npos);

    TempDir e;
    make_season(e, 0);
    auto r2 = run_headless(e.path(), load_and_menu + T(e, "menue.txt") + "<Up><Enter>" + T(e, "weg.txt"));
    ASSERT_EQ(r2.status, 0) << r2.err;
    const auto menue = ktest::read_lines(e / "menue.txt");
    EXPECT_NE(menue[2].find("Aufstellung eingeben"), std::string::npos) << menue[2];
    EXPECT_NE(menue[29].find("Neue Austellung eingeben"), std::string::npos) << menue[29];
    // Up from the first item wraps to "Zurück", and Enter there leaves the menu.
    EXPECT_EQ(ktest::read_lines(e / "weg.txt")[2].find("Aufstellung eingeben"), std::string::npos);

    // The same with the mouse: moving it up is Up, a click is Enter.
    auto r3 = run_headless(e.path(), load_and_menu + "<move 0 -20><click 300 100>x" + T(e, "maus.txt"));
    ASSERT_EQ(r3.status, 0) << r3.err;
    EXPECT_EQ(ktest::read_lines(e / "maus.txt")[2].find("Aufstellung eingeben"), std::string::npos);
}

}  // namespace

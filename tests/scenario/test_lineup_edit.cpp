// Scenario tests of inserting, correcting and deleting lineups through korvant-headless: the match-day menu's items, the browse window, and the files byte for byte afterwards.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "season/auf_disk.h"
#include "support/harness.h"

namespace {

using ktest::run_headless;
using ktest::TempDir;
using ktest::T;

// Size of one lineup record in SAISON.AUF; lineup k starts at byte k * 547, with no file header
// before the first.
constexpr size_t satz = 547;

// Built from iterators rather than a C string, so NUL bytes inside the records survive and whole
// files compare with ==.
std::string bytes(const TempDir& d, const std::string& name) {
    const auto b = ktest::read_bytes(d / name);
    return std::string(b.begin(), b.end());
}
// A row beyond the dump reads as empty text, so a search for an expected message fails its check
// instead of indexing past the end.
std::string line(const TempDir& d, const std::string& name, size_t row) {
    const auto l = ktest::read_lines(d / name);
    return row < l.size() ? l[row] : std::string();
}

// Fills the field as the mask stores typed text: blanks up to N - 1 and a NUL last. Longer text is
// cut at N - 1, which keeps the NUL; "SV Eins" in a 21-byte field gets 13 blanks.
template <size_t N>
void put(std::array<char, N>& f, const std::string& s) {
    f.fill(' ');
    std::memcpy(f.data(), s.data(), std::min(s.size(), N - 1));
    f.back() = 0;
}

// A lineup record of the match bez against gegner, with players 0 and 1 in the first places.
std::string record(const std::string& bez, const std::string& gegner) {
    // Value-initialised, so whatever is not set below is written as zeros.
    aufstlg_record r{};
    put(r.aufstlg.spielbez_v, bez);
    put(r.aufstlg.wtag_v, "Sonntag");
    put(r.aufstlg.datum_v, "12.04.2026");
    put(r.aufstlg.mannr1, "FC Heim");
    put(r.aufstlg.mannr2, gegner);
    for (auto& p : r.aufstlg.splnr) p = splnr_leer;
    r.aufstlg.splnr[0] = 0;
    r.aufstlg.splnr[1] = 1;
    r.torsch_index = 14;
    // -1 in both fields marks a scorer entry as unused; zero would name player 0.
    for (auto& e : r.torsch) {
        e.tor_sch = -1;
        e.torart = -1;
    }
    std::string s(satz, '\0');
    // Copies the raw struct, so the bytes match the file only while the layout of aufstlg_record
    // is exactly that of the stored record.
    std::memcpy(s.data(), &r, satz);
    return s;
}

// Layout: a 2-byte number, 31 bytes of title, the lineup count at offset 33 and the player count
// at 35, both low byte first, then 21-byte names and 16-byte goal kinds. The tests rely on offset
// 33.
std::string season_file(int lineups) {
    std::string s;
    auto put16 = [&](int v) {
        s += static_cast<char>(v & 0xFF);
        s += static_cast<char>((v >> 8) & 0xFF);
    };
    auto zeros = [&](const std::string& t, size_t n) {
        std::string f = t;
        f.resize(n, '\0');
        s += f;
    };
    put16(200);
    zeros("Saison 2026", 31);
    put16(lineups);
    put16(3);
    for (const char* n : {"Anna Alt", "Bert Berg", "Carl Cord"}) {
        std::string f = n;
        f.resize(20, ' ');
        s += f + '\0';
    }
    for (const char* k : {"Schuss", "Freistoss", "Elfmeter", "Eigentor", "Kopfball", "Links", "Rechts"}) zeros(k, 16);
    return s;
}

// The leading blank dismisses the start window; without it the l would not reach the main menu.
const std::string load_and_menu = " l<Enter><Enter>s";

TEST(LineupEdit, InsertBeforeTheFirstLineupThroughTheMenu) {
    TempDir d;
    const std::string alt = record("1. Spieltag", "SV Eins") + record("2. Spieltag", "SV Zwei");
    ktest::write_file(d / "SAISON.STL", season_file(2));
    ktest::write_file(d / "SAISON.AUF", alt);
    // Must be read before the run, which rewrites the file.
    const std::string stl_vorher = bytes(d, "SAISON.STL");
    // Item 2; the page keys show lineup 1 and back 0; F1 inserts before it: the mask on an
    // empty lineup, player 2 on place 1, the header typed.
    const std::string script = load_and_menu + "f<PgDn>" + T(d, "blaettern.txt") +
        "<PgUp><F1><PgDn><PgDn><Ins><Alt-S>Nachholspiel<Tab>Mittwoch<Tab>01.04.2026<Tab>FC Heim<Tab>SV Null<Esc>"
        "<F4>j" + T(d, "eingefuegt.txt") + "z";
    auto r = run_headless(d.path(), script);
    ASSERT_EQ(r.status, 0) << r.err;

    EXPECT_NE(line(d, "blaettern.txt", 8).find("Aufstellung einfügen"), std::string::npos);
    EXPECT_NE(line(d, "blaettern.txt", 11).find("2. Spieltag"), std::string::npos);
    EXPECT_NE(line(d, "eingefuegt.txt", 29).find("Aufstellung eingefügt"), std::string::npos);

    const std::string auf = bytes(d, "SAISON.AUF");
    ASSERT_EQ(auf.size(), alt.size() + satz);
    // 1094 bytes grow to 1641: the new record takes bytes 0 to 546 and both old ones move up by
    // 547 unchanged.
    EXPECT_EQ(auf.substr(satz), alt) << "the former lineups follow in order";
    aufstlg_record neu{};
    std::memcpy(&neu, auf.data(), satz);
    // The trailing blanks count: 12 letters and 2 blanks fill the 15-byte field up to its NUL.
    EXPECT_STREQ(neu.aufstlg.spielbez_v.data(), "Nachholspiel  ");
    EXPECT_STREQ(neu.aufstlg.mannr2.data(), "SV Null             ");
    EXPECT_EQ(static_cast<uint16_t>(neu.aufstlg.splnr[0]), 2);
    EXPECT_EQ(neu.torsch_index, 14);
    // Patching the low count byte from 2 to 3 and comparing everything shows that nothing else in
    // the season file changed.
    std::string stl = stl_vorher;
    stl[33] = 3;
    EXPECT_EQ(bytes(d, "SAISON.STL"), stl);
}

TEST(LineupEdit, DeleteTheOnlyLineupAndCancelACorrection) {
    TempDir d;
    const std::string alt = record("1. Spieltag", "SV Eins");
    ktest::write_file(d / "SAISON.STL", season_file(1));
    ktest::write_file(d / "SAISON.AUF", alt);
    // Item 3: lineup 0 in the mask, changed and left with Esc and J: nothing is stored. Item
    // 4: the question, then J.
    const std::string script = load_and_menu + "k<F1><Alt-S>Anders<Esc><Esc>j" + T(d, "korrektur.txt") +
        "l<F1>" + T(d, "frage.txt") + "j" + T(d, "geloescht.txt") + "z";
    auto r = run_headless(d.path(), script);
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(line(d, "frage.txt", 29).find("Diese Aufstellung löschen ? (J/N)"), std::string::npos);
    EXPECT_NE(line(d, "geloescht.txt", 29).find("Aufstellung gelöscht"), std::string::npos);
    // Checked on a dump taken before the deletion, since the emptied lineup file can no longer
    // show whether the correction was stored.
    EXPECT_EQ(line(d, "korrektur.txt", 11).find("Anders"), std::string::npos);
    EXPECT_EQ(bytes(d, "SAISON.AUF"), "");
    std::string stl = season_file(0);
    EXPECT_EQ(bytes(d, "SAISON.STL"), stl);
}

}  // namespace

// Scenario tests of the statistics through korvant-headless: the menu from the main menu, a table and the chart printed with F3, and the lineup browser from the match-day menu.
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

// Appends the value low byte first, the order the season file is read in: 200 goes in as C8 00 and
// 12 as 0C 00. The value must fit in 16 bits, because higher bits are dropped.
void put16(std::string& s, int v) {
    s += static_cast<char>(v & 0xFF);
    s += static_cast<char>((v >> 8) & 0xFF);
}
// Pads with NUL bytes to exactly width and cuts a longer text without adding a terminator. "Saison
// 2026" in 31 bytes is 11 characters and 20 NULs.
std::string zeros(const std::string& text, size_t width) {
    std::string f = text;
    f.resize(width, '\0');
    return f;
}
// Player names are padded with blanks and closed by one NUL, so fld("Spieler 1", 21) gives nine
// characters, eleven blanks and the NUL. The width counts the terminator.
std::string fld(const std::string& text, size_t width) {
    std::string f = text;
    f.resize(width - 1, ' ');
    return f + '\0';
}

// Lineup k: players 0-10 start, player 11 comes on for player k at minute 60, players k and 1
// score in minutes 10 and 88.
std::string satz(int k) {
    // The whole struct is written out as raw bytes, so it starts zeroed; otherwise the unused text
    // bytes would be random.
    aufstlg_record r{};
    std::snprintf(r.aufstlg.spielbez_v.data(), r.aufstlg.spielbez_v.size(), "%d. Spieltag", k + 1);
    // Slots 0 to 10 hold the starters by their zero-based squad number. The rest need splnr_leer,
    // since a 0 there would name the first player.
    for (size_t p = 0; p < r.aufstlg.splnr.size(); ++p) r.aufstlg.splnr[p] = p <= 10 ? static_cast<uint16_t>(p) : splnr_leer;
    // Slots 11 and 12 form the first substitution: the player coming on, then the one going off.
    // Its minute is the text in minute1.
    r.aufstlg.splnr[11] = 11;
    r.aufstlg.splnr[12] = static_cast<uint16_t>(k);
    std::strcpy(r.aufstlg.minute1.data(), "60");
    r.torsch_index = max_torsch - 1;
    // Unused goals are set to -1 because 0 is a real scorer: in lineup 0 the first goal belongs to
    // player 0.
    for (auto& e : r.torsch) {
        e.tor_sch = -1;
        e.torart = -1;
    }
    r.torsch[0].tor_sch = static_cast<int16_t>(k);
    std::strcpy(r.torsch[0].in_minute.data(), "10");
    r.torsch[0].torart = 0;
    r.torsch[1].tor_sch = 1;
    std::strcpy(r.torsch[1].in_minute.data(), "88");
    r.torsch[1].torart = 4;
    // The explicit length keeps the NUL bytes inside the record; a plain C string would end at the
    // first one.
    return std::string(reinterpret_cast<const char*>(&r), sizeof r);
}

// Twelve players, three lineups.
void make_season(const TempDir& d) {
    // The order and widths are the file layout: after the 2-byte number and the 31-byte name, the
    // lineup count lies at byte 33 and the player count at byte 35. The 3 must match the records
    // written to SAISON.AUF, and the 12 must match the names that follow.
    std::string s;
    put16(s, 200);
    s += zeros("Saison 2026", 31);
    put16(s, 3);
    put16(s, 12);
    for (int k = 0; k < 12; ++k) s += fld("Spieler " + std::to_string(k + 1), 21);
    for (const char* t : {"Schuss", "Freistoss", "Elfmeter", "Eigentor", "Kopfball", "Links", "Rechts"})
        s += zeros(t, 16);
    ktest::write_file(d / "SAISON.STL", s);
    ktest::write_file(d / "SAISON.AUF", satz(0) + satz(1) + satz(2));
}

// Each scenario's keys begin with this. The last Enter takes the season from the file list, where
// make_season has put just one.
const std::string laden = " l<Enter><Enter>";

TEST(StatsScenario, MinutesTablePrintedFromTheStatisticsMenu) {
    TempDir d;
    make_season(d);
    const auto out = (d / "druck.out").string();
    // The T() steps save the screen as text at that point in the key sequence, so the menu and the
    // table can be checked after the run has ended.
    const auto r = run_headless(d.path(), laden + "i" + T(d, "menu.txt") + "i" + T(d, "tab.txt") + "<F3><Esc>z",
                                {"--printer-out", out});
    ASSERT_EQ(r.status, 0) << r.err;
    const auto menu = ktest::read_lines(d / "menu.txt");
    ASSERT_GE(menu.size(), 19u);
    EXPECT_NE(menu[18].find("Zurück"), std::string::npos);
    const auto tab = ktest::read_lines(d / "tab.txt");
    ASSERT_GE(tab.size(), 17u);
    // Players 2-11 play 90 each match, player 12 comes on three times for 30, players 1-3 go
    // off once each.
    EXPECT_NE(tab[2].find("Einsatz der Spieler in Minuten"), std::string::npos);
    // Rows run from most minutes to fewest. Eight players with 3 x 90 = 270 fill rows 5 to 12,
    // then come the three who went off once with 60 + 90 + 90 = 240, and last the substitute with
    // 3 x 30 = 90.
    EXPECT_NE(tab[5].find("Spieler 4 "), std::string::npos);
    EXPECT_NE(tab[5].find("270"), std::string::npos);
    // The blank after the number matters: without it "Spieler 1" would also match players 10, 11
    // and 12.
    EXPECT_NE(tab[13].find("Spieler 1 "), std::string::npos);
    EXPECT_NE(tab[13].find("240"), std::string::npos);
    EXPECT_NE(tab[16].find("Spieler 12"), std::string::npos);
    EXPECT_NE(tab[16].find(" 90"), std::string::npos);
    EXPECT_GT(ktest::read_bytes(out).size(), 1000u);
    // The main screen is back.
    EXPECT_EQ(r.screen[0].find("Drucken          Ende"), std::string::npos);
}

TEST(StatsScenario, ChartWithHeadingPrintedAndTheScreenRestored) {
    TempDir d;
    make_season(d);
    const auto out = (d / "druck.out").string();
    ktest::RunOptions opt;
    opt.shot = true;
    // The fixed date makes the date in the chart's heading line predictable.
    opt.extra_args = {"--printer-out", out, "--date", "2026-12-22"};
    const auto r = run_headless(d.path(),
                                laden + T(d, "before.txt") + "ir" + "Saisonbilanz" + "<shot " + (d / "chart.png").string() +
                                    ">" + T(d, "chart.txt") + "<F3><Esc>" + T(d, "after.txt") + "z",
                                opt);
    ASSERT_EQ(r.status, 0) << r.err;
    const auto chart = ktest::read_lines(d / "chart.txt");
    ASSERT_GE(chart.size(), 21u);
    EXPECT_NE(chart[0].find("Tore (Minute)"), std::string::npos);
    EXPECT_NE(chart[2].find("22.12.2026"), std::string::npos);
    EXPECT_NE(chart[2].find("Saisonbilanz"), std::string::npos);
    EXPECT_NE(chart[20].find(" └──"), std::string::npos);
    EXPECT_GT(ktest::read_bytes(out).size(), 1000u);
    // Back in the menu, the chart gone and the season view below the menu window as it was.
    const auto after = ktest::read_lines(d / "after.txt");
    const auto before = ktest::read_lines(d / "before.txt");
    ASSERT_EQ(after.size(), 30u);
    EXPECT_NE(after[29].find("Wann fielen die Tore ?"), std::string::npos);
    // Only the rows below the menu window are compared. Row 29 is left out because it now carries
    // the menu's hint line.
    for (size_t zl = 20; zl < 29; ++zl) EXPECT_EQ(after[zl], before[zl]) << zl;
}

TEST(StatsScenario, BrowserFromTheMatchDayMenu) {
    TempDir d;
    make_season(d);
    // Three lineups are on file, so the three PgDn must end on the last one, "3. Spieltag".
    const auto r = run_headless(d.path(), laden + "sd<PgDn><PgDn><PgDn>" + T(d, "drei.txt") + "<F1>" + T(d, "hilfe.txt") +
                                              "x<Esc>jz");
    ASSERT_EQ(r.status, 0) << r.err;
    const auto drei = ktest::read_lines(d / "drei.txt");
    ASSERT_GE(drei.size(), 12u);
    EXPECT_NE(drei[0].find("Überblick, alle Aufstellungen der Staffeldatei"), std::string::npos);
    EXPECT_NE(drei[11].find("3. Spieltag"), std::string::npos);
    const auto hilfe = ktest::read_lines(d / "hilfe.txt");
    ASSERT_GE(hilfe.size(), 15u);
    EXPECT_NE(hilfe[14].find("Durchblättern beenden"), std::string::npos);
    // After the browser the season view shows no lineup.
    EXPECT_EQ(r.screen[11].find("Spieltag"), std::string::npos);
}

}  // namespace

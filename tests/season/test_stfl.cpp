// Unit tests of the new-season dialogs: the squad editor, the goal kinds, the file name and adding players.
#include <cstring>
#include <filesystem>

#include "season/auf_stfl.h"
#include "season/season_fixture.h"
#include "shell/auf_ext1.h"
#include "shell/window12.h"

using namespace stest;

namespace {

constexpr uint16_t F5 = ext(63), UP = ext(72), DOWN = ext(80), ALT_E = ext(18), ALT_L = ext(38);

class Dialogs : public SeasonTest {
protected:
    void SetUp() override {
        SeasonTest::SetUp();
        program_ready();
        for (auto* l : {&adr_ptr1, &adr_ptr2, &termin_ptr}) l->assign(3792, ' ');
        for (size_t k = 0; k < torart_v.size(); ++k) {
            torart_v[k].fill(0);
            std::memcpy(torart_v[k].data(), kTorarten[k].data(), kTorarten[k].size());
        }
    }
    void TearDown() override {
        EXPECT_EQ(open_windows(), 0);
        SeasonTest::TearDown();
    }
    std::string name(int k) const { return std::string(splrinh[static_cast<size_t>(k)].feld.data(), 20); }
};

std::string padded(const std::string& s, size_t n = 20) { return s + std::string(n - s.size(), ' '); }

}  // namespace

TEST_F(Dialogs, CreatesANewSeasonFileAndAnEmptyLineupFile) {
    type("Meier\rHuber");
    press(F5);
    type("j");                 // all names right
    type("Saison 91\rj");      // title
    press(DOWN);               // goal kinds: second name
    type("Freistoss");
    press(F5);
    type("neu\r");             // file name
    ASSERT_EQ(neue_stfldatei(), 1);
    EXPECT_TRUE(feed.keys.empty());
    EXPECT_EQ(stfl_flag, 1);
    EXPECT_EQ(anzsplr, 2);
    EXPECT_EQ(anzsptg, 0);
    EXPECT_STREQ(stflname.data(), "C:\\NEU.STL");

    std::string expect;
    put16(expect, 200);
    expect += field("Saison 91", 31, '\0');
    put16(expect, 0);
    put16(expect, 2);
    expect += field("Meier", 21) + field("Huber", 21);
    // The goal-kind editor pads every name it visited with blanks.
    expect += field("Schuss", 16) + field("Freistoss", 16);
    for (size_t k = 2; k < kTorarten.size(); ++k) expect += field(kTorarten[k], 16, '\0');
    EXPECT_EQ(read("NEU.STL").size(), 149u + 21 * 2);
    EXPECT_EQ(read("NEU.STL"), expect);
    EXPECT_TRUE(std::filesystem::exists(tmp / "NEU.AUF"));
    EXPECT_EQ(read("NEU.AUF").size(), 0u);
    EXPECT_EQ(screen()[1].substr(7), "C:\\NEU.STL");

    // The new season loads again as written.
    ASSERT_EQ(load_stfl_path("NEU"), 1);
    EXPECT_EQ(name(1), padded("Huber"));
}

TEST_F(Dialogs, RefusesFileNamesUntilOnePassesOrTheUserCancels) {
    write("ALT.STL", "x");
    type("Meier");
    press(F5);
    type("j");
    type("T\rj");
    press(F5);
    type("\r");            // empty
    type("alt.dat\r");     // exists under its season name
    type("q:neu\r");       // no such drive
    feed.keys.push_back(27);
    type("n");             // not cancelled: the name as typed ("" after Esc) is checked
    feed.keys.push_back(27);
    type("j");
    EXPECT_EQ(neue_stfldatei(), 0);
    EXPECT_TRUE(feed.keys.empty());
    EXPECT_TRUE(feed.said("Kein Dateiname"));
    EXPECT_TRUE(feed.said("Staffeldatei mit diesem Namen exisitiert schon"));
    EXPECT_TRUE(feed.said("Laufwerk-Fehler"));
    EXPECT_EQ(stfl_flag, 0);
    EXPECT_EQ(anzsplr, 0);
    EXPECT_EQ(name(0), padded(""));
    EXPECT_EQ(read("ALT.STL"), "x");
    EXPECT_FALSE(std::filesystem::exists(tmp / "ALT.AUF"));
}

TEST_F(Dialogs, ADiskTooSmallForTheNewSeasonIsRefused) {
    type("Meier");
    press(F5);
    type("jT\rj");
    press(F5);
    dos::simulate_free(2, 149 + 21 - 1);
    type("neu\r");
    feed.keys.push_back(27);
    type("j");
    EXPECT_EQ(neue_stfldatei(), 0);
    EXPECT_TRUE(feed.said("Nicht mehr genügend Speicherplatz frei"));
    EXPECT_FALSE(std::filesystem::exists(tmp / "NEU.STL"));
}

TEST_F(Dialogs, SquadEditorKeys) {
    // Names in slots 0, 1 and 3 with slot 2 blank are refused; Alt-L on slot 2 closes the gap.
    type("A\rB\r\rD");
    press(F5);
    press(UP);
    press(ALT_L);
    press(F5);
    type("xn");            // only J and N answer; N goes on editing
    press(F5);
    type("j");
    EXPECT_EQ(splrinp(splrinh), 63);
    EXPECT_TRUE(feed.said("Leerfeld(er) entfernen"));
    EXPECT_EQ(feed.bells, 2);  // the message's bell and the refused "x"
    EXPECT_EQ(name(2), padded("D"));
    EXPECT_EQ(std::string(splrinh[3].feld.data(), 21), std::string(21, ' '));
    EXPECT_EQ(splr_anzahl(splrinh), 3);

    // Alt-E inserts a blank slot and moves the rest down.
    press(ALT_E);
    feed.keys.push_back(27);
    type("j");
    EXPECT_EQ(splrinp(splrinh), 27);
    EXPECT_EQ(name(0), padded(""));
    EXPECT_EQ(name(1), padded("A"));
    EXPECT_EQ(name(3), padded("D"));
}

TEST_F(Dialogs, AFullSquadRefusesInsertAndStopsAtTheLastSlot) {
    for (int k = 0; k < 40; ++k) std::memcpy(splrinh[k].feld.data(), field("S" + std::to_string(k), 21).data(), 21);
    for (int k = 0; k < 45; ++k) press(DOWN);  // past slot 39: the list scrolls and then stays
    press(ALT_E);
    type("Z");                                 // overwrites the first character of slot 39
    press(F5);
    type("j");
    EXPECT_EQ(splrinp(splrinh), 63);
    EXPECT_EQ(name(39), padded("Z39"));
    EXPECT_EQ(name(0), padded("S0"));
    EXPECT_EQ(screen()[27].substr(59), "Z39");
    EXPECT_EQ(screen()[10].substr(59), "S22");
}

TEST_F(Dialogs, AnEmptySquadEndsTheEditorWithNothing) {
    press(F5);
    EXPECT_EQ(splrinp(splrinh), 0);
    EXPECT_TRUE(feed.said("Keine Spielernamen eingegeben"));
}

TEST_F(Dialogs, GoalKindsEditorMovesWithinTheSeven) {
    press(UP);  // nothing before the first
    type("E");
    for (int k = 0; k < 9; ++k) press(DOWN);
    type("R");
    feed.keys.push_back(27);  // Esc does nothing here
    press(F5);
    EXPECT_EQ(torart_inp(), 1);
    EXPECT_STREQ(torart_v[0].data(), "Echuss         ");
    EXPECT_STREQ(torart_v[6].data(), "Rechts         ");
    EXPECT_STREQ(torart_v[3].data(), "Eigentor       ");
}

TEST_F(Dialogs, AddingPlayersKeepsTheOldNamesAndRewritesTheSeasonFile) {
    load_sample();
    type("X");          // slot 0 holds a name: only keys are read
    type("\r\r\r");     // to slot 3
    type("Neu");
    press(DOWN);
    type("Zwei");
    press(F5);
    type("j");
    neue_splr(splrinh);
    EXPECT_TRUE(feed.keys.empty());
    EXPECT_EQ(anzsplr, 5);
    EXPECT_EQ(splrzahl, 0);
    EXPECT_EQ(name(0), padded("Meier"));
    EXPECT_EQ(read("SAISON.STL"),
              stl_file("Saison 1990/91", 2, 5, {"Meier", "Huber", "Schulz", "Neu", "Zwei"}, kTorarten));

    // A gap before the last name is refused; with a full disk nothing is written.
    const std::string before = read("SAISON.STL");
    for (int k = 0; k < 6; ++k) press(DOWN);
    type("Sieben");
    press(F5);
    press(UP);
    type("Sechs");
    press(F5);
    type("j");
    dos::simulate_free(2, 100);
    feed.messages.clear();
    neue_splr(splrinh);
    EXPECT_TRUE(feed.said("Leerfeld(er) entfernen"));
    EXPECT_EQ(anzsplr, 7);
    EXPECT_EQ(read("SAISON.STL"), before);
}

TEST_F(Dialogs, LoadsTheSeasonChosenInTheFilePicker) {
    write("A.STL", stl_file("Erste", 0, 1, {"Eins"}, kTorarten));
    write("B.STL", stl_file("Zweite", 1, 2, {"Eins", "Zwei"}, kTorarten));
    first_dat_dir();
    type("\r");    // the folder as it is: list its season files
    press(DOWN);
    type("\r");    // the second one
    EXPECT_EQ(load_stfl_datei(), 1);
    EXPECT_STREQ(stflname.data(), "C:\\B.STL");
    EXPECT_EQ(anzsplr, 2);

    type("\r");
    feed.keys.push_back(27);  // leaving the picker: cancelled, the season stays cleared
    EXPECT_EQ(load_stfl_datei(), -1);
    EXPECT_EQ(stfl_flag, 1);
    EXPECT_TRUE(season_cleared());
}

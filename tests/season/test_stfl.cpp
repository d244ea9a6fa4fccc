// Unit tests of the new-season dialogs: the squad editor, the goal kinds, the file name and adding players.
#include <cstring>
#include <filesystem>
#include <functional>
#include <map>

#include "platform/dos.h"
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

// The screen text of a row from column sp on.
std::string row_from(const std::vector<std::string>& screen, size_t zl, size_t sp) {
    return screen[zl].size() > sp ? screen[zl].substr(sp) : "";
}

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
    for (int k = 0; k < 40; ++k) std::memcpy(splrinh[k].feld.data(), field(std::string("S").append(std::to_string(k)), 21).data(), 21);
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

    // A gap before the last name is refused; with a full disk nothing is written, the
    // message says so and memory keeps what the file holds.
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
    EXPECT_TRUE(feed.keys.empty());
    EXPECT_TRUE(feed.said("Leerfeld(er) entfernen"));
    EXPECT_TRUE(feed.said("Nicht mehr genügend Speicherplatz frei"));
    EXPECT_EQ(anzsplr, 5);
    EXPECT_EQ(name(5), padded(""));
    EXPECT_EQ(name(6), padded(""));
    EXPECT_EQ(row_from(screen(), 16, 59), "");
    EXPECT_EQ(read("SAISON.STL"), before);
}

TEST_F(Dialogs, BlankSlotsOfALoadedSquadMayBeFilledOrLeft) {
    // A season file whose squad has a blank name before the last one; lineups may count on
    // every player number, so the names keep their places.
    const std::vector<std::string> file = {"Meier", "", "Schulz"};
    struct Case {
        const char* what;
        std::vector<uint16_t> keys;
        std::vector<std::string> names;  // in the season file afterwards
    };
    const auto keys = [](const std::string& typed, std::vector<uint16_t> tail) {
        std::vector<uint16_t> k(typed.begin(), typed.end());
        k.insert(k.end(), tail.begin(), tail.end());
        return k;
    };
    const Case cases[] = {
        {"the gap filled", keys("\rHuber", {F5, 'j'}), {"Meier", "Huber", "Schulz"}},
        {"the gap left, a name added", keys("\r\r\rNeu", {F5, 'j'}), {"Meier", "", "Schulz", "Neu"}},
        {"nothing added", keys("", {F5, 'j'}), file},
        {"a gap among the new names is still refused", keys("\r\r\r\rX", {F5, UP, 'Y', F5, 'j'}),
         {"Meier", "", "Schulz", "Y", "X"}},
    };
    for (const Case& c : cases) {
        write("GAP.STL", stl_file("Luecke", 0, 3, file, kTorarten));
        ASSERT_EQ(load_stfl_path("GAP"), 1) << c.what;
        feed.messages.clear();
        feed.keys.assign(c.keys.begin(), c.keys.end());
        neue_splr(splrinh);
        EXPECT_TRUE(feed.keys.empty()) << c.what;
        EXPECT_EQ(feed.said("Leerfeld(er) entfernen"), c.names.size() == 5) << c.what;
        EXPECT_EQ(anzsplr, static_cast<int>(c.names.size())) << c.what;
        EXPECT_EQ(read("GAP.STL"), stl_file("Luecke", 0, static_cast<int>(c.names.size()), c.names, kTorarten))
            << c.what;
    }
}

TEST_F(Dialogs, ANewSeasonsNameThatCannotBeMadeIsReportedAndAskedAgain) {
    namespace fs = std::filesystem;
    struct Case {
        const char* what;
        std::function<void()> setup;
        std::string typed;
        const char* message;  // nullptr: the name passes
    };
    const std::string lineups(547, 'L');
    const Case cases[] = {
        {"a folder of that name", [&] { fs::create_directory(tmp / "NEU.STL"); }, "neu", "Zugriff verweigert"},
        {"a path that does not exist", [] {}, "fehlt\\neu", "Pfad nicht gefunden"},
        {"a name with a blank", [] {}, "n eu", "Datei nicht gefunden"},
        {"a lineup file with lineups of that name", [&] { write("NEU.AUF", lineups); }, "neu",
         "Staffeldatei mit diesem Namen exisitiert schon"},
        {"a read-only empty lineup file",
         [&] {
             write("NEU.AUF", "");
             fs::permissions(tmp / "NEU.AUF", fs::perms::owner_read);
         },
         "neu", "Zugriff verweigert"},
        {"the empty lineup file of a stopped creation", [&] { write("NEU.AUF", ""); }, "neu", nullptr},
    };
    // The folder's entries and their bytes.
    const auto listing = [&] {
        std::map<std::string, std::string> m;
        for (const auto& e : fs::directory_iterator(tmp.path())) {
            const std::string n = e.path().filename().string();
            m[n] = e.is_directory() ? "<dir>" : read(n);
        }
        return m;
    };
    for (const Case& c : cases) {
        // The season made by the case before is held (its lock): Windows removes a file only
        // once nobody holds it.
        dos::unlock_file();
        for (const auto& e : fs::directory_iterator(tmp.path())) {
            fs::permissions(e.path(), fs::perms::owner_all);
            fs::remove_all(e.path());
        }
        c.setup();
        const auto before = listing();
        feed.messages.clear();
        type("Meier");
        press(F5);
        type("jT\rj");
        press(F5);
        type(c.typed + "\r");
        if (c.message) type("gut\r");  // asked again: another name passes
        ASSERT_EQ(neue_stfldatei(), 1) << c.what;
        EXPECT_TRUE(feed.keys.empty()) << c.what;
        if (c.message) {
            EXPECT_TRUE(feed.said(c.message)) << c.what;
        }
        EXPECT_EQ(screen()[29], "") << c.what;  // no prompt left on the message line

        // The season made, and nothing else: what was there stays as it was.
        const std::string made = c.message ? "GUT" : "NEU";
        EXPECT_STREQ(stflname.data(), ("C:\\" + made + ".STL").c_str()) << c.what;
        auto want = before;
        want[made + ".STL"] = read(made + ".STL");
        want[made + ".AUF"] = "";
        EXPECT_EQ(listing(), want) << c.what;
        EXPECT_EQ(want[made + ".STL"].size(), 149u + 21) << c.what;
    }
}

TEST_F(Dialogs, AFaultAtAnyStepOfCreatingASeasonLeavesNoSeasonFiles) {
    int nth = 1;
    for (;; ++nth) {
        for (const auto& e : std::filesystem::directory_iterator(tmp.path())) std::filesystem::remove_all(e.path());
        feed.keys.clear();
        feed.messages.clear();
        type("Meier");
        press(F5);
        type("jT\rj");
        press(F5);
        type("neu\r");
        feed.keys.push_back(27);  // asked again after a failure: cancelled
        type("j");
        dos::inject_fault(nth);
        const int r = neue_stfldatei();
        const bool hit = dos::fault_points() >= nth;
        dos::inject_fault(0);
        if (!hit) {
            EXPECT_EQ(r, 1);
            break;
        }
        EXPECT_EQ(r, 0) << "fault " << nth;
        EXPECT_EQ(stfl_flag, 0) << "fault " << nth;
        EXPECT_FALSE(feed.messages.empty()) << "fault " << nth;
        EXPECT_EQ(std::distance(std::filesystem::directory_iterator(tmp.path()), {}), 0) << "fault " << nth;
    }
    EXPECT_GE(nth, 6);  // the lineup file's create and close; the season file's create, writes, close, rename
    EXPECT_EQ(read("NEU.STL").size(), 149u + 21);
    EXPECT_EQ(read("NEU.AUF"), "");
}

TEST_F(Dialogs, NewNamesThatCannotBeSavedLeaveMemoryAsTheFileIs) {
    load_sample();
    const std::string stl = read("SAISON.STL");
    int nth = 1;
    for (;; ++nth) {
        feed.messages.clear();
        type("\r\r\rNeu");
        press(F5);
        type("j");
        dos::inject_fault(nth);
        neue_splr(splrinh);
        const bool hit = dos::fault_points() >= nth;
        dos::inject_fault(0);
        if (!hit) break;
        EXPECT_FALSE(feed.messages.empty()) << "fault " << nth;
        EXPECT_EQ(anzsplr, 3) << "fault " << nth;
        EXPECT_EQ(name(3), padded("")) << "fault " << nth;
        EXPECT_EQ(row_from(screen(), 13, 59), "") << "fault " << nth;
        EXPECT_EQ(read("SAISON.STL"), stl) << "fault " << nth;
        EXPECT_EQ(std::distance(std::filesystem::directory_iterator(tmp.path()), {}), 2) << "fault " << nth;
    }
    EXPECT_GE(nth, 3);
    EXPECT_EQ(anzsplr, 4);
    EXPECT_EQ(read("SAISON.STL"), stl_file("Saison 1990/91", 2, 4, {"Meier", "Huber", "Schulz", "Neu"}, kTorarten));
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
    feed.keys.push_back(27);  // leaving the picker: cancelled, the season is cleared and none loaded
    EXPECT_EQ(load_stfl_datei(), -1);
    EXPECT_EQ(stfl_flag, 0);
    EXPECT_TRUE(season_cleared());
}

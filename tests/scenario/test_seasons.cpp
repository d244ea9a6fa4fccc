// Scenario tests of season files through korvant-headless: creating a season byte for byte, and the file picker.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "support/harness.h"
#include "support/held_lock.h"

namespace {

using ktest::run_headless;
using ktest::TempDir;
using ktest::T;

// Checks how season files are created, found, loaded and refused, using key scripts and then the
// files and screen rows they leave. Seasons come from three places: typed in through make_season,
// built as bytes by season_of, or copied from the demo folder. put16 and padded supply the fields
// of the binary layout that the byte comparisons rest on. On the screen, row 1 names the loaded
// file, rows 10 and 11 show season and players, and row 29 carries messages, so an empty "DATEI:"
// in row 1 stands for no season loaded.
std::vector<std::string> text_at(const TempDir& d, const std::string& name) { return ktest::read_lines(d / name); }

bool shows(const std::string& line, const std::string& what) { return line.find(what) != std::string::npos; }

// Appends a 16-bit number, low byte first: 200 becomes C8 00. Bits above the sixteenth are
// dropped.
void put16(std::string& s, int v) {
    s += static_cast<char>(v & 0xFF);
    s += static_cast<char>((v >> 8) & 0xFF);
}
// Brings text to exactly the given width, cutting it when it is longer. No terminator is added, so
// a field that needs one gets its '\0' from the caller.
std::string padded(std::string text, size_t width, char pad) {
    text.resize(width, pad);
    return text;
}

// Starts a new season, types three players, then the season name, accepts the goal kinds and gives
// the file name. It is typed in small letters, yet the file is TEST.STL.
const std::string make_season = " nAnna Alt<Enter>Bert Berg<Enter>Carl Cord<F5>jTestsaison 2026<Enter>j<F5>test<Enter>";

TEST(Seasons, CreatingASeasonWritesItsFilesByteForByte) {
    TempDir d;
    auto r = run_headless(d.path(), make_season);
    ASSERT_EQ(r.status, 0) << r.err;

    std::string want;
    put16(want, 200);
    want += padded("Testsaison 2026", 31, '\0');
    put16(want, 0);  // lineups
    put16(want, 3);  // players
    for (const char* n : {"Anna Alt", "Bert Berg", "Carl Cord"}) want += padded(n, 20, ' ') + '\0';
    // The first goal kind went through the field editor (blank-padded); the rest are as preset.
    want += padded("Schuss", 15, ' ') + '\0';
    // \xE1 is ß in code page 437, and \x75 is a plain u.
    for (const char* k : {"Freisto\xE1", "Elfmeter", "Eigentor", "Kopfball", "Linkssch\x75\xE1", "Rechtssch\x75\xE1"})
        want += padded(k, 16, '\0');
    const auto stl = ktest::read_bytes(d / "TEST.STL");
    // The fixed part is 2 + 31 + 2 + 2 = 37 bytes of header and 7 * 16 = 112 of goal kinds,
    // together 149. Each player adds 20 characters and a zero byte.
    EXPECT_EQ(stl.size(), 149u + 21u * 3u);
    EXPECT_EQ(std::string(stl.begin(), stl.end()), want);
    EXPECT_TRUE(std::filesystem::exists(d / "TEST.AUF"));
    EXPECT_EQ(std::filesystem::file_size(d / "TEST.AUF"), 0u);
    EXPECT_EQ(r.screen[1], "DATEI: C:\\TEST.STL");
}

TEST(Seasons, TheSeasonLoadsAgain) {
    TempDir d;
    ASSERT_EQ(run_headless(d.path(), make_season).status, 0);
    auto r = run_headless(d.path(), " l<Enter><Enter>" + T(d, "ok.txt"));
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(text_at(d, "ok.txt")[29], " OK");
    EXPECT_EQ(r.screen[1], "DATEI: C:\\TEST.STL");
    EXPECT_NE(r.screen[10].find("Testsaison 2026"), std::string::npos) << r.screen[10];
    EXPECT_NE(r.screen[11].find("Bert Berg"), std::string::npos) << r.screen[11];
    EXPECT_FALSE(std::filesystem::exists(d / "N_SPPL1"));
    EXPECT_FALSE(std::filesystem::exists(d / "N_SPPL2"));
}

// A season another KORVANT has loaded is refused on the message line; nothing is loaded or
// written. Once the other one lets go, it loads.
TEST(Seasons, ASeasonInUseIsRefused) {
    TempDir d;
    ASSERT_EQ(run_headless(d.path(), make_season).status, 0);
    const auto stl = ktest::read_bytes(d / "TEST.STL");
    // The lock is held by the test process, which plays the other program while the headless run
    // tries to load.
    ktest::HeldLock lock(d / "TEST.STL");
    ASSERT_TRUE(lock.held());

    auto r = run_headless(d.path(), " l<Enter><Enter>" + T(d, "msg.txt"));
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(shows(text_at(d, "msg.txt")[29], "Staffeldatei wird schon benutzt")) << text_at(d, "msg.txt")[29];
    EXPECT_EQ(r.screen[1], "DATEI:");
    EXPECT_FALSE(shows(r.screen[10], "Testsaison 2026")) << r.screen[10];
    EXPECT_EQ(ktest::read_bytes(d / "TEST.STL"), stl);

    lock.let_go();
    r = run_headless(d.path(), " l<Enter><Enter>");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.screen[1], "DATEI: C:\\TEST.STL");
}

TEST(Seasons, PickerButtonsAreClickable) {
    TempDir d;
    ASSERT_EQ(run_headless(d.path(), make_season).status, 0);
    // " Tab " then " CR "; a click on the window's text does nothing.
    auto r = run_headless(d.path(), " l<click 300 330><click 50 215><click 50 315>");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.screen[1], "DATEI: C:\\TEST.STL");
    // " Esc " leaves the picker with nothing loaded.
    TempDir e;
    ASSERT_EQ(run_headless(e.path(), make_season).status, 0);
    std::filesystem::rename(e / "TEST.STL", e / "ZWEI.STL");
    auto r2 = run_headless(e.path(), " l<click 150 315>");
    ASSERT_EQ(r2.status, 0) << r2.err;
    EXPECT_EQ(r2.screen[1], "DATEI:");
}

TEST(Seasons, PickerSortsGermanLettersAndPages) {
    TempDir d;
    for (const char* n : {"BAD.STL", "ÄRGER.STL", "AZUR.STL", "kurz.stl", "NOTIZ.TXT", "langer-name.STL"})
        ktest::write_file(d / n, std::string("x"));
    std::filesystem::create_directory(d / "ORDNER.STL");  // folders are not listed
    auto r = run_headless(d.path(), " l<Enter>" + T(d, "list.txt") + "<Esc>");
    ASSERT_EQ(r.status, 0) << r.err;
    const auto list = text_at(d, "list.txt");
    // Ä sorts as a letter of its own between A and B: as a plain A, ÄRGER would come before AZUR,
    // and by byte value it would come after BAD.
    EXPECT_TRUE(shows(list[5], "AZUR.STL"));
    EXPECT_TRUE(shows(list[6], "ÄRGER.STL"));
    EXPECT_TRUE(shows(list[7], "BAD.STL"));
    EXPECT_TRUE(shows(list[8], "KURZ.STL"));
    // The list ends here: the text file has the wrong extension, the folder is left out, and
    // langer-name is longer than the eight characters of a DOS name.
    EXPECT_FALSE(shows(list[9], ".STL"));
    EXPECT_FALSE(std::filesystem::exists(d / "N_SPPL1"));

    // 21 names: two pages, the second shows one name; PgDn on the last page does nothing.
    TempDir p;
    for (int i = 0; i < 21; ++i) ktest::write_file(p / (std::string("S").append(std::to_string(100 + i)).append(".STL")), std::string("x"));
    auto r2 = run_headless(p.path(), " l<Enter><PgDn>" + T(p, "p2.txt") + "<PgDn><Up>" + T(p, "p2b.txt") + "<PgUp>" +
                                         T(p, "p1.txt") + "<Esc>");
    ASSERT_EQ(r2.status, 0) << r2.err;
    EXPECT_TRUE(shows(text_at(p, "p2.txt")[5], "S120.STL"));
    EXPECT_FALSE(shows(text_at(p, "p2.txt")[6], ".STL"));
    // PgDn on the last page and Up on its only name both leave the screen exactly as it was.
    EXPECT_EQ(text_at(p, "p2b.txt"), text_at(p, "p2.txt"));
    EXPECT_TRUE(shows(text_at(p, "p1.txt")[5], "S100.STL"));
    // A page holds 20 names, five to a column in rows 5 to 9. S119 is the twentieth, so it ends
    // the fourth column.
    EXPECT_TRUE(shows(text_at(p, "p1.txt")[9], "S119.STL"));  // the fourth list column
}

TEST(Seasons, TooManyFilesAreCutAtFiveHundred) {
    TempDir d;
    // Counting from 1000 keeps every name at five characters, so all 510 are valid DOS names and
    // only the limit can cut the list.
    for (int i = 0; i < 510; ++i) ktest::write_file(d / (std::string("F").append(std::to_string(1000 + i)).append(".STL")), std::string("x"));
    auto r = run_headless(d.path(), " l<Enter>" + T(d, "msg.txt") + "<Esc>");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(text_at(d, "msg.txt")[29].find("Zuviele Dateien"), std::string::npos);
}

TEST(Seasons, PathFieldForms) {
    TempDir d;
    std::filesystem::create_directory(d / "ARCHIV");
    ASSERT_EQ(run_headless(d.path(), make_season).status, 0);
    // With the season moved away, the top folder holds none, so a path that is not accepted cannot
    // load one from there by chance.
    std::filesystem::rename(d / "TEST.STL", d / "ARCHIV" / "ALT.STL");
    std::filesystem::rename(d / "TEST.AUF", d / "ARCHIV" / "ALT.AUF");
    struct Case {
        std::string path;
        bool loads;
    };
    // A trailing backslash and small letters are accepted; a missing folder and a missing drive
    // are not.
    const std::vector<Case> cases = {
        {"C:\\ARCHIV", true}, {"C:\\ARCHIV\\", true}, {"c:\\archiv", true},
        {"C:\\NICHTDA", false}, {"Q:\\", false},
    };
    for (const Case& c : cases) {
        // Clear the field, type the path, Tab; a missing folder stays in the path field.
        auto r = run_headless(d.path(), " l" + std::string(60, '\b') + c.path + "<Tab><Enter>" + T(d, "after.txt") + "<Esc><Esc>");
        ASSERT_EQ(r.status, 0) << c.path << r.err;
        if (c.loads) {
            EXPECT_EQ(r.screen[1], "DATEI: C:\\ARCHIV\\ALT.STL") << c.path;
        } else {
            EXPECT_EQ(r.screen[1], "DATEI:") << c.path;
        }
    }
}

// A season file of the names given (a blank one among them) and no lineups.
std::string season_of(const std::vector<std::string>& names) {
    std::string s;
    put16(s, 200);
    s += padded("Saison", 31, '\0');
    put16(s, 0);
    // Blank names count as players too, so a gap keeps its place in the squad.
    put16(s, static_cast<int>(names.size()));
    for (const auto& n : names) s += padded(n, 20, ' ') + '\0';
    for (const char* k : {"Schuss", "Freistoss", "Elfmeter", "Eigentor", "Kopfball", "Links", "Rechts"})
        s += padded(k, 16, '\0');
    return s;
}

TEST(Seasons, AGapInALoadedSquadCanBeFilledAndTheDialogLeft) {
    TempDir d;
    ktest::write_file(d / "GAP.STL", season_of({"Anna Alt", "", "Carl Cord"}));
    ktest::write_file(d / "GAP.AUF", "");
    // Enter passes the first player and lands on the blank second one, which takes the typed name
    // before F5 and j leave the dialog.
    auto r = run_headless(d.path(), " l<Enter><Enter><wait 1500>m<Enter>Bert Berg<F5>j" + T(d, "after.txt"));
    ASSERT_EQ(r.status, 0) << r.err;
    const auto after = text_at(d, "after.txt");
    EXPECT_FALSE(shows(after[29], "Leerfeld")) << after[29];
    EXPECT_TRUE(shows(after[11], "Bert Berg")) << after[11];
    EXPECT_FALSE(shows(after[5], "vorheriger Platz")) << after[5];  // the help window is closed
    const auto stl = ktest::read_bytes(d / "GAP.STL");
    // Comparing the whole file shows that only the gap was filled and the neighbours, goal kinds
    // and counts stayed the same.
    EXPECT_EQ(std::string(stl.begin(), stl.end()), season_of({"Anna Alt", "Bert Berg", "Carl Cord"}));
}

TEST(Seasons, ARefusedOrCancelledLoadLeavesNoSeasonLoaded) {
    TempDir d;
    ktest::write_file(d / "GUT.STL", season_of({"Anna Alt"}));
    ktest::write_file(d / "GUT.AUF", "");
    ktest::write_file(d / "AAA.STL", "kaputt");  // listed first
    // Once the question is answered with j, the first choice picks the damaged AAA.STL and is
    // refused, while the second leaves the picker. Both must end without the season loaded before.
    const std::vector<std::string> after_question = {"<Enter><Enter>", "<Esc><Esc>"};
    for (const auto& keys : after_question) {
        // Down skips AAA.STL to load GUT.STL first. The long waits let one message expire, so that
        // each screen text shows the message of its own command.
        auto r = run_headless(d.path(), " l<Enter><Down><Enter><wait 1500>lj" + keys + "<wait 2500>m" + T(d, "m.txt") +
                                            "<wait 2500>s" + T(d, "s.txt"));
        ASSERT_EQ(r.status, 0) << keys << r.err;
        EXPECT_EQ(text_at(d, "m.txt")[29], " Keine Staffeldatei im Speicher") << keys;
        EXPECT_EQ(text_at(d, "s.txt")[29], " Keine Staffeldatei im Speicher") << keys;
        EXPECT_EQ(r.screen[1], "DATEI:") << keys;
        EXPECT_EQ(r.screen[10], " Staffel:") << keys;
    }
}

TEST(Seasons, ASeasonNameThatCannotBeCreatedShowsTheErrorAndAsksAgain) {
    TempDir d;
    // A folder already bearing the season's file name makes creating the file fail.
    std::filesystem::create_directory(d / "TEST.STL");
    // Home moves nothing in the empty field: the screen after it shows the prompt asked again.
    auto r = run_headless(d.path(), make_season + T(d, "error.txt") + "<Home>" + T(d, "prompt.txt") + "<Esc>j");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(text_at(d, "error.txt")[29], " Zugriff verweigert");
    const std::string prompt = text_at(d, "prompt.txt")[29];
    // rfind from position 0 tests for a prefix, so the prompt must begin the line; the next check
    // shows that the rejected name is no longer in the field.
    EXPECT_EQ(prompt.rfind(" Pfad\\Datei:", 0), 0u) << prompt;
    EXPECT_FALSE(shows(prompt, "test")) << prompt;
    EXPECT_EQ(r.screen[29], "");
    EXPECT_EQ(r.screen[1], "DATEI:");
    EXPECT_TRUE(std::filesystem::is_directory(d / "TEST.STL"));
    EXPECT_FALSE(std::filesystem::exists(d / "TEST.AUF"));
}

}  // namespace

namespace {

// The demo season built at build time: a squad of 20, twelve match days, and it loads.
TEST(Seasons, DemoSeasonIsCompleteAndLoads) {
    const std::filesystem::path demo = std::filesystem::path(KORVANT_DATA_DIR).parent_path() / "demo";
    const auto stl = ktest::read_bytes(demo / "EICHEN.STL");
    const auto auf = ktest::read_bytes(demo / "EICHEN.AUF");
    // 149 + 21 * 20 = 569 bytes. This is asserted before single bytes are read below.
    ASSERT_EQ(stl.size(), 149u + 21u * 20u);
    // The lineup count follows the 2-byte number and the 31-byte name, so it sits at offset 33,
    // low byte first. The shift binds tighter than the |.
    EXPECT_EQ(stl[33] | stl[34] << 8, 12);
    // Each lineup takes 547 bytes in the .AUF file, so twelve make 6564.
    EXPECT_EQ(auf.size(), 12u * 547u);
    TempDir d;
    // The run works on a copy, so the built demo folder stays as it is.
    std::filesystem::copy(demo, d.path(), std::filesystem::copy_options::recursive);
    auto r = run_headless(d.path(), " l<Enter><Enter>");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.screen[1], "DATEI: C:\\EICHEN.STL");
    EXPECT_NE(r.screen[10].find("SV Eichenhain 2026/27"), std::string::npos) << r.screen[10];
}

}  // namespace

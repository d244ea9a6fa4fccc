// Scenario tests of the main screen and main menu, driven through korvant-headless.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "support/harness.h"

namespace {

using ktest::run_headless;
using ktest::TempDir;
using ktest::T;
using ktest::shows;
using ktest::bells;

std::vector<std::string> text_at(const TempDir& d, const std::string& name) { return ktest::read_lines(d / name); }
// A <text> token with an absolute path (the harness resolves paths from its own folder).

TEST(MainMenu, StartWindowThenMainScreen) {
    TempDir d;
    auto r = run_headless(d.path(), T(d, "start.txt") + " ");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(shows(text_at(d, "start.txt"), "Bitte eine Taste drücken"));
    ASSERT_GE(r.screen.size(), 2u);
    // (The title row's black line along its bottom pixel row keeps it out of the screen text.)
    EXPECT_EQ(r.screen[1].rfind("DATEI:", 0), 0u) << r.screen[1];
    EXPECT_FALSE(shows(r.screen, "Bitte eine Taste drücken"));
    EXPECT_EQ(r.log.back(), "exit 0");
}

TEST(MainMenu, ExitQuestionAnswers) {
    struct Case {
        const char* script;
        int status;
        int bells;
        bool ended;
    };
    const std::vector<Case> cases = {
        {" ej", 0, 0, true},
        {" EJ", 0, 0, true},
        {" <Alt-X>j", 0, 0, true},
        {" en", 0, 0, false},      // back to the menu, the script then runs out
        {" ex<Esc>N", 0, 2, false},  // other keys ring the bell
    };
    for (const Case& c : cases) {
        TempDir d;
        auto r = run_headless(d.path(), c.script);
        EXPECT_EQ(r.status, c.status) << c.script << r.err;
        EXPECT_EQ(bells(r.log), c.bells) << c.script;
        if (c.ended) {
            // J clears the screen before the end; no work file stays behind, only the
            // default printer drivers copied into the fresh folder at start-up.
            EXPECT_FALSE(shows(r.screen, "DATEI:")) << c.script;
            for (const auto& e : std::filesystem::directory_iterator(d.path())) {
                const std::string n = e.path().filename().string();
                EXPECT_TRUE(n == "DRUCK.CNF" || n.ends_with(".PRN")) << c.script << ": " << n;
            }
        } else {
            EXPECT_TRUE(shows(r.screen, "DATEI:")) << c.script;
        }
    }
}

TEST(MainMenu, SeasonCommandsRefuseWithoutASeason) {
    for (const char* key : {"s", "S", "m", "a", "p", "f", "t", "d", "i"}) {
        TempDir d;
        auto r = run_headless(d.path(), std::string(" ") + key + T(d, "msg.txt"));
        ASSERT_EQ(r.status, 0) << key << r.err;
        const auto msg = text_at(d, "msg.txt");
        ASSERT_EQ(msg.size(), 30u) << key;
        EXPECT_EQ(msg[29], " Keine Staffeldatei im Speicher") << key;
        EXPECT_EQ(bells(r.log), 1) << key;
        // The message goes after its two seconds.
        EXPECT_FALSE(shows(r.screen, "Keine Staffeldatei")) << key;
    }
}

TEST(MainMenu, OtherKeysAreIgnored) {
    TempDir d;
    auto r = run_headless(d.path(), " 19xyQ#<Tab><F9><Home><C-C>" + T(d, "a.txt"));
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(bells(r.log), 0);
    EXPECT_TRUE(shows(text_at(d, "a.txt"), "DATEI:"));
}

TEST(MainMenu, F1ShowsTheKeyOverviewUntilAKey) {
    TempDir d;
    auto r = run_headless(d.path(), " <F1>" + T(d, "help.txt") + "x" + T(d, "after.txt"));
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(shows(text_at(d, "help.txt"), "Tasten im Hauptmenü"));
    EXPECT_FALSE(shows(text_at(d, "after.txt"), "Tasten im Hauptmenü"));
}

TEST(MainMenu, DriverWindowClosesOnlyOnItsKeys) {
    // F5 goes on into the driver picker (Esc leaves it), F6 and F7 into the editor, which is
    // left only through F3, the printer type and the save (Esc at the name: not saved).
    for (const char* closer : {"<Esc>", "<F5><Esc>", "<F6><F3>a<Esc>", "<F7><F3>a<Esc>"}) {
        TempDir d;
        auto r = run_headless(d.path(), std::string(" r" + T(d, "open.txt") + "x<Enter><F1><Up>" + T(d, "still.txt")) + closer +
                                            T(d, "closed.txt"));
        ASSERT_EQ(r.status, 0) << r.err;
        EXPECT_TRUE(shows(text_at(d, "open.txt"), "Druckertreiber")) << closer;
        EXPECT_TRUE(shows(text_at(d, "still.txt"), "Druckertreiber")) << closer;
        EXPECT_FALSE(shows(text_at(d, "closed.txt"), "Druckertreiber")) << closer;
        EXPECT_TRUE(shows(text_at(d, "closed.txt"), "Auswechslungen")) << closer;  // under the windows
    }
}

TEST(MainMenu, IconClicksActAsTheirLetters) {
    TempDir d;
    // Between two icons nothing happens; the exit door asks, J ends.
    // Right and both buttons never give a key.
    auto r = run_headless(d.path(), " <click 56 50><click 56 100><rclick 580 110><bclick 580 110>" + T(d, "a.txt") +
                                        "<click 580 110>j");
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(shows(text_at(d, "a.txt"), "DATEI:"));
    EXPECT_FALSE(shows(r.screen, "DATEI:"));  // ended through the exit question

    // The Spieltag icon refuses with the message and its bell, as S does.
    TempDir d2;
    auto r2 = run_headless(d2.path(), " <click 160 50>");
    ASSERT_EQ(r2.status, 0);
    EXPECT_EQ(bells(r2.log), 1);
}

TEST(MainMenu, HelpTextsPageByPage) {
    TempDir d;
    // C shows the character table on two pages, U the keyboard help on three; the screen comes back.
    auto r = run_headless(d.path(), " c" + T(d, "c1.txt") + " " + T(d, "c2.txt") + " " + T(d, "back.txt") + "u   " + T(d, "u.txt"));
    ASSERT_EQ(r.status, 0) << r.err;
    const auto c1 = text_at(d, "c1.txt"), c2 = text_at(d, "c2.txt");
    ASSERT_EQ(c1.size(), 30u);
    EXPECT_NE(c1, c2);
    EXPECT_FALSE(shows(c1, "DATEI:"));
    EXPECT_TRUE(shows(text_at(d, "back.txt"), "DATEI:"));
    EXPECT_TRUE(shows(text_at(d, "u.txt"), "DATEI:"));
}

// Start-up with a data file that is missing or short ends with its message and status 1.
TEST(MainMenu, BadDataFilesEndStartUp) {
    struct Case {
        const char* file;
        std::string bytes;
        const char* message;
    };
    const std::vector<Case> cases = {
        {"SSATZ17.SFT", std::string(100, 'x'), "Lesefehler"},
        {"WINDAT.WD1", std::string(10, '\0'), "Fehler beim Lesen der Daten"},
        {"icon1", "", ""},  // a short icon file is not detected: start-up goes on
    };
    for (const Case& c : cases) {
        TempDir d;
        ktest::write_file(d / c.file, c.bytes);  // the working folder's file wins
        auto r = run_headless(d.path(), T(d, "msg.txt") + " ej");
        if (!*c.message) {
            EXPECT_EQ(r.status, 0) << c.file;
            continue;
        }
        EXPECT_EQ(r.status, 1) << c.file;
        EXPECT_NE(r.err.find(c.message), std::string::npos) << c.file << r.err;
        if (std::string(c.file) == "WINDAT.WD1") {
            EXPECT_TRUE(shows(text_at(d, "msg.txt"), c.message));
        }
        EXPECT_EQ(r.log.back(), "exit 1") << c.file;
    }
}

}  // namespace

namespace {

// Creates a season of three players in dir through the N command; the script then goes on.
const std::string make_season = " nAnna Alt<Enter>Bert Berg<Enter>Carl Cord<F5>jTestsaison 2026<Enter>j<F5>test<Enter>";

TEST(MainMenu, QuestionsBeforeReplacingALoadedSeason) {
    TempDir d;
    // L with a season loaded asks; Esc and other keys do nothing there, N keeps the season, and
    // "OK" is still shown because a season is loaded.
    auto r = run_headless(d.path(), make_season + "l" + T(d, "ask.txt") + "<Esc>x" + T(d, "still.txt") + "n" +
                                        T(d, "ok.txt") + "n" + T(d, "ask2.txt") + "N");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(text_at(d, "ask.txt")[29], " Neue Staffeldatei laden ? (J/N)");
    EXPECT_EQ(text_at(d, "still.txt")[29], " Neue Staffeldatei laden ? (J/N)");
    EXPECT_EQ(text_at(d, "ok.txt")[29], " OK");
    EXPECT_EQ(text_at(d, "ask2.txt")[29], " Neue Staffeldatei erstellen ? (J/N)");
    EXPECT_EQ(r.screen[1], "DATEI: C:\\TEST.STL");
    EXPECT_EQ(r.screen[29], "");
    EXPECT_EQ(bells(r.log), 1);  // the "Geben Sie den Dateinamen …" message of the creation
}

TEST(MainMenu, AddressQuestionTakesOnlyAOrB) {
    TempDir d;
    auto r = run_headless(d.path(), make_season + "a" + T(d, "ask.txt") + "<Esc>j" + T(d, "still.txt") + "b" +
                                        T(d, "done.txt"));
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(text_at(d, "ask.txt")[29], " (A) Adressen Spieler oder (B) Sonstige Adressen");
    EXPECT_EQ(text_at(d, "still.txt")[29], " (A) Adressen Spieler oder (B) Sonstige Adressen");
    EXPECT_EQ(text_at(d, "done.txt")[29], "");
}

}  // namespace

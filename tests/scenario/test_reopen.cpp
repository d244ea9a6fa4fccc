// Scenario tests of "reopen = yes": the start loads the season loaded last in the working folder again, as L loads it, refusals included.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

#include "support/harness.h"
#include "support/held_lock.h"
#include "support/host.h"

namespace {

namespace fs = std::filesystem;
using ktest::run_headless;
using ktest::T;
using ktest::TempDir;

// The variable naming the state folder (XDG_STATE_HOME; APPDATA on Windows) set to a folder of
// the test's own while it runs (the harness inherits it).
class StateHome {
public:
    explicit StateHome(const fs::path& dir) {
        if (const char* v = std::getenv(ktest::state_variable())) old_ = v;
        ktest::set_env(ktest::state_variable(), dir.string());
    }
    ~StateHome() {
        if (old_) ktest::set_env(ktest::state_variable(), *old_);
        else ktest::unset_env(ktest::state_variable());
    }
    StateHome(const StateHome&) = delete;
    StateHome& operator=(const StateHome&) = delete;

private:
    std::optional<std::string> old_;
};

const std::string load_first = " l<Enter><Enter>";  // L, the picker's folder, its first file

bool shows(const std::string& line, const std::string& what) { return line.find(what) != std::string::npos; }

class Reopen : public ::testing::Test {
protected:
    TempDir state, work;
    StateHome home{state.path()};
    fs::path record() const { return state / ktest::state_subfolder() / "last-season"; }
};

TEST_F(Reopen, TheStartLoadsTheSeasonLoadedLastAsLDoes) {
    ktest::write_season(work.path(), {"Anna Alt", "Bert Berg"});
    ktest::write_file(work / "korvant.cfg", "reopen = yes\n");
    ASSERT_EQ(run_headless(work.path(), load_first).status, 0);
    // Only the user may read where they left off.
    ASSERT_TRUE(fs::is_directory(state / ktest::state_subfolder()));
    ASSERT_TRUE(fs::is_regular_file(record()));
    if (ktest::linux_only("permission bits").empty()) {
        EXPECT_EQ(fs::status(state / ktest::state_subfolder()).permissions(), fs::perms::owner_all);
        EXPECT_EQ(fs::status(record()).permissions(), fs::perms::owner_read | fs::perms::owner_write);
    }

    // After the start window, with no key of the user's: the season, and L's "OK".
    auto r = run_headless(work.path(), " " + T(work, "start.txt"));
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(ktest::read_lines(work / "start.txt")[29], " OK");
    EXPECT_EQ(r.screen[1], "DATEI: C:\\SAISON.STL");
    EXPECT_TRUE(shows(r.screen[10], "Saison 2026")) << r.screen[10];
    EXPECT_TRUE(shows(r.screen[11], "Bert Berg")) << r.screen[11];
    EXPECT_EQ(r.err, "");

    // Off, the start is the original's: nothing is loaded, and nothing more is recorded.
    ktest::write_file(work / "korvant.cfg", "reopen = no\n");
    const std::string before = ktest::read_text(record());
    fs::create_directory(work / "ARCHIV");
    ktest::write_season(work / "ARCHIV", {"Carl Cord"});
    r = run_headless(work.path(), " " + T(work, "off.txt") + "l" + std::string(60, '\b') + "C:\\ARCHIV<Tab><Enter>");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(ktest::read_lines(work / "off.txt")[1], "DATEI:");
    EXPECT_EQ(r.screen[1], "DATEI: C:\\ARCHIV\\SAISON.STL");
    EXPECT_EQ(ktest::read_text(record()), before);
}

// Each working folder has its own season, by its whole DOS path, and a season made with N is
// the one left off with.
TEST_F(Reopen, EachWorkingFolderStartsWithItsOwnSeason) {
    TempDir other;
    for (const TempDir* d : {&work, &other}) ktest::write_file(*d / "korvant.cfg", "reopen = yes\n");
    fs::create_directory(work / "ARCHIV");
    ktest::write_season(work / "ARCHIV", {"Anna Alt"});
    ASSERT_EQ(run_headless(work.path(), " l" + std::string(60, '\b') + "C:\\ARCHIV<Tab><Enter>").status, 0);
    ASSERT_EQ(run_headless(other.path(), " nDora Dorn<F5>jAndere Saison<Enter>j<F5>neu<Enter>").status, 0);

    auto r = run_headless(work.path(), " ");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.screen[1], "DATEI: C:\\ARCHIV\\SAISON.STL");
    r = run_headless(other.path(), " ");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.screen[1], "DATEI: C:\\NEU.STL");
    EXPECT_TRUE(shows(r.screen[10], "Andere Saison")) << r.screen[10];
}

// A season that is gone, damaged or held by another KORVANT is refused at the start as L
// refuses it, with its message; the menu starts with none, and the record stays for later.
TEST_F(Reopen, ARefusedSeasonShowsLsMessageAndTheMenuStartsWithNone) {
    ktest::write_file(work / "korvant.cfg", "reopen = yes\n");
    ktest::write_season(work.path(), {"Anna Alt"});
    ASSERT_EQ(run_headless(work.path(), load_first).status, 0);
    const std::string season = ktest::read_text(work / "SAISON.STL");
    const std::string record_before = ktest::read_text(record());

    struct Case {
        const char* what;
        void (*spoil)(const fs::path& stl, std::optional<ktest::HeldLock>& lock);
        const char* message;
    };
    const Case cases[] = {
        {"gone", [](const fs::path& stl, std::optional<ktest::HeldLock>&) { fs::remove(stl); }, "Datei nicht gefunden"},
        {"damaged: 99 players",
         [](const fs::path& stl, std::optional<ktest::HeldLock>&) {
             std::string s = ktest::read_text(stl);
             s[35] = 99;
             ktest::write_file(stl, s);
         },
         "Ungültiges Format"},
        {"held by another KORVANT",
         [](const fs::path& stl, std::optional<ktest::HeldLock>& lock) {
             lock.emplace(stl);
             ASSERT_TRUE(lock->held());
         },
         "Staffeldatei wird schon benutzt"},
    };
    for (const Case& c : cases) {
        ktest::write_file(work / "SAISON.STL", season);
        std::optional<ktest::HeldLock> lock;
        c.spoil(work / "SAISON.STL", lock);
        // The message, then a season command: the menu runs, with no season.
        auto r = run_headless(work.path(), " " + T(work, "msg.txt") + "s" + T(work, "menu.txt"));
        lock.reset();
        ASSERT_EQ(r.status, 0) << c.what << r.err;
        EXPECT_TRUE(shows(ktest::read_lines(work / "msg.txt")[29], c.message))
            << c.what << ": " << ktest::read_lines(work / "msg.txt")[29];
        EXPECT_TRUE(shows(ktest::read_lines(work / "menu.txt")[29], "Keine Staffeldatei im Speicher")) << c.what;
        EXPECT_EQ(r.screen[1], "DATEI:") << c.what;
        EXPECT_EQ(ktest::read_text(record()), record_before) << c.what;
    }
}

// A state folder that cannot be made costs the record, not the season: the load goes on, and
// standard error says so once.
TEST_F(Reopen, AStateFolderThatCannotBeMadeIsReportedOnceAndTheLoadGoesOn) {
    ktest::write_file(state / ktest::state_subfolder(), "a file where the folder would be");
    ktest::write_file(work / "korvant.cfg", "reopen = yes\n");
    ktest::write_season(work.path(), {"Anna Alt"});
    auto r = run_headless(work.path(), load_first + "<wait 1500>lj<Enter><Enter>" + T(work, "again.txt"));
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(ktest::read_lines(work / "again.txt")[29], " OK");  // loaded twice
    EXPECT_EQ(r.screen[1], "DATEI: C:\\SAISON.STL");
    EXPECT_EQ(r.err, "korvant: the season loaded last cannot be recorded in " + record().string() + "\n");
}

}  // namespace

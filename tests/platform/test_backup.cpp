// Backups of a season's files: which saves make one, the minute's name, the newest ten, a
// backup that cannot be made.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/backup.h"
#include "platform/dos.h"
#include "support/harness.h"
#include "support/host.h"
#include "support/unprivileged.h"

namespace fs = std::filesystem;

namespace {

int notices = 0;

class BackupTest : public ::testing::Test {
protected:
    void SetUp() override {
        dos::reset_all();
        dos::set_drive('C', c.str());
        dos::setdisk(2);
        at(2026, 12, 25, 15, 30);
        notices = 0;
        backup::reset_notice();
        backup::set_notice([] { ++notices; });
    }
    void TearDown() override {
        backup::set_notice(nullptr);
        backup::reset_notice();
        dos::reset_all();
    }

    static void at(int y, int mo, int d, int h, int mi) {
        ASSERT_TRUE(dos::set_date(y, mo, d));
        ASSERT_TRUE(dos::set_time(h, mi, 0, 0));
    }
    static bool save(const std::string& name, const std::string& bytes) {
        dos::SafeWrite w;
        return w.begin(name.c_str()) && w.write_all(bytes.data(), static_cast<unsigned>(bytes.size())) && w.commit();
    }
    std::vector<std::string> sicher() const {
        std::vector<std::string> v;
        if (fs::is_directory(c / "SICHER"))
            for (const auto& e : fs::directory_iterator(c / "SICHER")) v.push_back(e.path().filename().string());
        std::sort(v.begin(), v.end());
        return v;
    }

    // The saves go on while SICHER cannot be made or written, and the first failure of the run
    // is said, once.
    void saves_go_on_without_backups() const {
        EXPECT_TRUE(save("EICHEN.STL", "v1"));
        EXPECT_TRUE(save("EICHEN.ADR", "a1"));
        at(2026, 12, 25, 15, 31);
        EXPECT_TRUE(save("EICHEN.STL", "v2"));
        EXPECT_EQ(ktest::read_text(c / "EICHEN.STL"), "v2");
        EXPECT_EQ(ktest::read_text(c / "EICHEN.ADR"), "a1");
        EXPECT_EQ(notices, 1);
    }

    ktest::TempDir c;
};

TEST_F(BackupTest, EverySaveOfASeasonsFileKeepsTheVersionItReplaces) {
    const struct {
        const char* file;
        bool kept;
    } faelle[] = {
        {"EICHEN.STL", true}, {"EICHEN.AUF", true}, {"EICHEN.ADR", true}, {"EICHEN.PSP", true},
        {"EICHEN.FSP", true}, {"BRIEF.BRF", false}, {"DRUCK.CNF", false}, {"EPSON.PRN", false},
    };
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.file);
        fs::remove_all(c / "SICHER");
        ASSERT_TRUE(save(f.file, "alt"));
        EXPECT_TRUE(sicher().empty());  // a new file replaces nothing
        ASSERT_TRUE(save(f.file, "neu"));
        EXPECT_EQ(ktest::read_text(c / f.file), "neu");
        if (f.kept) {
            EXPECT_EQ(sicher(), std::vector<std::string>{std::string(f.file) + ".20261225-1530"});
            EXPECT_EQ(ktest::read_text(c / "SICHER" / (std::string(f.file) + ".20261225-1530")), "alt");
        } else {
            EXPECT_TRUE(sicher().empty());
        }
    }
    EXPECT_EQ(notices, 0);
}

TEST_F(BackupTest, AMinuteKeepsItsOldestVersionAndTheNewestTenStay) {
    ASSERT_TRUE(save("EICHEN.STL", "v0"));
    ASSERT_TRUE(save("EICHEN.STL", "v1"));
    ASSERT_TRUE(save("EICHEN.STL", "v2"));  // the same minute: its backup stays "v0"
    EXPECT_EQ(ktest::read_text(c / "SICHER" / "EICHEN.STL.20261225-1530"), "v0");

    // Twelve more saves, a minute apart, over the turn of the year; the names sort by time.
    for (int k = 0; k < 12; ++k) {
        const int m = 50 + k;
        if (m < 60) at(2026, 12, 31, 23, m);
        else at(2027, 1, 1, 0, m - 60);
        ASSERT_TRUE(save("EICHEN.STL", "w" + std::to_string(k)));
    }
    ASSERT_TRUE(save("EICHEN.AUF", "a0"));  // another file's backups are counted apart
    ASSERT_TRUE(save("EICHEN.AUF", "a1"));
    const auto v = sicher();
    ASSERT_EQ(v.size(), 11u);
    EXPECT_EQ(v.front(), "EICHEN.AUF.20270101-0001");
    // The oldest three of EICHEN.STL are gone: 20261225-1530, 20261231-2350 and -2351.
    EXPECT_EQ(v[1], "EICHEN.STL.20261231-2352");
    EXPECT_EQ(ktest::read_text(c / "SICHER" / v[1]), "w1");
    EXPECT_EQ(v.back(), "EICHEN.STL.20270101-0001");
    EXPECT_EQ(ktest::read_text(c / "SICHER" / v.back()), "w10");
    EXPECT_EQ(ktest::read_text(c / "EICHEN.STL"), "w11");
}

// What the user put into SICHER beside the backups is left alone.
TEST_F(BackupTest, OnlyTheFilesOwnBackupsAreCounted) {
    fs::create_directory(c / "sicher");  // an existing folder in any case is used
    for (const char* n : {"EICHEN.STL.alt", "EICHEN.STL.20260101-0000x", "EICHEN.STL"})
        ktest::write_file(c / "sicher" / n, "mine");
    ASSERT_TRUE(save("EICHEN.STL", "v0"));
    for (int k = 0; k < 11; ++k) {
        at(2026, 12, 25, 16, k);
        ASSERT_TRUE(save("EICHEN.STL", "v" + std::to_string(k + 1)));
    }
    for (const auto& e : fs::directory_iterator(c.path()))  // no second folder beside "sicher"
        if (e.is_directory()) {
            EXPECT_EQ(e.path().filename(), "sicher");
        }
    for (const char* n : {"EICHEN.STL.alt", "EICHEN.STL.20260101-0000x", "EICHEN.STL"})
        EXPECT_EQ(ktest::read_text(c / "sicher" / n), "mine") << n;
    EXPECT_EQ(std::distance(fs::directory_iterator(c / "sicher"), {}), 3 + backup::behalten);
}

// A SICHER that may not be written.
TEST_F(BackupTest, ABackupThatCannotBeMadeDoesNotStopTheSave) {
    std::string why;
    ktest::as_unprivileged(c.path(), [&] {
        ASSERT_TRUE(save("EICHEN.STL", "v0"));
        ASSERT_TRUE(save("EICHEN.ADR", "a0"));
        fs::create_directory(c / "SICHER");
        if (why = ktest::forbid_writing_in(c / "SICHER"); !why.empty()) return;
        saves_go_on_without_backups();
        ktest::allow_writing_in(c / "SICHER");
        EXPECT_TRUE(sicher().empty());  // no half copy left behind
    });
    if (!why.empty()) GTEST_SKIP() << "a folder without the right to write in it: " << why;
}

// A file named SICHER where the folder would go fails the same way, on every host; a new run
// says it again.
TEST_F(BackupTest, AFileNamedLikeTheBackupFolderDoesNotStopTheSave) {
    ASSERT_TRUE(save("EICHEN.STL", "v0"));
    ASSERT_TRUE(save("EICHEN.ADR", "a0"));
    ktest::write_file(c / "SICHER", "");
    saves_go_on_without_backups();
    EXPECT_EQ(ktest::read_text(c / "SICHER"), "");
    backup::reset_notice();
    EXPECT_TRUE(save("EICHEN.STL", "v3"));
    EXPECT_EQ(notices, 2);
}

// The folder is not a season, and the backups' names are no DOS names: the picker's search
// of the folder finds the season only.
TEST_F(BackupTest, TheDirectorySearchFindsNoBackups) {
    ASSERT_TRUE(save("EICHEN.STL", "v0"));
    ASSERT_TRUE(save("EICHEN.STL", "v1"));
    ASSERT_EQ(sicher().size(), 1u);
    std::vector<std::string> found;
    for (const char* muster : {"C:\\*.*", "C:\\SICHER\\*.*", "C:\\SICHER\\*.STL"})
        for (int r = dos::find_first(muster, dos::fa_normal); r == 0; r = dos::find_next())
            found.emplace_back(reinterpret_cast<const char*>(dos::dta().data() + 30));
    EXPECT_EQ(found, std::vector<std::string>{"EICHEN.STL"});
}

}  // namespace

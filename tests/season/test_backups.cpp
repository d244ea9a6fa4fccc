// The backups the program's own saves make of a season's files, and the message line when one
// cannot be made.
#include <algorithm>
#include <cstring>
#include <filesystem>
#include <functional>

#include "office/auf_ext5.h"
#include "office/auf_tel.h"
#include "platform/backup.h"
#include "season/auf_del.h"
#include "season/season_fixture.h"
#include "support/host.h"
#include "support/unprivileged.h"

using namespace stest;
namespace fs = std::filesystem;

namespace {

class BackupSaves : public SeasonTest {
protected:
    void SetUp() override {
        program_ready();
        SeasonTest::SetUp();
        backup::reset_notice();
        at(15, 30);
    }
    static void at(int h, int m) {
        ASSERT_TRUE(dos::set_date(2026, 12, 25));
        ASSERT_TRUE(dos::set_time(h, m, 0, 0));
    }
    std::string kept(const std::string& file, const char* stamp = "20261225-1530") const {
        return read("SICHER/" + file + "." + stamp);
    }
    // A lineup appended through the lineup mask's save.
    void append(const char* bez) {
        del_aufstlg_daten();
        std::memcpy(aufstlg_inh.spielbez_v.data(), bez, std::strlen(bez));
        ++anzsptg;
        save_new_aufstlg();
    }
    void saves_go_on_without_backups();
    int said_times(const std::string& what) const {
        return static_cast<int>(std::count_if(feed.messages.begin(), feed.messages.end(),
                                              [&](const std::string& m) { return m.find(what) != std::string::npos; }));
    }
};

TEST_F(BackupSaves, EachSaverKeepsTheVersionItReplaces) {
    const struct {
        const char* file;
        std::function<void()> save;
    } faelle[] = {
        {"SAISON.STL", [] { EXPECT_EQ(s_dat_stfl(), 1); }},
        {"SAISON.ADR", [] { save_adressen(); }},
        {"SAISON.PSP", [] { EXPECT_EQ(save_pokal_fr_spiele(1), 1); }},
        {"SAISON.FSP", [] { EXPECT_EQ(save_pokal_fr_spiele(2), 1); }},
    };
    load_sample();
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.file);
        const std::string before = std::string(f.file) + " as it was";
        write(f.file, before);
        f.save();
        EXPECT_NE(read(f.file), before);
        EXPECT_EQ(kept(f.file), before);
    }
    EXPECT_EQ(said_times("Sicherung"), 0);
}

// A lineup deleted by mistake is in the backup of the lineup file; an appended lineup, which
// changes both files in place, backs them up before it.
TEST_F(BackupSaves, ADeletedLineupCanBeTakenBack) {
    load_sample();
    anzsptg = 0;
    ASSERT_EQ(s_dat_stfl(), 1);
    fs::remove_all(tmp / "SICHER");
    append("1. Spieltag");
    append("2. Spieltag");  // the same minute: its backup holds the state before the first
    EXPECT_TRUE(fs::exists(tmp / "SICHER" / "SAISON.AUF.20261225-1530"));
    EXPECT_EQ(kept("SAISON.AUF"), "");
    ASSERT_GT(kept("SAISON.STL").size(), 33u);
    EXPECT_EQ(kept("SAISON.STL")[33], 0);
    const std::string zwei_auf = read("SAISON.AUF"), zwei_stl = read("SAISON.STL");
    ASSERT_EQ(zwei_auf.size(), 2u * 547);

    at(15, 31);
    ASSERT_EQ(del_ausw_sptg(0), 1);
    EXPECT_EQ(read("SAISON.AUF").size(), 547u);
    EXPECT_EQ(kept("SAISON.AUF", "20261225-1531"), zwei_auf);
    EXPECT_EQ(kept("SAISON.STL", "20261225-1531"), zwei_stl);

    // Copied back once the season is let go (Windows keeps a held file's name until then), the
    // season has both lineups again.
    dos::unlock_file();
    for (const char* n : {"SAISON.AUF", "SAISON.STL"}) {  // as a user copies a file back
        fs::remove(tmp / n);
        fs::copy_file(tmp / "SICHER" / (std::string(n) + ".20261225-1531"), tmp / n);
    }
    ASSERT_EQ(load_stfl_path("SAISON"), 1);
    EXPECT_EQ(anzsptg, 2);
    ASSERT_EQ(load_ausw_aufstlg(0), 1);
    EXPECT_EQ(std::string(aufstlg_inh.spielbez_v.data(), 11), "1. Spieltag");
}

// A season linked in from another folder: its backups go beside its files there, for the
// in-place append as for the rewrites.
TEST_F(BackupSaves, ALinkedSeasonIsBackedUpBesideItsFiles) {
    ktest::TempDir shared;
    ktest::write_file(shared / "Saison.stl", stl_file("Saison 1990/91", 0, 3, {"Meier", "Huber", "Schulz"}, kTorarten));
    ktest::write_file(shared / "Saison.auf", "");
    for (const auto& [to, link] : {std::pair{"Saison.stl", "SAISON.STL"}, {"Saison.auf", "SAISON.AUF"}})
        if (const std::string why = ktest::make_symlink(shared / to, tmp / link); !why.empty()) GTEST_SKIP() << why;
    ASSERT_EQ(load_stfl_path("saison"), 1);
    append("1. Spieltag");
    at(15, 31);
    ASSERT_EQ(s_dat_stfl(), 1);
    EXPECT_FALSE(fs::exists(tmp / "SICHER"));
    EXPECT_EQ(ktest::read_text(shared / "SICHER" / "Saison.auf.20261225-1530"), "");
    const std::string vorher = ktest::read_text(shared / "SICHER" / "Saison.stl.20261225-1530"),
                      nachher = ktest::read_text(shared / "SICHER" / "Saison.stl.20261225-1531");
    ASSERT_GT(std::min(vorher.size(), nachher.size()), 33u);
    EXPECT_EQ(vorher[33], 0);  // the lineup count before the append
    EXPECT_EQ(nachher[33], 1);
}

// Every saver goes on while SICHER cannot be made or written: the rewrites, the address file
// and the lineup's append; the failure is shown for its two seconds, once.
void BackupSaves::saves_go_on_without_backups() {
    feed.messages.clear();
    anzsplr = 2;
    anzsptg = 0;
    EXPECT_EQ(s_dat_stfl(), 1);
    adr_ptr1[0] = '#';
    save_adressen();
    at(15, 31);
    append("1. Spieltag");
    EXPECT_EQ(anzsptg, 1);
    EXPECT_EQ(read("SAISON.STL")[35], 2);
    EXPECT_EQ(read("SAISON.ADR")[0], '#');
    EXPECT_EQ(read("SAISON.AUF").size(), 547u);
    EXPECT_EQ(said_times("Sicherung nicht möglich"), 1);
}

// A SICHER that may not be written. Permissions do not bind root: run as root, the part goes
// to the user nobody.
TEST_F(BackupSaves, ABackupThatCannotBeMadeIsSaidOnceAndTheSavesGoOn) {
    std::string why;
    ktest::as_unprivileged(tmp.path(), [&] {
        load_sample();
        write("SAISON.ADR", std::string(3 * 3792, ' '));
        fs::create_directory(tmp / "SICHER");
        if (why = ktest::forbid_writing_in(tmp / "SICHER"); !why.empty()) return;
        saves_go_on_without_backups();
        ktest::allow_writing_in(tmp / "SICHER");
    });
    if (!why.empty()) GTEST_SKIP() << "a folder without the right to write in it: " << why;
}

// A file named SICHER where the folder would go, on every host.
TEST_F(BackupSaves, AFileNamedLikeTheBackupFolderIsSaidOnceAndTheSavesGoOn) {
    load_sample();
    write("SAISON.ADR", std::string(3 * 3792, ' '));
    write("SICHER", "");
    saves_go_on_without_backups();
    EXPECT_EQ(read("SICHER"), "");
}

}  // namespace

// Backups in the running program: a save through the address book keeps the old file in
// SICHER, the picker lists only the seasons, and a SICHER that may not be written costs one
// bell and no save.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "support/harness.h"
#include "support/host.h"
#include "support/unprivileged.h"

namespace {

namespace fs = std::filesystem;
using ktest::TempDir;

const std::string laden = " l<Enter><Enter>";
const std::vector<std::string> am_25_um_1530 = {"--date", "2026-12-25", "--time", "15:30"};

std::string alt_adr() {
    std::string adr(11376, ' ');
    adr.replace(0, 3, "Alt");
    return adr;
}

TEST(Sicher, TheAddressBooksSaveKeepsTheOldFileAndThePickerListsOnlySeasons) {
    TempDir d;
    ktest::write_season(d.path(), {"Anna Alt"});
    ktest::write_file(d / "SAISON.ADR", alt_adr());
    const auto r = ktest::run_headless(d.path(), laden + "AaNeu<Esc>", am_25_um_1530);
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(ktest::read_text(d / "SAISON.ADR").substr(0, 3), "Neu");
    EXPECT_EQ(ktest::read_text(d / "SICHER" / "SAISON.ADR.20261225-1530"), alt_adr());

    TempDir out;
    const auto p = ktest::run_headless(d.path(), " l<Enter><text " + (out / "list.txt").string() + "><Esc>");
    ASSERT_EQ(p.status, 0) << p.err;
    const auto list = ktest::read_lines(out / "list.txt");
    ASSERT_EQ(list.size(), 30u);
    EXPECT_NE(list[5].find("SAISON.STL"), std::string::npos) << list[5];
    for (size_t zl = 2; zl < 29; ++zl) {
        EXPECT_EQ(list[zl].find("SICHER"), std::string::npos) << list[zl];
        EXPECT_EQ(list[zl].find("1530"), std::string::npos) << list[zl];
        if (zl != 5) {
            EXPECT_EQ(list[zl].find(".STL"), std::string::npos) << list[zl];
        }
    }
}

// Two saves of the address file, each of which tries its backup (the first has none): both
// are made, and the failure rings once.
void two_saves_without_backups(const TempDir& d) {
    const auto r = ktest::run_headless(d.path(), laden + "AaNeu<Esc>AbZwei<Esc>", am_25_um_1530);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(ktest::bells(r.log), 1);
    const std::string adr = ktest::read_text(d / "SAISON.ADR");
    EXPECT_EQ(adr.substr(0, 3), "Neu");
    EXPECT_EQ(adr.substr(3792, 4), "Zwei");
}

// A SICHER that may not be written. Permissions do not bind root: run as root, the part goes
// to the user nobody.
TEST(Sicher, ABackupThatCannotBeMadeRingsOnceAndTheSavesAreMade) {
    TempDir d;
    ktest::write_season(d.path(), {"Anna Alt"});
    ktest::write_file(d / "SAISON.ADR", alt_adr());
    fs::create_directory(d / "SICHER");
    std::string why;
    ktest::as_unprivileged(d.path(), [&] {
        if (why = ktest::forbid_writing_in(d / "SICHER"); !why.empty()) return;
        two_saves_without_backups(d);
        ktest::allow_writing_in(d / "SICHER");
        EXPECT_TRUE(fs::is_empty(d / "SICHER"));
    });
    if (!why.empty()) GTEST_SKIP() << "a folder without the right to write in it: " << why;
}

// A file named SICHER where the folder would go, on every host.
TEST(Sicher, AFileNamedLikeTheBackupFolderRingsOnceAndTheSavesAreMade) {
    TempDir d;
    ktest::write_season(d.path(), {"Anna Alt"});
    ktest::write_file(d / "SAISON.ADR", alt_adr());
    ktest::write_file(d / "SICHER", "");
    two_saves_without_backups(d);
    EXPECT_EQ(ktest::read_text(d / "SICHER"), "");
}

}  // namespace

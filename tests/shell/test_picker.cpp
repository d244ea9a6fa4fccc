// The file picker through the harness: its list needs nothing written in the folder, and
// ordinary German names come out in letter order.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/harness.h"

namespace {

namespace fs = std::filesystem;

// A folder the program cannot write: read-only, and with folders where the old work files of
// the picker would go (so creating them fails for any user, root included).
struct ReadOnlyFolder {
    const ktest::TempDir& d;
    explicit ReadOnlyFolder(const ktest::TempDir& dir) : d(dir) {
        fs::create_directory(d / "N_SPPL1");
        fs::create_directory(d / "N_SPPL2");
        fs::permissions(d.path(), fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                                      fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec);
    }
    ~ReadOnlyFolder() { fs::permissions(d.path(), fs::perms::owner_all, fs::perm_options::add); }
};

TEST(Picker, ListsAndLoadsInAFolderItCannotWrite) {
    // The names of the list, in the order the picker shows them: down the first list column
    // (rows 5-9), then the next one.
    ktest::TempDir d;
    const std::vector<std::string> names = {"ÄPFEL.STL", "HAUS.STL", "ÖL.STL", "TOR.STL", "ÜBEL.STL", "ZAUN.STL"};
    for (auto it = names.rbegin(); it != names.rend(); ++it) ktest::write_file(d / *it, std::string("x"));
    ktest::TempDir out;
    {
        ReadOnlyFolder ro(d);
        auto r = ktest::run_headless(d.path(), " l<Enter><text " + (out / "list.txt").string() + "><Esc>");
        ASSERT_EQ(r.status, 0) << r.err;
    }
    const auto list = ktest::read_lines(out / "list.txt");
    ASSERT_EQ(list.size(), 30u);
    for (size_t k = 0; k < 5; ++k) EXPECT_NE(list[5 + k].find(names[k]), std::string::npos) << list[5 + k];
    const size_t second_column = list[5].find(names[5]);
    EXPECT_NE(second_column, std::string::npos) << list[5];
    EXPECT_GT(second_column, list[5].find(names[0])) << list[5];
    EXPECT_EQ(list[29].find("Fehler beim Suchen der Dateien"), std::string::npos) << list[29];

    // A season made elsewhere loads from such a folder.
    ktest::TempDir s;
    ASSERT_EQ(ktest::run_headless(s.path(), " nAnna Alt<Enter>Bert Berg<F5>jAlte Saison<Enter>j<F5>alt<Enter>").status, 0);
    ReadOnlyFolder ro(s);
    auto r = ktest::run_headless(s.path(), " l<Enter><Enter>");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.screen[1], "DATEI: C:\\ALT.STL");
    bool shows_season = false;
    for (const auto& line : r.screen) shows_season = shows_season || line.find("Alte Saison") != std::string::npos;
    EXPECT_TRUE(shows_season);
}

}  // namespace

// The DOS layer on Windows: a file another program holds open without sharing it, and a working folder whose name is not ASCII.
#include <windows.h>

#include <gtest/gtest.h>

#include <filesystem>

#include "platform/dos.h"
#include "platform/host.h"
#include "platform/win/long_path.h"
#include "support/harness.h"

namespace {

namespace fs = std::filesystem;

TEST(DosOnWindows, AFileHeldOpenByAnotherProgramIsAccessDeniedAndNothingIsLost) {
    dos::reset_all();
    ktest::TempDir c;
    dos::set_drive('C', host::utf8(c.path()));
    ktest::write_file(c / "SAISON.STL", "old");
    // Another program has the file open and shares it with nobody.
    HANDLE other = ::CreateFileW((c / "SAISON.STL").wstring().c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr,
                                 OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(other, INVALID_HANDLE_VALUE);

    EXPECT_EQ(dos::open("SAISON.STL", dos::o_rdonly), -1);
    EXPECT_EQ(dos::last_error(), dos::e_access);
    EXPECT_EQ(dos::creat("SAISON.STL", 0), -1);
    EXPECT_EQ(dos::last_error(), dos::e_access);
    dos::SafeWrite w;
    if (w.begin("SAISON.STL")) {
        EXPECT_TRUE(w.write_all("new", 3));
        EXPECT_FALSE(w.commit());
    }
    EXPECT_EQ(dos::last_error(), dos::e_access);

    ::CloseHandle(other);
    EXPECT_EQ(ktest::read_text(c / "SAISON.STL"), "old");
    EXPECT_EQ(ktest::entries_besides_backups(c.path()), 1) << "a temporary file was left";
    dos::reset_all();
}

TEST(DosOnWindows, AWorkingFolderWithUmlautsAndBlanks) {
    dos::reset_all();
    ktest::TempDir t;
    fs::create_directory(t / "Jürgen Müller");
    dos::set_drive('C', host::utf8(t / "Jürgen Müller"));
    {
        dos::File f;
        ASSERT_TRUE(f.create("NEU.STL"));
        EXPECT_TRUE(f.write_all("season", 6));
    }
    dos::SafeWrite w;
    ASSERT_TRUE(w.begin("NEU.AUF"));
    EXPECT_TRUE(w.write_all("lineups", 7));
    EXPECT_TRUE(w.commit());
    EXPECT_EQ(ktest::read_text(t / "Jürgen Müller" / "NEU.STL"), "season");
    EXPECT_EQ(ktest::read_text(t / "Jürgen Müller" / "NEU.AUF"), "lineups");
    EXPECT_EQ(dos::find_first("*.*", 0), 0);
    dos::DiskFree f;
    EXPECT_TRUE(dos::getdfree(3, f));
    EXPECT_GT(f.avail_clusters, 0u);
    dos::reset_all();
}

// The long form Windows gives back for a resolved path (a season's backups go beside the file
// it names): a network share's must stay a share's path, not become "UNC\server\...".
TEST(DosOnWindows, ResolvedPathsComeBackInTheirUsualForm) {
    const struct {
        const wchar_t* given;
        const wchar_t* usual;
    } cases[] = {
        {L"\\\\?\\C:\\Saison\\EICHEN.STL", L"C:\\Saison\\EICHEN.STL"},
        {L"\\\\?\\UNC\\verein\\chronik\\EICHEN.STL", L"\\\\verein\\chronik\\EICHEN.STL"},
        {L"C:\\Saison", L"C:\\Saison"},
        {L"\\\\verein\\chronik", L"\\\\verein\\chronik"},
    };
    for (const auto& k : cases) EXPECT_EQ(win::without_long_prefix(k.given), k.usual);
}

}  // namespace

// korvant-export --backup: a folder's seasons with their own files in one zip that unzip takes.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <functional>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "export/export_cli.h"
#include "export/zip.h"
#include "support/harness.h"

namespace fs = std::filesystem;
using etest::q;

namespace {

// What a shell command prints on stdout, and its exit status.
std::pair<int, std::string> output_of(const std::string& cmd) {
    std::string out;
    FILE* p = ::popen(cmd.c_str(), "r");
    if (!p) return {-1, out};
    std::array<char, 4096> buf{};
    for (size_t n; (n = std::fread(buf.data(), 1, buf.size(), p)) > 0;) out.append(buf.data(), n);
    const int r = ::pclose(p);
    return {WIFEXITED(r) ? WEXITSTATUS(r) : -1, out};
}

std::map<std::string, std::string> files_of(const fs::path& dir) {
    std::map<std::string, std::string> m;
    for (const auto& e : fs::recursive_directory_iterator(dir))
        if (e.is_regular_file()) m[fs::relative(e.path(), dir).string()] = ktest::read_text(e.path());
    return m;
}

const fs::path demo = fs::path(KORVANT_DATA_DIR).parent_path() / "demo";

// Two seasons and what lies beside them: a letter, a printer driver, the backups' folder.
void folder_with_two_seasons(const fs::path& d) {
    fs::create_directory(d);
    for (const char* n : {"EICHEN.STL", "EICHEN.AUF"}) fs::copy_file(demo / n, d / n);
    ktest::write_file(d / "EICHEN.ADR", std::string(3 * 3792, ' ') + "");
    ktest::write_file(d / "eichen.psp", std::string(2000, 'P'));  // any case of the name
    ktest::write_file(d / "KLEIN.STL", ktest::stl_file("Klein", 0, 1, {"Meier"}, {"A", "B", "C", "D", "E", "F", "G"}));
    ktest::write_file(d / "KLEIN.AUF", "");
    ktest::write_file(d / "KLEIN.FSP", std::string(100, 'F'));
    ktest::write_file(d / "BRIEF.BRF", "Liebe Spieler");
    ktest::write_file(d / "LASER.PRN", "driver");
    fs::create_directory(d / "SICHER");
    ktest::write_file(d / "SICHER" / "EICHEN.STL.20261225-1530", "old");
}

TEST(BackupZip, PacksEverySeasonWithItsFilesAndUnzipTakesIt) {
    ktest::TempDir t;
    const fs::path d = t / "saisons";
    folder_with_two_seasons(d);
    ASSERT_EQ(std::system(("touch -d '2026-12-25 15:30:10' " + q(d / "EICHEN.STL")).c_str()), 0);
    const auto before = files_of(d);

    const etest::Run r = etest::korvant_export(t, "--backup " + q(t / "stick.zip") + " " + q(d));
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(files_of(d), before);  // nothing read is changed

    const auto [test_status, test_out] = output_of("unzip -t " + q(t / "stick.zip"));
    EXPECT_EQ(test_status, 0) << test_out;
    const auto [list_status, list] = output_of("unzip -Z1 " + q(t / "stick.zip"));
    EXPECT_EQ(list, "EICHEN.STL\nEICHEN.AUF\nEICHEN.ADR\nEICHEN.PSP\nKLEIN.STL\nKLEIN.AUF\nKLEIN.FSP\n");

    // Each entry is the file byte for byte; the big ones are deflated.
    const std::map<std::string, std::string> host = {{"EICHEN.STL", "EICHEN.STL"}, {"EICHEN.AUF", "EICHEN.AUF"},
                                                     {"EICHEN.ADR", "EICHEN.ADR"}, {"EICHEN.PSP", "eichen.psp"},
                                                     {"KLEIN.STL", "KLEIN.STL"},   {"KLEIN.AUF", "KLEIN.AUF"},
                                                     {"KLEIN.FSP", "KLEIN.FSP"}};
    for (const auto& [entry, file] : host)
        EXPECT_EQ(output_of("unzip -p " + q(t / "stick.zip") + " " + entry).second, before.at(file)) << entry;
    const auto [info_status, info] = output_of("zipinfo -T " + q(t / "stick.zip") + " EICHEN.STL EICHEN.ADR");
    EXPECT_NE(info.find("20261225.153010 EICHEN.STL"), std::string::npos) << info;  // DOS date and time
    EXPECT_NE(info.find("defN"), std::string::npos) << info;
}

TEST(BackupZip, ADamagedSeasonOrAnEmptyFolderWritesNoArchive) {
    ktest::TempDir t;
    const struct {
        const char* what;
        std::function<void(const fs::path&)> make;
        const char* says;
    } faelle[] = {
        {"a damaged season", [](const fs::path& d) { folder_with_two_seasons(d); ktest::write_file(d / "KAPUTT.STL", "kaputt"); },
         "KAPUTT.STL: not a readable season file"},
        {"no season", [](const fs::path& d) { fs::create_directory(d); ktest::write_file(d / "BRIEF.BRF", "x"); },
         "no season files"},
        {"no folder", [](const fs::path&) {}, "not a folder"},
    };
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.what);
        const fs::path d = t / f.what;
        f.make(d);
        const etest::Run r = etest::korvant_export(t, "--backup " + q(t / "x.zip") + " " + q(d));
        EXPECT_EQ(r.status, 1);
        EXPECT_NE(r.err.find(f.says), std::string::npos) << r.err;
        EXPECT_FALSE(fs::exists(t / "x.zip"));
    }
    const etest::Run r = etest::korvant_export(t, "--backup " + q(t / "x.zip"));
    EXPECT_EQ(r.status, 2) << r.err;
}

// An archive whose entries do not shrink stores them; the CRC and sizes are unzip's to check.
TEST(BackupZip, ArchiveOfStoredAndDeflatedEntries) {
    ktest::TempDir t;
    std::string zip, why;
    ASSERT_TRUE(exporter::zip_archive({{"A.STL", "x", 0, 0x21}, {"B.AUF", std::string(5000, '\0'), 0, 0x21},
                                       {"\xC3\x84RGER.ADR", "umlaut", 0, 0x21}, {"LEER.AUF", "", 0, 0x21}},
                                      zip, why))
        << why;
    ktest::write_file(t / "a.zip", zip);
    const auto [status, out] = output_of("unzip -t " + q(t / "a.zip"));
    EXPECT_EQ(status, 0) << out;
    // The name is flagged as UTF-8 (bit 11): a reader that knows the flag gives it back as it is.
    const auto [list_status, names] = output_of("LC_ALL=C.UTF-8 unzip -Z1 " + q(t / "a.zip"));
    EXPECT_EQ(names, "A.STL\nB.AUF\n\xC3\x84RGER.ADR\nLEER.AUF\n");
    EXPECT_LT(zip.size(), 1000u);
}

}  // namespace

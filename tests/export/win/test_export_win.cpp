// korvant-export and korvant-import on Windows with files in a folder whose name the ANSI code
// page cannot spell: the programs take their arguments from the wide command line.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "export/export_run.h"

namespace fs = std::filesystem;

namespace {

using ktest::arg;

TEST(ExportWin, AFolderNamedBeyondTheAnsiCodePage) {
    ktest::TempDir t;
    const fs::path d = t / "Saisons \xC3\x84rger \xC5\x81\xC3\xB3" "d\xC5\xBA";  // Ärger Łódź
    fs::create_directory(d);
    const fs::path demo = fs::path(KORVANT_DATA_DIR).parent_path() / "demo";
    for (const char* f : {"EICHEN.STL", "EICHEN.AUF"}) fs::copy_file(demo / f, d / f);

    ktest::ProgramRun r = ktest::export_run({arg(d / "EICHEN.STL"), "--json", arg(d / "e.json"), "--csv", arg(d / "csv"), "--html", arg(d / "e.html")});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(ktest::read_text(d / "e.json").find("SV Eichenhain"), std::string::npos);
    EXPECT_NE(ktest::read_text(d / "e.html").find("SV Eichenhain"), std::string::npos);
    EXPECT_TRUE(fs::exists(d / "csv" / "kader.csv"));

    r = ktest::export_run({"--history", arg(d), "--json", arg(d / "h.json")});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(ktest::read_text(d / "h.json").find("EICHEN.STL"), std::string::npos);

    r = ktest::export_run({"--backup", arg(t / "b.zip"), arg(d)});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_GT(fs::file_size(t / "b.zip"), 0u);

    // A new season from last season's squad and one from the exported squad list.
    r = ktest::import_run({"--squad", arg(d / "EICHEN.STL"), "--title", "Neu", arg(d / "NEU.STL")});
    ASSERT_EQ(r.status, 0) << r.err;
    r = ktest::import_run({"--squad", arg(d / "csv" / "kader.csv"), "--title", "Liste", arg(d / "LISTE.STL")});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(ktest::read_bytes(d / "NEU.STL").size(), ktest::read_bytes(d / "LISTE.STL").size());
    EXPECT_TRUE(fs::exists(d / "NEU.AUF"));
    EXPECT_TRUE(fs::exists(d / "LISTE.AUF"));
}

}  // namespace

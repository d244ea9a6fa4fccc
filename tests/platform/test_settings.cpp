// Host settings: every key, comments, and bad lines reported with their numbers while the defaults stay.

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>

#include "platform/settings.h"
#include "support/harness.h"
#include "support/host.h"

namespace {

TEST(Settings, ReadsEveryKey) {
    std::ostringstream err;
    auto s = settings::parse(
        "# korvant settings\r\n"
        "printer = command:lp -o raw   # the office printer\n"
        "\n"
        "  drive.A=/media/floppy\n"
        "DRIVE.d = /home/club/daten#2\n"
        "scale = 3\n"
        "fullscreen = yes\n"
        "mouse = NO\n"
        "reopen = Yes\n",
        err);
    EXPECT_EQ(err.str(), "");
    EXPECT_EQ(s.printer, "command:lp -o raw");
    EXPECT_EQ(s.drives[0], "/media/floppy");
    EXPECT_EQ(s.drives[3], "/home/club/daten#2");  // '#' inside a value is no comment
    EXPECT_EQ(s.scale, 3);
    EXPECT_TRUE(s.fullscreen);
    EXPECT_FALSE(s.mouse);
    EXPECT_TRUE(s.reopen);
}

// The PDF folder, the printing service's queue and the Windows printer may be left out.
TEST(Settings, PdfAndPrintingServiceTargets) {
    for (const char* v : {"pdf:DRUCK", "pdf:/srv/ausdrucke", "pdf:", "cups:Buero", "cups:", "win:", "win:Buero",
                          "raw:Buero Laser"}) {
        std::ostringstream err;
        auto s = settings::parse(std::string("printer = ") + v + "\n", err);
        EXPECT_EQ(err.str(), "") << v;
        EXPECT_EQ(s.printer, v);
    }
}

TEST(Settings, BadLinesAreReportedOnceAndKeepTheDefault) {
    std::ostringstream err;
    auto s = settings::parse(
        "scale = 17\n"         // 1
        "scale = 2x\n"         // 2
        "fullscreen = maybe\n" // 3
        "colour = blue\n"      // 4
        "printer = lpt1\n"     // 5
        "printer = file:\n"    // 6
        "drive.C = /tmp\n"     // 7
        "drive.1 = /tmp\n"     // 8
        "just words\n"         // 9
        "mouse = no\n",        // 10, good
        err);
    std::vector<std::string> lines;
    std::istringstream in(err.str());
    for (std::string l; std::getline(in, l);) lines.push_back(l);
    ASSERT_EQ(lines.size(), 9u) << err.str();
    for (size_t i = 0; i < lines.size(); ++i)
        EXPECT_EQ(lines[i].rfind("korvant.cfg:" + std::to_string(i + 1) + ": ", 0), 0u) << lines[i];
    EXPECT_NE(lines[3].find("colour"), std::string::npos);
    const settings::Settings defaults;
    EXPECT_EQ(s.scale, defaults.scale);
    EXPECT_EQ(s.fullscreen, defaults.fullscreen);
    EXPECT_EQ(s.printer, defaults.printer);
    EXPECT_EQ(s.drives, defaults.drives);
    EXPECT_FALSE(s.mouse);
}

// The sheet of the rendered printouts: A4 unless the file names another; an unknown one is
// reported with the choices and leaves A4.
TEST(Settings, Paper) {
    struct Case {
        const char* text;
        vprint::Paper paper;
        bool reported;
    };
    const Case cases[] = {
        {"", vprint::Paper::a4, false},
        {"paper = letter\n", vprint::Paper::letter, false},
        {"paper = Form\n", vprint::Paper::form, false},
        {"paper = letter\npaper = a4\n", vprint::Paper::a4, false},
        {"paper = a5\n", vprint::Paper::a4, true},
        {"paper =\n", vprint::Paper::a4, true},
    };
    for (const auto& c : cases) {
        std::ostringstream err;
        const auto s = settings::parse(c.text, err);
        EXPECT_EQ(s.paper, c.paper) << c.text;
        const std::string said = err.str();
        if (c.reported) {
            EXPECT_EQ(said.rfind("korvant.cfg:1: ", 0), 0u) << said;
            EXPECT_NE(said.find("a4, letter or form"), std::string::npos) << said;
            EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
        } else {
            EXPECT_EQ(said, "") << c.text;
        }
    }
}

TEST(Settings, LoadNamesTheFileAndToleratesItsAbsence) {
    ktest::TempDir dir;
    std::ostringstream err;
    auto s = settings::load((dir / "korvant.cfg").string(), err);
    EXPECT_EQ(err.str(), "");
    EXPECT_EQ(s.printer, "pdf:DRUCK");
    EXPECT_TRUE(s.mouse);
    EXPECT_FALSE(s.reopen);  // the start stays as it was unless asked for

    ktest::write_file(dir / "korvant.cfg", "scale = 2\nbogus\n");
    s = settings::load((dir / "korvant.cfg").string(), err);
    EXPECT_EQ(s.scale, 2);
    EXPECT_EQ(err.str().rfind("korvant.cfg:2: ", 0), 0u) << err.str();
}

// A pipe, a device (Windows' device names) or a folder of that name is no settings file: the
// start goes on with the defaults instead of waiting on the pipe or the console for ever.
TEST(Settings, LoadSkipsWhatIsNotARegularFile) {
    ktest::TempDir dir;
    std::vector<std::string> names = {"folder.cfg"};
    std::filesystem::create_directory(dir / "folder.cfg");
    for (const std::string& d : ktest::device_names()) {
        names.push_back(d);
        names.push_back(d + ".cfg");
    }
    if (ktest::make_fifo(dir / "korvant.cfg")) {
        names.push_back("korvant.cfg");
    } else {
        EXPECT_FALSE(ktest::device_names().empty()) << "no named pipe made";
    }
    for (const std::string& n : names) {
        std::ostringstream err;
        auto s = settings::load((dir / n).string(), err);
        EXPECT_EQ(s.printer, "pdf:DRUCK") << n;
        EXPECT_NE(err.str().find("not a regular file"), std::string::npos) << n << ": " << err.str();
    }
}

// korvant's --help prints the table; its man page is written by hand and must name every key
// of it (a key line ".BI" or ".BR" that starts with the key's name, "drive." for drive.X).
TEST(Settings, TheManPageNamesEveryKey) {
    const std::string page = ktest::read_text(std::string(KORVANT_SOURCE_DIR) + "/docs/man/korvant.1");
    ASSERT_FALSE(page.empty());
    for (const settings::Key& k : settings::keys()) {
        std::string name(k.name.ends_with(".X") ? k.name.substr(0, k.name.size() - 1) : k.name);
        bool found = false;
        for (const char* macro : {"\n.BI \"", "\n.BR \"", "\n.BI "})
            found = found || page.find(macro + name) != std::string::npos;
        EXPECT_TRUE(found) << k.name;
    }
}

}  // namespace

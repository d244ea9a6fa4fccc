// Start-up against damaged data files: a window-text file is taken whole or refused with the
// program's message, a short font ends start-up with messages that can be read.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "support/harness.h"

namespace {

using Bytes = std::vector<uint8_t>;

// "WINDAT.WD1": the text count, three 60 x 45 tables and five tables of 60 words, then the
// blocks, each text number (0-based), byte count and the zero-terminated lines.
constexpr size_t blocks_off = 2 + 3 * 60 * 45 * 2 + 5 * 60 * 2;

int word_at(const Bytes& b, size_t at) { return b[at] | b[at + 1] << 8; }

// Where the block of text t (0-based) starts in the file and how many bytes it has.
std::pair<size_t, size_t> block_of(const Bytes& wd, int t) {
    size_t at = blocks_off;
    for (int i = 0; i < word_at(wd, 0) && at + 4 <= wd.size(); ++i) {
        const size_t n = static_cast<size_t>(word_at(wd, at + 2));
        if (word_at(wd, at) == t) return {at + 4, n};
        at += 4 + n;
    }
    return {0, 0};
}

Bytes data_file(const std::string& name) { return ktest::read_bytes(std::filesystem::path(KORVANT_DATA_DIR) / name); }

TEST(StartupFiles, DamagedWindowTextsAreRefusedWithTheMessage) {
    const Bytes good = data_file("WINDAT.WD1");
    ASSERT_GT(good.size(), blocks_off);
    const auto [start21, n21] = block_of(good, 20);  // the start window's text
    ASSERT_GT(n21, 0u);

    struct Case {
        const char* what;
        Bytes file;
    };
    std::vector<Case> cases;
    {
        Bytes b = good;
        b[start21 + n21 - 1] = 'X';  // its last line runs to the end of the block
        cases.push_back({"unterminated last line", b});
    }
    {
        Bytes b = good;
        b.resize(start21 + n21 / 2);
        cases.push_back({"cut inside a block", b});
    }
    {
        Bytes b = good;
        b.resize(blocks_off - 7);
        cases.push_back({"cut inside the tables", b});
    }
    {
        Bytes b = good;
        b[blocks_off] = 0xC8;  // the first block's text number out of range
        cases.push_back({"bad text number", b});
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ktest::TempDir d;
        ktest::write_file(d / "WINDAT.WD1", c.file);
        // The message's pause is the program's first wait: the capture shows it.
        auto r = ktest::run_headless(d.path(), "<text " + (d / "msg.txt").string() + ">e<Enter>j");
        EXPECT_EQ(r.status, 1) << r.err;
        EXPECT_EQ(r.err.find("Sanitizer"), std::string::npos) << r.err;
        const auto msg = ktest::read_lines(d / "msg.txt");
        ASSERT_EQ(msg.size(), 30u);
        EXPECT_NE(msg[29].find("Fehler beim Lesen der Daten"), std::string::npos) << msg[29];
    }

    // Texts whose lines all end inside their blocks load, whatever the lines say.
    ktest::TempDir d;
    Bytes b = good;
    for (size_t k = 0; k + 1 < n21; ++k)
        if (b[start21 + k] != 0) b[start21 + k] = 'X';
    ktest::write_file(d / "WINDAT.WD1", b);
    auto r = ktest::run_headless(d.path(), "");
    EXPECT_EQ(r.status, 0) << r.err;
    ASSERT_EQ(r.screen.size(), 30u);
    EXPECT_NE(r.screen[9].find("XXXXXXXXXXX"), std::string::npos) << r.screen[9];  // "Version 2.1"
}

// A help file of any bytes shows at most 78 characters a line and ends where its data ends.
TEST(StartupFiles, AnyHelpFileIsShownWithinItsLines) {
    struct Case {
        const char* what;
        std::string file;
        bool shown;  // the first page is shown
    };
    const std::vector<Case> cases = {
        {"no line ends, no zero bytes", std::string(25 * 80 * 6, 'X'), true},
        {"short: the page is not shown", std::string(80 * 30, 'Y'), false},
        {"Ctrl-Z inside the first page", std::string(25 * 80 + 7, 'Z') + '\x1A' + std::string(25 * 80 * 5, 'Z'), false},
        {"empty", "", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ktest::TempDir d;
        ktest::write_file(d / "korvant.hlp", c.file);
        // "c" shows text 2 (two pages, from line 25).
        auto r = ktest::run_headless(d.path(), " c<text " + (d / "p1.txt").string() + "> <text " +
                                                   (d / "p2.txt").string() + "> ");
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(r.err.find("Sanitizer"), std::string::npos) << r.err;
        const auto p1 = ktest::read_lines(d / "p1.txt");
        ASSERT_EQ(p1.size(), 30u);
        if (c.shown) {
            EXPECT_EQ(p1[2], std::string(78, 'X'));
        } else {
            EXPECT_NE(p1[1].find("DATEI:"), std::string::npos) << p1[1];  // nothing shown: the main screen
        }
    }
}

// The font's two messages go to the same place; each BIOS character paints its whole cell, so
// the second one is written over the first and can be read.
TEST(StartupFiles, AShortFontEndsStartUpWithReadableMessages) {
    ktest::TempDir d;
    Bytes font = data_file("SSATZ17.SFT");
    ASSERT_EQ(font.size(), 4096u);
    font.resize(4000);
    ktest::write_file(d / "SSATZ17.SFT", font);
    auto r = ktest::run_headless(d.path(), "");
    EXPECT_EQ(r.status, 1) << r.err;
    ASSERT_EQ(r.screen.size(), 30u);
    // "Lesefehler" over " SSATZ17.SFT ": the end of the file name stays, as on the PC.
    EXPECT_EQ(r.screen[29], " LesefehlerFT");
    EXPECT_NE(r.err.find("Lesefehler"), std::string::npos) << r.err;
}

}  // namespace

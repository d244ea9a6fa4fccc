// The manual's converter: the program's own manual and the refusals, and the viewer's block reads of a manual of any shape, checked against the buffer bounds.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <string>
#include <vector>

#include "handbuch_build.h"
#include "office/auf_ext4.h"
#include "platform/backend.h"
#include "platform/bios.h"
#include "platform/dos.h"
#include "platform/graphics.h"
#include "shell/auf_bdos.h"
#include "shell/auf_in2.h"
#include "support/harness.h"
#include "support/key_feed.h"
#include "support/screen.h"

namespace {

TEST(HandbuchBuild, TheProgramsManualConvertsToItsLines) {
    const auto src = ktest::read_text(std::filesystem::path(KORVANT_SOURCE_DIR) / "data" / "handbuch.txt");
    std::string error, warning;
    const auto out = handbuch::build(src, "handbuch.txt", error, warning);
    ASSERT_TRUE(out) << error;
    EXPECT_EQ(warning, "");
    EXPECT_EQ(std::count(out->begin(), out->end(), '\n'), 958);
    EXPECT_EQ(out->substr(out->size() - 2), "\r\n");
    EXPECT_NE(out->find("Fu\xE1" "ballsaison"), std::string::npos);  // ß in code page 437
}

// The table of contents is one run of items right after INHALT and names exactly the numbered
// section headings, in order, as the headings spell them (in capitals).
TEST(HandbuchBuild, TheTableOfContentsListsExactlyTheSectionHeadings) {
    auto lines = ktest::read_lines(std::filesystem::path(KORVANT_SOURCE_DIR) / "data" / "handbuch.txt");
    for (std::string& l : lines)
        if (!l.empty() && l.back() == '\r') l.pop_back();
    const auto gross = [](std::string t) {  // UTF-8: ASCII letters and ä ö ü
        for (std::size_t i = 0; i < t.size(); ++i) {
            const auto c = static_cast<unsigned char>(t[i]);
            if (c == 0xC3 && i + 1 < t.size()) {
                const auto d = static_cast<unsigned char>(t[i + 1]);
                if (d == 0xA4 || d == 0xB6 || d == 0xBC) t[i + 1] = static_cast<char>(d - 0x20);
                ++i;
            } else if (c < 0x80) {
                t[i] = static_cast<char>(std::toupper(c));
            }
        }
        return t;
    };
    const std::string rule(80, '=');
    // A numbered line: blanks, digits, a dot, blanks, text. Its indent and the blanks after the
    // dot are given back; "N. TEXT" is empty when the line is not numbered.
    struct Numbered {
        std::size_t indent = 0, gap = 0;
        std::string text;
    };
    auto numbered = [](const std::string& l) {
        Numbered n;
        std::size_t i = l.find_first_not_of(' ');
        if (i == std::string::npos) return n;
        const std::size_t d = i;
        while (i < l.size() && std::isdigit(static_cast<unsigned char>(l[i]))) ++i;
        if (i == d || i >= l.size() || l[i] != '.') return n;
        const std::size_t t = l.find_first_not_of(' ', i + 1);
        if (t == std::string::npos || t == i + 1) return n;
        n.indent = d;
        n.gap = t - i - 1;
        n.text = l.substr(d, i - d) + ". " + l.substr(t);
        return n;
    };
    std::vector<std::string> headings, toc;
    std::size_t inhalt = 0;
    for (std::size_t i = 1; i + 1 < lines.size(); ++i) {
        if (lines[i - 1] != rule || lines[i + 1] != rule) continue;
        if (const Numbered h = numbered(lines[i]); !h.text.empty() && h.indent == 1 && h.gap == 1)
            headings.push_back(h.text);
        if (lines[i] == " INHALT") inhalt = i;
    }
    ASSERT_GT(inhalt, 0u);
    ASSERT_LT(inhalt + 3, lines.size());
    EXPECT_EQ(lines[inhalt + 2], "");
    for (std::size_t i = inhalt + 3; i < lines.size() && !lines[i].empty(); ++i) {
        if (const Numbered t = numbered(lines[i]); !t.text.empty() && t.gap >= 2) toc.push_back(gross(t.text));
        else toc.push_back("not an item: " + lines[i]);
    }
    ASSERT_FALSE(headings.empty());
    for (std::size_t k = 0; k < headings.size(); ++k)
        EXPECT_EQ(headings[k].rfind(std::to_string(k + 1) + ". ", 0), 0u) << headings[k];
    EXPECT_EQ(toc, headings);
}

TEST(HandbuchBuild, RefusesWhatTheViewerCannotShowAndPadsAShortManual) {
    struct Case {
        const char* was;
        std::string src;
        bool ok;
        std::string want;  // the output, or a part of the error
    };
    const Case cases[] = {
        {"80 characters and umlauts", std::string(79, 'a') + "ä\nb\n", true,
         std::string(79, 'a') + "\x84\r\nb\r\n\r\n"},
        {"CR LF in the source", "a\r\nb", true, "a\r\nb\r\n\r\n"},
        {"81 characters", "ok\n" + std::string(81, 'a') + "\n", false, ":2: line of 81 characters"},
        {"a character code page 437 lacks", "Preis: 5 €\n", false, ":1: a character that code page 437 lacks"},
        {"a tab", "a\tb\n", false, ":1: a control character"},
        {"more lines than the viewer shows", "1\n2\n3\n4\n", false, ":4: the manual has more than 3 lines"},
    };
    for (const Case& c : cases) {
        std::string error, warning;
        const auto out = handbuch::build(c.src, "m", error, warning, 3);
        ASSERT_EQ(static_cast<bool>(out), c.ok) << c.was << ": " << error;
        if (c.ok) EXPECT_EQ(*out, c.want) << c.was;
        else EXPECT_NE(error.find(c.want), std::string::npos) << c.was << ": " << error;
    }
    std::string error, warning;
    ASSERT_TRUE(handbuch::build("nur eine\n", "m", error, warning, 3));
    EXPECT_NE(warning.find("padded"), std::string::npos);
}

// Block reads over manuals of any shape never store past the block or the line table, and a
// block started after the end of a short manual is blank.
class HandbuchLesen : public ::testing::Test {
protected:
    ktest::KeyFeed feed;
    ktest::TempDir tmp;
    void SetUp() override {
        plat::set_backend(&feed);
        ktest::graphics_screen(true);
        dos::set_drive('C', tmp.str());
        dos::set_data_dir(tmp.str());  // no manual but the one a test writes
        handb_sppl_ptr.assign(20000, 0);
        handb_z_przl.assign(1200, 0x2020);
    }
    void TearDown() override {
        dos::reset_all();
        plat::set_backend(nullptr);
    }
    std::string zeile(int k) const { return std::string(reinterpret_cast<const char*>(handb_zeile(k)), 80); }
};

TEST_F(HandbuchLesen, LinesAreCutBlocksFollowTheRecordedLengthsAndShortManualsEndBlank) {
    std::string m;
    for (int i = 0; i < 300; ++i) m += (i == 5 ? std::string(200, 'L') : "Zeile " + std::to_string(i)) + (i % 2 ? "\n" : "\r\n");
    ktest::write_file(tmp / "handbuch.txt", m);
    ASSERT_EQ(handb_anfang(), 1);
    EXPECT_EQ(zeile(5), std::string(80, 'L'));
    EXPECT_EQ(zeile(6), "Zeile 6" + std::string(73, ' '));
    abschn_str_zeile_min = 199;
    ASSERT_EQ(load_handb_txt(), 1);
    EXPECT_EQ(zeile(0), "Zeile 199" + std::string(71, ' '));
    EXPECT_EQ(zeile(100), "Zeile 299" + std::string(71, ' '));
    EXPECT_EQ(zeile(101), std::string(80, ' '));  // line 299 was the last
    abschn_str_zeile_min = 398;
    ASSERT_EQ(load_handb_txt(), 1);
    EXPECT_EQ(zeile(0), std::string(80, ' '));
    EXPECT_EQ(handb_sppl_ptr.size(), 20000u);
    EXPECT_EQ(handb_z_przl.size(), 1200u);
}

TEST_F(HandbuchLesen, AMissingManualIsReported) {
    EXPECT_EQ(handb_anfang(), 0);
    EXPECT_TRUE(feed.said("Datei nicht gefunden"));
}

}  // namespace

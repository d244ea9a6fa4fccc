// The virtual printer's ESC/P: the pins told in the order the codes come, double height, the
// page length set in mid-page, the international sets, one-line double width, 9-dot graphics,
// interleaved passes, the densities without adjacent dots, and the codes whose parameters must
// never print as text.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "platform/host.h"
#include "platform/printer.h"
#include "platform/vprint/vprint.h"
#include "support/harness.h"
#include "support/host.h"

namespace {

using namespace std::string_literals;
using vprint::Lang;
using vprint::Pins;

vprint::Document run(const std::string& s, Pins pins = Pins::unknown) {
    return vprint::interpret({reinterpret_cast<const uint8_t*>(s.data()), s.size()}, Lang::escp, pins);
}

// All the text of a page, run after run.
std::string text_of(const vprint::Page& p) {
    std::string t;
    for (const auto& r : p.texts) t += r.utf8;
    return t;
}

// The run that holds ch.
const vprint::TextRun& run_with(const vprint::Page& p, const std::string& ch) {
    for (const auto& r : p.texts)
        if (r.utf8.find(ch) != std::string::npos) return r;
    ADD_FAILURE() << "no run holds " << ch;
    static const vprint::TextRun none;
    return none;
}

// The units of ESC 3, ESC A and 8-dot graphics follow the pins known when the paper moves or
// the dots print: from the sender, else from the first code only one kind of printer has; never
// from later bytes, nor from bytes inside dot data.
TEST(VPrintEscp, PinsAreToldInTheOrderOfTheCodes) {
    const std::string image24 = "\x1B*\x27\x01\x00\xFF\xFF\xFF"s;  // a 24-dot column
    struct Case {
        const char* what;
        std::string bytes;  // "A" is printed one line of the spacing set below the top
        Pins told;
        double down;        // inches from the top to the line of "A"
    };
    const Case cases[] = {
        {"9 pins until told", "\x1B\x33\x24\nA"s + image24, Pins::unknown, 36.0 / 216},
        {"24-dot graphics inside 8-dot dots", "\x1B*\x01\x03\x00\x1B*\x27\x1B\x33\x24\nA"s, Pins::unknown, 36.0 / 216},
        {"after 24-dot graphics", image24 + "\r\x1B\x33\x24\nA", Pins::unknown, 36.0 / 180},
        {"spacing set before, used after", "\x1B\x33\x24"s + image24 + "\r\nA", Pins::unknown, 36.0 / 180},
        {"after ESC +", "\x1B+\x01\x1B\x33\x24\nA"s, Pins::unknown, 36.0 / 180},
        {"after FS", "\x1C\x33\x01\x1B\x33\x24\nA"s, Pins::unknown, 36.0 / 180},
        {"ESC A on 24 pins", image24 + "\r\x1B\x41\x0C\nA", Pins::unknown, 12.0 / 60},
        {"9-dot graphics keep 9 pins", "\x1B^\x00\x01\x00\xFF\x80"s + image24 + "\r\x1B\x41\x0C\nA", Pins::unknown, 12.0 / 72},
        {"told 24", "\x1B\x33\x24\nA"s, Pins::twentyfour, 36.0 / 180},
        {"told 9", image24 + "\r\x1B\x33\x24\nA", Pins::nine, 36.0 / 216},
    };
    for (const auto& c : cases) {
        const auto doc = run(c.bytes, c.told);
        ASSERT_EQ(doc.pages.size(), 1u) << c.what;
        const auto& a = run_with(doc.pages[0], "A");
        EXPECT_NEAR(a.baseline - 9, c.down * 72, 0.01) << c.what;
    }
    // 8-dot graphics before the first 24-dot code have the pins of 9: 1/72 inch apart.
    const auto doc = run("\x1B*\x01\x01\x00\xFF"s + image24);
    ASSERT_EQ(doc.pages[0].images.size(), 2u);
    EXPECT_NEAR(doc.pages[0].images[0].dot_h, 1.0, 1e-9);
    EXPECT_NEAR(doc.pages[0].images[1].dot_h, 72.0 / 180, 1e-9);
}

// The bottom of a word in a PDF, in points, as pdftotext finds it; -1 when it is not there.
double word_bottom(const std::string& bbox_html, const std::string& word) {
    const size_t at = bbox_html.find(">" + word + "</word>");
    if (at == std::string::npos) return -1;
    const size_t y = bbox_html.find("yMax=\"", bbox_html.rfind("<word", at));
    return y == std::string::npos ? -1 : std::atof(bbox_html.c_str() + y + 6);
}

// A printout of the program is read with the pins of its driver's printer: the hardcopy of a
// 24-pin driver sets its band spacing with ESC 3 before its first 24-dot column.
TEST(VPrintEscp, ThePrinterReadsAPrintoutWithTheDriversPins) {
    if (const std::string why = ktest::tool_missing("pdftotext", "poppler-utils"); !why.empty()) GTEST_SKIP() << why;
    ktest::TempDir dir;
    std::string why;
    ASSERT_TRUE(printer::set_target("pdf:" + dir.str(), why)) << why;
    // B is ESC 3 36 below A; C is 72/360 inch below B whatever the pins.
    for (const auto& [pins, ratio] : {std::pair{24, 1.0}, std::pair{9, 180.0 / 216}, std::pair{0, 180.0 / 216}}) {
        for (const char ch : "A\x1B\x33\x24\nB\x1B+\x48\nC\r\n"s) printer::print_char(static_cast<uint8_t>(ch));
        const printer::JobResult r = printer::end_job(pins);
        ASSERT_TRUE(r.ok) << r.where;
        const auto read = ktest::tool_run("pdftotext", {"-bbox", ktest::tool_arg(host::fs_path(r.where)), "-"});
        ASSERT_EQ(read.status, 0) << read.err;
        const std::string& words = read.out;
        const double a = word_bottom(words, "A"), b = word_bottom(words, "B"), c = word_bottom(words, "C");
        ASSERT_TRUE(a >= 0 && b > a && c > b) << words;
        EXPECT_NEAR((b - a) / (c - b), ratio, 0.01) << pins;
    }
    printer::set_target("pdf:DRUCK", why);
}

// Double height: the standard width, twice as high from the same baseline, and the next line
// one line down as before.
TEST(VPrintEscp, DoubleHeightKeepsWidthBaselineAndSpacing) {
    const auto doc = run("\x1B@ab\x1Bw\x01" "cd\x1Bw\x00" "ef\r\nX"s);
    const auto& p = doc.pages.at(0);
    const auto& plain = run_with(p, "ab");
    const auto& high = run_with(p, "cd");
    EXPECT_NEAR(high.size, 2 * plain.size, 1e-9);
    EXPECT_NEAR(high.advance, plain.advance, 1e-9);
    EXPECT_NEAR(high.x, plain.x + 2 * plain.advance, 1e-9);
    EXPECT_NEAR(high.baseline, plain.baseline, 1e-9);
    EXPECT_NEAR(run_with(p, "ef").x, high.x + 2 * plain.advance, 1e-9);
    EXPECT_NEAR(run_with(p, "X").baseline, plain.baseline + 12, 1e-9);
}

// ESC C in mid-page makes the current line the top of form: what is printed stays on its page,
// and the new length counts from that line.
TEST(VPrintEscp, PageLengthInMidPageCountsFromTheCurrentLine) {
    std::string s = "\x1B@";
    for (int i = 0; i < 20; ++i) s += "vorher\r\n";
    s += "\x1B\x43\x00\x02"s;  // 2 inches: 12 lines of 1/6 inch
    for (int i = 0; i < 15; ++i) s += "nachher\r\n";
    const auto doc = run(s);
    ASSERT_EQ(doc.pages.size(), 2u);
    const double top = 20.0 / 6;
    EXPECT_NEAR(doc.pages[0].height, (top + 2) * 72, 0.01);
    EXPECT_NEAR(doc.pages[1].height, 2 * 72, 0.01);
    int lines = 0;
    for (const auto& p : doc.pages)
        for (const auto& r : p.texts) {
            EXPECT_LT(r.baseline, p.height);
            ++lines;
        }
    EXPECT_EQ(lines, 35);
    EXPECT_EQ(doc.pages[1].texts.size(), 3u);  // 12 of the 15 lines fit the form begun in mid-page
    EXPECT_EQ(doc.unknown, 0);
}

// ESC R exchanges twelve characters for those of a country; ESC @ brings back the USA's.
TEST(VPrintEscp, InternationalCharacterSets) {
    const std::string chars = "#$@[\\]^`{|}~";
    struct Case {
        std::string select;
        const char* expect;
    };
    const Case cases[] = {
        {"", "#$@[\\]^`{|}~"},
        {"\x1BR\x02", "#$§ÄÖÜ^`äöüß"},
        {"\x1BR\x01", "#$à°ç§^`éùè¨"},
        {"\x1BR\x03", "£$@[\\]^`{|}~"},
        {"\x1BR\x05", "#¤ÉÄÖÅÜéäöåü"},
        {"\x1BR\x07", "₧$@¡Ñ¿^`¨ñ}~"},
        {"\x1BR\x08", "#$@[¥]^`{|}~"},
        {"\x1BR\x0C", "#$á¡Ñ¿éüíñóú"},
        {"\x1BR\x0D", "#$@[₩]^`{|}~"},
        {"\x1BR\x40", "#$§°’”¶`©®†™"},
        {"\x1BR\x02\x1BR\x0E", "#$§ÄÖÜ^`äöüß"},  // a set the table does not have changes nothing
        {"\x1BR\x02\x1B@", "#$@[\\]^`{|}~"},
    };
    for (const auto& c : cases) {
        const auto doc = run(c.select + chars + "\r\n");
        EXPECT_EQ(text_of(doc.pages.at(0)), c.expect) << c.select.size();
    }
    // The German letter of the lineup's form: "FÜR:" sent as ASCII.
    EXPECT_EQ(text_of(run("\x1BR\x02" "F]R: M}ller\r\n"s).pages.at(0)), "FÜR: Müller");
}

// SO and ESC SO widen the characters to the end of the line; DC4, CR and LF end it.
TEST(VPrintEscp, DoubleWidthForOneLine) {
    struct Case {
        std::string bytes;  // "ab" plain, "cd" after the code, then "ef"
        bool ef_wide;
    };
    const Case cases[] = {
        {"ab\x1B\x0E" "cd\r\nef", false},
        {"ab\x0E" "cd\x14" "ef", false},
        {"ab\x1B\x0E" "cdef", true},
        {"ab\x1B\x0E" "cd\x1BW\x00" "ef"s, false},
    };
    for (const auto& c : cases) {
        const auto doc = run(c.bytes);
        const auto& p = doc.pages.at(0);
        const double plain = run_with(p, "a").advance;
        EXPECT_NEAR(run_with(p, "c").advance, 2 * plain, 1e-9) << c.bytes;
        EXPECT_NEAR(run_with(p, "e").advance, c.ef_wide ? 2 * plain : plain, 1e-9) << c.bytes;
        EXPECT_EQ(text_of(p), "abcdef") << c.bytes;
        EXPECT_EQ(doc.unknown, 0) << c.bytes;
    }
}

// ESC ^: 9-dot columns of two bytes, the ninth dot in the top bit of the second, the pins 1/72
// inch apart; single or double density.
TEST(VPrintEscp, NineDotGraphics) {
    for (const int m : {0, 1}) {
        const auto doc = run("\x1B^"s + static_cast<char>(m) + "\x03\x00\xFF\x80\x00\x7F\x80\x80X"s);
        ASSERT_EQ(doc.pages.at(0).images.size(), 1u);
        const auto& img = doc.pages[0].images[0];
        ASSERT_EQ(img.rows, 9);
        ASSERT_EQ(img.cols, 3);
        EXPECT_NEAR(img.dot_h, 1, 1e-9);
        EXPECT_NEAR(img.dot_w, m ? 72.0 / 120 : 72.0 / 60, 1e-9);
        for (int r = 0; r < 9; ++r) {
            EXPECT_EQ(img.dot(r, 0), true) << r;
            EXPECT_EQ(img.dot(r, 1), false) << r;  // the second byte's lower bits are no pins
            EXPECT_EQ(img.dot(r, 2), r == 0 || r == 8) << r;
        }
        EXPECT_EQ(text_of(doc.pages[0]), "X");
        EXPECT_NEAR(doc.pages[0].texts[0].x, 3 * img.dot_w, 1e-9);
    }
}

// The 48-dot columns of ESC *: six bytes, the dots 1/360 inch apart, 180 or 360 columns an inch.
TEST(VPrintEscp, FortyEightDotGraphics) {
    for (const auto& [m, dpi] : {std::pair{71, 180}, std::pair{72, 360}, std::pair{73, 360}}) {
        const auto doc = run("\x1B*"s + static_cast<char>(m) + "\x01\x00\x80\x00\x00\x00\x00\x01X"s);
        ASSERT_EQ(doc.pages.at(0).images.size(), 1u) << m;
        const auto& img = doc.pages[0].images[0];
        EXPECT_EQ(img.rows, 48) << m;
        EXPECT_NEAR(img.dot_h, 72.0 / 360, 1e-9) << m;
        EXPECT_NEAR(img.dot_w, 72.0 / dpi, 1e-9) << m;
        EXPECT_TRUE(img.dot(0, 0) && img.dot(47, 0)) << m;
        EXPECT_EQ(text_of(doc.pages[0]), "X") << m;
    }
}

// The ink of the first column of a page's images, top to bottom, as runs of [top, bottom) in
// inches; and the sum of the dots' heights, which exceeds the runs' where dots overlap.
struct ColumnInk {
    std::vector<std::pair<double, double>> runs;
    double dots = 0;
};
ColumnInk first_column_ink(const vprint::Page& p) {
    std::vector<std::pair<double, double>> dots;
    for (const auto& img : p.images)
        for (int r = 0; r < img.rows; ++r)
            if (img.cols > 0 && img.dot(r, 0))
                dots.emplace_back((img.y + r * img.dot_h) / 72, (img.y + (r + 1) * img.dot_h) / 72);
    std::sort(dots.begin(), dots.end());
    ColumnInk ink;
    for (const auto& [top, bottom] : dots) {
        ink.dots += bottom - top;
        if (!ink.runs.empty() && top <= ink.runs.back().second + 1e-9)
            ink.runs.back().second = std::max(ink.runs.back().second, bottom);
        else
            ink.runs.emplace_back(top, bottom);
    }
    return ink;
}

// Passes that a feed of less than a pin's pitch sets apart print between each other's rows:
// all pins set, they ink one solid run as tall as the pins of one pass and no more, each dot as
// tall as the feed. Passes a full band apart or on the same line keep dots of the pitch.
TEST(VPrintEscp, InterleavedPassesPrintBetweenEachOthersRows) {
    const std::string col24 = "\x1B*\x27\x01\x00\xFF\xFF\xFF"s;  // one 24-dot column, pins 1/180 inch apart
    const std::string col8 = "\x1B*\x00\x01\x00\xFF"s;           // one 8-dot column, 1/72 inch on 9 pins
    struct Case {
        const char* what;
        std::string bytes;
        Pins pins;
        double height;  // inches of the one run of ink
        double dot;     // inches of each dot
    };
    const Case cases[] = {
        {"24 pins, two passes by ESC + 1", col24 + "\x1B+\x01\n" + col24, Pins::twentyfour, 24.0 / 180, 1.0 / 360},
        {"24 pins, two passes by FS 3 1", col24 + "\x1C\x33\x01\n" + col24, Pins::twentyfour, 24.0 / 180, 1.0 / 360},
        {"9 pins, three passes by ESC J 1", col8 + "\r\x1BJ\x01" + col8 + "\r\x1BJ\x01" + col8, Pins::nine, 8.0 / 72,
         1.0 / 216},
        {"9 pins, two bands by ESC J 24", col8 + "\r\x1BJ\x18" + col8, Pins::nine, 16.0 / 72, 1.0 / 72},
        {"9 pins, two passes on one line", col8 + "\r" + col8, Pins::nine, 8.0 / 72, 1.0 / 72},
    };
    for (const auto& c : cases) {
        const auto doc = run(c.bytes, c.pins);
        const ColumnInk ink = first_column_ink(doc.pages.at(0));
        ASSERT_EQ(ink.runs.size(), 1u) << c.what;
        EXPECT_NEAR(ink.runs[0].first, 0, 1e-9) << c.what;
        EXPECT_NEAR(ink.runs[0].second, c.height, 1e-9) << c.what;
        for (const auto& img : doc.pages[0].images) EXPECT_NEAR(img.dot_h / 72, c.dot, 1e-9) << c.what;
    }
    // A pass of the next band starts its own: the feed between bands is no interleave.
    const auto doc = run(col8 + "\r\x1BJ\x01" + col8 + "\r\x1BJ\x17" + col8, Pins::nine);
    ASSERT_EQ(doc.pages.at(0).images.size(), 3u);
    EXPECT_NEAR(doc.pages[0].images[2].dot_h, 1, 1e-9);
}

// Where the head prints no adjacent dots (ESC * 2, 3, 40, 72), a dot is two columns wide: two
// dots one column apart meet, two columns apart they do not. Other densities print each column.
TEST(VPrintEscp, DotsOfDensitiesWithoutAdjacentDotsMeet) {
    struct Case {
        int m;
        int bytes;  // a column
        const char* cols;  // the top pin of each column, '#' set
        const char* ink;   // the columns inked
    };
    const Case cases[] = {
        {3, 1, "#.#..#.#", "###..###"},   {2, 1, "#.#.#", "#####"},     {40, 3, "#.#.##.#", "########"},
        {72, 6, "#.#", "###"},            {1, 1, "#.#", "#.#"},         {39, 3, "#.#", "#.#"},
        {73, 6, "#.#", "#.#"},            {3, 1, ".#.", ".#."},
    };
    for (const auto& c : cases) {
        const size_t n = std::strlen(c.cols);
        std::string bytes = "\x1B*"s + static_cast<char>(c.m) + static_cast<char>(n) + '\0';
        for (size_t i = 0; i < n; ++i) {
            bytes += c.cols[i] == '#' ? '\x80' : '\0';
            bytes.append(static_cast<size_t>(c.bytes - 1), '\0');
        }
        const auto doc = run(bytes);
        ASSERT_EQ(doc.pages.at(0).images.size(), 1u) << c.m << " " << c.cols;
        const auto& img = doc.pages[0].images[0];
        std::string ink;
        for (int col = 0; col < img.cols; ++col) ink += img.dot(0, col) ? '#' : '.';
        EXPECT_EQ(ink, c.ink) << c.m << " " << c.cols;
    }
}

// Codes with parameters take their bytes, whatever their values: never printed as text. What
// they do is drawn, or has nothing to draw, or the code is counted as unknown.
TEST(VPrintEscp, ParametersNeverPrintAsText) {
    struct Case {
        std::string code;
        const char* text;  // between "A" and "B"
        long unknown;
    };
    const Case cases[] = {
        {"\x1B?K\x27", "", 0},                                  // ESC K in another density
        {"\x1B%\x01", "", 1},                                   // user-defined characters
        {"\x1B&\x00xy"s + std::string(24, 'z'), "", 1},          // two characters defined on 9 pins
        {"\x1B:\x00\x01\x00"s, "", 0},                          // ROM to RAM
        {"\x1B" "bx\x0A\x14\x00"s, "", 0},                      // vertical tabs of a channel
        {"\x1B" "B\x0A\x14\x00"s, "", 0},
        {"\x1B/x", "", 0},
        {"\x1BXxyz", "", 0},                                    // a scalable font
        {"\x1BX\x01\x00\x00"s, "", 1},                         // proportional
        {"\x1B" "cxy", "", 0},                                  // horizontal motion index
        {"\x1B" "exy", "", 0},                                  // tab increments
        {"\x1Bt\x00"s, "", 1},                                  // italic table
        {"\x1Bt\x01", "", 0},
        {"\x1Bp\x01", "", 1},                                   // proportional
        {"\x1Bp0", "", 0},
        {"\x1Bq\x01", "", 1},                                   // outline
        {"\x1Br\x02", "", 1},                                   // colour
        {"\x1B" "a\x01", "", 1},                                // justified
        {"\x1Bkx\x1Bxx\x1BUx\x1Bsx\x1Bix\x1B\x19x\x1Bmx\x1BIx", "", 0},
        {"\x1B(^\x02\x00xy"s, "xy", 0},                         // the data printed as characters
        {"\x1B(Z\x02\x00xy"s, "", 1},
        {"\x1B.\x00\x14\x14\x01\x08\x00\xAA"s, "", 0},         // raster graphics
        {"\x1B\x20\x0C", "", 0},                                // space between characters
        {"\x1BN\x06\x1BO\x1Bj\x00"s, "", 0},
        {"\x1B+\x01\x1B&\x00xx\x00\x02\x00zzzzzz"s, "", 1},      // a character defined on 24 pins
    };
    for (const auto& c : cases) {
        const auto doc = run("A" + c.code + "B");
        EXPECT_EQ(text_of(doc.pages.at(0)), "A"s + c.text + "B") << c.code.substr(1);
        EXPECT_EQ(doc.unknown, c.unknown) << c.code.substr(1);
        EXPECT_FALSE(doc.truncated) << c.code.substr(1);
    }
}

// What some of those codes do: ESC ? gives ESC K another density, ESC SP widens the cells,
// ESC > and ESC = set the top bit of each character and ESC # stops it, ESC f skips columns.
TEST(VPrintEscp, CodesThatChangeThePrint) {
    auto doc = run("\x1B?K\x01\x1BK\x01\x00\xFF"s);
    ASSERT_EQ(doc.pages.at(0).images.size(), 1u);
    EXPECT_NEAR(doc.pages[0].images[0].dot_w, 72.0 / 120, 1e-9);

    doc = run("ab\x1B\x20\x0C" "cd"s);
    EXPECT_NEAR(run_with(doc.pages.at(0), "cd").advance, 7.2 + 0.1 * 72, 1e-9);

    // ESC c: an advance of 1/360 inch until the pitch changes; ESC X: 360/m an inch, half points.
    doc = run("\x1B" "c\x48\x00" "ab\x1BP" "cd\x1BX\x18\x30\x00" "ef"s);
    EXPECT_NEAR(run_with(doc.pages.at(0), "ab").advance, 72.0 * 72 / 360, 1e-9);
    EXPECT_NEAR(run_with(doc.pages.at(0), "cd").advance, 7.2, 1e-9);
    EXPECT_NEAR(run_with(doc.pages.at(0), "ef").advance, 72.0 * 24 / 360, 1e-9);
    EXPECT_NEAR(run_with(doc.pages.at(0), "ef").size, 24, 1e-9);

    doc = run("a\x1B>a\x1B=\xE1\x1B#a"s);
    EXPECT_EQ(text_of(doc.pages.at(0)), "aßaa");

    doc = run("a\x1B" "f\x00\x03" "b\x1B" "e\x00\x04\r\tc"s);
    EXPECT_NEAR(run_with(doc.pages.at(0), "b").x, 4 * 7.2, 1e-9);
    EXPECT_NEAR(run_with(doc.pages.at(0), "c").x, 4 * 7.2, 1e-9);  // tab stops every 4 columns
}

// VT: to the next vertical tab of the channel chosen, set in lines of the spacing when set; a
// line feed without tabs; the next page past the last tab.
TEST(VPrintEscp, VerticalTabs) {
    struct Case {
        std::string tabs;
        double lines;  // below the top, of 1/6 inch, where "b" lands after "a" and VT
        size_t page;
    };
    const Case cases[] = {
        {"", 1, 0},
        {"\x1B" "B\x03\x05\x00"s, 3, 0},
        {"\x1B" "B\x03\x05\x00\x0B"s, 5, 0},
        {"\x1B" "B\x03\x05\x00\x0B\x0B"s, 0, 1},
        {"\x1B" "b\x02\x04\x00\x1B/\x02"s, 4, 0},
        {"\x1B" "b\x02\x04\x00"s, 1, 0},                   // channel 0 still has none
        {"\x1B\x33\x12\x1B" "B\x04\x00\x1B\x32"s, 2, 0},  // 4 lines of 18/216 inch
        {"\x1B" "e\x01\x02"s, 2, 0},
    };
    for (const auto& c : cases) {
        const auto doc = run(c.tabs + "a\x0B" "b");
        ASSERT_EQ(doc.pages.size(), c.page + 1) << c.tabs.substr(1);
        const auto& b = run_with(doc.pages[c.page], "b");
        EXPECT_NEAR(b.baseline - 9, c.lines * 12, 0.01) << c.tabs.substr(1);
        EXPECT_NEAR(b.x, 0, 1e-9);
    }
}

// ESC . raster rows, as they come and packed in runs.
TEST(VPrintEscp, RasterGraphics) {
    const std::string rows[] = {
        "\x1B.\x00\x0A\x05\x02\x10\x00\xAA\xAA\x0F\x0F"s,
        "\x1B.\x01\x0A\x05\x02\x10\x00\xFF\xAA\x01\x0F\x0F"s,
    };
    for (const auto& r : rows) {
        const auto doc = run(r + "X");
        ASSERT_EQ(doc.pages.at(0).images.size(), 1u);
        const auto& img = doc.pages[0].images[0];
        ASSERT_EQ(img.cols, 16);
        ASSERT_EQ(img.rows, 2);
        EXPECT_NEAR(img.dot_w, 72.0 * 5 / 3600, 1e-9);
        EXPECT_NEAR(img.dot_h, 72.0 * 10 / 3600, 1e-9);
        for (int c = 0; c < 16; ++c) {
            EXPECT_EQ(img.dot(0, c), c % 2 == 0) << c;
            EXPECT_EQ(img.dot(1, c), c % 8 >= 4) << c;
        }
        EXPECT_EQ(text_of(doc.pages[0]), "X");
        EXPECT_NEAR(doc.pages[0].texts[0].x, 16 * img.dot_w, 1e-9);
    }
}

}  // namespace

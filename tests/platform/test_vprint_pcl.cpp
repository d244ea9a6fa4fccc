// The virtual printer's PCL: which codes carry data, where the logical page and the raster sit
// on the paper, page length, orientation, symbol sets, rectangles, pitch and line ends.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/vprint/vprint.h"
#include "support/harness.h"

namespace {

using vprint::Lang;

const std::string ESC = "\x1B";

vprint::Document run(const std::string& s) {
    return vprint::interpret({reinterpret_cast<const uint8_t*>(s.data()), s.size()}, Lang::pcl);
}

// The logical page's left edge on A4 and Letter in portrait: 71 and 75 dots at 300 dpi.
constexpr double a4_left = 71.0 / 300 * 72, letter_left = 75.0 / 300 * 72;
constexpr double first_baseline = (0.5 + 0.75 / 6) * 72;  // the top margin and 3/4 of a line

// Only the commands that carry data take the bytes after them; every other "W" is a value, so
// the text and raster rows after it stay.
TEST(VPrintPcl, OnlyDataCommandsTakeBytes) {
    struct Case {
        std::string code;
        const char* text;
    };
    const Case cases[] = {
        {ESC + "&k1W", "AB"},             // a plain value
        {ESC + "&k1W" + ESC + "&l1X", "AB"},
        {ESC + "*c2WPQ", "AB"},           // a pattern of two bytes
        {ESC + "(s3WPQR", "AB"},          // a character download
        {ESC + ")s2WPQ", "AB"},           // a font header
        {ESC + "(f2WPQ", "AB"},           // a symbol set definition
        {ESC + "*v2WPQ", "AB"},           // configure image data
        {ESC + "&p2XAB", "ABAB"},         // transparent print: the bytes are text
    };
    for (const auto& c : cases) {
        const auto doc = run(ESC + "E" + c.code + "AB");
        ASSERT_EQ(doc.pages.size(), 1u) << c.code.substr(1);
        std::string all;
        for (const auto& t : doc.pages[0].texts) all += t.utf8;
        EXPECT_EQ(all, c.text) << c.code.substr(1);
        EXPECT_EQ(doc.unknown, 0) << c.code.substr(1);
        EXPECT_FALSE(doc.truncated) << c.code.substr(1);
    }
    // A DeskJet's set-up before its raster rows, as Ghostscript writes it.
    const auto doc = run(ESC + "E" + ESC + "&k1W" + ESC + "*b2M" + ESC + "*t300R" + ESC + "*r1A" + ESC + "*b2W" +
                         std::string("\x00\xF0", 2) + ESC + "*rB");
    ASSERT_EQ(doc.pages[0].images.size(), 1u);
    EXPECT_EQ(doc.pages[0].images[0].cols, 8);
    EXPECT_TRUE(doc.pages[0].images[0].dot(0, 3));
    EXPECT_FALSE(doc.pages[0].images[0].dot(0, 4));
    EXPECT_EQ(doc.unknown, 0);
}

// Where the raster starts on the paper: mode 0 at X = 0 of the logical page (its left edge on
// the paper in use), mode 1 at the cursor; the registration offsets move the logical page by
// decipoints from its default place, every time from there.
TEST(VPrintPcl, RasterAndTextOnTheLogicalPage) {
    struct Case {
        std::string setup;
        const char* start;
        double x, y;  // the image's corner in points
    };
    const double y0 = first_baseline;
    const Case cases[] = {
        {"", "*r0A", a4_left, y0},
        {ESC + "&a20C", "*r0A", a4_left, y0},
        {ESC + "*p300X", "*r1A", a4_left + 72, y0},
        {ESC + "&l2A", "*r0A", letter_left, y0},
        {ESC + "&l2A" + ESC + "&l-180U", "*r0A", 0, y0},
        {ESC + "&l2A" + ESC + "&l720u360Z", "*r0A", letter_left + 72, y0 + 36},
        {ESC + "&l-180U" + ESC + "&l-180U", "*r0A", a4_left - 18, y0},  // not added up
        {ESC + "&l2A" + ESC + "&l0l0E" + ESC + "&l-180u36Z" + ESC + "*p0x600Y", "*r1A", 0, 3.6 + 144},
    };
    for (const auto& c : cases) {
        const auto doc = run(ESC + "E" + c.setup + ESC + "*t300R" + ESC + c.start + ESC + "*b1W\x80" + ESC + "*rB");
        ASSERT_EQ(doc.pages.size(), 1u);
        ASSERT_EQ(doc.pages[0].images.size(), 1u) << c.setup.substr(1) << c.start;
        EXPECT_NEAR(doc.pages[0].images[0].x, c.x, 0.01) << c.setup.substr(1) << c.start;
        EXPECT_NEAR(doc.pages[0].images[0].y, c.y, 0.01) << c.setup.substr(1) << c.start;
    }
    // Text follows the logical page too.
    const auto doc = run(ESC + "E" + ESC + "&l-180u72ZA");
    ASSERT_EQ(doc.pages[0].texts.size(), 1u);
    EXPECT_NEAR(doc.pages[0].texts[0].x, a4_left - 18, 0.01);
    EXPECT_NEAR(doc.pages[0].texts[0].baseline, first_baseline + 7.2, 0.01);
    // A reset takes the registration back.
    const auto again = run(ESC + "E" + ESC + "&l-180UA" + ESC + "EB");
    ASSERT_EQ(again.pages.size(), 2u);
    EXPECT_NEAR(again.pages[1].texts.at(0).x, a4_left, 0.01);
}

std::string lines(int n) {
    std::string s;
    for (int i = 0; i < n; ++i) s += "Z\r\n";
    return s;
}

// A page length in lines keeps the paper; the text ends half an inch above that length, the
// margins go back to their defaults and the cursor to the first line.
TEST(VPrintPcl, PageLengthInLines) {
    struct Case {
        std::string setup;
        double width, height;  // inches of the paper
        size_t first_page;     // lines the first page takes
    };
    const Case cases[] = {
        {ESC + "&l66P", 8.27, 11.69, 60},
        {ESC + "&l2A" + ESC + "&l66P", 8.5, 11, 60},
        {ESC + "&l30P", 8.27, 11.69, 24},
        {ESC + "&l8D" + ESC + "&l88P", 8.27, 11.69, 80},  // 11 inches at 8 lines an inch
        {ESC + "&l0P", 8.27, 11.69, 64},                  // changes nothing
        {ESC + "&l200P", 8.27, 11.69, 64},                // longer than any paper: ignored
    };
    for (const auto& c : cases) {
        const auto doc = run(ESC + "E" + ESC + "&a3L" + ESC + "&l4E" + c.setup + lines(100));
        ASSERT_GE(doc.pages.size(), 2u) << c.setup.substr(1);
        EXPECT_NEAR(doc.pages[0].width, c.width * 72, 0.01) << c.setup.substr(1);
        EXPECT_NEAR(doc.pages[0].height, c.height * 72, 0.01) << c.setup.substr(1);
        EXPECT_EQ(doc.pages[0].texts.size(), c.first_page) << c.setup.substr(1);
    }
    // The margins set before the page length are gone: the text starts at the logical page's
    // left edge on the first line.
    const auto doc = run(ESC + "E" + ESC + "&a3L" + ESC + "&l4E" + ESC + "&l66PX");
    ASSERT_EQ(doc.pages[0].texts.size(), 1u);
    EXPECT_NEAR(doc.pages[0].texts[0].x, a4_left, 0.01);
    EXPECT_NEAR(doc.pages[0].texts[0].baseline, first_baseline, 0.01);
    // A page with text on it is printed first.
    EXPECT_EQ(run(ESC + "EA" + ESC + "&l66PB").pages.size(), 2u);
    // Without perforation skip the lines go on to the foot of the logical page.
    EXPECT_EQ(run(ESC + "E" + ESC + "&l0L" + lines(100)).pages.at(0).texts.size(), 67u);
    EXPECT_EQ(run(ESC + "E" + ESC + "&l0L" + ESC + "&l1L" + lines(100)).pages.at(0).texts.size(), 64u);
}

// Symbol sets: Roman-8 by default and after a reset, Latin-1, PC-8 and Windows Latin-1 give
// the characters of their tables; an unknown set keeps the one before and is counted.
TEST(VPrintPcl, SymbolSets) {
    struct Case {
        std::string code;
        std::string bytes;
        const char* text;
        long unknown;
    };
    const Case cases[] = {
        {"", "\xD8\xDA\xDB\xCC\xCE\xCF\xDE\xBD\xAF", "ÄÖÜäöüß§₤", 0},
        {ESC + "(8U", "\xD8\xDA\xDB\xCC\xCE\xCF\xDE", "ÄÖÜäöüß", 0},
        {ESC + "(0N", "\xC4\xD6\xDC\xE4\xF6\xFC\xDF\xA7\xE9", "ÄÖÜäöüß§é", 0},
        {ESC + "(10U", "\x8E\x99\x9A\x84\x94\x81\xE1\xC9", "ÄÖÜäöüß╔", 0},
        {ESC + "(19U", "\x80\x84\x93\xE4", "€„“ä", 0},
        {ESC + "(0N\x80\x9F", "Ab", "Ab", 0},  // the control codes of an 8-bit set print nothing
        {ESC + "(0N" + ESC + "(99Z", "\xE4", "ä", 1},
        {ESC + "(10U" + ESC + ")0N", "\x84", "ä", 0},  // the secondary set leaves the primary
        {ESC + "(10U" + ESC + ")0N", "\x84\x0E\xE4\x0F\x84", "äää", 0},  // SO prints in it, SI ends that
        {ESC + ")10U\x0E" + ESC + "E", "\xCC", "ä", 0},  // a reset ends SO
        {ESC + "(10U" + ESC + "E", "\xCC", "ä", 0},
        {ESC + "(00000000010U", "\x84", "ä", 0},  // leading zeros
        {ESC + "(123456789012U", "X", "X", 1},
    };
    for (const auto& c : cases) {
        const auto doc = run(ESC + "E" + c.code + c.bytes);
        std::string all;
        for (const auto& t : doc.pages.back().texts) all += t.utf8;
        EXPECT_EQ(all, c.text) << c.code.substr(1);
        EXPECT_EQ(doc.unknown, c.unknown) << c.code.substr(1);
    }
}

// Landscape turns the page: the paper's long side across, the logical page 59 dots (metric
// papers) or 60 from the edge; a page with text on it is printed first.
TEST(VPrintPcl, Orientation) {
    struct Case {
        std::string code;
        double width, height, left;  // points
    };
    const Case cases[] = {
        {ESC + "&l1O", 11.69 * 72, 8.27 * 72, 59.0 / 300 * 72},
        {ESC + "&l2A" + ESC + "&l1O", 11 * 72, 8.5 * 72, 60.0 / 300 * 72},
        {ESC + "&l3O", 11.69 * 72, 8.27 * 72, 59.0 / 300 * 72},
        {ESC + "&l1O" + ESC + "&l0O", 8.27 * 72, 11.69 * 72, a4_left},
        {ESC + "&l1O" + ESC + "&l144Z", 11.69 * 72, 8.27 * 72, 59.0 / 300 * 72 - 14.4},  // down the sheet
    };
    for (const auto& c : cases) {
        const auto doc = run(ESC + "E" + c.code + "X");
        ASSERT_EQ(doc.pages.size(), 1u) << c.code.substr(1);
        EXPECT_NEAR(doc.pages[0].width, c.width, 0.01) << c.code.substr(1);
        EXPECT_NEAR(doc.pages[0].height, c.height, 0.01) << c.code.substr(1);
        EXPECT_NEAR(doc.pages[0].texts.at(0).x, c.left, 0.01) << c.code.substr(1);
    }
    // Across the sheet is down the landscape page.
    const auto across = run(ESC + "E" + ESC + "&l1O" + ESC + "&l72UX");
    EXPECT_NEAR(across.pages.at(0).texts.at(0).baseline, first_baseline + 7.2, 0.01);
    const auto doc = run(ESC + "EA" + ESC + "&l1OB");
    ASSERT_EQ(doc.pages.size(), 2u);
    EXPECT_NEAR(doc.pages[0].width, 8.27 * 72, 0.01);
    EXPECT_NEAR(doc.pages[1].width, 11.69 * 72, 0.01);
    // Line spacing and the column spacing go back to those of the font; margins too.
    const auto reset = run(ESC + "E" + ESC + "(s12H" + ESC + "&k6H" + ESC + "&l8D" + ESC + "&a5L" + ESC + "&l1OAB\nC");
    const auto& t = reset.pages.at(0).texts;
    ASSERT_EQ(t.size(), 2u);
    EXPECT_NEAR(t[0].x, 59.0 / 300 * 72, 0.01);
    EXPECT_NEAR(t[0].advance, 6, 0.01);
    EXPECT_NEAR(t[1].baseline - t[0].baseline, 12, 0.01);
}

// Rectangles at the cursor, their size in PCL units or decipoints: black, shaded by percent and
// cross-hatched; the cursor stays where it was.
TEST(VPrintPcl, Rectangles) {
    const std::string at = ESC + "*p300x600Y";  // one inch right, two below the top margin
    const double x0 = a4_left + 72, y0 = (0.5 + 2) * 72;
    for (const std::string& size : {ESC + "*c600a150B", ESC + "*c1440h360V", ESC + "*c600a360V"}) {
        const auto doc = run(ESC + "E" + at + size + ESC + "*c0PA");
        ASSERT_EQ(doc.pages[0].images.size(), 1u) << size.substr(1);
        const auto& img = doc.pages[0].images[0];
        EXPECT_NEAR(img.x, x0, 0.01);
        EXPECT_NEAR(img.y, y0, 0.01);
        EXPECT_NEAR(img.cols * img.dot_w, 144, 0.01) << size.substr(1);
        EXPECT_NEAR(img.rows * img.dot_h, 36, 0.01) << size.substr(1);
        for (int r = 0; r < img.rows; ++r)
            for (int c = 0; c < img.cols; ++c) ASSERT_TRUE(img.dot(r, c));
        EXPECT_NEAR(doc.pages[0].texts.at(0).x, x0, 0.01);  // the cursor did not move
    }
    // The share of dots a fill inks.
    struct Fill {
        std::string code;
        double low, high;
    };
    const Fill fills[] = {
        {"*c25g2P", 0.2, 0.3}, {"*c50g2P", 0.45, 0.55}, {"*c100g2P", 1, 1}, {"*c1g3P", 0.1, 0.15},
        {"*c5g3P", 0.2, 0.25}, {"*c5P", 1, 1},
    };
    for (const auto& f : fills) {
        const auto doc = run(ESC + "E" + at + ESC + "*c300a300B" + ESC + f.code);
        ASSERT_EQ(doc.pages[0].images.size(), 1u) << f.code;
        const auto& img = doc.pages[0].images[0];
        EXPECT_NEAR(img.cols * img.dot_w, 72, 0.01) << f.code;
        long ink = 0;
        for (int r = 0; r < img.rows; ++r)
            for (int c = 0; c < img.cols; ++c) ink += img.dot(r, c);
        const double share = static_cast<double>(ink) / (img.cols * img.rows);
        EXPECT_GE(share, f.low) << f.code;
        EXPECT_LE(share, f.high) << f.code;
    }
    // A white fill has nothing to draw; a rectangle beyond the page is cut at its edge.
    EXPECT_TRUE(run(ESC + "E" + at + ESC + "*c300a300b1P").pages[0].images.empty());
    const auto cut = run(ESC + "E" + ESC + "*p2000X" + ESC + "*c1000a10b0P");
    ASSERT_EQ(cut.pages[0].images.size(), 1u);
    const auto& img = cut.pages[0].images[0];
    EXPECT_NEAR(img.x + img.cols * img.dot_w, 8.27 * 72 - a4_left, 0.01);
    // Shaded fills without end on one page: their dots are bounded, what is left out counted.
    std::string many = ESC + "E" + ESC + "*c32767a32767b50G";
    for (int i = 0; i < 100; ++i) many += ESC + "*c2P";
    const auto bounded = run(many);
    size_t bytes = 0;
    for (const auto& i : bounded.pages[0].images) bytes += i.bits.size();
    EXPECT_LE(bytes, 40u << 20);
    EXPECT_GT(bounded.clipped, 0);
}

// Pitch modes and the line ends: which of CR, LF and FF also return or feed.
TEST(VPrintPcl, PitchModeAndLineEnds) {
    struct Pitch {
        std::string code;
        double advance;
    };
    for (const auto& p : {Pitch{"&k2S", 72 / 16.67}, Pitch{"&k4S", 6}, Pitch{"&k2s0S", 7.2}, Pitch{"&k6H", 3.6}}) {
        const auto doc = run(ESC + "E" + ESC + p.code + "AB");
        ASSERT_EQ(doc.pages[0].texts.size(), 1u) << p.code;
        EXPECT_NEAR(doc.pages[0].texts[0].advance, p.advance, 0.01) << p.code;
    }
    struct Ends {
        int mode;
        double c_x, c_line, d_x, d_line;  // columns and lines of C and D
    };
    const Ends ends[] = {{0, 0, 0, 1, 1}, {1, 0, 1, 1, 2}, {2, 0, 0, 0, 1}, {3, 0, 1, 0, 2}};
    for (const auto& e : ends) {
        const auto doc = run(ESC + "E" + ESC + "&k" + std::to_string(e.mode) + "GAB\rC\nD");
        const auto& t = doc.pages[0].texts;
        ASSERT_GE(t.size(), 2u) << e.mode;
        const auto& c = t[t.size() - 2];
        const auto& d = t.back();
        EXPECT_EQ(d.utf8, "D") << e.mode;
        EXPECT_NEAR(c.x, a4_left + e.c_x * 7.2, 0.01) << e.mode;
        EXPECT_NEAR(c.baseline, first_baseline + e.c_line * 12, 0.01) << e.mode;
        EXPECT_NEAR(d.x, a4_left + e.d_x * 7.2, 0.01) << e.mode;
        EXPECT_NEAR(d.baseline, first_baseline + e.d_line * 12, 0.01) << e.mode;
    }
    // A form feed keeps the column unless it also returns.
    for (int mode : {0, 2}) {
        const auto doc = run(ESC + "E" + ESC + "&k" + std::to_string(mode) + "GAB\fC");
        ASSERT_EQ(doc.pages.size(), 2u);
        EXPECT_NEAR(doc.pages[1].texts.at(0).x, a4_left + (mode == 0 ? 14.4 : 0), 0.01) << mode;
        EXPECT_NEAR(doc.pages[1].texts.at(0).baseline, first_baseline, 0.01) << mode;
    }
}

// The program's own hardcopy with the laser driver starts its raster at X = 0 of the logical
// page, where its text starts too.
TEST(VPrintPcl, TheLaserDriversHardcopyStartsAtTheLogicalPagesEdge) {
    ktest::TempDir d;
    std::filesystem::copy_file(std::filesystem::path(KORVANT_DATA_DIR) / "LASER.PRN", d / "LASER.PRN");
    ktest::write_file(d / "DRUCK.CNF", std::string("LASER\0\0\0\0", 9));
    const auto r = ktest::run_headless(d.path(), "<Esc><key 16>", {"--printer-out", (d / "lpt.out").string()});
    ASSERT_EQ(r.status, 0) << r.err;
    const auto bytes = ktest::read_bytes(d / "lpt.out");
    const auto doc = vprint::interpret(bytes, vprint::detect(bytes));
    ASSERT_EQ(doc.lang, Lang::pcl);
    ASSERT_FALSE(doc.pages.empty());
    ASSERT_FALSE(doc.pages[0].images.empty());
    for (const auto& img : doc.pages[0].images) EXPECT_NEAR(img.x, a4_left, 0.01);
    EXPECT_EQ(doc.unknown, 0);
}

}  // namespace

// The virtual printer: print modes, bit images and raster rows, codes it does not know, bad
// input, and the rendered PDF and PNG pages.
#include <gtest/gtest.h>

#include <png.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/vprint/vprint.h"
#include "support/harness.h"
#include "support/host.h"

namespace {

using vprint::Lang;

std::span<const uint8_t> as_bytes(const std::string& s) {
    return {reinterpret_cast<const uint8_t*>(s.data()), s.size()};
}
vprint::Document run(const std::string& s, Lang lang) { return vprint::interpret(as_bytes(s), lang); }

const std::string ESC = "\x1B";

// Each print mode of a fixture word against the plain word: the width it takes and its weight.
TEST(VPrint, PrintModesChangeWidthAndWeight) {
    struct Case {
        Lang lang;
        std::string on, off;
        double width;  // times the plain width
        bool bold, underline;
        double size;   // times the plain height
    };
    const Case cases[] = {
        {Lang::escp, "", "", 1, false, false, 1},
        {Lang::escp, ESC + "E", ESC + "F", 1, true, false, 1},
        {Lang::escp, ESC + "G", ESC + "H", 1, true, false, 1},
        {Lang::escp, ESC + "-\x01", ESC + "-" + std::string(1, '\0'), 1, false, true, 1},
        {Lang::escp, ESC + "W\x01", ESC + "W" + std::string(1, '\0'), 2, false, false, 1},
        {Lang::escp, "\x0F", "\x12", 10 / 17.14, false, false, 1},
        {Lang::escp, ESC + "M", ESC + "P", 10.0 / 12, false, false, 1},
        {Lang::escp, ESC + "S" + std::string(1, '\0'), ESC + "T", 1, false, false, 0.6},
        {Lang::escp, ESC + "S\x01", ESC + "T", 1, false, false, 0.6},
        {Lang::escp, ESC + "w\x01" + ESC + "W\x01", ESC + "w" + std::string(1, '\0') + ESC + "W" + std::string(1, '\0'), 2, false, false, 2},
        {Lang::pcl, "", "", 1, false, false, 1},
        {Lang::pcl, ESC + "(s3B", ESC + "(s0B", 1, true, false, 1},
        {Lang::pcl, ESC + "&d0D", ESC + "&d@", 1, false, true, 1},
        {Lang::pcl, ESC + "(s5H", ESC + "(s10H", 2, false, false, 1},
        {Lang::pcl, ESC + "(s16H", ESC + "(s10H", 10.0 / 16, false, false, 1},
        {Lang::pcl, ESC + "(s24V" + ESC + "(s5H", ESC + "(s12V" + ESC + "(s10H", 2, false, false, 2},
    };
    for (const auto& c : cases) {
        const std::string reset = c.lang == Lang::pcl ? ESC + "E" : ESC + "@";
        const auto doc = run(reset + "Wort " + c.on + "Wort" + c.off + " Wort\r\n", c.lang);
        ASSERT_EQ(doc.pages.size(), 1u);
        const auto& runs = doc.pages[0].texts;
        const bool plain = c.on.empty();
        ASSERT_EQ(runs.size(), plain ? 1u : 3u) << c.on;
        if (plain) {
            EXPECT_EQ(runs[0].utf8, "Wort Wort Wort");
            continue;
        }
        const auto& normal = runs[0];
        const auto& mode = runs[1];
        EXPECT_EQ(mode.utf8, "Wort");
        EXPECT_NEAR(mode.chars * mode.advance, 4 * normal.advance * c.width, 0.05) << c.on;
        EXPECT_EQ(mode.bold, c.bold) << c.on;
        EXPECT_EQ(mode.underline, c.underline) << c.on;
        EXPECT_NEAR(mode.size, normal.size * c.size, 0.01) << c.on;
        EXPECT_NEAR(runs[2].x, mode.x + mode.chars * mode.advance, 0.01) << c.on;  // the next word follows
        EXPECT_FALSE(runs[2].bold || runs[2].underline) << c.on;
    }
}

// Code page 437 comes out as Unicode: umlauts, box lines and shades.
TEST(VPrint, CodePage437Text) {
    const auto doc = run("\xC9\xCD\xBB \x84\x94\x81\x8E\x99\x9A\xE1 \xB0\xB1\xB2\xDB\r\n", Lang::escp);
    ASSERT_EQ(doc.pages[0].texts.size(), 1u);
    EXPECT_EQ(doc.pages[0].texts[0].utf8, "╔═╗ äöüÄÖÜß ░▒▓█");
}

// Line spacing, line feeds, margins, positions, tabs and form feeds of ESC/P.
TEST(VPrint, EscpPositions) {
    const std::string s = ESC + "@A\r\nB" + ESC + "0\nC" + ESC + "3\x24\nD" + ESC + "J\x48" + "E\r\n" + ESC + "l\x05" +
                          "F\r\n" + ESC + "$\x3C" + std::string(1, '\0') + "G\tH" + ESC + "D\x14" + std::string(1, '\0') +
                          "\tI\fJ";
    const auto doc = run(s, Lang::escp);
    ASSERT_EQ(doc.pages.size(), 2u);
    const auto& t = doc.pages[0].texts;
    ASSERT_EQ(t.size(), 9u);
    const double base = t[0].baseline;
    auto at = [&](size_t i, double x_in, double down_in) {
        EXPECT_NEAR(t[i].x, x_in * 72, 0.01) << t[i].utf8;
        EXPECT_NEAR(t[i].baseline - base, down_in * 72, 0.01) << t[i].utf8;
    };
    at(0, 0, 0);                      // A
    at(1, 0, 1.0 / 6);                // B: LF returns the carriage too
    at(2, 0, 1.0 / 6 + 1.0 / 8);      // C
    at(3, 0, 1.0 / 6 + 1.0 / 8 + 36.0 / 216);                          // D
    at(4, 0.1, 1.0 / 6 + 1.0 / 8 + 36.0 / 216 + 72.0 / 216);           // E after ESC J: no carriage return
    const double f = 1.0 / 6 + 1.0 / 8 + 2 * 36.0 / 216 + 72.0 / 216;
    at(5, 0.5, f);                    // F at the left margin of 5 columns
    const double g = f + 1.0 / 6;
    at(6, 1.5, g);                    // G: one inch from the margin
    at(7, 0.5 + 1.6, g);              // H at the next default tab stop, every 8 columns
    at(8, 0.5 + 2.0, g);              // I at the tab stop set at column 20
    ASSERT_EQ(doc.pages[1].texts.size(), 1u);
    EXPECT_EQ(doc.pages[1].texts[0].utf8, "J");
    EXPECT_EQ(doc.unknown, 0);
}

// The page length of ESC C in lines and in inches; a length of 0 changes nothing.
TEST(VPrint, PageLength) {
    struct Case {
        std::string code;
        double inches;
    };
    const Case cases[] = {{ESC + "C\x42", 11}, {ESC + "C\x48", 12}, {ESC + "C" + std::string(1, '\0') + "\x08", 8},
                          {ESC + "C" + std::string(1, '\0'), 11}, {ESC + "C" + std::string(2, '\0'), 11}};
    for (const auto& c : cases) {
        const auto doc = run(ESC + "@" + c.code + "x\f", Lang::escp);
        ASSERT_EQ(doc.pages.size(), 1u);
        EXPECT_NEAR(doc.pages[0].height, c.inches * 72, 0.01);
    }
    // Lines beyond the page's length go on on the next page.
    std::string many = ESC + "@" + ESC + "C\x0A";
    for (int i = 0; i < 25; ++i) many += "Zeile\r\n";
    EXPECT_EQ(run(many, Lang::escp).pages.size(), 3u);
    // PCL's page length in lines keeps the paper (A4 by default).
    const auto pcl = run(ESC + "E" + ESC + "&l0P" + ESC + "&l30Px\f", Lang::pcl);
    EXPECT_NEAR(pcl.pages[0].height, 11.69 * 72, 0.01);
}

// The dots of a bit image, at the density and pin pitch of its mode.
TEST(VPrint, EscpBitImages) {
    struct Case {
        std::string head;
        int bytes;       // a column
        double dot_w, dot_h;  // in points
    };
    const Case cases[] = {
        {ESC + "K", 1, 72.0 / 60, 1},       {ESC + "L", 1, 72.0 / 120, 1},      {ESC + "Z", 1, 72.0 / 240, 1},
        {ESC + "*\x01", 1, 72.0 / 120, 1},  {ESC + "*\x05", 1, 1, 1},
    };
    for (const auto& c : cases) {
        // Three columns: top dot only, alternating, all.
        const auto doc = run(ESC + "@" + c.head + std::string("\x03\x00\x80\xAA\xFF", 5) + "X", Lang::escp);
        ASSERT_EQ(doc.pages[0].images.size(), 1u);
        const auto& img = doc.pages[0].images[0];
        ASSERT_EQ(img.cols, 3);
        ASSERT_EQ(img.rows, 8);
        EXPECT_NEAR(img.dot_w, c.dot_w, 1e-9);
        EXPECT_NEAR(img.dot_h, c.dot_h, 1e-9);
        for (int r = 0; r < 8; ++r) {
            EXPECT_EQ(img.dot(r, 0), r == 0);
            EXPECT_EQ(img.dot(r, 1), r % 2 == 0);
            EXPECT_TRUE(img.dot(r, 2));
        }
        // The text goes on after the image.
        EXPECT_NEAR(doc.pages[0].texts.at(0).x, 3 * c.dot_w, 1e-6);
    }
    // 24 pins: three bytes a column at 1/180 inch; the 8-dot modes of a 24-pin printer then
    // have 1/60 inch between their pins.
    const auto doc = run(ESC + "*\x27" + std::string("\x02\x00\x80\x00\x01\x00\x00\x00", 8) + ESC + "*\x01" +
                             std::string("\x01\x00\x80", 3),
                         Lang::escp);
    ASSERT_EQ(doc.pages[0].images.size(), 2u);
    const auto& img = doc.pages[0].images[0];
    EXPECT_EQ(img.rows, 24);
    EXPECT_NEAR(img.dot_h, 72.0 / 180, 1e-9);
    EXPECT_TRUE(img.dot(0, 0));
    EXPECT_TRUE(img.dot(23, 0));
    EXPECT_FALSE(img.dot(23, 1));
    EXPECT_NEAR(doc.pages[0].images[1].dot_h, 72.0 / 60, 1e-9);
}

// One raster row in each compression method decodes to the same dots.
TEST(VPrint, PclRasterCompressions) {
    const std::string row = std::string("\xF0\x00\x00\x00\x0F", 5);
    const std::string rows[] = {
        ESC + "*b0M" + ESC + "*b5W" + row,
        ESC + "*b1M" + ESC + "*b6W" + std::string("\x00\xF0\x02\x00\x00\x0F", 6),
        ESC + "*b2M" + ESC + "*b6W" + std::string("\x00\xF0\xFE\x00\x00\x0F", 6),
        ESC + "*b3M" + ESC + "*b4W" + std::string("\x00\xF0\x03\x0F", 4),
    };
    for (size_t m = 0; m < 4; ++m) {
        const auto doc = run(ESC + "E" + ESC + "*t300R" + ESC + "*r0A" + rows[m] + ESC + "*rB", Lang::pcl);
        ASSERT_EQ(doc.pages[0].images.size(), 1u) << m;
        const auto& img = doc.pages[0].images[0];
        EXPECT_EQ(img.rows, 1);
        ASSERT_EQ(img.cols, 40) << m;
        for (int i = 0; i < 40; ++i) EXPECT_EQ(img.dot(0, i), i < 4 || i >= 36) << m << " " << i;
        EXPECT_NEAR(img.dot_w, 72.0 / 300, 1e-9);
    }
    // Method 3 repeats the row before for an empty transfer and changes only the bytes named.
    const auto delta = run(ESC + "*t300R" + ESC + "*r0A" + ESC + "*b0M" + ESC + "*b5W" + row + ESC + "*b3M" + ESC +
                               "*b0W" + ESC + "*b2W" + std::string("\x02\xFF", 2) + ESC + "*rB",
                           Lang::pcl);
    ASSERT_EQ(delta.pages[0].images.size(), 1u);
    const auto& d = delta.pages[0].images[0];
    ASSERT_EQ(d.rows, 3);
    EXPECT_TRUE(d.dot(1, 0));
    EXPECT_FALSE(d.dot(1, 20));
    EXPECT_TRUE(d.dot(2, 20));  // byte 2 set in the third row
    EXPECT_TRUE(d.dot(2, 39));
}

// Unknown, truncated and random input: nothing hangs, nothing is read past the end, and what
// was skipped is counted.
TEST(VPrint, BadInput) {
    // Unknown codes are skipped by their declared length; the text around them stays.
    auto doc = run(ESC + "@A" + ESC + "(z\x03" + std::string(1, '\0') + "xyzB" + ESC + "~C", Lang::escp);
    EXPECT_EQ(doc.pages[0].texts.at(0).utf8, "ABC");
    EXPECT_EQ(doc.unknown, 2);
    doc = run(ESC + "EA" + ESC + "&z5QB" + ESC + "(s2000WxyC", Lang::pcl);
    EXPECT_EQ(doc.unknown, 1);
    EXPECT_TRUE(doc.truncated);
    EXPECT_EQ(doc.pages[0].texts.at(0).utf8, "AB");

    // A bit image running past the input keeps the dots that came.
    doc = run(ESC + "*\x27" + std::string("\x10\x00\xFF\xFF\xFF\x80", 6), Lang::escp);
    EXPECT_TRUE(doc.truncated);
    ASSERT_EQ(doc.pages[0].images.size(), 1u);
    EXPECT_EQ(doc.pages[0].images[0].cols, 1);

    // A raster row longer than the page is cut at the page's edge.
    doc = run(ESC + "*t75R" + ESC + "*r0A" + ESC + "*b2000W" + std::string(2000, '\xFF') + ESC + "*rB", Lang::pcl);
    ASSERT_EQ(doc.pages[0].images.size(), 1u);
    EXPECT_LE(doc.pages[0].images[0].cols * doc.pages[0].images[0].dot_w, doc.pages[0].width + 0.01);
    EXPECT_GT(doc.clipped, 0);
    EXPECT_FALSE(vprint::warnings(doc).empty());

    // Values far beyond what a value field holds are taken at its limit, never as an integer
    // out of range: the page size, the style, the raster start and compression.
    for (const char* big : {"&l78914897893A", "(s78914897893S", "*r78914897893A", "*b-78914897893M", "*t78914897893R"}) {
        doc = run(ESC + "E" + ESC + big + "A", Lang::pcl);
        ASSERT_EQ(doc.pages.size(), 1u) << big;
        EXPECT_EQ(doc.pages[0].texts.at(0).utf8, "A") << big;
    }

    // Every code cut short at the end of the input.
    for (const std::string& cut : {ESC, ESC + "*", ESC + "*\x27", ESC + "K\x05", ESC + "C", ESC + "D\x05", ESC + "(",
                                   ESC + "*b", ESC + "*b12", ESC + "&l", ESC + "%-123"})
        for (Lang lang : {Lang::escp, Lang::pcl}) {
            doc = run("A" + cut, lang);
            ASSERT_EQ(doc.pages.size(), 1u);
        }

    // Random bytes in either language; the page count stays bounded.
    uint32_t seed = 12345;
    std::string noise(200000, '\0');
    for (char& c : noise) c = static_cast<char>((seed = seed * 1103515245 + 12345) >> 24);
    for (Lang lang : {Lang::escp, Lang::pcl}) {
        doc = run(noise, lang);
        EXPECT_GE(doc.pages.size(), 1u);
        EXPECT_LE(doc.pages.size(), vprint::max_pages);
    }
    EXPECT_LE(run(std::string(100000, '\f'), Lang::escp).pages.size(), vprint::max_pages);
}

TEST(VPrint, DetectsTheLanguage) {
    EXPECT_EQ(vprint::detect(as_bytes(ESC + "@" + ESC + "E Fett" + ESC + "F\r\n")), Lang::escp);
    EXPECT_EQ(vprint::detect(as_bytes(ESC + "E" + ESC + "(s10H" + ESC + "&l66PText\r\n")), Lang::pcl);
    EXPECT_EQ(vprint::detect(as_bytes(ESC + "*t150R" + ESC + "*r0A" + ESC + "*b2W\xFF\xFF")), Lang::pcl);
    EXPECT_EQ(vprint::detect(as_bytes(ESC + "*\x27\x02" + std::string(1, '\0') + "abcdef")), Lang::escp);
}

// Reads a PNG as grey values.
using ktest::read_png;

// The PNG of a bit image shows its dots at the printer's resolution; the PDF holds the text.
TEST(VPrint, RendersPngAndPdf) {
    ktest::TempDir dir;
    // 120 x 72 dots a inch: a checkerboard of 16 columns.
    std::string cols;
    for (int c = 0; c < 16; ++c) cols += static_cast<char>(c % 2 ? 0xAA : 0x55);
    const auto doc = run(ESC + "@" + ESC + "*\x01" + std::string("\x10\x00", 2) + cols + "\r\n" + ESC + "EM\x81ller\r\n",
                         Lang::escp);
    std::vector<std::string> files;
    std::string why;
    ASSERT_TRUE(vprint::render_png(doc, dir.str(), 360, files, why)) << why;
    ASSERT_EQ(files.size(), 1u);
    int w = 0, h = 0;
    const auto px = read_png(files[0], w, h);
    ASSERT_EQ(w, 8.5 * 360);
    ASSERT_EQ(h, 11 * 360);
    // A dot is 3 x 5 pixels at 360 dpi; sample the middle of each.
    for (int c = 0; c < 16; ++c)
        for (int r = 0; r < 8; ++r) {
            const bool dot = (r + c) % 2 == 1;
            EXPECT_EQ(px[static_cast<size_t>((r * 5 + 2) * w + c * 3 + 1)] < 128, dot) << c << "," << r;
        }
    const auto pdf = dir / "t.pdf";
    ASSERT_TRUE(vprint::render_pdf(doc, pdf.string(), why)) << why;
    EXPECT_EQ(ktest::read_text(pdf).rfind("%PDF-", 0), 0u);
    EXPECT_FALSE(vprint::render_pdf(doc, (dir / "no" / "t.pdf").string(), why));
    EXPECT_FALSE(why.empty());
}

using ktest::Ink;
using ktest::ink;

// Pages that Ghostscript's printer devices turn into ESC/P and PCL render to the picture that
// Ghostscript draws of the same page at the printer's resolution.
TEST(VPrint, GhostscriptPrinterDevicesRenderToTheSamePicture) {
    if (const std::string why = ktest::tool_missing("gs", "ghostscript"); !why.empty()) GTEST_SKIP() << why;
    ktest::TempDir dir;
    ktest::write_file(dir / "page.ps",
                      "%!PS\n<< /PageSize [612 792] >> setpagedevice\n"
                      "72 648 144 72 rectfill\n"
                      "300 600 moveto 500 700 lineto 10 setlinewidth stroke\n"
                      "100 300 50 0 360 arc fill\n"
                      "/Courier findfont 24 scalefont setfont 72 500 moveto (Anpfiff 15:30) show\n"
                      "showpage\n");
    struct Case {
        const char* device;
        int dpi;
        bool placed;  // the device puts the page where our printer does (no margin of its own)
    };
    const Case cases[] = {
        {"lq850", 180, true},   // 24 pins, ESC * 39
        {"eps9high", 216, false},  // 9 pins, three passes a band; the device assumes a left margin of its own
        {"ljet2p", 300, true},  // PCL, compression 2
        {"ljet3", 300, false},  // PCL, compression 2 and 3; the device shifts the page by its registration
        {"ljet4", 600, false},    // PCL at 600 dpi; its registration offsets move the page
        {"deskjet", 300, false},  // PCL with ESC &k#W, a plain value, before the raster
        {"djet500", 300, false},
    };
    for (const auto& c : cases) {
        const std::string dev = c.device;
        const auto prn = dir / (dev + ".prn");
        const auto ref = dir / (dev + ".png");
        auto gs = [&](const std::vector<std::string>& device, const std::filesystem::path& out) {
            std::vector<std::string> args{"-q", "-dNOPAUSE", "-dBATCH", "-dSAFER"};
            args.insert(args.end(), device.begin(), device.end());
            args.push_back("-sOutputFile=" + ktest::tool_arg(out));
            args.push_back(ktest::tool_arg(dir / "page.ps"));
            return ktest::tool_run("gs", args);
        };
        const auto printed = gs({"-sDEVICE=" + dev}, prn);
        ASSERT_EQ(printed.status, 0) << dev << ": " << printed.err;
        const auto drawn = gs({"-sDEVICE=pnggray", "-r" + std::to_string(c.dpi)}, ref);
        ASSERT_EQ(drawn.status, 0) << dev << ": " << drawn.err;
        const auto bytes = ktest::read_bytes(prn);
        const auto doc = vprint::interpret(bytes, vprint::detect(bytes));
        EXPECT_EQ(doc.lang, dev.find("jet") != std::string::npos ? Lang::pcl : Lang::escp) << dev;
        EXPECT_EQ(doc.unknown, 0) << dev;
        std::vector<std::string> files;
        std::string why;
        std::filesystem::create_directory(dir / dev);
        ASSERT_TRUE(vprint::render_png(doc, (dir / dev).string(), c.dpi, files, why)) << why;
        ASSERT_EQ(files.size(), 1u) << dev;
        int w1 = 0, h1 = 0, w2 = 0, h2 = 0;
        const auto ref_px = read_png(ref.string(), w1, h1);
        const auto our_px = read_png(files[0], w2, h2);
        const Ink a = ink(ref_px, w1, h1);
        const Ink b = ink(our_px, w2, h2);
        ASSERT_GT(a.count, 1000) << dev;
        if (c.placed) {
            EXPECT_NEAR(a.x0, b.x0, 1) << dev;
            EXPECT_NEAR(a.y0, b.y0, 1) << dev;
        }
        ASSERT_NEAR(a.w, b.w, 2) << dev;
        ASSERT_NEAR(a.h, b.h, 2) << dev;
        long differ = 0;
        for (int y = 0; y < std::min(a.h, b.h); ++y)
            for (int x = 0; x < std::min(a.w, b.w); ++x)
                differ += a.px[static_cast<size_t>(y * a.w + x)] != b.px[static_cast<size_t>(y * b.w + x)];
        // A needle's dot is as tall as its pin's pitch: interleaved passes overlap a little.
        EXPECT_LE(differ, a.count * 4 / 100) << dev << ": " << differ << " of " << a.count;
    }
}

}  // namespace

// The virtual printer's sheets and pages: a page's print placed on A4 or Letter, pages handed on
// one by one, korvant-druck's paper and picture folder, and glyphs measured as drawn.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "platform/host.h"
#include "platform/vprint/vprint.h"
#include "support/harness.h"
#include "support/host.h"

namespace {

namespace fs = std::filesystem;
using vprint::Lang;
using vprint::Paper;

std::span<const uint8_t> as_bytes(const std::string& s) {
    return {reinterpret_cast<const uint8_t*>(s.data()), s.size()};
}

const std::string ESC = "\x1B";
const std::string BLOCKS10(10, '\xDB');  // code page 437's full block: ink over its whole cell

constexpr double kDpi = 150;
double mm(int px) { return px * 25.4 / kDpi; }

// A page rendered on a sheet: the picture's size and its ink in millimetres.
struct Sheet {
    int w = 0, h = 0;  // pixels
    double left = 0, top = 0, right = 0, bottom = 0;
};
Sheet render(const vprint::Page& page, Paper paper, const ktest::TempDir& dir) {
    vprint::Document doc;
    doc.pages.push_back(page);
    doc.page_count = 1;
    std::vector<std::string> files;
    std::string why;
    const fs::path out = dir / std::to_string(static_cast<int>(paper));
    fs::create_directories(out);
    EXPECT_TRUE(vprint::render_png(doc, out.string(), kDpi, files, why, paper)) << why;
    Sheet s;
    if (files.size() != 1) return ADD_FAILURE(), s;
    const auto px = ktest::read_png(files[0], s.w, s.h);
    const ktest::Ink k = ktest::ink(px, s.w, s.h);
    EXPECT_GT(k.count, 0);
    s.left = mm(k.x0), s.top = mm(k.y0), s.right = mm(k.x0 + k.w), s.bottom = mm(k.y0 + k.h);
    return s;
}

// Each capture's print on A4 and Letter against the printer's own form: kept at its true size
// and moved inside the sheet's margins of 5 mm where it fits, scaled uniformly where it does not.
TEST(VPrintPaper, PrintIsPlacedInThePrintableAreaOfTheSheet) {
    // The print starts on the second line: the first line's glyphs reach above the form's top
    // edge, where the form would cut them.
    const std::string letter = ESC + "@\r\n" + BLOCKS10 + "\r\n\r\n" + BLOCKS10 + "\r\n";
    std::string form72 = ESC + "@" + ESC + "C\x48\r\n" + BLOCKS10;  // the 72-line continuous form to its last line
    for (int i = 1; i < 71; ++i) form72 += "\r\n";
    form72 += BLOCKS10 + "\f";
    const std::string wide = ESC + "@\r\n" + std::string(80, '\xDB') + "\r\n";  // 8 inches: wider than A4's room
    struct Case {
        const char* what;
        std::string capture;
        Lang lang;
        Paper paper;
        double scale;      // 0: as large as the sheet's room allows
        double left, top;  // mm; negative: where the form has it
    };
    const Case cases[] = {
        // The letter's text in the first column, 3.5 mm from the top: 5 mm in, at its true size.
        {"letter on A4", letter, Lang::escp, Paper::a4, 1, 5, 5},
        {"letter on Letter", letter, Lang::escp, Paper::letter, 1, 5, 5},
        // 12 inches of form are more than A4's 287 mm of room: scaled down, never cut.
        {"72-line form on A4", form72, Lang::escp, Paper::a4, 0, 5, 5},
        {"72-line form on Letter", form72, Lang::escp, Paper::letter, 0, 5, 5},
        {"80 columns on A4", wide, Lang::escp, Paper::a4, 0, 5, 5},
        {"80 columns on Letter", wide, Lang::escp, Paper::letter, 1, 5, 5},
        // A PCL page prints inside its margins already: nothing moves.
        {"PCL page on A4", ESC + "E" + BLOCKS10 + "\r\n", Lang::pcl, Paper::a4, 1, -1, -1},
    };
    for (const auto& c : cases) {
        ktest::TempDir dir;
        const auto doc = vprint::interpret(as_bytes(c.capture), c.lang);
        ASSERT_EQ(doc.pages.size(), 1u) << c.what;
        const Sheet form = render(doc.pages[0], Paper::form, dir);
        const Sheet on = render(doc.pages[0], c.paper, dir);
        const double sheet_w = c.paper == Paper::a4 ? 210 : 215.9, sheet_h = c.paper == Paper::a4 ? 297 : 279.4;
        EXPECT_NEAR(mm(on.w), sheet_w, 0.2) << c.what;
        EXPECT_NEAR(mm(on.h), sheet_h, 0.2) << c.what;
        const double fw = form.right - form.left, fh = form.bottom - form.top;
        const double scale = c.scale > 0 ? c.scale : std::min((sheet_w - 10) / fw, (sheet_h - 10) / fh);
        const double px = 25.4 / kDpi;
        EXPECT_NEAR(on.right - on.left, fw * scale, 2 * px) << c.what;
        EXPECT_NEAR(on.bottom - on.top, fh * scale, 2 * px) << c.what;
        EXPECT_GE(on.left, 5 - px) << c.what;
        EXPECT_GE(on.top, 5 - px) << c.what;
        EXPECT_LE(on.right, sheet_w - 5 + px) << c.what;
        EXPECT_LE(on.bottom, sheet_h - 5 + px) << c.what;
        // The glyphs' ink begins a little inside the cell the placement keeps 5 mm in.
        EXPECT_NEAR(on.left, c.left < 0 ? form.left : c.left, c.left < 0 ? px : 0.6) << c.what;
        EXPECT_NEAR(on.top, c.top < 0 ? form.top : c.top, c.top < 0 ? px : 0.6) << c.what;
    }
}

TEST(VPrintPaper, PaperNames) {
    EXPECT_EQ(vprint::paper_named("a4"), Paper::a4);
    EXPECT_EQ(vprint::paper_named("letter"), Paper::letter);
    EXPECT_EQ(vprint::paper_named("form"), Paper::form);
    for (const char* bad : {"", "A5", "legal", "a4 "}) EXPECT_FALSE(vprint::paper_named(bad)) << bad;
}

// Three pages of 600-dpi raster, 2000 rows each, of a pattern that changes from row to row: the
// rows straddle the blocks a stream is read in.
std::string raster_pages() {
    std::string s = ESC + "E" + ESC + "*t600R";
    for (int page = 0; page < 3; ++page) {
        s += ESC + "*r0A";
        for (int row = 0; row < 2000; ++row) {
            s += ESC + "*b" + std::to_string(75 + row % 7) + "W";
            for (int i = 0; i < 75 + row % 7; ++i) s += static_cast<char>((row * 31 + i * 7 + page) & 0xFF);
        }
        s += ESC + "*rB\f";
    }
    return s;
}

// With a sink every page leaves the interpreter as soon as the next one begins, from memory or
// from a stream: the same pages in the same order as when all are kept, and none held at the end.
TEST(VPrintPaper, PagesAreHandedOnOneByOne) {
    struct Case {
        std::string capture;
        Lang lang;
        size_t pages;  // 0: cut at the most pages kept
    };
    const Case cases[] = {
        {ESC + "@Eins\fZwei\fDrei\f", Lang::escp, 3},  // the trailing form feed ejects no empty page
        {ESC + "@\f\fDrei", Lang::escp, 3},
        {ESC + "E" + "Eins\f" + ESC + "*t75R" + ESC + "*r0A" + ESC + "*b1W\xFF" + ESC + "*rB\fDrei", Lang::pcl, 3},
        {raster_pages(), Lang::pcl, 3},
        {[] {
             std::string s;
             for (int i = 0; i < 6000; ++i) s += "x\f";
             return s;
         }(),
         Lang::escp, 0},
    };
    for (const auto& c : cases) {
        const auto kept = vprint::interpret(as_bytes(c.capture), c.lang);
        std::istringstream stream(c.capture);
        EXPECT_EQ(vprint::detect(stream), vprint::detect(as_bytes(c.capture)));
        for (int streamed = 0; streamed < 2; ++streamed) {
            std::vector<vprint::Page> handed;
            const auto sink = [&](const vprint::Page& p) { handed.push_back(p); };
            stream.clear();
            stream.seekg(0);
            const auto doc = streamed ? vprint::interpret(stream, c.lang, sink)
                                      : vprint::interpret(as_bytes(c.capture), c.lang, sink);
            const size_t pages = c.pages ? c.pages : kept.page_count;
            if (!c.pages) {
                EXPECT_GT(pages, vprint::max_pages - 2);
            }
            EXPECT_LE(pages, vprint::max_pages);
            EXPECT_TRUE(doc.pages.empty());
            EXPECT_EQ(doc.page_count, pages);
            EXPECT_EQ(kept.page_count, pages);
            ASSERT_EQ(kept.pages.size(), pages);
            ASSERT_EQ(handed.size(), pages);
            for (size_t i = 0; i < pages; ++i) {
                ASSERT_EQ(handed[i].texts.size(), kept.pages[i].texts.size()) << i;
                for (size_t t = 0; t < handed[i].texts.size(); ++t)
                    EXPECT_EQ(handed[i].texts[t].utf8, kept.pages[i].texts[t].utf8);
                ASSERT_EQ(handed[i].images.size(), kept.pages[i].images.size()) << i;
                for (size_t m = 0; m < handed[i].images.size(); ++m)
                    EXPECT_EQ(handed[i].images[m].bits, kept.pages[i].images[m].bits);
            }
            EXPECT_EQ(vprint::warnings(doc), vprint::warnings(kept));
        }
    }
}

// korvant-druck with these arguments, its standard output and error into files of dir.
int druck(const ktest::TempDir& dir, std::vector<std::string> args) {
    args.insert(args.begin(), KORVANT_DRUCK_EXE);
    return ktest::run_and_wait(args, dir / "out.txt", dir / "err.txt", 120);
}

// korvant-druck: A4 unless --paper names another sheet, an unknown sheet refused before any
// file is made, and a picture folder made with its parents.
TEST(VPrintPaper, DruckPaperAndPictureFolder) {
    ktest::TempDir dir;
    ktest::write_file(dir / "cap.prn", ESC + "@" + BLOCKS10 + "\r\n");
    const std::string cap = host::utf8(dir / "cap.prn");
    struct Case {
        const char* paper;  // nullptr: none given
        int status;
        int w, h;  // pixels at 72 dpi; 0: no picture
    };
    const Case cases[] = {
        {nullptr, 0, 595, 842}, {"a4", 0, 595, 842}, {"letter", 0, 612, 792},
        {"form", 0, 612, 792},  {"A5", 2, 0, 0},     {"", 2, 0, 0},
    };
    int n = 0;
    for (const auto& c : cases) {
        const fs::path out = dir / ("run" + std::to_string(++n)) / "a" / "b";
        std::vector<std::string> args = {cap, "--dpi", "72", "--png", host::utf8(out), "-o", host::utf8(dir / "x.pdf")};
        if (c.paper) args.insert(args.end(), {"--paper", c.paper});
        const std::string shown = c.paper ? c.paper : "(no --paper)";
        ASSERT_EQ(druck(dir, args), c.status) << shown;
        if (c.status != 0) {
            EXPECT_FALSE(fs::exists(out.parent_path().parent_path())) << shown;
            EXPECT_FALSE(fs::exists(dir / "x.pdf")) << shown;
            continue;
        }
        int w = 0, h = 0;
        EXPECT_FALSE(ktest::read_png((out / "page-001.png").string(), w, h).empty()) << shown;
        EXPECT_EQ(w, c.w) << shown;
        EXPECT_EQ(h, c.h) << shown;
        fs::remove(dir / "x.pdf");
    }
    EXPECT_EQ(druck(dir, {cap, "--paper", "A5"}), 2);
    EXPECT_NE(ktest::read_text(dir / "err.txt").find("a4, letter or form"), std::string::npos)
        << ktest::read_text(dir / "err.txt");
}

// Full blocks in each print mode, drawn: their ink spans exactly the cells the mode gives them
// (so that box lines join), and is as high as the mode makes the characters.
TEST(VPrintPaper, GlyphsFillTheirCellsAsDrawn) {
    struct Case {
        Lang lang;
        std::string on;
        double width;   // of a cell, times the plain one
        double height;  // of the ink, times the plain one
    };
    const Case cases[] = {
        {Lang::escp, "", 1, 1},
        {Lang::escp, ESC + "E", 1, 1},
        {Lang::escp, ESC + "W\x01", 2, 1},
        {Lang::escp, "\x0F", 10 / 17.14, 1},
        {Lang::escp, ESC + "M", 10.0 / 12, 1},
        {Lang::escp, ESC + "S" + std::string(1, '\0'), 1, 0.6},
        {Lang::escp, ESC + "w\x01" + ESC + "W\x01", 2, 2},
        {Lang::pcl, "", 1, 1},
        {Lang::pcl, ESC + "(s3B", 1, 1},
        {Lang::pcl, ESC + "(s5H", 2, 1},
        {Lang::pcl, ESC + "(s16H", 10.0 / 16, 1},
        {Lang::pcl, ESC + "(s24V" + ESC + "(s5H", 2, 2},
    };
    constexpr double dpi = 600;
    double plain_h[2] = {0, 0};
    for (const auto& c : cases) {
        // PCL in PC-8, as the laser driver selects it: the full block is 0xDB there as in code page 437.
        // Two lines down, so that double height, which grows up from the baseline, stays on the page.
        const std::string reset = c.lang == Lang::pcl ? ESC + "E" + ESC + "(10U" : ESC + "@";
        auto doc = vprint::interpret(as_bytes(reset + "\r\n\r\n" + c.on + "\xDB\xDB\xDB\xDB\r\n"), c.lang);
        ASSERT_EQ(doc.pages.size(), 1u);
        ASSERT_EQ(doc.pages[0].texts.size(), 1u);
        const vprint::TextRun run = doc.pages[0].texts[0];
        vprint::Page& page = doc.pages[0];
        page.height = run.baseline + run.size;  // only the line, to keep the picture small
        page.width = run.x + run.chars * run.advance + 36;
        ktest::TempDir dir;
        std::vector<std::string> files;
        std::string why;
        ASSERT_TRUE(vprint::render_png(doc, dir.str(), dpi, files, why)) << why;
        int w = 0, h = 0;
        const auto px = ktest::read_png(files.at(0), w, h);
        const ktest::Ink k = ktest::ink(px, w, h);
        // The font's blocks overlap their neighbours by a hair, so that no seam shows.
        const double want = 4 * dpi / 10 * c.width;  // pica in both languages
        EXPECT_NEAR(k.w, want, 1 + want / 100) << c.on;
        const int mid = k.h / 2;
        long solid = 0;
        for (int x = 0; x < k.w; ++x) solid += k.px[static_cast<size_t>(mid * k.w + x)];
        EXPECT_EQ(solid, k.w) << c.on << ": a gap between the cells";
        double& plain = plain_h[c.lang == Lang::pcl];
        if (c.on.empty()) plain = k.h;
        EXPECT_NEAR(k.h, plain * c.height, 2) << c.on;
    }
}

// The text of a page is drawn in DejaVu Sans Mono's own four faces on every host, none of them
// put in place of another nor made up from one: a font in place of the printer's would change the
// widths and heights the tests above measure.
TEST(VPrintPaper, TextIsDrawnInTheFourFacesOfDejaVuSansMono) {
    const std::string capture = ESC + "@Normal " + ESC + "EFett " + ESC + "4Fett kursiv " + ESC + "FKursiv\r\n";
    const auto doc = vprint::interpret(as_bytes(capture), Lang::escp);
    ktest::TempDir dir;
    const fs::path pdf = dir / "x.pdf";
    std::string why;
    ASSERT_TRUE(vprint::render_pdf(doc, pdf.string(), why)) << why;
    // cairo names each embedded font in the clear, "/BaseFont /TAG+Name", TAG the subset's.
    const std::string bytes = ktest::read_text(pdf);
    std::set<std::string> fonts;
    const std::string key = "/BaseFont /";
    for (size_t at = bytes.find(key); at != std::string::npos; at = bytes.find(key, at + 1)) {
        const size_t from = at + key.size();
        const std::string name = bytes.substr(from, bytes.find_first_of(" /\r\n>", from) - from);
        fonts.insert(name.substr(name.find('+') + 1));  // npos + 1: a name without a tag, whole
    }
    EXPECT_EQ(fonts, (std::set<std::string>{"DejaVuSansMono", "DejaVuSansMono-Bold", "DejaVuSansMono-Oblique",
                                            "DejaVuSansMono-BoldOblique"}));
}

}  // namespace

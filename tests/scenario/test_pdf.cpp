// Printouts through the virtual printer: the lineup form as PDF text, the screen hardcopy of
// each default driver as dots at the printer's resolution, and a printout handed to a real
// printing service.
#include <gtest/gtest.h>

#include <png.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "platform/graphics.h"
#include "platform/printer.h"
#include "platform/vprint/vprint.h"
#include "print/auf_graf.h"
#include "support/harness.h"
#include "support/host.h"
#include "support/printing_service.h"

namespace {

namespace fs = std::filesystem;
using ktest::run_headless;
using ktest::TempDir;

// Checks printouts by turning the captured printer bytes back into a document and comparing its
// rendering with what was printed. The first two tests run the headless program with its printer
// output sent to a file, pass that through interpret_file, and render it as PDF or PNG. The last
// one calls the printer functions directly in the test process and waits for a print queue to
// deliver. Tests that depend on an outside tool or service skip with the reason when it is not
// available.
void make_season(const TempDir& d) { ktest::write_season(d.path(), {"Anna Alt", "Bert Berg", "Carl Cord"}); }

// The printer language is taken from the bytes themselves, so one helper serves the output of all
// three drivers.
vprint::Document interpret_file(const fs::path& p) {
    const auto bytes = ktest::read_bytes(p);
    return vprint::interpret(bytes, vprint::detect(bytes));
}

// The lineup form of a fixture lineup as PDF: its text, extracted by a reader we did not
// write, holds the form's lines in order with box lines and umlauts.
TEST(Pdf, LineupFormAsText) {
    if (const std::string why = ktest::tool_missing("pdftotext", "poppler-utils"); !why.empty()) GTEST_SKIP() << why;
    TempDir d;
    make_season(d);
    auto r = run_headless(d.path(),
                          " l<Enter><Enter>sg<Ins><PgDn><Ins><Alt-S>1. Spieltag<Tab>Sonntag<Tab>12.04.2026<Tab>FC "
                          "Heim<Tab>SV Gast<Esc><F4>jzd<F3>",
                          {"--printer-out", (d / "lpt.out").string()});
    ASSERT_EQ(r.status, 0) << r.err;
    const auto doc = interpret_file(d / "lpt.out");
    EXPECT_EQ(doc.unknown, 0);
    ASSERT_EQ(doc.pages.size(), 1u);
    std::string why;
    ASSERT_TRUE(vprint::render_pdf(doc, (d / "form.pdf").string(), why)) << why;
    // With -layout, pdftotext keeps text of one printed line on one line, which the column spacing
    // in the expected strings relies on; the final dash sends the text to standard output.
    const auto read = ktest::tool_run("pdftotext", {"-layout", ktest::tool_arg(d / "form.pdf"), "-"});
    ASSERT_EQ(read.status, 0) << read.err;
    const std::string& text = read.out;
    const char* in_order[] = {"╔══════", "MANNSCHAFTSAUFSTELLUNG", "SPIELBEZ.: 1. Spieltag", "GASTGEBER: FC Heim",
                              "WOCHENTAG: Sonntag", "GAST:       SV Gast", "DATUM:     12.04.2026",
                              "░░   1   Anna Alt", "ERSATZ:", "░░   2   Bert Berg", "FÜR:", "░░   11",
                              "ERGEBNIS: :", "HALBZEIT: :", "╟──────", "BEMERKUNG:", "╚══════"};
    size_t at = 0;
    for (const char* line : in_order) {
        const size_t found = text.find(line, at);
        ASSERT_NE(found, std::string::npos) << "\"" << line << "\" after offset " << at << " in\n" << text;
        // The search goes on from the start of this hit, so the next string may stand on the same
        // line. Two equal neighbours in the list would both match one place.
        at = found;
    }
}

// Reads a PNG into one 0xRRGGBB value a pixel. On failure the result is empty and w and h keep the
// caller's values, so callers set them to 0 and check the size before indexing.
std::vector<uint32_t> read_rgb(const std::string& path, int& w, int& h) {
    png_image img{};
    img.version = PNG_IMAGE_VERSION;
    std::vector<uint32_t> px;
    if (!png_image_begin_read_from_file(&img, path.c_str())) return px;
    // The format has to be set between the two libpng calls: PNG_IMAGE_SIZE and the final read
    // both depend on it. RGB gives three bytes a pixel.
    img.format = PNG_FORMAT_RGB;
    std::vector<uint8_t> raw(PNG_IMAGE_SIZE(img));
    if (!png_image_finish_read(&img, nullptr, raw.data(), 0, nullptr)) return px;
    w = static_cast<int>(img.width);
    h = static_cast<int>(img.height);
    px.resize(raw.size() / 3);
    for (size_t i = 0; i < px.size(); ++i) px[i] = (raw[3 * i] << 16) | (raw[3 * i + 1] << 8) | raw[3 * i + 2];
    return px;
}

// The screen hardcopy through each default driver, rendered to PNG: every printer dot shows
// the pattern of its screen pixel's colour, 1.5 columns and one row a pixel.
TEST(Pdf, HardcopyOfEachDriverShowsTheScreensDots) {
    struct Case {
        const char* driver;
        double dpi;  // a whole number of pixels a dot across and down
    };
    for (const Case& c : {Case{"NADEL9", 360}, Case{"NADEL24", 360}, Case{"LASER", 300}}) {
        TempDir d;
        for (const char* n : {"NADEL9.PRN", "NADEL24.PRN", "LASER.PRN"})
            fs::copy_file(fs::path(KORVANT_DATA_DIR) / n, d / n);
        std::string cnf = c.driver;
        // DRUCK.CNF holds the driver name filled with zero bytes to nine, so "LASER" is followed
        // by four of them.
        cnf.resize(9, '\0');
        ktest::write_file(d / "DRUCK.CNF", cnf);
        auto r = run_headless(d.path(), "<Esc><key 16><shot " + (d / "screen.png").string() + ">",
                              {"--printer-out", (d / "lpt.out").string()});
        ASSERT_EQ(r.status, 0) << r.err;
        const auto doc = interpret_file(d / "lpt.out");
        EXPECT_EQ(doc.unknown, 0) << c.driver;
        EXPECT_EQ(doc.clipped, 0) << c.driver;
        ASSERT_GE(doc.pages.size(), 1u);
        ASSERT_FALSE(doc.pages[0].images.empty()) << c.driver;
        const auto& first = doc.pages[0].images[0];
        std::vector<std::string> files;
        std::string why;
        ASSERT_TRUE(vprint::render_png(doc, d.str(), c.dpi, files, why)) << why;
        int sw = 0, sh = 0, pw = 0, ph = 0;
        const auto screen = read_rgb((d / "screen.png").string(), sw, sh);
        const auto page = read_rgb(files.at(0), pw, ph);
        ASSERT_EQ(sw, 640);
        ASSERT_EQ(sh, 480);
        // Turns a screen pixel back into its palette index, the first match winning, because the
        // dot patterns are chosen by colour number. An RGB value outside the palette gives -1,
        // which stops the test below.
        auto colour = [&](int x, int y) {
            const uint32_t rgb = screen[static_cast<size_t>(y * sw + x)];
            for (size_t i = 0; i < gfx::palette.size(); ++i)
                if (gfx::palette[i] == rgb) return static_cast<int>(i);
            return -1;
        };
        // Positions in the document are in points, 72 to the inch. A dot 0.4 points wide is 0.4 *
        // 360 / 72 = 2 pixels at 360 dpi.
        const double px_w = first.dot_w * c.dpi / 72, px_h = first.dot_h * c.dpi / 72;
        // Every dot is located from the corner of the first image, so a gap or overlap between
        // later bands would show up as wrong dots.
        const double x0 = first.x * c.dpi / 72, y0 = first.y * c.dpi / 72;
        long wrong = 0, dots = 0;
        for (int row = 0; row < 432; ++row)
            for (int col = 0; col < 958; ++col) {
                // Three printer columns cover two screen pixels: columns 0, 1, 2, 3 read pixels 0,
                // 0, 1, 2, and the last column, 957, reads pixel 638.
                const int k = colour(col * 2 / 3, row);
                ASSERT_GE(k, 0);
                // The pattern repeats every 8 dots in both directions and is indexed by printer
                // column, not by screen pixel, so a pixel's dots depend on where they fall on the
                // paper.
                const bool dot = (muster[static_cast<size_t>(k)][static_cast<size_t>(row % 8)] & pat_mask[static_cast<size_t>(col % 8)]) != 0;
                // The half dot added aims at the middle of the dot, away from edges where rounding
                // could pick its neighbour.
                const int x = static_cast<int>(x0 + (col + 0.5) * px_w), y = static_cast<int>(y0 + (row + 0.5) * px_h);
                ASSERT_LT(y, ph);
                const bool black = (page[static_cast<size_t>(y * pw + x)] & 0xFF) < 128;
                wrong += black != dot;
                dots += dot;
            }
        // Without a minimum of black dots, a blank screen printed as a blank page would pass with
        // nothing wrong.
        EXPECT_GT(dots, 10000) << c.driver;
        EXPECT_EQ(wrong, 0) << c.driver;
    }
}

// A printout to a real queue arrives as a PDF; a queue that does not exist refuses it, and
// the bytes stay in the folder DRUCK.
TEST(Pdf, PrintoutThroughThePrintingService) {
    TempDir d;
    ktest::PrintingService cups(d);
    const std::string why_not = cups.start("KORVANT_TEST");
    if (!why_not.empty()) GTEST_SKIP() << "skipped: " << why_not;
    const char* home = std::getenv("HOME");
    const fs::path out = fs::path(home ? home : "/root") / "PDF";
    auto pdfs = [&] {
        std::vector<fs::path> v;
        std::error_code ec;
        // With the error code given, a folder that does not exist yet yields an empty list and not
        // an exception.
        for (const auto& e : fs::directory_iterator(out, ec))
            if (e.path().filename().string().rfind("KORVANT-job_", 0) == 0) v.push_back(e.path());
        return v;
    };
    // PDFs left by earlier runs are noted here, so that only a new one counts as this job's.
    const auto before = pdfs();

    const auto old_cwd = fs::current_path();
    // The folder DRUCK is relative to the working folder, so the refused job's bytes end up inside
    // the temporary folder.
    fs::current_path(d.path());
    std::string why;
    ASSERT_TRUE(printer::set_target("cups:KORVANT_TEST", why)) << why;
    EXPECT_EQ(printer::status(), 0x90);
    for (char c : std::string("\x1B@Aufstellung \x84\x94\x81\r\n\f")) printer::print_char(static_cast<uint8_t>(c));
    printer::end_job();
    // The result is taken before the second job ends, since last_job then reports that one.
    const auto sent = printer::last_job();
    // Choosing a queue that does not exist succeeds; the refusal only shows in the result of the
    // job.
    ASSERT_TRUE(printer::set_target("cups:GIBTSNICHT", why)) << why;
    for (char c : std::string("Brief\r\n\f")) printer::print_char(static_cast<uint8_t>(c));
    printer::end_job();
    const auto refused = printer::last_job();
    printer::set_target("pdf:DRUCK", why);
    fs::current_path(old_cwd);

    EXPECT_TRUE(sent.ok) << sent.where;
    EXPECT_EQ(sent.where, "cups:KORVANT_TEST");
    std::vector<fs::path> fresh;
    // Delivery happens in the background, so this looks up to 100 times, 100 ms apart, about ten
    // seconds in all.
    for (int i = 0; i < 100 && fresh.empty(); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        for (const auto& p : pdfs())
            if (std::find(before.begin(), before.end(), p) == before.end()) fresh.push_back(p);
    }
    ASSERT_EQ(fresh.size(), 1u) << "no PDF arrived in " << out;
    // The file grows while the service writes it: it is whole once it ends with %%EOF.
    std::string arrived;
    // Only the last 16 bytes are searched, which leaves room for a line end after the marker. For
    // a file of 1000 bytes the search starts at 984.
    for (int i = 0; i < 100 && arrived.find("%%EOF", arrived.size() > 16 ? arrived.size() - 16 : 0) == std::string::npos; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        arrived = ktest::read_text(fresh[0]);
    }
    EXPECT_EQ(arrived.rfind("%PDF-", 0), 0u);
    EXPECT_NE(arrived.find("%%EOF"), std::string::npos);
    fs::remove(fresh[0]);

    EXPECT_FALSE(refused.ok);
    ASSERT_FALSE(refused.where.empty());
    // The refused job is kept as the raw printer bytes, unchanged down to the form feed.
    EXPECT_EQ(ktest::read_text(d / refused.raw), "Brief\r\n\f");
}

}  // namespace

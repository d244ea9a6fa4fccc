// The virtual printer: ESC/P (9 and 24 pins) and PCL interpreted into pages, rendered with cairo
// to PDF (text as real text) or PNG.
#pragma once

#include <cstdint>
#include <functional>
#include <istream>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

struct _cairo;  // cairo_t

namespace vprint {

enum class Lang { escp, pcl };

// The pins of a dot-matrix printer, which set the units of its line spacing and its 8-dot
// graphics: as the sender knows them (the driver's printer type), or unknown, told by the codes
// read so far.
enum class Pins { unknown, nine, twentyfour };

// A run of characters of one style on one baseline; positions in points from the page's
// top left corner.
struct TextRun {
    double x = 0, baseline = 0;
    double advance = 7.2;  // points from one character to the next
    double size = 12;      // font size in points (the height of a character)
    double xscale = 1;     // horizontal stretch of the glyphs, so that they fill their advance
    bool bold = false, italic = false, underline = false;
    std::string utf8;
    int chars = 0;
};

// Dots at their own resolution: rows of cols dots, eight to a byte with the first dot in the
// high bit, each row starting on a byte of its own.
struct Image {
    double x = 0, y = 0;     // top left corner in points
    double dot_w = 1, dot_h = 1;  // size of one dot in points
    int cols = 0, rows = 0;
    std::vector<uint8_t> bits;  // rows * stride()
    size_t stride() const { return (static_cast<size_t>(cols) + 7) / 8; }
    void resize(int c, int r) {
        cols = c, rows = r;
        bits.assign(stride() * static_cast<size_t>(r), 0);
    }
    bool dot(int r, int c) const { return (bits[static_cast<size_t>(r) * stride() + static_cast<size_t>(c) / 8] >> (7 - c % 8)) & 1; }
    void set(int r, int c) { bits[static_cast<size_t>(r) * stride() + static_cast<size_t>(c) / 8] |= static_cast<uint8_t>(0x80 >> (c % 8)); }
};

struct Page {
    double width = 595.28, height = 841.89;  // points
    std::vector<TextRun> texts;
    std::vector<Image> images;
};

// Receives each page as soon as the next one begins or the input ends.
using PageSink = std::function<void(const Page&)>;

struct Document {
    Lang lang = Lang::escp;
    // Every page, or with a sink only the page being built: the sink has had the others.
    std::vector<Page> pages;
    size_t page_count = 0;  // pages made, those handed to the sink included
    PageSink sink;
    long unknown = 0;    // codes not understood, skipped by their length
    long clipped = 0;    // dots or characters beyond the page's edge, dropped
    bool truncated = false;  // the input ended inside a code or its data
};

inline constexpr size_t max_pages = 5000;

// ESC/P or PCL, told by the bytes: PCL's reset, parameterised codes or raster transfer.
Lang detect(std::span<const uint8_t> bytes);
Lang detect(std::istream& in);  // read to its end
// pins: the driver's kind when the program prints; unknown lets the codes read so far decide.
Document interpret(std::span<const uint8_t> bytes, Lang lang, Pins pins = Pins::unknown);
// Page by page: each finished page goes to sink and is dropped, so that memory holds one page
// whatever the number of pages. The document returned has the counts, no pages.
Document interpret(std::span<const uint8_t> bytes, Lang lang, PageSink sink, Pins pins = Pins::unknown);
// The same from a stream read a block at a time, so that the input is never held whole either.
Document interpret(std::istream& in, Lang lang, PageSink sink, Pins pins = Pins::unknown);

// One line for the user about what was skipped; empty when nothing was.
std::string warnings(const Document& doc);

// Draws one page in black on a cairo context whose units are points from the page's top left
// corner (a PDF page, an image, a printer's page).
void draw_page(_cairo* cr, const Page& p);

// The sheet a page is printed on: the printer's own form, or A4 or US Letter with the page's
// print in the sheet's printable area (5 mm from every edge).
enum class Paper { form, a4, letter };
inline constexpr std::string_view paper_choices = "a4, letter or form";
std::optional<Paper> paper_named(std::string_view name);

// Where a page's print goes on its sheet, in points: at its true size where it fits the printable
// area, else scaled uniformly to fit; moved only as far as it must to lie inside.
struct Placement {
    double sheet_w = 0, sheet_h = 0;
    double scale = 1, dx = 0, dy = 0;  // sheet = page * scale + d
};
Placement place(const Page& page, Paper paper);

// A PDF file written page by page.
class PdfWriter {
public:
    PdfWriter(const std::string& path, Paper paper);
    PdfWriter(const PdfWriter&) = delete;
    PdfWriter& operator=(const PdfWriter&) = delete;
    ~PdfWriter();
    void add(const Page& page);
    // Ends the file (a blank page when none was added); false with a reason when it cannot be written.
    bool finish(std::string& why);

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

// One PNG a page named page-001.png … in dir, at dpi; after a failure the pages that follow are
// not written.
class PngWriter {
public:
    PngWriter(std::string dir, double dpi, Paper paper);
    void add(const Page& page);
    const std::vector<std::string>& files() const { return files_; }
    bool finish(std::string& why) const;

private:
    std::string dir_, why_;
    double dpi_;
    Paper paper_;
    std::vector<std::string> files_;
};

// Renders every page; false with a reason when the file cannot be written.
bool render_pdf(const Document& doc, const std::string& path, std::string& why, Paper paper = Paper::form);
// One PNG per page named page-001.png … in dir, at dpi; the names written go to files.
bool render_png(const Document& doc, const std::string& dir, double dpi, std::vector<std::string>& files,
                std::string& why, Paper paper = Paper::form);

}  // namespace vprint

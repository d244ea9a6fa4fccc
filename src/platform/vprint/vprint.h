// The virtual printer: ESC/P (9 and 24 pins) and PCL interpreted into pages, rendered with cairo
// to PDF (text as real text) or PNG.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

struct _cairo;  // cairo_t

namespace vprint {

enum class Lang { escp, pcl };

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

struct Document {
    Lang lang = Lang::escp;
    std::vector<Page> pages;
    long unknown = 0;    // codes not understood, skipped by their length
    long clipped = 0;    // dots or characters beyond the page's edge, dropped
    bool truncated = false;  // the input ended inside a code or its data
};

inline constexpr size_t max_pages = 5000;

// ESC/P or PCL, told by the bytes: PCL's reset, parameterised codes or raster transfer.
Lang detect(std::span<const uint8_t> bytes);
Document interpret(std::span<const uint8_t> bytes, Lang lang);

// One line for the user about what was skipped; empty when nothing was.
std::string warnings(const Document& doc);

// Draws one page in black on a cairo context whose units are points from the page's top left
// corner (a PDF page, an image, a printer's page).
void draw_page(_cairo* cr, const Page& p);

// Renders every page; false with a reason when the file cannot be written.
bool render_pdf(const Document& doc, const std::string& path, std::string& why);
// One PNG per page named page-001.png … in dir, at dpi; the names written go to files.
bool render_png(const Document& doc, const std::string& dir, double dpi, std::vector<std::string>& files,
                std::string& why);

}  // namespace vprint

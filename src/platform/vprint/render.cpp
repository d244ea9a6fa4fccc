// Drawing the virtual printer's pages with cairo: text as real text in the printer's font (font.h),
// dots as images at their own resolution.
#include "platform/vprint/vprint.h"

#include <cairo-pdf.h>
#include <cairo.h>

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdio>
#include <memory>

#include "platform/vprint/font.h"

namespace vprint {
namespace {

// Turns pages measured in points into cairo drawing, written either as one PDF or as a PNG for
// each page. For each page, both writers ask place for the sheet size, scale and shift, which rest
// on the bounds of the visible print, then draw the page through that transform. Errors are kept
// rather than thrown: after a failure, later add calls do nothing and finish gives the reason. A
// caller therefore adds its pages in order and calls finish last.
struct CairoFree {
    void operator()(cairo_t* c) const { cairo_destroy(c); }
    void operator()(cairo_surface_t* s) const { cairo_surface_destroy(s); }
};
using Ctx = std::unique_ptr<cairo_t, CairoFree>;
using Surface = std::unique_ptr<cairo_surface_t, CairoFree>;

void draw_text(cairo_t* cr, const TextRun& t) {
    select_font(cr, t.bold, t.italic);
    cairo_matrix_t m;
    cairo_matrix_init_scale(&m, t.size * t.xscale, t.size);
    // The matrix must be set before the scaled font is fetched, since that font is fixed to the
    // matrix current at the time. Only the horizontal term takes xscale, so stretching leaves the
    // height alone.
    cairo_set_font_matrix(cr, &m);
    cairo_scaled_font_t* sf = cairo_get_scaled_font(cr);
    cairo_glyph_t* glyphs = nullptr;
    int nglyphs = 0;
    cairo_text_cluster_t* clusters = nullptr;
    int nclusters = 0;
    cairo_text_cluster_flags_t flags{};
    if (cairo_scaled_font_text_to_glyphs(sf, t.x, t.baseline, t.utf8.data(), static_cast<int>(t.utf8.size()),
                                         &glyphs, &nglyphs, &clusters, &nclusters, &flags) ==
        CAIRO_STATUS_SUCCESS) {
        // Every character sits on its own cell of the printer's pitch.
        if (nglyphs == nclusters)
            for (int i = 0; i < nglyphs; ++i) {
                // With one glyph per cluster the glyph index is also the cell index, so the font's
                // own widths are overridden: at x 72 and advance 7.2, glyph 10 lands at 144. With
                // other counts cairo's positions stay.
                glyphs[i].x = t.x + i * t.advance;
                glyphs[i].y = t.baseline;
            }
        // Passing the UTF-8 and clusters with the glyphs lets a PDF surface keep the characters
        // behind the shapes, so the text can be searched and copied.
        cairo_show_text_glyphs(cr, t.utf8.data(), static_cast<int>(t.utf8.size()), glyphs, nglyphs, clusters,
                               nclusters, flags);
        cairo_glyph_free(glyphs);
        cairo_text_cluster_free(clusters);
    }
    if (t.underline) {
        // At size 12 the line is 0.75 thick and centred 1.5 below the baseline, so it reaches
        // 1.875 down; print_box allows for the same depth.
        cairo_set_line_width(cr, t.size / 16);
        cairo_move_to(cr, t.x, t.baseline + t.size / 8);
        cairo_line_to(cr, t.x + t.chars * t.advance, t.baseline + t.size / 8);
        cairo_stroke(cr);
    }
}

void draw_image(cairo_t* cr, const Image& img) {
    // cairo's one-bit masks hold the first pixel in the low bit of each byte on this host's
    // order of 32-bit words; the dots are turned to that, byte by byte.
    Surface mask(cairo_image_surface_create(CAIRO_FORMAT_A1, img.cols, img.rows));
    if (cairo_surface_status(mask.get()) != CAIRO_STATUS_SUCCESS) return;
    // Cairo needs a flush before its pixels are touched directly, and the mark_dirty call after
    // the loop, or it may use stale contents.
    cairo_surface_flush(mask.get());
    const int stride = cairo_image_surface_get_stride(mask.get());
    unsigned char* px = cairo_image_surface_get_data(mask.get());
    const size_t src_stride = img.stride();
    for (int r = 0; r < img.rows; ++r) {
        const uint8_t* src = img.bits.data() + static_cast<size_t>(r) * src_stride;
        // The two strides differ because cairo pads its rows: 10 columns take 2 bytes in the
        // source but 4 in the mask.
        unsigned char* dst = px + static_cast<ptrdiff_t>(r) * stride;
        for (size_t i = 0; i < src_stride; ++i) {
            uint8_t b = src[i];
            if constexpr (std::endian::native == std::endian::little) {
                // Reverses the bits of the byte by multiplying and masking: 0x80 gives 0x100 after
                // the masks, 0x1010100 after the last product, 0x101 after the shift, and the cast
                // leaves 0x01.
                b = static_cast<uint8_t>(((b * 0x0802u & 0x22110u) | (b * 0x8020u & 0x88440u)) * 0x10101u >> 16);
            }
            dst[i] = b;
        }
    }
    cairo_surface_mark_dirty(mask.get());
    cairo_save(cr);
    // Moving before scaling keeps x and y in points; afterwards one mask pixel covers exactly one
    // dot.
    cairo_translate(cr, img.x, img.y);
    cairo_scale(cr, img.dot_w, img.dot_h);
    cairo_pattern_t* pat = cairo_pattern_create_for_surface(mask.get());
    // Nearest sampling keeps dot edges hard; a smoothing filter would blur them when enlarged.
    cairo_pattern_set_filter(pat, CAIRO_FILTER_NEAREST);
    cairo_mask(cr, pat);
    cairo_pattern_destroy(pat);
    cairo_restore(cr);
}

std::string status_text(cairo_status_t st) { return cairo_status_to_string(st); }

}  // namespace

void draw_page(cairo_t* cr, const Page& p) {
    cairo_set_source_rgb(cr, 0, 0, 0);
    for (const auto& img : p.images) draw_image(cr, img);
    for (const auto& t : p.texts) draw_text(cr, t);
}

namespace {

// The part of a page that holds print, in points: text cells without their outer blanks (the
// font's ascent and descent high) and the dots of images. Empty when nothing is printed.
struct Box {
    // The bounds start inside out, so the first add replaces all four and an untouched box reads
    // as empty.
    double x0 = 1e300, y0 = 1e300, x1 = -1e300, y1 = -1e300;
    bool empty() const { return x1 < x0; }
    void add(double ax, double ay, double bx, double by) {
        x0 = std::min(x0, ax), y0 = std::min(y0, ay), x1 = std::max(x1, bx), y1 = std::max(y1, by);
    }
};

// DejaVu Sans Mono's ascent and descent, in ems: box lines and blocks reach both.
constexpr double kAscent = 0.93, kDescent = 0.24;

Box print_box(const Page& p) {
    Box b;
    for (const auto& t : p.texts) {
        const size_t first = t.utf8.find_first_not_of(' ');
        // Blanks count as print only when underlined. Past this test, first can be npos only for
        // an underlined run, where it is not used.
        if (first == std::string::npos && !t.underline) continue;
        // Blanks are one byte each in the run's text, so they count as characters.
        const size_t lead = t.underline ? 0 : first;
        // For "  AB " with 5 characters, lead is 2 and trail is 1, so at advance 7.2 the box runs
        // from x + 14.4 to x + 28.8.
        const size_t trail = t.underline ? 0 : t.utf8.size() - 1 - t.utf8.find_last_not_of(' ');
        b.add(t.x + static_cast<double>(lead) * t.advance, t.baseline - kAscent * t.size,
              t.x + static_cast<double>(t.chars - static_cast<int>(trail)) * t.advance,
              t.baseline + std::max(kDescent, 1.0 / 8 + 1.0 / 32) * t.size);
    }
    for (const auto& img : p.images) {
        int r0 = img.rows, r1 = -1, c0 = img.cols, c1 = -1;
        const size_t stride = img.stride();
        for (int r = 0; r < img.rows; ++r) {
            const uint8_t* row = img.bits.data() + static_cast<size_t>(r) * stride;
            for (size_t i = 0; i < stride; ++i) {
                if (!row[i]) continue;
                r0 = std::min(r0, r), r1 = r;
                // Bits are counted from the high end: byte 1 holding 0x28 has its first dot at
                // column 10 and its last at 12.
                const int lo = static_cast<int>(i) * 8 + std::countl_zero(row[i]);
                const int hi = static_cast<int>(i) * 8 + 7 - std::countr_zero(row[i]);
                // The clamp keeps padding bits in a row's last byte from widening the box beyond
                // the image.
                c0 = std::min(c0, lo), c1 = std::max(c1, std::min(hi, img.cols - 1));
            }
        }
        if (r1 >= 0)
            b.add(img.x + c0 * img.dot_w, img.y + r0 * img.dot_h, img.x + (c1 + 1) * img.dot_w,
                  img.y + (r1 + 1) * img.dot_h);
    }
    return b;
}

void draw_placed(cairo_t* cr, const Page& p, const Placement& at) {
    cairo_save(cr);
    cairo_translate(cr, at.dx, at.dy);
    cairo_scale(cr, at.scale, at.scale);
    draw_page(cr, p);
    cairo_restore(cr);
}

}  // namespace

std::optional<Paper> paper_named(std::string_view name) {
    if (name == "a4") return Paper::a4;
    if (name == "letter") return Paper::letter;
    if (name == "form") return Paper::form;
    return std::nullopt;
}

Placement place(const Page& page, Paper paper) {
    Placement at;
    if (paper == Paper::form) {
        at.sheet_w = page.width, at.sheet_h = page.height;
        return at;
    }
    at.sheet_w = paper == Paper::a4 ? 210 / 25.4 * 72 : 8.5 * 72;
    at.sheet_h = paper == Paper::a4 ? 297 / 25.4 * 72 : 11 * 72;
    const Box b = print_box(page);
    if (b.empty()) return at;
    constexpr double margin = 5 / 25.4 * 72;
    const double room_w = at.sheet_w - 2 * margin, room_h = at.sheet_h - 2 * margin;
    // Print is never enlarged, and the tiny floor avoids dividing by zero. On A4 the room is about
    // 566.9 wide, so print 600 wide gets scale 0.945.
    at.scale = std::min({1.0, room_w / std::max(b.x1 - b.x0, 1e-9), room_h / std::max(b.y1 - b.y0, 1e-9)});
    // The least move that brings the scaled print inside the margins.
    auto shift = [&](double lo, double hi, double sheet) {
        // Print from 50 to 590 at scale 1 on A4 passes the right limit of 581.1, so it moves by
        // -8.9; print already inside gets 0. The scale has made it fit, so correcting one side
        // cannot push it over the other.
        return std::max(margin - lo * at.scale, std::min(sheet - margin - hi * at.scale, 0.0));
    };
    at.dx = shift(b.x0, b.x1, at.sheet_w);
    at.dy = shift(b.y0, b.y1, at.sheet_h);
    return at;
}

struct PdfWriter::Impl {
    std::string path;
    Paper paper;
    Surface surface;
    Ctx cr;
    bool any = false;
};

PdfWriter::PdfWriter(const std::string& path, Paper paper) : impl_(std::make_unique<Impl>()) {
    impl_->path = path;
    impl_->paper = paper;
    const Page blank;
    // This starting size lasts only until add sets the page's own; the blank page of an empty
    // document keeps it.
    impl_->surface.reset(cairo_pdf_surface_create(path.c_str(), blank.width, blank.height));
    // Leaving here keeps cr null, which makes add a no-op, while the surface holds the error for
    // finish.
    if (cairo_surface_status(impl_->surface.get()) != CAIRO_STATUS_SUCCESS) return;
    cairo_pdf_surface_set_metadata(impl_->surface.get(), CAIRO_PDF_METADATA_CREATOR, "KORVANT");
    impl_->cr.reset(cairo_create(impl_->surface.get()));
}

PdfWriter::~PdfWriter() = default;

void PdfWriter::add(const Page& page) {
    if (!impl_->cr || cairo_status(impl_->cr.get()) != CAIRO_STATUS_SUCCESS) return;
    const Placement at = place(page, impl_->paper);
    // The size applies to the current PDF page, so it must be set before anything is drawn on it.
    cairo_pdf_surface_set_size(impl_->surface.get(), at.sheet_w, at.sheet_h);
    draw_placed(impl_->cr.get(), page, at);
    cairo_show_page(impl_->cr.get());
    impl_->any = true;
}

bool PdfWriter::finish(std::string& why) {
    Impl& w = *impl_;
    // The surface is checked first because cr is null when the constructor failed.
    if (cairo_surface_status(w.surface.get()) != CAIRO_STATUS_SUCCESS)
        return why = w.path + ": " + status_text(cairo_surface_status(w.surface.get())), false;
    if (!w.any) cairo_show_page(w.cr.get());
    w.any = true;
    if (cairo_status(w.cr.get()) != CAIRO_STATUS_SUCCESS)
        return why = w.path + ": " + status_text(cairo_status(w.cr.get())), false;
    w.cr.reset();
    // Finishing writes out the rest of the PDF, so a late write error shows only in the status
    // check that follows.
    cairo_surface_finish(w.surface.get());
    if (cairo_surface_status(w.surface.get()) != CAIRO_STATUS_SUCCESS)
        return why = w.path + ": " + status_text(cairo_surface_status(w.surface.get())), false;
    return true;
}

PngWriter::PngWriter(std::string dir, double dpi, Paper paper) : dir_(std::move(dir)), dpi_(dpi), paper_(paper) {}

void PngWriter::add(const Page& p) {
    if (!why_.empty()) return;
    const Placement at = place(p, paper_);
    // Rounds to the nearest pixel: A4 at 180 dpi becomes 1488 by 2105.
    const int w = static_cast<int>(at.sheet_w * dpi_ / 72 + 0.5), h = static_cast<int>(at.sheet_h * dpi_ / 72 + 0.5);
    const size_t number = files_.size() + 1;
    Surface s(cairo_image_surface_create(CAIRO_FORMAT_RGB24, w, h));
    if (cairo_surface_status(s.get()) != CAIRO_STATUS_SUCCESS) {
        why_ = "page " + std::to_string(number) + ": " + status_text(cairo_surface_status(s.get()));
        return;
    }
    {
        Ctx cr(cairo_create(s.get()));
        // A new image surface starts as zeros, which is black in RGB24, so the paper has to be
        // painted white.
        cairo_set_source_rgb(cr.get(), 1, 1, 1);
        cairo_paint(cr.get());
        cairo_scale(cr.get(), dpi_ / 72, dpi_ / 72);
        draw_placed(cr.get(), p, at);
    }
    char name[32];
    // Three digits are a minimum, so page 1000 gets four; even a 20-digit number fits the buffer.
    std::snprintf(name, sizeof name, "/page-%03zu.png", number);
    const std::string path = dir_ + name;
    const cairo_status_t st = cairo_surface_write_to_png(s.get(), path.c_str());
    if (st != CAIRO_STATUS_SUCCESS) {
        why_ = path + ": " + status_text(st);
        return;
    }
    files_.push_back(path);
}

bool PngWriter::finish(std::string& why) const {
    if (why_.empty()) return true;
    why = why_;
    return false;
}

bool render_pdf(const Document& doc, const std::string& path, std::string& why, Paper paper) {
    PdfWriter w(path, paper);
    for (const auto& p : doc.pages) w.add(p);
    return w.finish(why);
}

bool render_png(const Document& doc, const std::string& dir, double dpi, std::vector<std::string>& files,
                std::string& why, Paper paper) {
    PngWriter w(dir, dpi, paper);
    for (const auto& p : doc.pages) w.add(p);
    // Names are appended to what the caller already has, and before finish, so pages written ahead
    // of a failure are still reported.
    files.insert(files.end(), w.files().begin(), w.files().end());
    return w.finish(why);
}

}  // namespace vprint

// Drawing the virtual printer's pages with cairo: text as real text in a monospace font,
// dots as images at their own resolution.
#include "platform/vprint/vprint.h"

#include <cairo-pdf.h>
#include <cairo.h>
#if __has_include(<fontconfig/fontconfig.h>)  // not on Windows, where cairo uses its own fonts
#include <fontconfig/fontconfig.h>
#define KORVANT_HAS_FONTCONFIG 1
#endif

#include <bit>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <memory>

namespace vprint {
namespace {

constexpr const char* kFont = "DejaVu Sans Mono";

struct CairoFree {
    void operator()(cairo_t* c) const { cairo_destroy(c); }
    void operator()(cairo_surface_t* s) const { cairo_surface_destroy(s); }
};
using Ctx = std::unique_ptr<cairo_t, CairoFree>;
using Surface = std::unique_ptr<cairo_surface_t, CairoFree>;

// The font caches of cairo and fontconfig are given back at the end, so that a leak check of
// the program sees only its own memory.
void release_fonts() {
    cairo_debug_reset_static_data();
#ifdef KORVANT_HAS_FONTCONFIG
    FcFini();
#endif
}

void fonts_in_use() {
    [[maybe_unused]] static const bool once = (std::atexit(release_fonts), true);
}

void draw_text(cairo_t* cr, const TextRun& t) {
    fonts_in_use();
    cairo_select_font_face(cr, kFont, t.italic ? CAIRO_FONT_SLANT_OBLIQUE : CAIRO_FONT_SLANT_NORMAL,
                           t.bold ? CAIRO_FONT_WEIGHT_BOLD : CAIRO_FONT_WEIGHT_NORMAL);
    cairo_matrix_t m;
    cairo_matrix_init_scale(&m, t.size * t.xscale, t.size);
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
                glyphs[i].x = t.x + i * t.advance;
                glyphs[i].y = t.baseline;
            }
        cairo_show_text_glyphs(cr, t.utf8.data(), static_cast<int>(t.utf8.size()), glyphs, nglyphs, clusters,
                               nclusters, flags);
        cairo_glyph_free(glyphs);
        cairo_text_cluster_free(clusters);
    }
    if (t.underline) {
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
    cairo_surface_flush(mask.get());
    const int stride = cairo_image_surface_get_stride(mask.get());
    unsigned char* px = cairo_image_surface_get_data(mask.get());
    const size_t src_stride = img.stride();
    for (int r = 0; r < img.rows; ++r) {
        const uint8_t* src = img.bits.data() + static_cast<size_t>(r) * src_stride;
        unsigned char* dst = px + static_cast<ptrdiff_t>(r) * stride;
        for (size_t i = 0; i < src_stride; ++i) {
            uint8_t b = src[i];
            if constexpr (std::endian::native == std::endian::little) {
                b = static_cast<uint8_t>(((b * 0x0802u & 0x22110u) | (b * 0x8020u & 0x88440u)) * 0x10101u >> 16);
            }
            dst[i] = b;
        }
    }
    cairo_surface_mark_dirty(mask.get());
    cairo_save(cr);
    cairo_translate(cr, img.x, img.y);
    cairo_scale(cr, img.dot_w, img.dot_h);
    cairo_pattern_t* pat = cairo_pattern_create_for_surface(mask.get());
    cairo_pattern_set_filter(pat, CAIRO_FILTER_NEAREST);
    cairo_mask(cr, pat);
    cairo_pattern_destroy(pat);
    cairo_restore(cr);
}

void draw_page(cairo_t* cr, const Page& p) {
    cairo_set_source_rgb(cr, 0, 0, 0);
    for (const auto& img : p.images) draw_image(cr, img);
    for (const auto& t : p.texts) draw_text(cr, t);
}

std::string status_text(cairo_status_t st) { return cairo_status_to_string(st); }

}  // namespace

bool render_pdf(const Document& doc, const std::string& path, std::string& why) {
    const Page blank;
    const Page& first = doc.pages.empty() ? blank : doc.pages.front();
    Surface s(cairo_pdf_surface_create(path.c_str(), first.width, first.height));
    if (cairo_surface_status(s.get()) != CAIRO_STATUS_SUCCESS)
        return why = path + ": " + status_text(cairo_surface_status(s.get())), false;
    cairo_pdf_surface_set_metadata(s.get(), CAIRO_PDF_METADATA_CREATOR, "KORVANT");
    {
        Ctx cr(cairo_create(s.get()));
        if (doc.pages.empty()) cairo_show_page(cr.get());
        for (const auto& p : doc.pages) {
            cairo_pdf_surface_set_size(s.get(), p.width, p.height);
            draw_page(cr.get(), p);
            cairo_show_page(cr.get());
        }
        if (cairo_status(cr.get()) != CAIRO_STATUS_SUCCESS)
            return why = path + ": " + status_text(cairo_status(cr.get())), false;
    }
    cairo_surface_finish(s.get());
    if (cairo_surface_status(s.get()) != CAIRO_STATUS_SUCCESS)
        return why = path + ": " + status_text(cairo_surface_status(s.get())), false;
    return true;
}

bool render_png(const Document& doc, const std::string& dir, double dpi, std::vector<std::string>& files,
                std::string& why) {
    for (size_t i = 0; i < doc.pages.size(); ++i) {
        const Page& p = doc.pages[i];
        const int w = static_cast<int>(p.width * dpi / 72 + 0.5), h = static_cast<int>(p.height * dpi / 72 + 0.5);
        Surface s(cairo_image_surface_create(CAIRO_FORMAT_RGB24, w, h));
        if (cairo_surface_status(s.get()) != CAIRO_STATUS_SUCCESS)
            return why = "page " + std::to_string(i + 1) + ": " + status_text(cairo_surface_status(s.get())), false;
        {
            Ctx cr(cairo_create(s.get()));
            cairo_set_source_rgb(cr.get(), 1, 1, 1);
            cairo_paint(cr.get());
            cairo_scale(cr.get(), dpi / 72, dpi / 72);
            draw_page(cr.get(), p);
        }
        char name[32];
        std::snprintf(name, sizeof name, "/page-%03zu.png", i + 1);
        const std::string path = dir + name;
        const cairo_status_t st = cairo_surface_write_to_png(s.get(), path.c_str());
        if (st != CAIRO_STATUS_SUCCESS) return why = path + ": " + status_text(st), false;
        files.push_back(path);
    }
    return true;
}

}  // namespace vprint

// The printer's font on Windows: the faces of DejaVu Sans Mono the program carries, through
// FreeType. A PDF's font names alone would not tell them from Windows' own fonts: Wine hands
// over the Linux host's DejaVu Sans Mono under that name.
#include <gtest/gtest.h>

#include <cairo-ft.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <memory>
#include <string>

#include "platform/vprint/font.h"

namespace {

struct CairoFree {
    void operator()(cairo_t* c) const { cairo_destroy(c); }
    void operator()(cairo_surface_t* s) const { cairo_surface_destroy(s); }
};

TEST(PrinterFontWin, EachStyleIsItsOwnFaceCarriedByTheProgram) {
    struct Case {
        bool bold, italic;
        const char* style;
    };
    const Case cases[] = {{false, false, "Book"}, {true, false, "Bold"}, {false, true, "Oblique"}, {true, true, "Bold Oblique"}};
    const std::unique_ptr<cairo_surface_t, CairoFree> surface(cairo_image_surface_create(CAIRO_FORMAT_RGB24, 8, 8));
    for (const auto& c : cases) {
        const std::unique_ptr<cairo_t, CairoFree> cr(cairo_create(surface.get()));
        vprint::select_font(cr.get(), c.bold, c.italic);
        ASSERT_EQ(cairo_font_face_get_type(cairo_get_font_face(cr.get())), CAIRO_FONT_TYPE_FT) << c.style;
        cairo_scaled_font_t* sf = cairo_get_scaled_font(cr.get());
        const FT_Face face = cairo_ft_scaled_font_lock_face(sf);
        ASSERT_NE(face, nullptr) << c.style;
        EXPECT_EQ(std::string(face->family_name), "DejaVu Sans Mono");
        EXPECT_EQ(std::string(face->style_name), c.style);
        cairo_ft_scaled_font_unlock_face(sf);
    }
}

}  // namespace

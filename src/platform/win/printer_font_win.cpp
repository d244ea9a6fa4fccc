// The printer's font on Windows: DejaVu Sans Mono in the faces the pages have on Linux, carried
// inside the program as resources (cmake/printer-fonts.cmake). PDF files and pictures draw them
// through FreeType as on Linux; a Windows printer gets text in Windows' own font system, where
// the same faces are registered for this program alone.
#include <windows.h>

#include <cairo-ft.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <array>
#include <memory>

#include "platform/vprint/font.h"

namespace vprint {
namespace {

// The resources of the faces, by style: bold + 2 * italic.
constexpr std::array<const wchar_t*, 4> kResources = {L"DEJAVU_MONO", L"DEJAVU_MONO_BOLD", L"DEJAVU_MONO_OBLIQUE",
                                                      L"DEJAVU_MONO_BOLDOBLIQUE"};

struct FreeTypeFree {
    void operator()(FT_Library lib) const { FT_Done_FreeType(lib); }
    void operator()(FT_Face face) const { FT_Done_Face(face); }
};
struct CairoFaceFree {
    void operator()(cairo_font_face_t* face) const { cairo_font_face_destroy(face); }
};
struct GdiFontFree {
    void operator()(HANDLE fonts) const { RemoveFontMemResourceEx(fonts); }
};
struct CairoOptionsFree {
    void operator()(cairo_font_options_t* o) const { cairo_font_options_destroy(o); }
};

// cairo's caches, which hold the faces as long as a scaled font of them is kept.
struct CairoCaches {
    CairoCaches() = default;
    CairoCaches(const CairoCaches&) = delete;
    CairoCaches& operator=(const CairoCaches&) = delete;
    ~CairoCaches() { cairo_debug_reset_static_data(); }
};

// The four faces, loaded once. They are given back in the reverse order of the members: cairo's
// faces, cairo's caches, the faces registered with Windows, FreeType's faces (read from the
// program's own memory), the library.
class Faces {
public:
    Faces() {
        if (FT_Library lib = nullptr; FT_Init_FreeType(&lib) == 0) lib_.reset(lib);
        for (size_t style = 0; style < kResources.size(); ++style) {
            HRSRC res = FindResourceW(nullptr, kResources[style], RT_RCDATA);
            HGLOBAL data = res ? LoadResource(nullptr, res) : nullptr;
            const void* bytes = data ? LockResource(data) : nullptr;
            if (!bytes) continue;
            const DWORD size = SizeofResource(nullptr, res);
            DWORD registered = 0;  // how many faces Windows took; it keeps its own copy of the bytes
            gdi_[style].reset(AddFontMemResourceEx(const_cast<void*>(bytes), size, nullptr, &registered));
            FT_Face face = nullptr;
            if (!lib_ || FT_New_Memory_Face(lib_.get(), static_cast<const FT_Byte*>(bytes), static_cast<FT_Long>(size), 0,
                                            &face) != 0)
                continue;
            ft_[style].reset(face);
            cairo_[style].reset(cairo_ft_font_face_create_for_ft_face(face, 0));
            if (cairo_font_face_status(cairo_[style].get()) != CAIRO_STATUS_SUCCESS) cairo_[style].reset();
        }
    }
    Faces(const Faces&) = delete;
    Faces& operator=(const Faces&) = delete;

    cairo_font_face_t* get(size_t style) const { return cairo_.at(style).get(); }

private:
    std::unique_ptr<FT_LibraryRec_, FreeTypeFree> lib_;
    std::array<std::unique_ptr<FT_FaceRec_, FreeTypeFree>, 4> ft_;
    std::array<std::unique_ptr<void, GdiFontFree>, 4> gdi_;
    CairoCaches caches_;
    std::array<std::unique_ptr<cairo_font_face_t, CairoFaceFree>, 4> cairo_;
};

}  // namespace

void select_font(cairo_t* cr, bool bold, bool italic) {
    static const Faces faces;
    cairo_font_face_t* face = faces.get(static_cast<size_t>(bold) + 2 * static_cast<size_t>(italic));
    // A printer's page keeps its text as text, in the faces registered above (a program without
    // them gets Windows' font of that name, or the one it puts in its place).
    if (!face || cairo_surface_get_type(cairo_get_target(cr)) == CAIRO_SURFACE_TYPE_WIN32_PRINTING) {
        cairo_select_font_face(cr, "DejaVu Sans Mono", italic ? CAIRO_FONT_SLANT_OBLIQUE : CAIRO_FONT_SLANT_NORMAL,
                               bold ? CAIRO_FONT_WEIGHT_BOLD : CAIRO_FONT_WEIGHT_NORMAL);
        return;
    }
    cairo_set_font_face(cr, face);
    // Hinted as fontconfig hints the faces on Linux (slight), where the surface leaves it open;
    // a PDF's text stays unhinted as there.
    const std::unique_ptr<cairo_font_options_t, CairoOptionsFree> o(cairo_font_options_create());
    cairo_surface_get_font_options(cairo_get_target(cr), o.get());
    if (cairo_font_options_get_hint_style(o.get()) != CAIRO_HINT_STYLE_DEFAULT) return;
    cairo_get_font_options(cr, o.get());
    cairo_font_options_set_hint_style(o.get(), CAIRO_HINT_STYLE_SLIGHT);
    cairo_set_font_options(cr, o.get());
}

}  // namespace vprint

// The printer's font on Linux: DejaVu Sans Mono as fontconfig finds it (fonts-dejavu-core and
// fonts-dejavu-extra).
#include <fontconfig/fontconfig.h>

#include <cstdlib>

#include "platform/vprint/font.h"

namespace vprint {
namespace {

void release_fonts() {
    cairo_debug_reset_static_data();
    FcFini();
}

}  // namespace

void select_font(cairo_t* cr, bool bold, bool italic) {
    [[maybe_unused]] static const bool once = (std::atexit(release_fonts), true);
    cairo_select_font_face(cr, "DejaVu Sans Mono", italic ? CAIRO_FONT_SLANT_OBLIQUE : CAIRO_FONT_SLANT_NORMAL,
                           bold ? CAIRO_FONT_WEIGHT_BOLD : CAIRO_FONT_WEIGHT_NORMAL);
}

}  // namespace vprint

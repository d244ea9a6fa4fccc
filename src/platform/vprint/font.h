// The printer's font: DejaVu Sans Mono, the monospace face the pages' text is drawn in, the same
// faces on every host. One part per host (src/platform/posix: through fontconfig; win: carried
// inside the program).
#pragma once

#include <cairo.h>

namespace vprint {

// Sets the printer's font in this style as cr's font face. The fonts and their caches are given
// back at exit, so that a leak check of the program sees only its own memory.
void select_font(cairo_t* cr, bool bold, bool italic);

}  // namespace vprint

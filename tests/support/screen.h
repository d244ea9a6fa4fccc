// The screen as the tests set it up and read it: graphics mode with the program's font, and
// the cells of a screen text line.
#pragma once

#include <cstddef>
#include <string>

#include "platform/bios.h"
#include "platform/cp437.h"
#include "platform/graphics.h"
#include "shell/auf_bdos.h"

namespace ktest {

// Graphics mode as the start-up leaves it, with the program's 8x16 font; with white, the
// screen filled white (what printouts of the screen are compared against).
inline void graphics_screen(bool white) {
    int d = 0, m = 0;
    gfx::initgraph(d, m, "");
    chset = bios::font8x16();
    if (white) {
        gfx::setfillstyle(gfx::SOLID_FILL, color15);
        gfx::bar(0, 0, 639, 479);
    }
}

// Cells sp ... sp + n - 1 of a screen text line (UTF-8, one code point a cell), without
// trailing blanks.
inline std::string zellen(const std::string& zeile, size_t sp, size_t n) {
    size_t i = 0, zelle = 0, anf = std::string::npos;
    while (i < zeile.size() && zelle < sp + n) {
        if (zelle == sp) anf = i;
        cp437::decode_utf8(zeile, i);
        ++zelle;
    }
    std::string z = anf == std::string::npos ? "" : zeile.substr(anf, i - anf);
    while (!z.empty() && z.back() == ' ') z.pop_back();
    return z;
}

}  // namespace ktest

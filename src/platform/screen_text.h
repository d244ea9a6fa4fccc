// The screen as text (the harness's --text, the window's copy): which character of the 8 x 16 or 8 x 8 font each cell shows.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "platform/graphics.h"

namespace plat {

using ScreenFrame = std::span<const uint8_t, gfx::screen_w * gfx::screen_h>;

// Rows of 80 cells (cell_h 16: 30 rows, 8: 60 rows), UTF-8, trailing blanks removed. A cell of
// one colour is a blank; a cell of two colours is the lowest-coded glyph whose set bits are
// exactly the pixels of one of them (the colour with fewer pixels is tried first); anything
// else is U+FFFD. font holds 256 glyphs of cell_h bytes, the leftmost pixel in the MSB.
std::vector<std::string> screen_lines(ScreenFrame fb, std::span<const uint8_t> font, int cell_h);

// The current framebuffer with the program's fonts.
std::vector<std::string> screen_lines16();
std::vector<std::string> screen_lines8();

// The lines as one text, each ending with a line feed (what --text writes, and what the
// window copies to the clipboard).
std::string joined(const std::vector<std::string>& lines);

// Writes the lines joined; false when the file cannot be written.
bool write_lines(const std::string& path, const std::vector<std::string>& lines);

}  // namespace plat

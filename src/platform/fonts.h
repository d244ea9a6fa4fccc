// The fonts compiled into the program: the 8 x 16 BIOS glyphs, the 8 x 8 bitmap font and the stroked triplex font.
#pragma once

#include <array>
#include <cstdint>
#include <span>

namespace fonts {

// 256 glyphs of 16 rows, one byte per row, bit 7 leftmost (the bytes of "SSATZ17.SFT").
extern const std::array<uint8_t, 4096> glyphs8x16;
// 256 glyphs of 8 rows, one byte per row, bit 7 leftmost.
extern const std::array<uint8_t, 2048> glyphs8x8;

// Stroked glyphs in font units: x to the right, y downwards, the character box spanning
// y = box_top ... box_bottom; a glyph's advance is right - left.
struct StrokePoint {
    int8_t x, y;  // x == pen_up: lift the pen before the next point
};
inline constexpr int8_t pen_up = -128;

struct StrokeGlyph {
    int8_t left, right;  // horizontal bounds; right > left for a glyph the font has
    uint16_t first;      // index of the first point in StrokeFont::points
    uint16_t count;      // number of points (pen-up markers included)
};

struct StrokeFont {
    std::span<const StrokeGlyph, 256> glyphs;  // indexed by CP437 byte
    std::span<const StrokePoint> points;
    int8_t box_top, box_bottom;
};

// The Roman triplex font: ASCII 32-126 and the German letters (CP437 0x81, 0x84, 0x8E, 0x94,
// 0x99, 0x9A, 0xE1).
extern const StrokeFont triplex;

}  // namespace fonts

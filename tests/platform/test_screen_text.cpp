// The screen as text: glyphs recognised in both grids, blanks, unknown cells and trailing blanks.
#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "platform/screen_text.h"

namespace {

constexpr int W = gfx::screen_w, H = gfx::screen_h;

// A made-up font: glyph 'A' a frame, 'B' its top half, 'C' the same bitmap as 'A' (so 'A' wins),
// 0xDB all set; the rest empty.
std::vector<uint8_t> test_font(int cell_h) {
    std::vector<uint8_t> f(static_cast<size_t>(256 * cell_h), 0);
    for (int y = 0; y < cell_h; ++y) {
        uint8_t frame = (y == 0 || y == cell_h - 1) ? 0xFF : 0x81;
        f[static_cast<size_t>('A' * cell_h + y)] = frame;
        f[static_cast<size_t>('C' * cell_h + y)] = frame;
        f[static_cast<size_t>('B' * cell_h + y)] = y < cell_h / 2 ? 0xFF : 0x00;
        f[static_cast<size_t>(0xDB * cell_h + y)] = 0xFF;
        f[static_cast<size_t>(0x84 * cell_h + y)] = static_cast<uint8_t>(y % 2 ? 0x55 : 0xAA);  // ä
    }
    return f;
}

struct Screen {
    std::vector<uint8_t> px = std::vector<uint8_t>(static_cast<size_t>(W * H), 0);

    explicit Screen(uint8_t bg) { std::fill(px.begin(), px.end(), bg); }
    void draw(const std::vector<uint8_t>& font, int cell_h, int code, int row, int col, uint8_t fg, uint8_t bg) {
        for (int y = 0; y < cell_h; ++y)
            for (int x = 0; x < 8; ++x) {
                bool on = (font[static_cast<size_t>(code * cell_h + y)] & (0x80 >> x)) != 0;
                px[static_cast<size_t>((row * cell_h + y) * W + col * 8 + x)] = on ? fg : bg;
            }
    }
    std::vector<std::string> lines(const std::vector<uint8_t>& font, int cell_h) const {
        return plat::screen_lines(plat::ScreenFrame(px.data(), px.size()), font, cell_h);
    }
};

}  // namespace

TEST(ScreenText, GlyphsAreRecognisedInBothGrids) {
    for (int cell_h : {16, 8}) {
        SCOPED_TRACE(cell_h);
        auto font = test_font(cell_h);
        Screen s(1);
        s.draw(font, cell_h, 'A', 0, 0, 15, 1);
        s.draw(font, cell_h, 'C', 0, 1, 4, 1);     // same bitmap as 'A': the lower code
        s.draw(font, cell_h, 'B', 0, 2, 14, 2);    // other colours
        s.draw(font, cell_h, 'B', 0, 3, 1, 14);    // inverse: the half with fewer pixels is a tie
        s.draw(font, cell_h, 0x84, 2, 79, 0, 7);   // last column, shown as UTF-8
        s.draw(font, cell_h, 'A', H / cell_h - 1, 5, 3, 1);
        auto lines = s.lines(font, cell_h);
        ASSERT_EQ(lines.size(), static_cast<size_t>(H / cell_h));
        EXPECT_EQ(lines[0], "AABB");
        EXPECT_EQ(lines[1], "");
        EXPECT_EQ(lines[2], std::string(79, ' ') + "ä");
        EXPECT_EQ(lines.back(), "     A");
    }
}

TEST(ScreenText, UniformCellsAreBlankAndUnknownCellsAreMarked) {
    auto font = test_font(16);
    Screen s(0);
    // A full block in one colour is a uniform cell: blank.
    s.draw(font, 16, 0xDB, 0, 0, 12, 0);
    // A cell showing no glyph of the font.
    s.draw(font, 16, 'A', 0, 1, 15, 0);
    s.px[static_cast<size_t>(5 * W + 8 + 3)] = 15;
    // Three colours in one cell.
    s.draw(font, 16, 'A', 0, 2, 15, 0);
    s.px[static_cast<size_t>(5 * W + 16 + 3)] = 9;
    // Text followed by a blank cell of another colour: trailing, so removed.
    s.draw(font, 16, 'B', 0, 3, 15, 0);
    s.draw(font, 16, ' ', 0, 4, 0, 6);
    auto lines = s.lines(font, 16);
    EXPECT_EQ(lines[0], " \xEF\xBF\xBD\xEF\xBF\xBD" "B");
}

// A full-width line of the glyph's colour across a cell (an underline, a title row's line)
// still reads as the glyph; a line alone is a blank; a line of a third colour is not a glyph.
TEST(ScreenText, GlyphsCrossedByALineAreRecognised) {
    for (int cell_h : {16, 8}) {
        SCOPED_TRACE(cell_h);
        auto font = test_font(cell_h);
        Screen s(2);
        const int line_y = cell_h - 1 - 2;  // not a row the frame 'A' fills itself
        s.draw(font, cell_h, 'A', 0, 0, 0, 2);
        s.draw(font, cell_h, 0x84, 0, 1, 0, 2);
        s.draw(font, cell_h, 'A', 0, 3, 0, 2);
        s.draw(font, cell_h, 'A', 0, 4, 0, 2);
        s.draw(font, cell_h, 'A', 0, 5, 0, 2);
        for (int x = 0; x < W; ++x) s.px[static_cast<size_t>(line_y * W + x)] = 0;  // across the row
        for (int x = 0; x < 8; ++x) s.px[static_cast<size_t>(line_y * W + 32 + x)] = 9;  // another colour
        s.px[static_cast<size_t>(1 * W + 40 + 3)] = 0;  // no glyph left once the line is taken away
        s.draw(font, cell_h, 'B', 1, 0, 0, 2);          // a glyph with full rows of its own
        auto lines = s.lines(font, cell_h);
        EXPECT_EQ(lines[0], "A\xC3\xA4 A\xEF\xBF\xBD\xEF\xBF\xBD");
        EXPECT_EQ(lines[1], "B");
    }
}

// Tests of the graphics library: images, clipping, lines, the 8 x 8 and triplex text, the font tables.
#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>
#include <vector>

#include "platform/cp437.h"
#include "platform/fonts.h"
#include "platform/graphics.h"
#include "support/harness.h"

using namespace gfx;

namespace {

// Each test gets a freshly initialised screen and draws through the library's global state:
// colour, fill style, text style and framebuffer. ink_box and ink_count then measure what was
// drawn, taking colour 0 as background. A test that needs a blank screen again fills it with a
// colour 0 bar.
class Graphics : public ::testing::Test {
protected:
    void SetUp() override {
        int driver = 0, mode = 0;
        initgraph(driver, mode, "");
        // A fatal failure here makes gtest skip the test body, so no test draws on a screen that
        // did not open.
        ASSERT_EQ(graphresult(), grOk);
    }

    // Bounding box of all pixels different from colour 0; false when none is.
    static bool ink_box(int& l, int& t, int& r, int& b) {
        // The limits start inverted, so the first lit pixel sets all four. On a blank screen they
        // stay that way, r < l gives false, and the coordinates must not be used.
        l = t = INT_MAX;
        r = b = INT_MIN;
        for (int y = 0; y < screen_h; ++y)
            for (int x = 0; x < screen_w; ++x)
                if (getpixel(x, y) != 0) l = std::min(l, x), r = std::max(r, x), t = std::min(t, y), b = std::max(b, y);
        return r >= l;
    }

    // The framebuffer holds one element per pixel, so this counts lit pixels anywhere on the
    // screen. Together with ink_box it tells a solid shape from one with holes or strays.
    static int ink_count() {
        int n = 0;
        for (auto p : framebuffer()) n += p != 0;
        return n;
    }

    // A glyph is 8 consecutive bytes, one per row from the top, with the leftmost pixel in the
    // highest bit. A row byte of 0x38 (00111000) is therefore set in columns 2, 3 and 4.
    static bool bit(uint8_t ch, int row, int col) { return font8x8()[ch * 8u + static_cast<unsigned>(row)] & (0x80 >> col); }
};

TEST_F(Graphics, InitgraphDetectsVgaAndClearsTheScreen) {
    // The mark gives the second initgraph something to clear; without it the colour 0 check below
    // would pass on the already blank screen.
    putpixel(5, 5, 9);
    int driver = 0, mode = 0;
    initgraph(driver, mode, "");
    EXPECT_EQ(graphresult(), grOk);
    EXPECT_EQ(driver, VGA);
    EXPECT_EQ(mode, VGAHI);
    EXPECT_TRUE(graph_open());
    EXPECT_EQ(getpixel(5, 5), 0);
    EXPECT_EQ(getmaxx(), 639);
    EXPECT_EQ(getmaxy(), 479);
    EXPECT_STREQ(grapherrormsg(grOk), "No error");
    closegraph();
    EXPECT_FALSE(graph_open());
}

TEST_F(Graphics, ImageSizes) {
    // The size is 4 header bytes plus rows x 4 planes x the width rounded up to whole bytes. For
    // 32 x 32 that is 4 + 32 x 4 x 4 = 516; for 9 x 2 it is 4 + 2 x 4 x 2 = 20.
    struct Case {
        int l, t, r, b;
        unsigned size;
    } cases[] = {
        {0, 0, 31, 31, 516},      // an icon
        {0, 0, 639, 15, 5124},    // a screen row of the 8 x 16 grid
        {10, 10, 10, 10, 8},      // one pixel: one byte per plane
        {0, 0, 8, 1, 20},         // 9 pixels need two bytes per plane
        {31, 31, 0, 0, 516},      // corners given the other way round
    };
    for (const auto& c : cases) EXPECT_EQ(imagesize(c.l, c.t, c.r, c.b), c.size) << c.l << "," << c.t << "," << c.r << "," << c.b;
}

TEST_F(Graphics, ImageByteLayoutIsPlanarMsbLeft) {
    // Row 0: colours 0..8 from left to right; row 1: 15 at the left end, 8 at the right end.
    for (int x = 0; x < 9; ++x) putpixel(100 + x, 50, x);
    putpixel(100, 51, 15);
    putpixel(108, 51, 8);
    // The 0xEE filler exposes any byte that getimage leaves unwritten, including the unused bits
    // behind the ninth pixel.
    std::vector<uint8_t> img(imagesize(100, 50, 108, 51), 0xEE);
    ASSERT_EQ(img.size(), 20u);
    getimage(100, 50, 108, 51, img);
    // Plane n holds bit n of each colour. In row 0 the odd colours 1, 3, 5, 7 stand at the same x,
    // giving plane 0 the bits 01010101 = 0x55. Colour 8 is the ninth pixel, so it appears only in
    // plane 3, as the top bit of the second byte. The header words are stored low byte first.
    const std::vector<uint8_t> expected = {
        0x08, 0x00, 0x01, 0x00,                          // width - 1, height - 1
        0x55, 0x00, 0x33, 0x00, 0x0F, 0x00, 0x00, 0x80,  // row 0: planes 0, 1, 2, 3
        0x80, 0x00, 0x80, 0x00, 0x80, 0x00, 0x80, 0x80,  // row 1
    };
    EXPECT_EQ(img, expected);

    // Put back elsewhere it gives the same pixels.
    putimage(300, 200, img, COPY_PUT);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 9; ++x) EXPECT_EQ(getpixel(300 + x, 200 + y), getpixel(100 + x, 50 + y)) << x << "," << y;
    EXPECT_EQ(getpixel(309, 200), 0);
}

TEST_F(Graphics, ImageRoundTripOfAnIconAndASmallBufferRefused) {
    // As 7 and 16 share no factor, any 16 neighbours in a row show all 16 colours, and each row is
    // shifted against the one above. Swapped planes, rows or columns would therefore change the
    // picture.
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) putpixel(40 + x, 60 + y, (x * 7 + y * 3) % 16);
    std::vector<uint8_t> icon(imagesize(40, 60, 71, 91));
    getimage(40, 60, 71, 91, icon);
    EXPECT_EQ(icon[0], 31);
    EXPECT_EQ(icon[2], 31);
    putimage(500, 400, icon, COPY_PUT);
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) ASSERT_EQ(getpixel(500 + x, 400 + y), (x * 7 + y * 3) % 16) << x << "," << y;

    // One byte too few must leave the whole buffer untouched, not partly filled; the 0xAB filler
    // proves it.
    std::vector<uint8_t> small(icon.size() - 1, 0xAB);
    getimage(40, 60, 71, 91, small);
    EXPECT_EQ(small, std::vector<uint8_t>(icon.size() - 1, 0xAB));
    // An image cut short puts only the rows it holds.
    setfillstyle(SOLID_FILL, 0);
    bar(0, 0, 639, 479);
    // A row takes 4 planes x 4 bytes = 16 bytes, so this keeps the header and rows 0 to 15, while
    // the header still announces 32 rows. putimage has to go by the buffer's length as well as by
    // the header.
    std::vector<uint8_t> half(icon.begin(), icon.begin() + 4 + 16 * 16);
    putimage(0, 0, half, COPY_PUT);
    int l, t, r, b;
    ASSERT_TRUE(ink_box(l, t, r, b));
    EXPECT_LE(b, 15);
}

TEST_F(Graphics, PutimageClipsAtEveryEdge) {
    std::vector<uint8_t> img(imagesize(0, 0, 31, 31));
    setfillstyle(SOLID_FILL, 12);
    bar(0, 0, 31, 31);
    getimage(0, 0, 31, 31, img);
    // The visible part follows from the image being 32 x 32: put at (-10, -20) it covers x -10..21
    // and y -20..11, which leaves 0..21 by 0..11. The last two cases leave a single column and a
    // single pixel.
    struct Case {
        int x, y, l, t, r, b;  // where it is put, and the part expected on the screen
    } cases[] = {
        {-10, -20, 0, 0, 21, 11},
        {620, 470, 620, 470, 639, 479},
        {-31, 100, 0, 100, 0, 131},
        {639, -31, 639, 0, 639, 0},
    };
    for (const auto& c : cases) {
        setfillstyle(SOLID_FILL, 0);
        bar(0, 0, 639, 479);
        putimage(c.x, c.y, img, COPY_PUT);
        int l, t, r, b;
        ASSERT_TRUE(ink_box(l, t, r, b)) << c.x << "," << c.y;
        EXPECT_EQ(l, c.l);
        EXPECT_EQ(t, c.t);
        EXPECT_EQ(r, c.r);
        EXPECT_EQ(b, c.b);
        // A count equal to the box's area means that the visible part is filled without gaps.
        EXPECT_EQ(ink_count(), (c.r - c.l + 1) * (c.b - c.t + 1));
    }
    // The first three positions miss the screen by exactly one pixel. At INT_MAX, adding the
    // image's width or height would overflow an int, so clipping must not rely on that sum.
    for (auto [x, y] : {std::pair{640, 0}, {0, 480}, {-32, 0}, {INT_MIN, INT_MIN}, {INT_MAX, INT_MAX}}) {
        setfillstyle(SOLID_FILL, 0);
        bar(0, 0, 639, 479);
        putimage(x, y, img, COPY_PUT);
        EXPECT_EQ(ink_count(), 0) << x << "," << y;
    }
    // Off-screen pixels read as colour 0.
    std::vector<uint8_t> edge(imagesize(-4, -4, 3, 3));
    setfillstyle(SOLID_FILL, 15);
    bar(0, 0, 639, 479);
    // The 8 x 8 area straddles the top-left corner, so its pixel 3 comes from x = -1 and its pixel
    // 4 from x = 0. Put at 100, these land on 103 and 104. COPY_PUT also writes colour 0, which is
    // why 103 turns dark on the white screen.
    getimage(-4, -4, 3, 3, edge);
    putimage(100, 100, edge, COPY_PUT);
    EXPECT_EQ(getpixel(103, 103), 0);
    EXPECT_EQ(getpixel(104, 104), 15);
}

TEST_F(Graphics, BarFillsInclusiveWithTheFillColourAndClips) {
    // The drawing colour differs from the fill colour, so a bar painted with the wrong one would
    // show at once.
    setcolor(4);
    setfillstyle(SOLID_FILL, 9);
    bar(10, 20, 12, 21);
    int l, t, r, b;
    ASSERT_TRUE(ink_box(l, t, r, b));
    EXPECT_EQ((std::array{l, t, r, b}), (std::array{10, 20, 12, 21}));
    EXPECT_EQ(ink_count(), 6);
    EXPECT_EQ(getpixel(10, 20), 9);

    // The second four values are the part left on the screen. In the last case the width, INT_MAX
    // - INT_MIN, does not fit an int, so the corners have to be clipped before any size is
    // computed.
    struct Case {
        int l, t, r, b, el, et, er, eb;
    } cases[] = {
        {-10, -10, 5, 5, 0, 0, 5, 5},
        {630, 470, 700, 500, 630, 470, 639, 479},
        {INT_MIN, INT_MIN, INT_MAX, INT_MAX, 0, 0, 639, 479},
    };
    for (const auto& c : cases) {
        setfillstyle(SOLID_FILL, 0);
        bar(0, 0, 639, 479);
        setfillstyle(SOLID_FILL, 3);
        bar(c.l, c.t, c.r, c.b);
        ASSERT_TRUE(ink_box(l, t, r, b));
        EXPECT_EQ((std::array{l, t, r, b}), (std::array{c.el, c.et, c.er, c.eb}));
        EXPECT_EQ(ink_count(), (c.er - c.el + 1) * (c.eb - c.et + 1));
    }
    setfillstyle(SOLID_FILL, 0);
    bar(0, 0, 639, 479);
    setfillstyle(SOLID_FILL, 3);
    // These bars lie wholly outside, some by a single pixel (x from 640, y up to -1). The last
    // also has its top and bottom swapped, and ordering them must not bring it onto the screen.
    bar(640, 0, 700, 10);
    bar(700, 0, 800, 10);
    bar(-100, 5, -50, 10);
    bar(0, -20, 10, -1);
    bar(0, 600, 10, 500);
    EXPECT_EQ(ink_count(), 0);
}

TEST_F(Graphics, RectangleAndBar3dOutlineInTheDrawingColour) {
    setcolor(14);
    rectangle(100, 100, 110, 105);
    EXPECT_EQ(getpixel(100, 100), 14);
    EXPECT_EQ(getpixel(110, 105), 14);
    EXPECT_EQ(getpixel(105, 100), 14);
    EXPECT_EQ(getpixel(100, 103), 14);
    EXPECT_EQ(getpixel(105, 103), 0);
    // The rectangle is 11 wide and 6 high. The two sides add only the 4 rows between the edges,
    // since the corners already belong to the top and bottom lines.
    EXPECT_EQ(ink_count(), 2 * 11 + 2 * 4);

    setfillstyle(SOLID_FILL, 2);
    // The depth of 5 moves the back edges 5 right and 5 up: corner (220, 200) goes to (225, 195)
    // and (200, 200) to (205, 195).
    bar3d(200, 200, 220, 210, 5, 1);
    EXPECT_EQ(getpixel(210, 205), 2);   // the front face is filled
    EXPECT_EQ(getpixel(200, 200), 14);  // and outlined
    EXPECT_EQ(getpixel(225, 195), 14);  // the back corner of the depth
    EXPECT_EQ(getpixel(205, 195), 14);  // the top edge
}

TEST_F(Graphics, LinesAreSolidSymmetricAndClose) {
    // The cases cover a slope with exact ties, a vertical, a nearly flat line, a steep one, the
    // full screen diagonal and a single point.
    struct Case {
        int x1, y1, x2, y2;
    } cases[] = {{0, 0, 4, 2}, {10, 10, 10, 40}, {5, 30, 25, 29}, {300, 200, 250, 120}, {0, 479, 639, 0}, {7, 7, 7, 7}};
    for (const auto& c : cases) {
        setfillstyle(SOLID_FILL, 0);
        bar(0, 0, 639, 479);
        setcolor(5);
        line(c.x1, c.y1, c.x2, c.y2);
        // This has to be a copy, because the same framebuffer is cleared and redrawn for the
        // reversed line below.
        std::vector<uint8_t> forward(framebuffer().begin(), framebuffer().end());
        EXPECT_EQ(getpixel(c.x1, c.y1), 5);
        EXPECT_EQ(getpixel(c.x2, c.y2), 5);
        int dx = std::abs(c.x2 - c.x1), dy = std::abs(c.y2 - c.y1);
        // A line has exactly one pixel per step along its longer axis: (0, 0) to (4, 2) gives 5.
        // More would mean doubled pixels, fewer a gap.
        EXPECT_EQ(ink_count(), std::max(dx, dy) + 1);
        // Every pixel lies within half a pixel of the exact line along the minor axis.
        for (int y = 0; y < screen_h; ++y)
            for (int x = 0; x < screen_w; ++x) {
                // A single point is skipped because both slopes below would divide by zero.
                if (getpixel(x, y) == 0 || (dx == 0 && dy == 0)) continue;
                // From (0, 0) to (4, 2) the exact y at x = 1 is 0.5, so rows 0 and 1 are equally
                // near and both pass here. The comparison of the two directions below is what
                // demands that such ties fall the same way.
                double dist = dx >= dy ? std::abs(c.y1 + double(x - c.x1) * (c.y2 - c.y1) / (c.x2 - c.x1) - y)
                                       : std::abs(c.x1 + double(y - c.y1) * (c.x2 - c.x1) / (c.y2 - c.y1) - x);
                EXPECT_LE(dist, 0.5) << x << "," << y;
            }
        bar(0, 0, 639, 479);
        line(c.x2, c.y2, c.x1, c.y1);
        EXPECT_TRUE(std::equal(forward.begin(), forward.end(), framebuffer().begin()));
    }
}

TEST_F(Graphics, LinesClipAndExtremeCoordinatesAreSafe) {
    setcolor(1);
    // The distance between the ends exceeds an int, yet exactly the 640 pixels of row 0 must be
    // lit.
    line(INT_MIN, 0, INT_MAX, 0);
    EXPECT_EQ(ink_count(), 640);
    line(-100, -100, 700, 700);  // the diagonal from (0, 0)
    EXPECT_EQ(getpixel(0, 0), 1);
    EXPECT_EQ(getpixel(479, 479), 1);
    int before = ink_count();
    line(INT_MIN, INT_MIN, INT_MIN, INT_MAX);
    // This line's x range crosses the screen, but its y starts at 490, below the last row, so it
    // must draw nothing.
    line(-5, 490, 700, 1000);
    EXPECT_EQ(ink_count(), before);
    putpixel(-1, 0, 7);
    putpixel(640, 0, 7);
    putpixel(0, 480, 7);
    EXPECT_EQ(ink_count(), before);
    EXPECT_EQ(getpixel(-1, -1), 0);
    EXPECT_EQ(getpixel(INT_MAX, 3), 0);
}

TEST_F(Graphics, FrameSerialCountsChanges) {
    uint64_t s0 = frame_serial();
    (void)getpixel(3, 3);
    EXPECT_EQ(frame_serial(), s0);
    putpixel(3, 3, 6);
    uint64_t s1 = frame_serial();
    // Only growth is required, not a step of one, so a drawing call may raise the serial by more
    // than one.
    EXPECT_GT(s1, s0);
    setfillstyle(SOLID_FILL, 2);
    bar(0, 0, 9, 9);
    EXPECT_GT(frame_serial(), s1);
}

TEST_F(Graphics, BitmapGlyphIsDrawnPixelExactAtSizes1And2) {
    ASSERT_EQ(font8x8()[0], 0);       // glyph 0 is blank
    ASSERT_EQ(font8x8()[219 * 8], 0xFF);  // the full block is full
    for (int size : {1, 2}) {
        setfillstyle(SOLID_FILL, 0);
        bar(0, 0, 639, 479);
        setcolor(10);
        settextstyle(DEFAULT_FONT, HORIZ_DIR, size);
        outtextxy(50, 60, "A");
        EXPECT_EQ(textwidth("AB"), 16 * size);
        EXPECT_EQ(textheight("A"), 8 * size);
        int set = 0;
        for (int y = 0; y < 8 * size; ++y)
            for (int x = 0; x < 8 * size; ++x) {
                // Each glyph bit becomes a size x size block, and the integer division leads back
                // to it: at size 2, x = 6 and 7 both read column 3.
                bool on = bit('A', y / size, x / size);
                ASSERT_EQ(getpixel(50 + x, 60 + y), on ? 10 : 0) << size << ": " << x << "," << y;
                set += on;
            }
        EXPECT_GT(set, 0);
        // The loop looked only inside the cell; equal totals prove that nothing was drawn outside
        // it.
        EXPECT_EQ(ink_count(), set);
    }
}

TEST_F(Graphics, VerticalTextRunsUpwardsFromTheBottom) {
    setcolor(15);
    settextstyle(DEFAULT_FONT, VERT_DIR, 1);
    // The y given is the top of the whole text, not its start. Two characters of 8 pixels fill
    // rows 100 to 115, so 'A' starts at 115 and 'B' at 115 - 8 = 107.
    outtextxy(100, 100, "AB");
    int l, t, r, b;
    ASSERT_TRUE(ink_box(l, t, r, b));
    EXPECT_GE(l, 100);
    EXPECT_LE(r, 107);
    EXPECT_GE(t, 100);
    EXPECT_LE(b, 115);
    // 'A' in the lower cell, 'B' above it, each turned a quarter left: the glyph's top row
    // becomes the left column, its left column the bottom row.
    for (auto [ch, bottom] : {std::pair{uint8_t{'A'}, 115}, {uint8_t{'B'}, 107}})
        for (int row = 0; row < 8; ++row)
            for (int col = 0; col < 8; ++col)
                ASSERT_EQ(getpixel(100 + row, bottom - col), bit(ch, row, col) ? 15 : 0) << ch << " " << row << "," << col;
}

TEST_F(Graphics, TextIsForegroundOnlyAndMerges) {
    setfillstyle(SOLID_FILL, 1);
    bar(0, 0, 639, 479);
    settextstyle(DEFAULT_FONT, HORIZ_DIR, 1);
    setcolor(4);
    outtextxy(200, 200, "A");
    setcolor(2);
    outtextxy(200, 200, "V");
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) {
            // Where V has no bit, the A drawn before shows through, and where neither has one, the
            // bar does. Text that painted its cell background would fail here.
            int expected = bit('V', y, x) ? 2 : bit('A', y, x) ? 4 : 1;
            ASSERT_EQ(getpixel(200 + x, 200 + y), expected) << x << "," << y;
        }
}

TEST_F(Graphics, BitmapTextClipsAtTheEdges) {
    setcolor(7);
    settextstyle(DEFAULT_FONT, HORIZ_DIR, 1);
    // 'A' straddling the bottom-right corner: only its top-left quarter shows.
    outtextxy(636, 476, "A");
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x) EXPECT_EQ(getpixel(636 + x, 476 + y), bit('A', y, x) ? 7 : 0);
    int corner = ink_count();
    outtextxy(-4, -4, "\xDB\xDB");  // two full blocks: 4 x 4 + 8 x 4 pixels visible
    EXPECT_EQ(ink_count(), corner + 12 * 4);
    // These texts start so near the ends of the int range that adding their extent would overflow:
    // at size 10, three characters run 240 pixels, but only 100 remain below INT_MAX.
    outtextxy(INT_MAX - 3, INT_MIN, "ABC");
    settextstyle(DEFAULT_FONT, VERT_DIR, 10);
    outtextxy(INT_MIN, INT_MAX - 100, "ABC");
    outtextxy(2000, -2000, "ABC");
    EXPECT_EQ(ink_count(), corner + 48);
    // Vertical text reaching above the top: the lower characters still show.
    setfillstyle(SOLID_FILL, 0);
    bar(0, 0, 639, 479);
    settextstyle(DEFAULT_FONT, VERT_DIR, 1);
    outtextxy(10, -8, "\xDB\xDB");  // the first block covers y 0..7, the second is above the screen
    int l, t, r, b;
    ASSERT_TRUE(ink_box(l, t, r, b));
    EXPECT_EQ((std::array{l, t, r, b}), (std::array{10, 0, 17, 7}));
}

TEST_F(Graphics, TriplexTextStaysInItsBox) {
    setcolor(15);
    for (int size : {1, 3}) {
        for (const char* s : {"Programm beenden ?"_cp, "J"_cp, "Wg|[]{}()"_cp, "ÄÖÜäöüß"_cp, "gjpqy_"_cp}) {
            setfillstyle(SOLID_FILL, 0);
            bar(0, 0, 639, 479);
            settextstyle(TRIPLEX_FONT, HORIZ_DIR, size);
            EXPECT_EQ(textheight(s), size == 1 ? 16 : 32);
            outtextxy(20, 100, s);
            int l, t, r, b;
            ASSERT_TRUE(ink_box(l, t, r, b)) << s;
            EXPECT_GE(l, 20) << size << " " << s;
            // A stroke may touch the right bound, where the next character would start ('_').
            EXPECT_LE(r, 20 + textwidth(s)) << size << " " << s;
            EXPECT_GE(t, 100) << size << " " << s;
            EXPECT_LT(b, 100 + textheight(s)) << size << " " << s;
        }
    }
    // The exit question's long line fits its window at size 1.
    settextstyle(TRIPLEX_FONT, HORIZ_DIR, 1);
    EXPECT_LE(96 + textwidth("Noch nicht alle Daten an Drucker übergeben!"_cp), 528);
    // A one-letter label of a large button (size 3, 32 pixels wide, text at +10) fits it.
    settextstyle(TRIPLEX_FONT, HORIZ_DIR, 3);
    EXPECT_LE(10 + textwidth("J"), 32);
}

TEST_F(Graphics, TriplexHasTheGermanLetters) {
    settextstyle(TRIPLEX_FONT, HORIZ_DIR, 3);
    setcolor(15);
    // Clears the screen, draws s and returns its topmost row. The drawing stays in the
    // framebuffer, and the loop below depends on that. The check inside is EXPECT because gtest's
    // ASSERT needs a function returning void.
    auto top_of = [&](const char* s) {
        setfillstyle(SOLID_FILL, 0);
        bar(0, 0, 639, 479);
        outtextxy(50, 50, s);
        int l, t, r, b;
        EXPECT_TRUE(ink_box(l, t, r, b)) << s;
        return t;
    };
    // Each umlaut is its base letter with dots above it.
    for (auto [umlaut, base] : {std::pair{"ä"_cp, "a"}, {"ö"_cp, "o"}, {"ü"_cp, "u"}, {"Ä"_cp, "A"}, {"Ö"_cp, "O"}, {"Ü"_cp, "U"}}) {
        int t_base = top_of(base);
        // The base letter must be saved before the next top_of call wipes it. After that call the
        // framebuffer holds the umlaut, which has to cover every pixel saved here.
        std::vector<uint8_t> base_px(framebuffer().begin(), framebuffer().end());
        EXPECT_LT(top_of(umlaut), t_base) << umlaut;
        for (size_t i = 0; i < base_px.size(); ++i)
            if (base_px[i]) {
                ASSERT_NE(framebuffer()[i], 0) << umlaut;
            }
        // With equal widths, an umlaut takes exactly the room of its base letter in a line of
        // text.
        EXPECT_EQ(textwidth(umlaut), textwidth(base));
    }
    // ß is a glyph of its own, reaching up to the ascenders.
    const auto& sz = fonts::triplex.glyphs[0xE1];
    EXPECT_GT(sz.right, sz.left);
    EXPECT_GT(sz.count, 10);
    // Rows count downwards, so a smaller or equal top means that ß reaches at least as high as the
    // l.
    EXPECT_LE(top_of("ß"_cp), top_of("l"));
    EXPECT_GT(ink_count(), 0);
}

TEST_F(Graphics, TriplexVerticalTextRunsUpwards) {
    settextstyle(TRIPLEX_FONT, VERT_DIR, 1);
    setcolor(3);
    outtextxy(300, 100, "Li");
    int l, t, r, b;
    ASSERT_TRUE(ink_box(l, t, r, b));
    EXPECT_GE(l, 300);
    // Turned text swaps its extents: the height of 16 at size 1 bounds x, and the text's width
    // bounds y.
    EXPECT_LT(r, 316);
    EXPECT_GE(t, 100);
    EXPECT_LT(b, 100 + textwidth("Li"));
}

TEST(Fonts, FontFileMatchesTheBiosGlyphs) {
    auto bytes = ktest::read_bytes(std::filesystem::path(KORVANT_DATA_DIR) / "SSATZ17.SFT");
    // 256 glyphs of 16 rows make 4096 bytes. The check is fatal because the code below reads up to
    // byte 16 x 219 + 15 = 3519 without testing the length.
    ASSERT_EQ(bytes.size(), 4096u);
    EXPECT_TRUE(std::equal(bytes.begin(), bytes.end(), fonts::glyphs8x16.begin()));
    for (int r = 0; r < 16; ++r) {
        EXPECT_EQ(bytes[16 * 32 + r], 0) << "space";
        EXPECT_EQ(bytes[16 * 219 + r], 0xFF) << "full block";
    }
    // Every printable glyph of both fonts has ink, and the 8 x 8 'A' is the VGA one.
    for (int c = 33; c < 127; ++c) {
        bool ink8 = false, ink16 = false;
        // Combining all rows of a glyph finds ink in any of them, since single rows, such as the
        // last one of 'A', may be blank.
        for (int r = 0; r < 8; ++r) ink8 |= fonts::glyphs8x8[c * 8 + r] != 0;
        for (int r = 0; r < 16; ++r) ink16 |= fonts::glyphs8x16[c * 16 + r] != 0;
        EXPECT_TRUE(ink8 && ink16) << c;
    }
    const std::array<uint8_t, 8> a8 = {0x38, 0x6C, 0xC6, 0xFE, 0xC6, 0xC6, 0xC6, 0x00};
    EXPECT_TRUE(std::equal(a8.begin(), a8.end(), fonts::glyphs8x8.begin() + 'A' * 8));
}

}  // namespace

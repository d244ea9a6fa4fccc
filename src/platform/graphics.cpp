// The graphics library: the 640 x 480, 16-colour framebuffer, its drawing operations, screen images and the two text fonts.
#include "platform/graphics.h"

#include <algorithm>
#include <climits>
#include <cstring>

#include "platform/fonts.h"

namespace gfx {
namespace {

// One byte per pixel, row after row, so pixel (x, y) sits at y * screen_w + x. The public drawing
// calls mask colours to 0-15, and image packing keeps just the low four bits of each byte.
std::array<uint8_t, screen_w * screen_h> fb{};
// Rises when the picture changes: once per pixel in set_px, but once per altered row in fill_rect
// and in a COPY_PUT. It therefore tells whether something changed, not how many pixels did.
uint64_t serial = 0;

bool is_open = false;
// Held until graphresult() reads it, which sets it back to grOk.
int result = grOk;
int draw_color = 15;
int fill_pattern = SOLID_FILL;
int fill_color = 15;
int text_font = DEFAULT_FONT;
int text_dir = HORIZ_DIR;
int text_size = 1;

constexpr int EMPTY_FILL = 0;
constexpr int XOR_PUT = 1, OR_PUT = 2, AND_PUT = 3, NOT_PUT = 4;

// Every pixel written goes through here: clipped, and counted as a change when it is one.
inline void set_px(int64_t x, int64_t y, int c) {
    // Coordinates arrive as 64-bit values so that sums of int positions, offsets and scaled sizes
    // cannot wrap round and land on the screen before this test.
    if (x < 0 || y < 0 || x >= screen_w || y >= screen_h) return;
    uint8_t& p = fb[static_cast<size_t>(y * screen_w + x)];
    if (p != c) {
        p = static_cast<uint8_t>(c);
        ++serial;
    }
}

inline int get_px(int64_t x, int64_t y) {
    // Off-screen pixels read as colour 0, which getimage relies on for rectangles that reach past
    // an edge.
    if (x < 0 || y < 0 || x >= screen_w || y >= screen_h) return 0;
    return fb[static_cast<size_t>(y * screen_w + x)];
}

// C++ division truncates towards zero, so a negative quotient with a remainder is lowered by one:
// -3 / 2 gives -1 and becomes -2. The numerator has 128 bits because the line formula's product of
// two int-sized spans can exceed 64 bits.
int64_t floor_div(__int128 a, int64_t b) {  // b > 0
    __int128 q = a / b;
    if (a % b != 0 && a < 0) --q;
    return static_cast<int64_t>(q);
}

// Solid one-pixel line between two points, both included. The minor coordinate at each step
// of the major one is the exact line's, rounded half up; only the steps on the screen are
// walked, so any coordinates are cheap. The same pixels whichever end comes first.
void draw_line(int64_t x1, int64_t y1, int64_t x2, int64_t y2, int c) {
    int64_t dx = x2 > x1 ? x2 - x1 : x1 - x2;
    int64_t dy = y2 > y1 ? y2 - y1 : y1 - y2;
    // The longer axis is stepped, with one pixel per step, so the line has no gaps.
    if (dx >= dy) {
        if (x1 > x2) std::swap(x1, x2), std::swap(y1, y2);
        // Here dx is 0 only when dy is 0 too, a single point; without this return the division by
        // 2 * dx below would divide by zero.
        if (dx == 0) return set_px(x1, y1, c);
        for (int64_t x = std::max<int64_t>(x1, 0); x <= std::min<int64_t>(x2, screen_w - 1); ++x) {
            // Adding dx before dividing by 2 * dx adds one half, which gives the rounding. From
            // (0,0) to (4,2) at x = 1: (2*1*2 + 4) / 8 = 1; at x = 2: 12 / 8 = 1; at x = 3: 16 / 8
            // = 2.
            __int128 num = static_cast<__int128>(2) * (x - x1) * (y2 - y1) + dx;
            set_px(x, y1 + floor_div(num, 2 * dx), c);
        }
    } else {
        // In this branch dy is greater than dx and so at least 1, and the division needs no zero
        // test.
        if (y1 > y2) std::swap(x1, x2), std::swap(y1, y2);
        for (int64_t y = std::max<int64_t>(y1, 0); y <= std::min<int64_t>(y2, screen_h - 1); ++y) {
            __int128 num = static_cast<__int128>(2) * (y - y1) * (x2 - x1) + dy;
            set_px(x1 + floor_div(num, 2 * dy), y, c);
        }
    }
}

// Corners may come in any order and both are included. The colour is passed in rather than taken
// from the fill state, so initgraph can clear with it too.
void fill_rect(int64_t l, int64_t t, int64_t r, int64_t b, int c) {
    if (l > r) std::swap(l, r);
    if (t > b) std::swap(t, b);
    l = std::max<int64_t>(l, 0);
    t = std::max<int64_t>(t, 0);
    r = std::min<int64_t>(r, screen_w - 1);
    b = std::min<int64_t>(b, screen_h - 1);
    if (l > r || t > b) return;  // wholly off the screen
    for (int64_t y = t; y <= b; ++y) {
        auto first = fb.begin() + static_cast<std::ptrdiff_t>(y * screen_w + l);
        auto last = fb.begin() + static_cast<std::ptrdiff_t>(y * screen_w + r + 1);
        // Rows that already have the colour are left alone, so repainting the same area does not
        // move the serial.
        if (std::any_of(first, last, [c](uint8_t p) { return p != c; })) {
            std::fill(first, last, static_cast<uint8_t>(c));
            ++serial;
        }
    }
}

// A null string counts as empty, so the text functions built on this draw nothing and measure 0
// for it.
size_t text_length(const char* s) { return s ? std::strlen(s) : 0; }

// ---- 8 x 8 bitmap font ----------------------------------------------------------------------

void bitmap_text(int64_t x, int64_t y, const char* s, int c) {
    const auto& glyphs = fonts::glyphs8x8;
    const int64_t n = static_cast<int64_t>(text_length(s));
    const int64_t z = text_size, cell = 8 * z;
    for (int64_t k = 0; k < n; ++k) {
        // The cast keeps characters above 127 from becoming negative indexes into the glyph table.
        auto ch = static_cast<uint8_t>(s[k]);
        // Corner of the cell: top-left across, bottom-left upwards (the first character lowest).
        int64_t cx = text_dir == HORIZ_DIR ? x + cell * k : x;
        // For two characters at size 1 and y = 100, the first gets cy = 115 and the second 107.
        // Columns go upwards from there, so the string fills rows 100 to 115 and y stays its top
        // edge.
        int64_t cy = text_dir == HORIZ_DIR ? y : y + cell * (n - k) - 1;
        for (int r = 0; r < 8; ++r) {
            uint8_t bits = glyphs[static_cast<size_t>(ch) * 8 + static_cast<size_t>(r)];
            for (int col = 0; col < 8; ++col) {
                // Clear bits are skipped, so the background shows through between the strokes.
                if (!(bits & (0x80 >> col))) continue;
                // Each font pixel becomes a block of z by z screen pixels.
                for (int64_t dy = 0; dy < z; ++dy)
                    for (int64_t dx = 0; dx < z; ++dx) {
                        if (text_dir == HORIZ_DIR) set_px(cx + col * z + dx, cy + r * z + dy, c);
                        else set_px(cx + r * z + dx, cy - col * z - dy, c);  // turned a quarter left
                    }
            }
        }
    }
}

// ---- stroked triplex font -------------------------------------------------------------------

// Size n: the character box is 8 (n + 1) pixels high (16 at size 1, 32 at size 3).
int64_t stroke_box_height() { return 8 * (static_cast<int64_t>(text_size) + 1); }

// Font units (the box is 32 units high) to pixels, rounded.
int64_t stroke_px(int64_t units) {
    // The 32 units are spread over height - 1 pixels so that the bottom of the box lands on its
    // last row. At size 1 (16 pixels) 32 units give (32*15*2 + 32) / 64 = 15, and 10 units give
    // 332 / 64 = 5.
    return floor_div(static_cast<__int128>(units) * (stroke_box_height() - 1) * 2 + 32, 64);
}

const fonts::StrokeGlyph& stroke_glyph(uint8_t ch) {
    const auto& g = fonts::triplex.glyphs[ch];
    return g.right > g.left ? g : fonts::triplex.glyphs[' '];  // characters the font lacks advance as a space
}

// Adds up the advances in font units and leaves the rounding to the caller. Rounding each
// character by itself would let the errors pile up along the string.
int64_t stroke_units(const char* s) {
    int64_t u = 0;
    for (size_t k = 0, n = text_length(s); k < n; ++k) {
        const auto& g = stroke_glyph(static_cast<uint8_t>(s[k]));
        u += g.right - g.left;
    }
    return u;
}

void stroke_text(int64_t x, int64_t y, const char* s, int c) {
    const auto& font = fonts::triplex;
    // Needed for upward text, which starts at the bottom: across = 0 maps to y + width - 1. It
    // uses the same sum as textwidth, so the measured and the drawn extent agree.
    const int64_t width = stroke_px(stroke_units(s));
    int64_t pen = 0;  // in font units from the start of the string
    auto to_screen = [&](const fonts::StrokePoint& p, int64_t left, int64_t& sx, int64_t& sy) {
        // The pen is still in font units here, so each point is rounded once, from the start of
        // the string.
        int64_t across = stroke_px(pen + p.x - left);
        int64_t down = stroke_px(p.y - font.box_top);
        if (text_dir == HORIZ_DIR) sx = x + across, sy = y + down;
        else sx = x + down, sy = y + width - 1 - across;  // turned a quarter left, running upwards
    };
    for (size_t k = 0, n = text_length(s); k < n; ++k) {
        const auto& g = stroke_glyph(static_cast<uint8_t>(s[k]));
        // Starting each glyph without a previous point keeps a line from being drawn from the last
        // character to this one.
        bool have_prev = false;
        int64_t px = 0, py = 0;
        for (size_t i = g.first; i < size_t{g.first} + g.count && i < font.points.size(); ++i) {
            const auto& p = font.points[i];
            // A marker carries no position; the next point starts a new stroke.
            if (p.x == fonts::pen_up) {
                have_prev = false;
                continue;
            }
            int64_t sx, sy;
            to_screen(p, g.left, sx, sy);
            // The first point of a stroke is set by itself, so a stroke of one point still shows
            // as a dot.
            if (have_prev) draw_line(px, py, sx, sy, c);
            else set_px(sx, sy, c);
            px = sx, py = sy, have_prev = true;
        }
        pen += g.right - g.left;
    }
}

}  // namespace

// ---- initialisation -------------------------------------------------------------------------

void initgraph(int& driver, int& mode, const char*) {
    // A refused driver leaves the picture, the drawing state and the open flag as they were; just
    // the result code changes.
    if (driver != 0 && driver != VGA) {  // 0: detect
        result = grNotDetected;
        return;
    }
    driver = VGA;
    mode = VGAHI;
    is_open = true;
    result = grOk;
    draw_color = 15;
    fill_pattern = SOLID_FILL;
    fill_color = 15;
    text_font = DEFAULT_FONT;
    text_dir = HORIZ_DIR;
    text_size = 1;
    // Clears to colour 0 whatever the fill state; the serial moves only for rows that were not
    // already black.
    fill_rect(0, 0, screen_w - 1, screen_h - 1, 0);
}

int graphresult() {
    // Reading clears the code, so a caller that needs it twice, for instance for grapherrormsg,
    // must keep it.
    int r = result;
    result = grOk;
    return r;
}

const char* grapherrormsg(int code) {
    switch (code) {
    case grOk: return "No error";
    case -1: return "(BGI) graphics not installed";
    case grNotDetected: return "Graphics hardware not detected";
    case -3: return "Device driver file not found";
    case -4: return "Invalid device driver file";
    case -5: return "Not enough memory to load driver";
    case -8: return "Font file not found";
    case -10: return "Invalid graphics mode for selected driver";
    case -11: return "Graphics error";
    default: return "Graphics error";
    }
}

// The picture and the drawing state stay; the next successful initgraph resets them.
void closegraph() { is_open = false; }
bool graph_open() { return is_open; }

// The triplex font is compiled in and always available; registering it only confirms it.
void registerbgifont_triplex() {}

int getmaxx() { return screen_w - 1; }
int getmaxy() { return screen_h - 1; }

// ---- state ----------------------------------------------------------------------------------

void setcolor(int c) { draw_color = c & 0x0F; }
int getcolor() { return draw_color; }

void setfillstyle(int pattern, int color) {
    // The pattern is kept as given, but bar() only tells EMPTY_FILL, drawn in colour 0, from the
    // rest, which are filled solid.
    fill_pattern = pattern;
    fill_color = color & 0x0F;
}

void setlinestyle(int, unsigned, int) {}  // only solid lines one pixel wide are drawn

// ---- drawing --------------------------------------------------------------------------------

void putpixel(int x, int y, int c) { set_px(x, y, c & 0x0F); }
int getpixel(int x, int y) { return get_px(x, y); }

void line(int x1, int y1, int x2, int y2) { draw_line(x1, y1, x2, y2, draw_color); }

// Neighbouring sides share their corner pixels; drawing these twice does no harm, since set_px
// ignores a pixel that already has the colour.
void rectangle(int l, int t, int r, int b) {
    draw_line(l, t, r, t, draw_color);
    draw_line(r, t, r, b, draw_color);
    draw_line(r, b, l, b, draw_color);
    draw_line(l, b, l, t, draw_color);
}

void bar(int l, int t, int r, int b) { fill_rect(l, t, r, b, fill_pattern == EMPTY_FILL ? 0 : fill_color); }

void bar3d(int l, int t, int r, int b, int depth, int topflag) {
    bar(l, t, r, b);
    rectangle(l, t, r, b);
    if (depth == 0) return;
    // Widened so that r + d and b - d cannot overflow int.
    int64_t d = depth;
    draw_line(r, b, r + d, b - d, draw_color);
    draw_line(r + d, b - d, r + d, t - d, draw_color);
    // Without the top, the slanted edge at (r, t) is left out as well. A bar stacked on this one,
    // with its b equal to this t, draws that same edge as its lower one.
    if (topflag) {
        draw_line(l, t, l + d, t - d, draw_color);
        draw_line(l + d, t - d, r + d, t - d, draw_color);
        draw_line(r, t, r + d, t - d, draw_color);
    }
}

// ---- images ---------------------------------------------------------------------------------

namespace {

struct ImageRect {
    int64_t l, t, w, h;
};

ImageRect image_rect(int l, int t, int r, int b) {
    // Both corners belong to the image, hence the + 1 in the sizes. With any int corners these can
    // reach 2^32, so they are kept in 64 bits.
    int64_t L = std::min(l, r), R = std::max(l, r), T = std::min(t, b), B = std::max(t, b);
    return {L, T, R - L + 1, B - T + 1};
}

// Four header bytes, then for each row four planes of whole bytes. An image of 10 x 2 has 2 bytes
// per plane and takes 4 + 2*4*2 = 20 bytes.
uint64_t image_bytes(int64_t w, int64_t h) { return 4 + static_cast<uint64_t>(h) * 4 * ((w + 7) / 8); }

// Eight pixels at a time: the planes of 8 palette bytes (leftmost in the lowest byte) and back.
inline void pack8(const uint8_t* px, int n, uint8_t* dst, size_t plane) {
    // Starts at zero so that, when n is below 8, the unused bits at the end of a row come out as
    // 0.
    uint64_t x = 0;
    std::memcpy(&x, px, static_cast<size_t>(n));
    // The mask keeps bit p of each pixel, and the multiplication gathers those eight bits in the
    // top byte. If only the leftmost pixel has the bit, the product is 0x8040201008040201 and the
    // stored byte 0x80.
    for (size_t p = 0; p < 4; ++p)
        dst[p * plane] = static_cast<uint8_t>((((x >> p) & 0x0101010101010101ull) * 0x8040201008040201ull) >> 56);
}

// spread[b]: byte i is bit (7 - i) of b, so the MSB becomes the leftmost pixel.
constexpr std::array<uint64_t, 256> spread = [] {
    // Worked out at compile time: 0x80 sets byte 0 to 1, and 0x01 sets byte 7 to 1.
    std::array<uint64_t, 256> t{};
    for (int b = 0; b < 256; ++b)
        for (int i = 0; i < 8; ++i)
            if (b & (0x80 >> i)) t[b] |= uint64_t{1} << (8 * i);
    return t;
}();

inline uint64_t unpack8(const uint8_t* src, size_t plane) {
    // Each byte of a spread word is 0 or 1, so shifting by up to 3 stays within the byte, and the
    // four planes combine to a colour of 0-15.
    return spread[src[0]] | spread[src[plane]] << 1 | spread[src[2 * plane]] << 2 | spread[src[3 * plane]] << 3;
}

}  // namespace

unsigned imagesize(int l, int t, int r, int b) {
    auto ir = image_rect(l, t, r, b);
    // The size is capped rather than wrapped, so a huge rectangle cannot appear to need a small
    // buffer.
    return static_cast<unsigned>(std::min<uint64_t>(image_bytes(ir.w, ir.h), UINT_MAX));
}

void getimage(int l, int t, int r, int b, std::span<uint8_t> buf) {
    auto ir = image_rect(l, t, r, b);
    // The header stores width - 1 and height - 1 in 16 bits each, so 65536 is the largest side. A
    // larger image or a buffer that is too short leaves buf untouched, and graphresult() does not
    // report it.
    if (ir.w > 0x10000 || ir.h > 0x10000 || buf.size() < image_bytes(ir.w, ir.h)) return;
    const size_t plane = static_cast<size_t>((ir.w + 7) / 8);
    // Low byte first: a width of 640 is stored as 639 = 0x027F, that is 7F then 02.
    buf[0] = static_cast<uint8_t>((ir.w - 1) & 0xFF);
    buf[1] = static_cast<uint8_t>((ir.w - 1) >> 8);
    buf[2] = static_cast<uint8_t>((ir.h - 1) & 0xFF);
    buf[3] = static_cast<uint8_t>((ir.h - 1) >> 8);
    size_t pos = 4;
    // Whole groups of pixels are read straight from the framebuffer only when the rectangle lies
    // fully on the screen; otherwise the slower loop below reads through get_px.
    if (ir.l >= 0 && ir.t >= 0 && ir.l + ir.w <= screen_w && ir.t + ir.h <= screen_h) {
        for (int64_t y = 0; y < ir.h; ++y, pos += 4 * plane) {
            const uint8_t* row = &fb[static_cast<size_t>((ir.t + y) * screen_w + ir.l)];
            for (size_t bx = 0; bx < plane; ++bx)
                pack8(row + 8 * bx, static_cast<int>(std::min<int64_t>(8, ir.w - 8 * static_cast<int64_t>(bx))),
                      &buf[pos + bx], plane);
        }
        return;
    }
    for (int64_t y = 0; y < ir.h; ++y) {
        // The loop below only sets bits, so old buffer contents must be cleared first.
        std::fill(buf.begin() + static_cast<std::ptrdiff_t>(pos),
                  buf.begin() + static_cast<std::ptrdiff_t>(pos + 4 * plane), uint8_t{0});
        for (int64_t x = 0; x < ir.w; ++x) {
            int v = get_px(ir.l + x, ir.t + y);
            size_t byte = pos + static_cast<size_t>(x / 8);
            auto bit = static_cast<uint8_t>(0x80 >> (x % 8));
            for (size_t p = 0; p < 4; ++p)
                if (v & (1 << p)) buf[byte + p * plane] |= bit;
        }
        pos += 4 * plane;
    }
}

void putimage(int l, int t, std::span<const uint8_t> img, int op) {
    if (img.size() < 4) return;
    // Adds back the 1 that getimage took off, so neither side can be 0 and plane is at least 1 for
    // the division below.
    const int64_t w = (img[0] | img[1] << 8) + 1, h = (img[2] | img[3] << 8) + 1;
    const size_t plane = static_cast<size_t>((w + 7) / 8);
    // Only rows the buffer holds completely are put.
    const int64_t rows = std::min<int64_t>(h, static_cast<int64_t>((img.size() - 4) / (4 * plane)));
    // The range of image columns that fall on the screen. For a width of 20, l = -5 gives 5 to 19
    // and l = 630 gives 0 to 9. Widening l before negating it keeps the smallest int from
    // overflowing.
    const int64_t x0 = std::max<int64_t>(0, -int64_t{l}), x1 = std::min<int64_t>(w, screen_w - int64_t{l});
    const int64_t y0 = std::max<int64_t>(0, -int64_t{t}), y1 = std::min<int64_t>(rows, screen_h - int64_t{t});
    if (op == COPY_PUT) {
        for (int64_t y = y0; y < y1; ++y) {
            const uint8_t* src = &img[4 + static_cast<size_t>(y) * 4 * plane];
            const int64_t row = (t + y) * screen_w + l;  // index of the image's x 0 (may lie left of the screen)
            bool changed = false;
            for (int64_t x = x0; x < x1;) {
                // The first and last groups may be partial. With x0 = 5 the first pass copies
                // pixels 5 to 7 of byte 0, and the next starts at 8, on a byte boundary.
                const int64_t bx = x / 8, from = x % 8, to = std::min<int64_t>(8, x1 - 8 * bx);
                const uint64_t v = unpack8(src + bx, plane);
                uint8_t px[8];
                std::memcpy(px, &v, 8);
                uint8_t* dst = &fb[static_cast<size_t>(row + 8 * bx + from)];
                const auto n = static_cast<size_t>(to - from);
                // The comparison must come before the copy, which overwrites the old pixels; after
                // the first difference in a row it is skipped.
                if (!changed && std::memcmp(dst, px + from, n) != 0) changed = true;
                std::memcpy(dst, px + from, n);
                x = 8 * bx + to;
            }
            if (changed) ++serial;
        }
        return;
    }
    // The other operations go pixel by pixel, since most of them combine the image with what is
    // already on the screen.
    for (int64_t y = y0; y < y1; ++y) {
        size_t pos = 4 + static_cast<size_t>(y) * 4 * plane;
        for (int64_t x = x0; x < x1; ++x) {
            size_t byte = pos + static_cast<size_t>(x / 8);
            auto bit = static_cast<uint8_t>(0x80 >> (x % 8));
            int v = 0;
            for (size_t p = 0; p < 4; ++p)
                if (img[byte + p * plane] & bit) v |= 1 << p;
            int64_t sx = l + x, sy = t + y;
            int old = get_px(sx, sy);
            switch (op) {
            case XOR_PUT: v ^= old; break;
            case OR_PUT: v |= old; break;
            case AND_PUT: v &= old; break;
            // Inverts the image's own colour within four bits, so 5 becomes 10; the old pixel
            // plays no part.
            case NOT_PUT: v = ~v & 0x0F; break;
            default: break;  // COPY_PUT
            }
            set_px(sx, sy, v);
        }
    }
}

// ---- text -----------------------------------------------------------------------------------

void settextstyle(int font, int direction, int size) {
    // Any other font or direction falls back to the bitmap font or to horizontal text, and the
    // size is held to 1-10.
    text_font = font == TRIPLEX_FONT ? TRIPLEX_FONT : DEFAULT_FONT;
    text_dir = direction == VERT_DIR ? VERT_DIR : HORIZ_DIR;
    text_size = std::clamp(size, 1, 10);
}

void outtextxy(int x, int y, const char* s) {
    if (text_font == TRIPLEX_FONT) stroke_text(x, y, s, draw_color);
    else bitmap_text(x, y, s, draw_color);
}

int textwidth(const char* s) {
    // Measures along the direction of writing, so for vertical text this is the extent upwards on
    // the screen.
    int64_t w = text_font == TRIPLEX_FONT ? stroke_px(stroke_units(s))
                                          : 8 * int64_t{text_size} * static_cast<int64_t>(text_length(s));
    return static_cast<int>(std::min<int64_t>(w, INT_MAX));
}

int textheight(const char*) {
    // Depends on the font and size alone; the string is not looked at.
    return static_cast<int>(text_font == TRIPLEX_FONT ? stroke_box_height() : 8 * text_size);
}

// A view of the live pixels, not a copy. Writes made through it do not move the serial.
std::span<uint8_t, screen_w * screen_h> framebuffer() { return fb; }
uint64_t frame_serial() { return serial; }

const std::array<uint8_t, 2048>& font8x8() { return fonts::glyphs8x8; }

}  // namespace gfx

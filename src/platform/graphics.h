// The graphics library of the replaced PC: a 640 x 480, 16-colour framebuffer and the drawing operations the program uses.
#pragma once

#include <array>
#include <cstdint>
#include <span>

namespace gfx {

inline constexpr int screen_w = 640;
inline constexpr int screen_h = 480;

// Result codes of initgraph (graphresult).
inline constexpr int grOk = 0;
inline constexpr int grNotDetected = -2;

// Fonts, directions, fill and line styles, put-image operation.
inline constexpr int DEFAULT_FONT = 0;  // the 8 x 8 bitmap font
inline constexpr int TRIPLEX_FONT = 1;  // the stroked triplex font
inline constexpr int HORIZ_DIR = 0;
inline constexpr int VERT_DIR = 1;
inline constexpr int SOLID_FILL = 1;
inline constexpr int SOLID_LINE = 0;
inline constexpr int NORM_WIDTH = 1;
inline constexpr int COPY_PUT = 0;
inline constexpr int VGA = 9;
inline constexpr int VGAHI = 2;

// The standard VGA palette, RGB.
inline constexpr std::array<uint32_t, 16> palette = {
    0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA, 0xAA5500, 0xAAAAAA,
    0x555555, 0x5555FF, 0x55FF55, 0x55FFFF, 0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF,
};

// Initialisation with detection; error is set to grOk or an error code.
void initgraph(int& driver, int& mode, const char* path);
int graphresult();
const char* grapherrormsg(int code);
void closegraph();
bool graph_open();
void registerbgifont_triplex();  // makes the compiled-in triplex font available

int getmaxx();
int getmaxy();

void setcolor(int c);
int getcolor();
void setfillstyle(int pattern, int color);
void setlinestyle(int style, unsigned pattern, int thickness);

void putpixel(int x, int y, int c);
int getpixel(int x, int y);
void line(int x1, int y1, int x2, int y2);
void rectangle(int l, int t, int r, int b);
void bar(int l, int t, int r, int b);
void bar3d(int l, int t, int r, int b, int depth, int topflag);

// Image layout: 4-byte header (width-1, height-1, 16-bit LE), then per row the four bit
// planes (plane 0 first), each ceil(width/8) bytes, leftmost pixel in the MSB.
unsigned imagesize(int l, int t, int r, int b);
// Copies the rectangle into buf (which must hold imagesize bytes; a smaller buffer is refused).
void getimage(int l, int t, int r, int b, std::span<uint8_t> buf);
// Puts an image with its top-left corner at (l, t), clipped to the screen.
void putimage(int l, int t, std::span<const uint8_t> img, int op);

void settextstyle(int font, int direction, int size);
// Text output at a pixel position: for the 8 x 8 font the cell's top-left corner (vertical
// text: the characters run upwards from (x, y + 8n - 1)); for the triplex font the top of the
// character box. Strings are CP437 bytes, NUL-terminated.
void outtextxy(int x, int y, const char* s);
int textwidth(const char* s);
int textheight(const char* s);

// The framebuffer (palette indices), row-major, for the backends and tests.
std::span<uint8_t, screen_w * screen_h> framebuffer();
// Bumped on every change of the framebuffer; lets a backend skip presenting an unchanged screen.
uint64_t frame_serial();

// The 8 x 8 glyphs of the bitmap font (256 x 8 bytes, MSB leftmost), for the screen text of the harness.
const std::array<uint8_t, 2048>& font8x8();

}  // namespace gfx

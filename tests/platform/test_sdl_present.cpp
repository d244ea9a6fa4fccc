// The window's picture: whole-factor and smooth scaling, centring, the pointer, clipping; the host
// pointer's motion over the picture at any size; the sleep to the next tick.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <tuple>
#include <vector>

#include "platform/mouse.h"
#include "platform/sdl/sdl_present.h"
#include "platform/timer.h"

namespace {

using sdl::pic_h;
using sdl::pic_w;

TEST(SdlPresent, PictureIsPlacedCentredAtAWholeFactorOrTheLargest4To3) {
    struct Case {
        int w, h;
        bool whole_only;
        int x, y, out_w, out_h;
    };
    for (const Case c : {
             Case{640, 480, true, 0, 0, 640, 480}, Case{1024, 768, true, 192, 144, 640, 480},
             Case{1920, 1080, true, 320, 60, 1280, 960}, Case{2560, 1440, true, 320, 0, 1920, 1440},
             Case{600, 400, true, 0, 0, 640, 480}, Case{1279, 2000, true, 319, 760, 640, 480},
             // Full screen on a laptop and on a desktop, a resized window, a tall window.
             Case{1366, 768, false, 171, 0, 1024, 768}, Case{1920, 1080, false, 240, 0, 1440, 1080},
             Case{1000, 700, false, 33, 0, 933, 700}, Case{800, 1000, false, 0, 200, 800, 600},
             Case{1280, 960, false, 0, 0, 1280, 960}, Case{2560, 1440, false, 320, 0, 1920, 1440},
         }) {
        const sdl::Placement p = sdl::place(c.w, c.h, c.whole_only);
        const std::string at = std::to_string(c.w) + "x" + std::to_string(c.h) + (c.whole_only ? " whole" : "");
        EXPECT_EQ(p.x, c.x) << at;
        EXPECT_EQ(p.y, c.y) << at;
        EXPECT_EQ(p.out_w, c.out_w) << at;
        EXPECT_EQ(p.out_h, c.out_h) << at;
    }
}

// A framebuffer whose every pixel's colour tells where it came from.
std::vector<uint8_t> pattern() {
    std::vector<uint8_t> fb(static_cast<size_t>(pic_w * pic_h));
    for (int y = 0; y < pic_h; ++y)
        for (int x = 0; x < pic_w; ++x) fb[static_cast<size_t>(y * pic_w + x)] = static_cast<uint8_t>((x * 7 + y * 3) % 16);
    return fb;
}

constexpr std::array<uint32_t, 16> colours = {0x100, 0x101, 0x102, 0x103, 0x104, 0x105, 0x106, 0x107,
                                              0x108, 0x109, 0x10A, 0x10B, 0x10C, 0x10D, 0x10E, 0x10F};
constexpr uint32_t border = 0xDEAD, black = 0xB1, white = 0xF1;

TEST(SdlPresent, EveryTargetPixelShowsItsSourcePixelOrTheBorder) {
    const auto fb = pattern();
    struct Case {
        int w, h, pitch_extra;
    };
    for (const Case c : {Case{640, 480, 0}, Case{1300, 970, 3}, Case{1920, 1080, 0}, Case{600, 400, 1}}) {
        const int pitch_px = c.w + c.pitch_extra;
        // Exactly the rows the target has: a write past them is a fault the sanitizer sees.
        std::vector<uint32_t> dst(static_cast<size_t>(pitch_px) * c.h, 0x5A5A);
        sdl::present_scaled(fb, colours, sdl::Pointer{}, reinterpret_cast<uint8_t*>(dst.data()), c.w, c.h,
                            pitch_px * 4, true, border, true);
        const sdl::Placement p = sdl::place(c.w, c.h, true);
        int wrong = 0;
        for (int y = 0; y < c.h; ++y)
            for (int x = 0; x < pitch_px; ++x) {
                const uint32_t got = dst[static_cast<size_t>(y * pitch_px + x)];
                uint32_t want = border;
                const int sx = (x - p.x) * pic_w / p.out_w, sy = (y - p.y) * pic_h / p.out_h;
                if (x >= c.w) want = 0x5A5A;  // the pitch's padding is never touched
                else if (x >= p.x && y >= p.y && sx < pic_w && sy < pic_h)
                    want = colours[fb[static_cast<size_t>(sy * pic_w + sx)]];
                if (got != want) ++wrong;
            }
        EXPECT_EQ(wrong, 0) << c.w << "x" << c.h;
    }
}

TEST(SdlPresent, PointerIsDrawnOverThePictureAndClippedAtItsEdges) {
    const std::vector<uint8_t> fb(static_cast<size_t>(pic_w * pic_h), 1);
    for (const auto& [px, py] : {std::pair{100, 50}, std::pair{635, 470}, std::pair{-3, -2}}) {
        std::vector<uint32_t> dst(static_cast<size_t>(pic_w * 2 * pic_h * 2));
        const sdl::Pointer ptr{true, px, py, black, white};
        sdl::present_scaled(fb, colours, ptr, reinterpret_cast<uint8_t*>(dst.data()), pic_w * 2, pic_h * 2,
                            pic_w * 2 * 4, false, border, false);
        for (int y = 0; y < pic_h; ++y)
            for (int x = 0; x < pic_w; ++x) {
                uint32_t want = colours[1];
                const int ax = x - px, ay = y - py;
                if (ay >= 0 && ay < 16 && ax >= 0 && ax < 11) {
                    const char c = sdl::arrow[static_cast<size_t>(ay)][static_cast<size_t>(ax)];
                    if (c == 'B') want = black;
                    if (c == 'W') want = white;
                }
                // Each picture pixel is a 2 x 2 block.
                for (int k = 0; k < 4; ++k)
                    ASSERT_EQ(dst[static_cast<size_t>((2 * y + k / 2) * pic_w * 2 + 2 * x + k % 2)], want)
                        << "pointer at " << px << "," << py << " pixel " << x << "," << y;
            }
    }
}

// The sizes the picture is stretched to smoothly: full screen at 1366 x 768 and 1920 x 1080, a
// window resized to 1000 x 700, and one just above a whole factor.
constexpr std::array<std::pair<int, int>, 4> smooth_sizes = {
    std::pair{1366, 768}, std::pair{1920, 1080}, std::pair{1000, 700}, std::pair{1300, 970}};

// One white column (or row) of the picture, the rest black: the target pixels the mouse maps to
// it show it, it is as wide as the factor says (not one or two pixels by rounding), and only
// the one target pixel across each of its edges is mixed (sharp, where a stretched picture
// would blur it over several).
TEST(SdlPresent, SmoothStepIsSharpEvenAndAgreesWithTheMouseMapping) {
    constexpr std::array<uint32_t, 16> bw = {0x000000, 0xFFFFFF};
    for (const bool across : {true, false}) {
        for (const int line : {0, 1, 2, 3, 7, 100, 239, 240, 333, 478, 479, 638, 639}) {
            if (!across && line >= pic_h) continue;
            std::vector<uint8_t> fb(static_cast<size_t>(pic_w * pic_h));
            for (int y = 0; y < pic_h; ++y)
                for (int x = 0; x < pic_w; ++x) fb[static_cast<size_t>(y * pic_w + x)] = (across ? x : y) == line;
            for (const auto& [w, h] : smooth_sizes) {
                const std::string at = std::to_string(w) + "x" + std::to_string(h) + (across ? " column " : " row ") +
                                       std::to_string(line);
                std::vector<uint32_t> dst(static_cast<size_t>(w) * h, 0x123456);
                sdl::present_scaled(fb, bw, sdl::Pointer{}, reinterpret_cast<uint8_t*>(dst.data()), w, h, w * 4,
                                    true, 0x800000, false);
                const sdl::Placement p = sdl::place(w, h, false);
                const int n = across ? p.out_w : p.out_h, off = across ? p.x : p.y, pic = across ? pic_w : pic_h;
                int mixed = 0, wrong = 0;
                double width = 0;
                for (int v = 0; v < n; ++v) {
                    const int tx = across ? p.x + v : p.x + p.out_w / 2, ty = across ? p.y + p.out_h / 2 : p.y + v;
                    const uint32_t px = dst[static_cast<size_t>(ty * w + tx)];
                    const uint32_t lo = px & 0xFF;
                    // A grey, light where the mouse maps to the line (a half-and-half mix is either).
                    const bool white = sdl::to_picture(off + v, off, n, pic) == line;
                    if (px != lo * 0x010101u || (white ? lo < 0x7F : lo > 0x80)) ++wrong;
                    if (lo != 0 && lo != 0xFF) ++mixed;
                    width += lo / 255.0;
                }
                EXPECT_EQ(wrong, 0) << at;
                EXPECT_LE(mixed, 2) << at;
                EXPECT_NEAR(width, static_cast<double>(n) / pic, 0.02) << at;
                EXPECT_EQ(dst[0], 0x800000u) << at;  // a bar beside the picture
            }
        }
    }
}

// Every picture pixel is the mouse's for the same number of target pixels but one.
TEST(SdlPresent, MouseMappingCoversEveryPicturePixelEvenly) {
    for (const auto& [w, h] : smooth_sizes) {
        const sdl::Placement p = sdl::place(w, h, false);
        for (const auto& [n, off, pic] : {std::tuple{p.out_w, p.x, pic_w}, std::tuple{p.out_h, p.y, pic_h}}) {
            std::vector<int> covered(static_cast<size_t>(pic), 0);
            for (int v = 0; v < n; ++v) {
                const int src = sdl::to_picture(off + v, off, n, pic);
                ASSERT_TRUE(src >= 0 && src < pic) << w << "x" << h << " " << v;
                ++covered[static_cast<size_t>(src)];
            }
            const auto [fewest, most] = std::minmax_element(covered.begin(), covered.end());
            EXPECT_EQ(*fewest, n / pic) << w << "x" << h;
            EXPECT_LE(*most, n / pic + 1) << w << "x" << h;
        }
    }
}

// The host pointer moved over the window in uneven steps from cell to cell: the driver's pointer
// ends in the cell drawn under it, at every size and at the driver's default and the program's
// mickey ratio.
TEST(SdlPresent, HostPointerLandsInTheCellDrawnUnderIt) {
    struct Size {
        int w, h;
        bool whole_only;
    };
    for (const Size size : {Size{1366, 768, false}, Size{1920, 1080, false}, Size{1000, 700, false},
                            Size{1920, 1080, true}}) {
        for (const int ratio : {8, 16}) {
            const std::string at = std::to_string(size.w) + "x" + std::to_string(size.h) +
                                   (size.whole_only ? " whole" : "") + " ratio " + std::to_string(ratio);
            mouse::set_present(true);
            int status = 0, buttons = 0;
            mouse::reset(status, buttons);
            mouse::set_ratio(ratio, ratio);
            const sdl::Placement p = sdl::place(size.w, size.h, size.whole_only);
            // The window pixel at the middle of a cell's drawn area, and a window point kept on
            // the picture (beyond its edges the driver's limits stop the pointer).
            auto window_at = [&](int col, int row) {
                return std::pair{p.x + ((col * 8 + 4) * p.out_w) / pic_w, p.y + ((row * 16 + 8) * p.out_h) / pic_h};
            };
            auto on_picture = [&](double x, double y) {
                return std::pair{std::clamp(static_cast<int>(x), p.x, p.x + p.out_w - 1),
                                 std::clamp(static_cast<int>(y), p.y, p.y + p.out_h - 1)};
            };
            sdl::PointerTrack track;
            auto [wx, wy] = window_at(40, 15);
            sdl::motion_mickeys(track, p, wx, wy, ratio, ratio);
            const auto [sx, sy] = sdl::to_picture(p, wx, wy);
            mouse::host_place(sx, sy);
            for (int row = 0; row < 30; row += 3)
                for (int col = row % 2; col < 80; col += 7) {
                    const auto [tx, ty] = window_at(col, row);
                    // Three steps of uneven size, one of them past the target and back.
                    for (const auto& [fx, fy] : {std::pair{0.37, 0.61}, std::pair{1.13, 0.9}, std::pair{1.0, 1.0}}) {
                        const auto [mx, my] = on_picture(wx + (tx - wx) * fx, wy + (ty - wy) * fy);
                        const auto [dx, dy] = sdl::motion_mickeys(track, p, mx, my, ratio, ratio);
                        mouse::host_motion(dx, dy);
                    }
                    wx = tx;
                    wy = ty;
                    int x = 0, y = 0;
                    mouse::pointer_xy(x, y);
                    EXPECT_EQ(std::pair(x / 8, y / 16), std::pair(col, row)) << at << " pointer " << x << "," << y;
                    EXPECT_EQ(std::pair(x, y), sdl::to_picture(p, tx, ty)) << at;
                }
        }
    }
    mouse::set_present(false);
}

TEST(SdlPresent, SleepEndsAtTheNextTickNeverLater) {
    auto ticks_at = [](uint64_t ms) { return ms * 1000 / 54925; };
    for (uint64_t ms = 0; ms < 20000; ms += 7) {
        const uint64_t next = timer::next_tick_at(ms);
        EXPECT_GT(next, ms);
        EXPECT_EQ(ticks_at(next), ticks_at(ms) + 1) << ms;
        EXPECT_EQ(ticks_at(next - 1), ticks_at(ms)) << ms;
    }
    EXPECT_EQ(timer::next_tick_at(0), 55u);
    EXPECT_EQ(timer::next_tick_at(55), 110u);
}

}  // namespace

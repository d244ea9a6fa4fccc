// The window's picture: whole-factor scaling, centring, the pointer, clipping; the sleep to the next tick.
#include <gtest/gtest.h>

#include <vector>

#include "platform/sdl/sdl_present.h"
#include "platform/timer.h"

namespace {

using sdl::pic_h;
using sdl::pic_w;

TEST(SdlPresent, PictureIsPlacedAtTheLargestWholeFactorCentred) {
    struct Case {
        int w, h, scale, x, y;
    };
    for (const Case c : {Case{640, 480, 1, 0, 0}, Case{1024, 768, 1, 192, 144}, Case{1280, 960, 2, 0, 0},
                         Case{1920, 1080, 2, 320, 60}, Case{2560, 1440, 3, 320, 0}, Case{600, 400, 1, 0, 0},
                         Case{1279, 2000, 1, 319, 760}}) {
        const sdl::Placement p = sdl::place(c.w, c.h);
        EXPECT_EQ(p.scale, c.scale) << c.w << "x" << c.h;
        EXPECT_EQ(p.x, c.x) << c.w << "x" << c.h;
        EXPECT_EQ(p.y, c.y) << c.w << "x" << c.h;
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
                            pitch_px * 4, true, border);
        const sdl::Placement p = sdl::place(c.w, c.h);
        int wrong = 0;
        for (int y = 0; y < c.h; ++y)
            for (int x = 0; x < pitch_px; ++x) {
                const uint32_t got = dst[static_cast<size_t>(y * pitch_px + x)];
                uint32_t want = border;
                const int sx = (x - p.x) / p.scale, sy = (y - p.y) / p.scale;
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
                            pic_w * 2 * 4, false, border);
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

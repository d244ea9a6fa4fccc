// The window's picture without a GPU: the framebuffer and the mouse pointer turned into 32-bit
// pixels, scaled by a whole factor and centred in the window's own surface.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>
#include <string_view>

namespace sdl {

inline constexpr int pic_w = 640, pic_h = 480;

// The mouse pointer: B outline, W fill, the hot spot at the top left.
inline constexpr std::array<std::string_view, 16> arrow = {
    "B..........", "BB.........", "BWB........", "BWWB.......", "BWWWB......", "BWWWWB.....",
    "BWWWWWB....", "BWWWWWWB...", "BWWWWWWWB..", "BWWWWWWWWB.", "BWWWWWBBBBB", "BWWBWWB....",
    "BWB.BWWB...", "BB..BWWB...", "B....BWWB..", ".....BBBB..",
};

// The largest whole factor at which the picture fits w x h (at least 1).
constexpr int fit_scale(int w, int h) { return std::max(1, std::min(w / pic_w, h / pic_h)); }

// Where the scaled picture lies in a target of w x h pixels: centred, never off its top left.
struct Placement {
    int scale, x, y;
};
constexpr Placement place(int w, int h) {
    const int s = fit_scale(w, h);
    return {s, std::max(0, (w - pic_w * s) / 2), std::max(0, (h - pic_h * s) / 2)};
}

// The pointer's pixels for one row of the picture, or nothing.
struct Pointer {
    bool visible = false;
    int x = 0, y = 0;
    uint32_t black = 0, white = 0;
};

// Fills dst (w x h pixels of 32 bits, pitch bytes a row) with the picture: fb holds palette
// indices, colours the 16 pixel values in dst's format. Only what lies inside dst is written;
// with clear_border the rest of dst is set to border.
inline void present_scaled(std::span<const uint8_t> fb, const std::array<uint32_t, 16>& colours,
                           const Pointer& ptr, uint8_t* dst, int w, int h, int pitch, bool clear_border,
                           uint32_t border) {
    if (fb.size() < static_cast<size_t>(pic_w * pic_h) || w <= 0 || h <= 0 || !dst) return;
    const Placement p = place(w, h);
    const int out_w = std::min(pic_w * p.scale, w - p.x), out_h = std::min(pic_h * p.scale, h - p.y);
    auto row_at = [&](int y) { return reinterpret_cast<uint32_t*>(dst + static_cast<ptrdiff_t>(y) * pitch); };
    if (clear_border) {
        for (int y = 0; y < h; ++y) {
            uint32_t* r = row_at(y);
            if (y < p.y || y >= p.y + out_h) {
                std::fill(r, r + w, border);
            } else {
                std::fill(r, r + p.x, border);
                std::fill(r + p.x + out_w, r + w, border);
            }
        }
    }
    std::array<uint32_t, pic_w> line{};
    for (int sy = 0; sy < pic_h; ++sy) {
        const int ty = p.y + sy * p.scale;
        if (ty >= p.y + out_h) break;
        const uint8_t* src = fb.data() + static_cast<size_t>(sy) * pic_w;
        for (int x = 0; x < pic_w; ++x) line[static_cast<size_t>(x)] = colours[src[x] & 0x0F];
        const int ay = sy - ptr.y;
        if (ptr.visible && ay >= 0 && ay < static_cast<int>(arrow.size())) {
            const std::string_view a = arrow[static_cast<size_t>(ay)];
            for (int ax = 0; ax < static_cast<int>(a.size()); ++ax) {
                const int x = ptr.x + ax;
                if (a[static_cast<size_t>(ax)] == '.' || x < 0 || x >= pic_w) continue;
                line[static_cast<size_t>(x)] = a[static_cast<size_t>(ax)] == 'B' ? ptr.black : ptr.white;
            }
        }
        uint32_t* first = row_at(ty) + p.x;
        if (p.scale == 1) {
            std::memcpy(first, line.data(), static_cast<size_t>(out_w) * 4);
        } else {
            int tx = 0;
            for (int x = 0; x < pic_w && tx < out_w; ++x)
                for (int k = 0; k < p.scale && tx < out_w; ++k) first[tx++] = line[static_cast<size_t>(x)];
        }
        for (int k = 1; k < p.scale && ty + k < p.y + out_h; ++k)
            std::memcpy(row_at(ty + k) + p.x, first, static_cast<size_t>(out_w) * 4);
    }
}

}  // namespace sdl

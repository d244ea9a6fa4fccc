// The window's picture without a GPU: the framebuffer and the mouse pointer turned into 32-bit
// pixels, centred in the window's own surface at the largest 4:3 size that fits (sharp: only
// the target pixels across two picture pixels' edge are mixed) or at a whole factor; and the
// host pointer's motion over that picture as the mouse driver's mickeys.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>
#include <string_view>
#include <utility>
#include <vector>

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

// Where the picture lies in a target of w x h pixels: at x, y (centred, never off the top
// left), out_w x out_h pixels.
struct Placement {
    int x = 0, y = 0, out_w = pic_w, out_h = pic_h;
};
// whole_only: at the largest whole factor that fits (at least 1, clipped at the right and
// bottom where even that does not fit); otherwise the largest 4:3 rectangle that fits.
constexpr Placement place(int w, int h, bool whole_only) {
    Placement p;
    if (whole_only || w <= 0 || h <= 0) {
        const int s = fit_scale(w, h);
        p.out_w = pic_w * s;
        p.out_h = pic_h * s;
    } else if (static_cast<long long>(w) * pic_h <= static_cast<long long>(h) * pic_w) {
        p.out_w = w;
        p.out_h = static_cast<int>(static_cast<long long>(w) * pic_h / pic_w);
    } else {
        p.out_h = h;
        p.out_w = static_cast<int>(static_cast<long long>(h) * pic_w / pic_h);
    }
    p.x = std::max(0, (w - p.out_w) / 2);
    p.y = std::max(0, (h - p.out_h) / 2);
    return p;
}

// The picture pixel (one axis) a target pixel at v shows most: the one whose stretch of out
// target pixels, starting at off, holds the target pixel's centre. Outside the picture it goes
// on at the same rate (below 0, at pic and beyond), so that motion across the border is
// counted evenly.
constexpr int to_picture(int v, int off, int out, int pic) {
    const long long num = (2LL * (v - off) + 1) * pic, den = 2LL * out;
    return static_cast<int>(num >= 0 ? num / den : -((-num + den - 1) / den));
}
constexpr std::pair<int, int> to_picture(const Placement& p, int wx, int wy) {
    return {to_picture(wx, p.x, p.out_w, pic_w), to_picture(wy, p.y, p.out_h, pic_h)};
}

// One target pixel (one axis) of the smooth step: the picture pixels a and b mixed with b's
// weight in 256ths (0: a alone).
struct Tap {
    int a = 0, b = 0;
    unsigned wb = 0;
};
// The taps of out target pixels showing pic picture pixels. Each target pixel takes the
// picture pixels under it by their share of its area: only a target pixel across the edge of
// two picture pixels mixes them, one target pixel an edge at most, so the picture stays as
// sharp as the largest whole factor and every picture pixel as wide as the next. This is what
// drawing at the largest whole factor and stepping smoothly (by area) to the final size gives,
// without the picture in between. At a whole factor nothing is mixed; smaller than the
// picture (a screen below 640 x 480) each target pixel takes the nearest.
inline std::vector<Tap> taps(int out, int pic) {
    std::vector<Tap> t(static_cast<size_t>(std::max(out, 0)));
    for (int v = 0; v < out; ++v) {
        Tap& tap = t[static_cast<size_t>(v)];
        if (out < pic) {
            tap.a = tap.b = static_cast<int>(((2LL * v + 1) * pic) / (2LL * out));
            continue;
        }
        // The target pixel covers [start, end) of the picture, in 1/out of a picture pixel.
        const long long start = static_cast<long long>(v) * pic, end = start + pic;
        tap.a = tap.b = static_cast<int>(start / out);
        const long long edge = (start / out + 1) * out;
        if (edge < end && tap.a + 1 < pic) {
            tap.wb = static_cast<unsigned>((end - edge) * 256 / pic);
            if (tap.wb > 0) tap.b = tap.a + 1;
        }
    }
    return t;
}

// Mixes two pixels of 8 bits a channel, b's weight wb in 256ths.
constexpr uint32_t mix(uint32_t a, uint32_t b, unsigned wb) {
    if (wb == 0) return a;
    const unsigned wa = 256 - wb;
    const uint32_t rb = (((a & 0x00FF00FFu) * wa + (b & 0x00FF00FFu) * wb) >> 8) & 0x00FF00FFu;
    const uint32_t ag = ((((a >> 8) & 0x00FF00FFu) * wa + ((b >> 8) & 0x00FF00FFu) * wb) >> 8) & 0x00FF00FFu;
    return rb | (ag << 8);
}

// The mouse pointer's pixels for one row of the picture, or nothing.
struct Pointer {
    bool visible = false;
    int x = 0, y = 0;
    uint32_t black = 0, white = 0;
};

// Fills dst (w x h pixels of 32 bits with 8 bits a channel, pitch bytes a row) with the
// picture placed by place(w, h, whole_only): fb holds palette indices, colours the 16 pixel
// values in dst's format. Only what lies inside dst is written; with clear_border the rest of
// dst is set to border.
inline void present_scaled(std::span<const uint8_t> fb, const std::array<uint32_t, 16>& colours,
                           const Pointer& ptr, uint8_t* dst, int w, int h, int pitch, bool clear_border,
                           uint32_t border, bool whole_only) {
    if (fb.size() < static_cast<size_t>(pic_w * pic_h) || w <= 0 || h <= 0 || !dst) return;
    const Placement p = place(w, h, whole_only);
    const int vis_w = std::min(p.out_w, w - p.x), vis_h = std::min(p.out_h, h - p.y);
    auto row_at = [&](int y) { return reinterpret_cast<uint32_t*>(dst + static_cast<ptrdiff_t>(y) * pitch); };
    if (clear_border) {
        for (int y = 0; y < h; ++y) {
            uint32_t* r = row_at(y);
            if (y < p.y || y >= p.y + vis_h) {
                std::fill(r, r + w, border);
            } else {
                std::fill(r, r + p.x, border);
                std::fill(r + p.x + vis_w, r + w, border);
            }
        }
    }
    std::vector<Tap> cols = taps(p.out_w, pic_w);
    cols.resize(static_cast<size_t>(vis_w));  // the columns inside dst
    const std::vector<Tap> rows = taps(p.out_h, pic_h);
    // One picture row in colours with the pointer over it, and stretched to the target's width.
    std::array<uint32_t, pic_w> line{};
    auto stretched = [&](int sy, std::vector<uint32_t>& out) {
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
        for (size_t x = 0; x < cols.size(); ++x) {
            const Tap& t = cols[x];
            out[x] = mix(line[static_cast<size_t>(t.a)], line[static_cast<size_t>(t.b)], t.wb);
        }
    };
    // The stretched rows of the two picture rows last used.
    std::array<std::vector<uint32_t>, 2> cache{std::vector<uint32_t>(cols.size()), std::vector<uint32_t>(cols.size())};
    std::array<int, 2> cached{-1, -1};
    auto stretched_row = [&](int sy, int keep) -> const std::vector<uint32_t>& {
        for (size_t i = 0; i < 2; ++i)
            if (cached[i] == sy) return cache[i];
        const size_t slot = cached[0] == keep ? 1 : 0;
        stretched(sy, cache[slot]);
        cached[slot] = sy;
        return cache[slot];
    };
    const size_t bytes = cols.size() * 4;
    for (int y = 0; y < vis_h; ++y) {
        const Tap& t = rows[static_cast<size_t>(y)];
        uint32_t* out = row_at(p.y + y) + p.x;
        if (y > 0) {
            const Tap& prev = rows[static_cast<size_t>(y - 1)];
            if (prev.a == t.a && prev.b == t.b && prev.wb == t.wb) {
                std::memcpy(out, row_at(p.y + y - 1) + p.x, bytes);
                continue;
            }
        }
        const std::vector<uint32_t>& a = stretched_row(t.a, -1);
        if (t.wb == 0) {
            std::memcpy(out, a.data(), bytes);
            continue;
        }
        const std::vector<uint32_t>& b = stretched_row(t.b, t.a);
        for (size_t x = 0; x < cols.size(); ++x) out[x] = mix(a[x], b[x], t.wb);
    }
}

// The host pointer over the window, turned into the mouse driver's motion: the picture pixels
// it crossed, as mickeys at the driver's ratio (mickeys per 8 pixels).
struct PointerTrack {
    bool known = false;
    int wx = 0, wy = 0;        // the host pointer's last position in the window
    int rest_x = 0, rest_y = 0;  // motion not yet passed on, in 1/8 mickeys
};
// The mickeys of a move of the host pointer to wx, wy over the picture placed at p. Motion
// from one window point to another gives the same picture pixels whatever the steps.
inline std::pair<int, int> motion_mickeys(PointerTrack& t, const Placement& p, int wx, int wy, int ratio_x,
                                          int ratio_y) {
    if (!t.known) {
        t = PointerTrack{true, wx, wy, 0, 0};
        return {0, 0};
    }
    const auto [x0, y0] = to_picture(p, t.wx, t.wy);
    const auto [x1, y1] = to_picture(p, wx, wy);
    t.wx = wx;
    t.wy = wy;
    t.rest_x += (x1 - x0) * ratio_x;
    t.rest_y += (y1 - y0) * ratio_y;
    const int dx = t.rest_x / 8, dy = t.rest_y / 8;
    t.rest_x -= dx * 8;
    t.rest_y -= dy * 8;
    return {dx, dy};
}

}  // namespace sdl

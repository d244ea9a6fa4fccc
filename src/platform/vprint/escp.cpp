// ESC/P: the codes of 9- and 24-pin printers (text modes, spacing, margins, tabs, bit images).
#include "platform/vprint/vprint_impl.h"

#include <algorithm>
#include <array>

namespace vprint {
namespace {

constexpr uint8_t ESC = 0x1B;

// Dots per inch across of each bit-image density of ESC *, and the bytes of a column.
struct Density {
    int m;
    int dpi;
    int bytes;
};
constexpr std::array<Density, 14> densities{{{0, 60, 1},   {1, 120, 1},  {2, 120, 1},  {3, 240, 1},
                                             {4, 80, 1},   {5, 72, 1},   {6, 90, 1},   {7, 144, 1},
                                             {32, 60, 3},  {33, 120, 3}, {38, 90, 3},  {39, 180, 3},
                                             {40, 360, 3}, {72, 720, 6}}};

// Codes that are understood by their length and change nothing on the page.
struct Skip {
    uint8_t code;
    int params;
};
constexpr std::array<Skip, 30> ignored{{{'x', 1}, {'q', 1}, {'k', 1}, {'p', 1}, {' ', 1}, {'U', 1}, {'R', 1},
                                        {'N', 1}, {'O', 0}, {'<', 0}, {'8', 0}, {'9', 0}, {0x19, 1}, {'6', 0},
                                        {'7', 0}, {'I', 1}, {'r', 1}, {'m', 1}, {'s', 1}, {'i', 1}, {'c', 2},
                                        {'a', 1}, {'j', 1}, {'/', 1}, {'e', 2}, {'f', 2}, {'#', 0}, {'=', 0},
                                        {'>', 0}, {'}', 1}}};

struct EscP {
    Builder b;
    bool pins24 = false;
    // In inches.
    double x = 0, y = 0;
    double line = 1.0 / 6;
    double page_len = 11;
    double page_w = 8.5;
    int lmargin = 0, rmargin = 80;  // columns of the pitch when they were set
    double lm_in = 0, rm_in = 8.0;
    double cpi = 10;
    bool condensed = false, expanded = false, so_line = false, bold = false, dstrike = false,
         italic = false, underline = false, dheight = false;
    int script = 0;  // 0 none, 1 super, 2 sub
    std::array<double, 32> tabs{};
    int ntabs = 0;

    explicit EscP(Document& d) : b(d) { reset(); }

    void reset() {
        line = 1.0 / 6;
        cpi = 10;
        condensed = expanded = so_line = bold = dstrike = italic = underline = dheight = false;
        script = 0;
        lm_in = 0;
        rm_in = 8.0;
        set_default_tabs();
        x = lm_in;
    }
    void set_default_tabs() {
        ntabs = 0;
        for (int i = 8; i < 256 && ntabs < 32; i += 8) tabs[static_cast<size_t>(ntabs++)] = i / 10.0;
    }
    double vunit() const { return pins24 ? 1.0 / 180 : 1.0 / 216; }
    double pitch() const {
        double c = cpi;
        if (condensed) c = cpi >= 12 ? 20 : 17.14;
        if (expanded || so_line || dheight) c /= 2;
        return c;
    }
    void new_page() {
        b.page_break(page_w, page_len);
        y = 0;
    }
    void line_feed(double dy) {
        y += dy;
        if (y + line > page_len + 1e-9) new_page();
    }
    void cr() { x = lm_in; }
    void lf() {
        cr();
        so_line = false;
        line_feed(line);
    }
    void character(uint8_t c) {
        const double adv = 1.0 / pitch();
        if (x + adv > rm_in + 1e-9) {
            if (x + adv > page_w + 1e-9 || rm_in <= lm_in) {
                ++b.doc.clipped;
                return;
            }
            lf();
        }
        // Pica text is 12 points high on a line of 1/6 inch; the glyphs are stretched to fill
        // their cell of the pitch, so that box lines join.
        const double size = 12.0 * (dheight ? 2 : 1) * (script ? 0.6 : 1);
        double base = y * 72 + 9.0 * (dheight ? 2 : 1);
        if (script == 1) base -= 12.0 * 0.35;
        if (script == 2) base += 12.0 * 0.05;
        const double width_scale = (adv * 72) / (0.6021 * size);
        b.text(x * 72, base, adv * 72, size, width_scale, bold || dstrike, italic, underline, c);
        x += adv;
    }
    void master(uint8_t n) {
        cpi = (n & 1) ? 12 : 10;
        condensed = (n & 4) != 0;
        bold = (n & 8) != 0;
        dstrike = (n & 16) != 0;
        expanded = (n & 32) != 0;
        italic = (n & 64) != 0;
        underline = (n & 128) != 0;
    }
    // Column graphics: cols columns of bytes_per_col bytes each at dpi across.
    void bit_image(Reader& r, int dpi, int bytes_per_col, size_t cols) {
        const int rows = bytes_per_col * 8;
        const double dot_h = bytes_per_col == 1 ? (pins24 ? 1.0 / 60 : 1.0 / 72)
                                                : bytes_per_col == 3 ? 1.0 / 180 : 1.0 / 360;
        const size_t want = cols * static_cast<size_t>(bytes_per_col);
        std::span<const uint8_t> data = r.take(want);
        if (data.size() < want) b.doc.truncated = true;
        const size_t have_cols = data.size() / static_cast<size_t>(bytes_per_col);
        // What passes the page's right edge is not printed.
        const double room = std::max(0.0, page_w - x);
        const size_t fit = std::min(have_cols, static_cast<size_t>(room * dpi + 1e-6));
        if (fit < have_cols) b.doc.clipped += static_cast<long>(have_cols - fit);
        if (fit > 0) {
            Image img;
            img.x = x * 72;
            img.y = y * 72;
            img.dot_w = 72.0 / dpi;
            img.dot_h = dot_h * 72;
            img.resize(static_cast<int>(fit), rows);
            for (size_t c = 0; c < fit; ++c)
                for (int k = 0; k < bytes_per_col; ++k) {
                    const uint8_t v = data[c * static_cast<size_t>(bytes_per_col) + static_cast<size_t>(k)];
                    for (int bit = 0; bit < 8; ++bit)
                        if (v & (0x80 >> bit)) img.set(k * 8 + bit, static_cast<int>(c));
                }
            b.image(std::move(img));
        }
        x += static_cast<double>(have_cols) / dpi;
    }
    void escape(Reader& r) {
        int c = r.get();
        if (c < 0) return void(b.doc.truncated = true);
        auto arg = [&]() -> int {
            int v = r.get();
            if (v < 0) b.doc.truncated = true;
            return v < 0 ? 0 : v;
        };
        auto arg16 = [&]() -> size_t {
            size_t lo = static_cast<size_t>(arg());
            return lo + 256 * static_cast<size_t>(arg());
        };
        switch (c) {
        case '@': reset(); return;
        case 'P': cpi = 10; return;
        case 'M': cpi = 12; return;
        case 'g': cpi = 15; return;
        case 0x0F: condensed = true; return;
        case 'W': expanded = (arg() & 1) != 0; return;
        case 'w': dheight = (arg() & 1) != 0; return;
        case 'E': bold = true; return;
        case 'F': bold = false; return;
        case 'G': dstrike = true; return;
        case 'H': dstrike = false; return;
        case '4': italic = true; return;
        case '5': italic = false; return;
        case '-': underline = (arg() & 1) != 0; return;
        case 'S': script = (arg() & 1) ? 2 : 1; return;
        case 'T': script = 0; return;
        case '!': master(static_cast<uint8_t>(arg())); return;
        case '0': line = 1.0 / 8; return;
        case '1': line = 7.0 / 72; return;
        case '2': line = 1.0 / 6; return;
        case '3': line = arg() * vunit(); return;
        case 'A': line = arg() * (pins24 ? 1.0 / 60 : 1.0 / 72); return;
        case '+': line = arg() / 360.0; return;
        case 'J': line_feed(arg() * vunit()); return;
        case 'C': {
            int n = arg();
            double len = n == 0 ? arg() : n * line;  // ESC C 0 n: n inches
            if (len > 0 && len <= 22) b.page().height = (page_len = len) * 72;  // a length of 0 changes nothing
            else ++b.doc.unknown;
            return;
        }
        case 'l': {
            int n = arg();
            double v = n / cpi;
            if (v < rm_in) lm_in = v;
            if (x < lm_in) x = lm_in;
            return;
        }
        case 'Q': {
            int n = arg();
            double v = n / cpi;
            if (v > lm_in) rm_in = std::min(v, page_w);
            return;
        }
        case '$': x = std::min(page_w, lm_in + static_cast<double>(arg16()) / 60.0); return;
        case '\\': {
            const auto v = static_cast<int16_t>(static_cast<uint16_t>(arg16()));
            x = std::clamp(x + v / (pins24 ? 180.0 : 120.0), lm_in, page_w);
            return;
        }
        case 'D': {
            ntabs = 0;
            for (int prev = 0;;) {
                int v = r.get();
                if (v <= 0 || v <= prev) {
                    if (v < 0) b.doc.truncated = true;
                    break;
                }
                prev = v;
                if (ntabs < 32) tabs[static_cast<size_t>(ntabs++)] = v / pitch();
            }
            return;
        }
        case 'B':  // vertical tabs: up to 16 values ending with 0
            for (int i = 0; i < 17; ++i) {
                int v = r.get();
                if (v <= 0) break;
            }
            return;
        case 't': arg(); return;  // the upper half is always code page 437 here
        case 'K': bit_image(r, 60, 1, arg16()); return;
        case 'L': bit_image(r, 120, 1, arg16()); return;
        case 'Y': bit_image(r, 120, 1, arg16()); return;
        case 'Z': bit_image(r, 240, 1, arg16()); return;
        case '^': {  // 9-dot columns in two bytes
            int m = arg();
            size_t n = arg16();
            bit_image(r, m ? 120 : 60, 2, n);
            return;
        }
        case '*': {
            const int m = arg();
            const size_t n = arg16();
            for (const auto& d : densities)
                if (d.m == m) return bit_image(r, d.dpi, d.bytes, n);
            ++b.doc.unknown;
            r.take(n * (m >= 64 ? 6 : m >= 32 ? 3 : 1));
            return;
        }
        case '(': {  // extended codes declare their length
            arg();
            r.take(arg16());
            ++b.doc.unknown;
            return;
        }
        default: break;
        }
        for (const auto& s : ignored)
            if (s.code == c) {
                for (int i = 0; i < s.params; ++i) arg();
                return;
            }
        ++b.doc.unknown;
    }
    void tab() {
        for (int i = 0; i < ntabs; ++i)
            if (tabs[static_cast<size_t>(i)] > x - lm_in + 1e-9) {
                x = std::min(lm_in + tabs[static_cast<size_t>(i)], rm_in);
                return;
            }
    }
    void run(Reader& r) {
        // A 24-pin printer is told by its 24-dot graphics.
        const std::span<const uint8_t> bytes = r.rest();
        for (size_t i = 0; i + 2 < bytes.size(); ++i)
            if (bytes[i] == ESC && bytes[i + 1] == '*' && bytes[i + 2] >= 32 && bytes[i + 2] < 64) {
                pins24 = true;
                break;
            }
        b.page_break(page_w, page_len);
        while (!r.done()) {
            const uint8_t c = static_cast<uint8_t>(r.get());
            switch (c) {
            case ESC: escape(r); break;
            case '\r': cr(); break;
            case '\n': lf(); break;
            case 0x0B: lf(); break;
            case '\f':
                new_page();
                cr();
                break;
            case '\t': tab(); break;
            case 0x08: x = std::max(lm_in, x - 1.0 / pitch()); break;
            case 0x1C: {  // FS: NEC's codes of two bytes; FS 3 n sets the line spacing to n/360 inch
                const int k = r.get(), n = r.get();
                if (n < 0) b.doc.truncated = true;
                else if (k == '3') line = n / 360.0;
                else ++b.doc.unknown;
                break;
            }
            case 0x0E: so_line = true; break;
            case 0x14: so_line = false; break;
            case 0x0F: condensed = true; break;
            case 0x12: condensed = false; break;
            case 0x00: case 0x07: case 0x11: case 0x13: case 0x18: case 0x7F: break;
            default:
                if (c < 0x20) ++b.doc.unknown;
                else character(c);
            }
            if (b.full()) break;
        }
        b.finish();
    }
};

}  // namespace

void interpret_escp(Reader& r, Document& doc) {
    EscP p(doc);
    p.run(r);
}

}  // namespace vprint

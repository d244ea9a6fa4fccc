// ESC/P: the codes of 9- and 24-pin printers (text modes, spacing, margins, tabs, bit images).
#include "platform/vprint/vprint_impl.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string_view>

namespace vprint {
namespace {

constexpr uint8_t ESC = 0x1B;

// Dots per inch across of each bit-image density of ESC *, the bytes of a column, and whether
// the head prints dots in adjacent columns. Where it does not (the high-speed and the densest
// modes), the head steps by half a dot, and a column between two dots is inked by both.
struct Density {
    int m;
    int dpi;
    int bytes;
    bool adjacent = true;
};
constexpr std::array<Density, 16> densities{{{0, 60, 1},   {1, 120, 1},  {2, 120, 1, false}, {3, 240, 1, false},
                                             {4, 80, 1},   {5, 72, 1},   {6, 90, 1},   {7, 144, 1},
                                             {32, 60, 3},  {33, 120, 3}, {38, 90, 3},  {39, 180, 3},
                                             {40, 360, 3, false}, {71, 180, 6}, {72, 360, 6, false}, {73, 360, 6}}};

// The codes of fixed length that the switch below does not draw itself: their parameter bytes,
// and whether their effect shows as drawn here. A typeface, the print quality, the head's
// direction or speed, a paper sensor or a character set in ROM change nothing on this page;
// a code whose effect is not drawn is counted as unknown.
struct Fixed {
    uint8_t code;
    uint8_t params;
    bool shown;
};
constexpr std::array<Fixed, 17> fixed_codes{{
    {'x', 1, true},   // draft or letter quality
    {'k', 1, true},   // typeface
    {'U', 1, true},   // unidirectional printing
    {'<', 0, true},   // unidirectional for one line
    {'s', 1, true},   // half speed
    {'i', 1, true},   // immediate print
    {'8', 0, true},   {'9', 0, true},  // paper-out sensor off, on
    {0x19, 1, true},  // cut-sheet feeder
    {'6', 0, true},   {'7', 0, true},  // codes 128-159 printable or not
    {'m', 1, true},   // the same on 9 pins
    {'I', 1, true},   // codes 0-31 printable or not on 9 pins
    {':', 3, true},   // copy the ROM characters to RAM
    {'%', 1, false},  // user-defined characters selected: not drawn, the ROM's are
    {'h', 1, false},  // double or quadruple size
    {'}', 1, true},   // a printer's own switch
}};

// The characters that ESC R exchanges (# $ @ [ \ ] ^ ` { | } ~) in each international set.
constexpr std::array<uint8_t, 12> national_codes{'#', '$', '@', '[', '\\', ']', '^', '`', '{', '|', '}', '~'};
struct NationalSet {
    int n;
    std::array<char32_t, 12> chars;
};
constexpr std::array<NationalSet, 15> national_sets{{
    {0, {U'#', U'$', U'@', U'[', U'\\', U']', U'^', U'`', U'{', U'|', U'}', U'~'}},   // USA
    {1, {U'#', U'$', U'à', U'°', U'ç', U'§', U'^', U'`', U'é', U'ù', U'è', U'¨'}},   // France
    {2, {U'#', U'$', U'§', U'Ä', U'Ö', U'Ü', U'^', U'`', U'ä', U'ö', U'ü', U'ß'}},   // Germany
    {3, {U'£', U'$', U'@', U'[', U'\\', U']', U'^', U'`', U'{', U'|', U'}', U'~'}},   // UK
    {4, {U'#', U'$', U'@', U'Æ', U'Ø', U'Å', U'^', U'`', U'æ', U'ø', U'å', U'~'}},   // Denmark I
    {5, {U'#', U'¤', U'É', U'Ä', U'Ö', U'Å', U'Ü', U'é', U'ä', U'ö', U'å', U'ü'}},   // Sweden
    {6, {U'#', U'$', U'@', U'°', U'\\', U'é', U'^', U'ù', U'à', U'ò', U'è', U'ì'}},  // Italy
    {7, {U'₧', U'$', U'@', U'¡', U'Ñ', U'¿', U'^', U'`', U'¨', U'ñ', U'}', U'~'}},   // Spain I
    {8, {U'#', U'$', U'@', U'[', U'¥', U']', U'^', U'`', U'{', U'|', U'}', U'~'}},   // Japan
    {9, {U'#', U'¤', U'É', U'Æ', U'Ø', U'Å', U'Ü', U'é', U'æ', U'ø', U'å', U'ü'}},   // Norway
    {10, {U'#', U'$', U'É', U'Æ', U'Ø', U'Å', U'Ü', U'é', U'æ', U'ø', U'å', U'ü'}},  // Denmark II
    {11, {U'#', U'$', U'á', U'¡', U'Ñ', U'¿', U'é', U'`', U'í', U'ñ', U'ó', U'ú'}},  // Spain II
    {12, {U'#', U'$', U'á', U'¡', U'Ñ', U'¿', U'é', U'ü', U'í', U'ñ', U'ó', U'ú'}},  // Latin America
    {13, {U'#', U'$', U'@', U'[', U'₩', U']', U'^', U'`', U'{', U'|', U'}', U'~'}},  // Korea
    {64, {U'#', U'$', U'§', U'°', U'’', U'”', U'¶', U'`', U'©', U'®', U'†', U'™'}},  // Legal
}};

struct EscP {
    Builder b;
    // 9 or 24 pins: as the sender said, else from the first code that only one of them has; until
    // then the units of 9 pins. A line spacing in units of the pins counts as they are known at
    // each line feed: the hardcopy sets it before its first 24-dot column.
    Pins pins = Pins::unknown;
    // In inches; the page's top of form is form_top down the page (ESC C may set it in mid-page).
    double x = 0, y = 0;
    double form_top = 0;
    // The line spacing: ESC 3 and ESC A give it in units of the pins, which count as they are
    // known when the spacing is used; the other codes in inches.
    enum class Unit { inch, esc3, escA };
    Unit line_unit = Unit::inch;
    double line_n = 1.0 / 6;
    double page_len = 11;
    double page_w = 8.5;
    double skip = 0;  // the bottom margin of ESC N, skipped over at the perforation
    int lmargin = 0, rmargin = 80;  // columns of the pitch when they were set
    double lm_in = 0, rm_in = 8.0;
    double cpi = 10;
    double space = 0;  // between characters, in inches
    double hmi = 0;    // the advance of ESC c in inches, until the pitch changes; 0 none
    double points = 12;  // the height of the characters (ESC X sets it)
    bool condensed = false, expanded = false, so_line = false, bold = false, dstrike = false,
         italic = false, underline = false, dheight = false;
    int script = 0;  // 0 none, 1 super, 2 sub
    int msb = -1;    // the top bit of each character forced to 0 or 1 (ESC = and ESC >), or kept
    const NationalSet* national = &national_sets[0];
    std::array<int, 4> kl_modes{};  // the ESC * densities of ESC K, L, Y and Z (ESC ? changes them)
    std::array<double, 32> tabs{};
    int ntabs = 0;
    // Vertical tabs in eight channels, in inches below the top of form, and the channel VT uses.
    struct VTabs {
        std::array<double, 16> at{};
        int n = 0;
    };
    std::array<VTabs, 8> vtabs{};
    size_t channel = 0;
    // Bit images printed in passes: a pass less than a pin's pitch below the one before prints
    // between its rows, and the dots of the whole band are as tall as that step (first is the
    // band's first image on the page, y the last pass's top, rows the image rows of a pin).
    struct Band {
        double y = -1, pitch = 0;
        int rows = 1;  // image rows a pin
        size_t first = 0;
    } band;

    EscP(Document& d, Pins told) : b(d), pins(told) { reset(); }

    void reset() {
        set_line(1.0 / 6);
        cpi = 10;
        space = 0;
        hmi = 0;
        points = 12;
        condensed = expanded = so_line = bold = dstrike = italic = underline = dheight = false;
        script = 0;
        msb = -1;
        national = &national_sets[0];
        kl_modes = {0, 1, 2, 3};
        vtabs = {};
        channel = 0;
        skip = 0;
        lm_in = 0;
        rm_in = 8.0;
        set_default_tabs();
        x = lm_in;
    }
    void set_default_tabs() {
        ntabs = 0;
        for (int i = 8; i < 256 && ntabs < 32; i += 8) tabs[static_cast<size_t>(ntabs++)] = i / 10.0;
    }
    // A code only one kind of printer has tells the pins, unless they are known already.
    void pins_seen(Pins p) {
        if (pins == Pins::unknown) pins = p;
    }
    bool pins24() const { return pins == Pins::twentyfour; }
    void set_line(double n, Unit u = Unit::inch) {
        line_n = n;
        line_unit = u;
    }
    double line() const {
        switch (line_unit) {
        case Unit::esc3: return line_n * vunit();
        case Unit::escA: return line_n * (pins24() ? 1.0 / 60 : 1.0 / 72);
        case Unit::inch: break;
        }
        return line_n;
    }
    double vunit() const { return pins24() ? 1.0 / 180 : 1.0 / 216; }
    double pitch() const {
        double c = cpi;
        if (condensed) c = cpi >= 12 ? 20 : 17.14;
        if (expanded || so_line) c /= 2;
        return c;
    }
    void new_page() {
        b.page_break(page_w, page_len);
        band = {};
        y = 0;
        form_top = 0;
    }
    void line_feed(double dy) {
        y += dy;
        if (y + line() > form_top + page_len - skip + 1e-9) new_page();
    }
    void cr() { x = lm_in; }
    void lf() {
        cr();
        so_line = false;
        line_feed(line());
    }
    void character(uint8_t c) {
        if (msb >= 0) c = static_cast<uint8_t>((c & 0x7F) | (msb << 7));
        const double adv = 1.0 / pitch();
        const double cell = hmi > 0 ? hmi : adv + space * ((expanded || so_line) ? 2 : 1);
        if (x + adv > rm_in + 1e-9) {
            if (x + adv > page_w + 1e-9 || rm_in <= lm_in) {
                ++b.doc.clipped;
                return;
            }
            lf();
        }
        // Pica text is 12 points high on a line of 1/6 inch; the glyphs are stretched to fill
        // their cell of the pitch, so that box lines join. Double height grows upwards from the
        // baseline, in the width of the pitch.
        const double size = points * (dheight ? 2 : 1) * (script ? 0.6 : 1);
        double base = y * 72 + 0.75 * points;
        if (script == 1) base -= points * 0.35;
        if (script == 2) base += points * 0.05;
        const double width_scale = (adv * 72) / (0.6021 * size);
        const auto* at = std::find(national_codes.begin(), national_codes.end(), c);
        if (at != national_codes.end())
            b.text_unicode(x * 72, base, cell * 72, size, width_scale, bold || dstrike, italic, underline,
                           national->chars[static_cast<size_t>(at - national_codes.begin())]);
        else
            b.text(x * 72, base, cell * 72, size, width_scale, bold || dstrike, italic, underline, c);
        x += cell;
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
    // Column graphics: cols columns of bytes_per_col bytes each at dpi across, of pins dots
    // (8 to a byte, the first at the top; 9 of two bytes for ESC ^) at pin_pitch inches. Where
    // the head prints no adjacent dots, a dot is two columns wide: two dots a column apart meet.
    void bit_image(Reader& r, int dpi, int bytes_per_col, size_t cols, int pins_used, double pin_pitch,
                   bool adjacent = true) {
        const size_t want = cols * static_cast<size_t>(bytes_per_col);
        std::span<const uint8_t> data = r.take(want);
        if (data.size() < want) b.doc.truncated = true;
        const size_t have_cols = data.size() / static_cast<size_t>(bytes_per_col);
        // What passes the page's right edge is not printed.
        const double room = std::max(0.0, page_w - x);
        const size_t fit = std::min(have_cols, static_cast<size_t>(room * dpi + 1e-6));
        if (fit < have_cols) b.doc.clipped += static_cast<long>(have_cols - fit);
        if (fit > 0) {
            const int rows = interleave(pin_pitch);
            Image img;
            img.x = x * 72;
            img.y = y * 72;
            img.dot_w = 72.0 / dpi;
            img.dot_h = pin_pitch * 72 / rows;
            img.resize(static_cast<int>(fit), pins_used * rows);
            auto pin = [&](size_t c, int k) {
                if (c >= fit) return false;
                const uint8_t v = data[c * static_cast<size_t>(bytes_per_col) + static_cast<size_t>(k / 8)];
                return (v & (0x80 >> (k % 8))) != 0;
            };
            for (size_t c = 0; c < fit; ++c)
                for (int k = 0; k < pins_used; ++k)
                    if (pin(c, k) || (!adjacent && c > 0 && pin(c - 1, k) && pin(c + 1, k)))
                        img.set(k * rows, static_cast<int>(c));
            b.image(std::move(img));
        }
        x += static_cast<double>(have_cols) / dpi;
    }
    // The rows a pin's pitch is split into for a pass at y with pins pin_pitch apart: more than
    // one where the pass is a whole fraction of the pitch below the pass before, as interleaved
    // passes are; the band's images printed already are split as finely.
    int interleave(double pin_pitch) {
        auto& images = b.page().images;
        const double d = y - band.y;
        if (band.y < 0 || pin_pitch != band.pitch || d < -1e-9 || d > pin_pitch - 1e-9 || band.first > images.size()) {
            band = {y, pin_pitch, 1, images.size()};
            return 1;
        }
        if (d <= 1e-9) return band.rows;
        band.y = y;
        const double f = pin_pitch / d;
        const int rows = static_cast<int>(std::lround(f));
        if (std::abs(f - rows) > 1e-6 || rows <= band.rows || rows % band.rows != 0 || rows > 8) return band.rows;
        const int grow = rows / band.rows;
        for (size_t i = band.first; i < images.size(); ++i) {
            Image& old = images[i];
            Image split = old;
            split.dot_h = old.dot_h / grow;
            split.resize(old.cols, old.rows * grow);
            for (int r = 0; r < old.rows; ++r)
                for (int c = 0; c < old.cols; ++c)
                    if (old.dot(r, c)) split.set(r * grow, c);
            old = std::move(split);
        }
        band.rows = rows;
        return rows;
    }
    // ESC * and the modes of ESC K, L, Y, Z: 8 dots a column 1/72 inch apart on 9 pins, 1/60 on
    // 24; 24 dots 1/180 inch apart, 48 dots 1/360.
    void graphics(Reader& r, int m, size_t cols) {
        const auto* d = std::find_if(densities.begin(), densities.end(), [&](const Density& e) { return e.m == m; });
        if (d == densities.end()) {
            ++b.doc.unknown;
            r.take(cols * (m >= 64 ? 6 : m >= 32 ? 3 : 1));
            return;
        }
        if (d->bytes > 1) pins_seen(Pins::twentyfour);
        const double pitch_in = d->bytes == 1 ? (pins24() ? 1.0 / 60 : 1.0 / 72) : d->bytes == 3 ? 1.0 / 180 : 1.0 / 360;
        bit_image(r, d->dpi, d->bytes, cols, d->bytes * 8, pitch_in, d->adjacent);
    }
    // ESC . c v h m n: m rows of n dots, v/3600 inch apart down and h/3600 across. Method 1 packs
    // the bytes in runs: a count below 128 and that many bytes and one more, or a count from 128
    // and one byte taken 257 less the count times.
    void raster(Reader& r, int comp, int v, int h, int m, size_t n) {
        pins_seen(Pins::twentyfour);
        band = {};  // its rows are as tall as it says
        if (comp > 1) return void(++b.doc.unknown);  // no length to skip it by
        const size_t stride = (n + 7) / 8, want = stride * static_cast<size_t>(m);
        std::vector<uint8_t> data;
        if (comp == 0) {
            const auto d = r.take(want);
            data.assign(d.begin(), d.end());
        } else {
            while (data.size() < want && !r.done()) {
                const int k = r.get();
                if (k < 128) {
                    const auto d = r.take(static_cast<size_t>(k) + 1);
                    data.insert(data.end(), d.begin(), d.end());
                } else if (const int byte = r.get(); byte >= 0) {
                    data.insert(data.end(), static_cast<size_t>(257 - k), static_cast<uint8_t>(byte));
                }
            }
        }
        if (data.size() < want) b.doc.truncated = true;
        data.resize(want, 0);
        if (v <= 0 || h <= 0) return void(++b.doc.unknown);
        const double dpi = 3600.0 / h;
        const size_t fit = std::min(n, static_cast<size_t>(std::max(0.0, page_w - x) * dpi + 1e-6));
        if (fit < n) b.doc.clipped += static_cast<long>(n - fit);
        if (fit > 0 && m > 0) {
            Image img;
            img.x = x * 72;
            img.y = y * 72;
            img.dot_w = 72.0 / dpi;
            img.dot_h = 72.0 * v / 3600;
            img.resize(static_cast<int>(fit), m);
            for (int row = 0; row < m; ++row)
                for (size_t c = 0; c < fit; ++c)
                    if (data[static_cast<size_t>(row) * stride + c / 8] & (0x80 >> (c % 8))) img.set(row, static_cast<int>(c));
            b.image(std::move(img));
        }
        x += static_cast<double>(n) / dpi;
    }
    // Sets the page length from the current line on: the line becomes the top of form.
    void page_length(double len) {
        form_top = y;
        page_len = len;
        skip = 0;
        b.page().height = (form_top + page_len) * 72;
    }
    // Tab stops or vertical tabs: up to max values, each above the one before, ending with 0
    // (or a value not above the last).
    template <typename F>
    void stops(Reader& r, int max, F&& each) {
        for (int prev = 0, i = 0; i <= max; ++i) {
            const int v = r.get();
            if (v <= 0 || v <= prev) {
                if (v < 0) b.doc.truncated = true;
                return;
            }
            prev = v;
            each(v);
        }
    }
    // ESC & 0 n m: the characters n to m defined, each with its attribute bytes and columns.
    void define_characters(Reader& r, int first, int last) {
        for (int c = first; c <= last && !r.done(); ++c) {
            if (!pins24()) {
                r.take(12);  // an attribute byte and 11 columns of one byte
                continue;
            }
            r.get();
            const int width = r.get();
            r.get();
            if (width < 0) break;
            r.take(static_cast<size_t>(width) * (script ? 2 : 3));
        }
        if (r.done() && first <= last) b.doc.truncated = true;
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
        // A code of the pitch ends the advance of ESC c.
        if (std::string_view("PMg!pWX\x0E\x0F").find(static_cast<char>(c)) != std::string_view::npos) hmi = 0;
        switch (c) {
        case '@': reset(); return;
        case 'P': cpi = 10; return;
        case 'M': cpi = 12; return;
        case 'g': cpi = 15; return;
        case 0x0F: condensed = true; return;
        case 0x0E: so_line = true; return;
        case 'W':
            expanded = (arg() & 1) != 0;
            if (!expanded) so_line = false;
            return;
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
        case ' ': space = arg() / (pins24() ? 180.0 : 120.0); return;
        case 'R': {
            const int n = arg();
            for (const auto& set : national_sets)
                if (set.n == n) national = &set;
            return;
        }
        case 't': {  // the upper half is code page 437 here, which tables 1 and 3 are
            const int n = arg();
            if (n != 1 && n != 3 && n != '1' && n != '3') ++b.doc.unknown;
            return;
        }
        case '#': msb = -1; return;
        case '=': msb = 0; return;
        case '>': msb = 1; return;
        case 'c': {  // the advance in 1/360 inch
            const size_t n = arg16();
            if (n > 0 && n <= 1080) hmi = static_cast<double>(n) / 360;
            return;
        }
        case 'X': {  // a pitch of 360/m characters an inch (m from 5), a size in half points
            const int m = arg();
            const size_t n = arg16();
            if (m >= 5) cpi = 360.0 / m;
            if (m == 1) ++b.doc.unknown;  // proportional
            if (n > 0) points = std::min(static_cast<double>(n) / 2, 144.0);
            return;
        }
        case 'p': case 'q': case 'r': case 'a': {  // proportional, outline, colour, justified
            const int n = arg();
            if (c == 'p' ? (n & 1) != 0 : n != 0) ++b.doc.unknown;
            return;
        }
        case '0': set_line(1.0 / 8); return;
        case '1': set_line(7.0 / 72); return;
        case '2': set_line(1.0 / 6); return;
        case '3': set_line(arg(), Unit::esc3); return;
        case 'A': set_line(arg(), Unit::escA); return;
        case '+':
            pins_seen(Pins::twentyfour);
            set_line(arg() / 360.0);
            return;
        case 'J': line_feed(arg() * vunit()); return;
        case 'j': y = std::max(form_top, y - arg() * vunit()); return;  // reverse feed, not past the top of form
        case 'f': {  // skip n columns or n lines
            const int m = arg(), n = arg();
            if (m == 0) x = std::min(rm_in, x + n / pitch());
            else for (int i = 0; i < n; ++i) lf();
            return;
        }
        case 'N': skip = std::min(arg() * line(), page_len - line()); return;
        case 'O': skip = 0; return;
        case 'C': {
            int n = arg();
            double len = n == 0 ? arg() : n * line();  // ESC C 0 n: n inches
            if (len > 0 && len <= 22) page_length(len);  // a length of 0 changes nothing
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
            x = std::clamp(x + v / (pins24() ? 180.0 : 120.0), lm_in, page_w);
            return;
        }
        case 'D':
            ntabs = 0;
            stops(r, 32, [&](int v) {
                if (ntabs < 32) tabs[static_cast<size_t>(ntabs++)] = v / pitch();
            });
            return;
        case 'B':  // vertical tabs in lines of the spacing now, channel 0 or the one named
        case 'b': {
            const size_t ch = c == 'b' ? static_cast<size_t>(arg()) : 0;
            VTabs set;
            stops(r, 16, [&](int v) {
                if (set.n < 16) set.at[static_cast<size_t>(set.n++)] = v * line();
            });
            if (ch < vtabs.size()) vtabs[ch] = set;
            return;
        }
        case '/': {
            const size_t ch = static_cast<size_t>(arg());
            if (ch < vtabs.size()) channel = ch;
            return;
        }
        case 'e': {  // tab stops every n columns (0) or every n lines (1)
            const int m = arg(), n = arg();
            if (m == 0) {
                ntabs = 0;
                for (int i = n; n > 0 && i < 256 && ntabs < 32; i += n) tabs[static_cast<size_t>(ntabs++)] = i / pitch();
            } else if (m == 1) {
                VTabs set;
                for (int i = n; n > 0 && i < 256 && set.n < 16; i += n) set.at[static_cast<size_t>(set.n++)] = i * line();
                vtabs[0] = set;
            }
            return;
        }
        case '&': {
            arg();
            const int first = arg(), last = arg();
            define_characters(r, first, last);
            ++b.doc.unknown;
            return;
        }
        case 'K': case 'L': case 'Y': case 'Z': {
            const size_t n = arg16();
            return graphics(r, kl_modes[c == 'K' ? 0 : c == 'L' ? 1 : c == 'Y' ? 2 : 3], n);
        }
        case '?': {  // ESC K, L, Y or Z from now on in another density
            const int k = arg(), m = arg();
            const size_t i = k == 'K' ? 0 : k == 'L' ? 1 : k == 'Y' ? 2 : k == 'Z' ? 3 : 4;
            if (i < 4) kl_modes[i] = m;
            if (m >= 32) pins_seen(Pins::twentyfour);
            return;
        }
        case '^': {  // 9 pins: columns of two bytes, the ninth dot in the top bit of the second
            pins_seen(Pins::nine);
            const int m = arg();
            const size_t n = arg16();
            bit_image(r, m ? 120 : 60, 2, n, 9, 1.0 / 72);
            return;
        }
        case '*': {
            const int m = arg();
            const size_t n = arg16();
            return graphics(r, m, n);
        }
        case '.': {
            const int comp = arg(), v = arg(), h = arg(), m = arg();
            const size_t n = arg16();
            return raster(r, comp, v, h, m, n);
        }
        case '(': {  // extended codes declare their length
            pins_seen(Pins::twentyfour);
            const int k = arg();
            const size_t n = arg16();
            const auto data = r.take(n);
            if (data.size() < n) b.doc.truncated = true;
            if (k == '^') {  // the bytes printed as characters, control codes too
                for (const uint8_t ch : data) character(ch);
                return;
            }
            ++b.doc.unknown;
            return;
        }
        default: break;
        }
        for (const auto& f : fixed_codes)
            if (f.code == c) {
                for (int i = 0; i < f.params; ++i) arg();
                if (!f.shown) ++b.doc.unknown;
                return;
            }
        ++b.doc.unknown;
    }
    // VT: to the channel's next vertical tab, at the left margin; a line feed where the channel
    // has none, the next page where none is left below.
    void vertical_tab() {
        const VTabs& v = vtabs[channel];
        if (v.n == 0) return lf();
        cr();
        so_line = false;
        for (int i = 0; i < v.n; ++i)
            if (form_top + v.at[static_cast<size_t>(i)] > y + 1e-9) return line_feed(form_top + v.at[static_cast<size_t>(i)] - y);
        new_page();
    }
    void tab() {
        for (int i = 0; i < ntabs; ++i)
            if (tabs[static_cast<size_t>(i)] > x - lm_in + 1e-9) {
                x = std::min(lm_in + tabs[static_cast<size_t>(i)], rm_in);
                return;
            }
    }
    void run(Reader& r) {
        b.page_break(page_w, page_len);
        while (!r.done()) {
            const uint8_t c = static_cast<uint8_t>(r.get());
            switch (c) {
            case ESC: escape(r); break;
            case '\r':
                cr();
                so_line = false;
                break;
            case '\n': lf(); break;
            case 0x0B: vertical_tab(); break;
            case '\f':
                new_page();
                cr();
                so_line = false;
                break;
            case '\t': tab(); break;
            case 0x08: x = std::max(lm_in, x - 1.0 / pitch()); break;
            case 0x1C: {  // FS: NEC's codes of two bytes; FS 3 n sets the line spacing to n/360 inch
                pins_seen(Pins::twentyfour);
                const int k = r.get(), n = r.get();
                if (n < 0) b.doc.truncated = true;
                else if (k == '3') set_line(n / 360.0);
                else ++b.doc.unknown;
                break;
            }
            case 0x0E: so_line = true, hmi = 0; break;
            case 0x14: so_line = false, hmi = 0; break;
            case 0x0F: condensed = true, hmi = 0; break;
            case 0x12: condensed = false, hmi = 0; break;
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

void interpret_escp(Reader& r, Document& doc, Pins pins) {
    EscP p(doc, pins);
    p.run(r);
}

}  // namespace vprint

// PCL: reset, page length and margins, cursor positions, font pitch and weight, and raster
// graphics with the compression methods 0 to 3.
#include "platform/vprint/vprint_impl.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>

namespace vprint {
namespace {

constexpr uint8_t ESC = 0x1B;

struct Pcl {
    Builder b;
    // Cursor in inches from the page's top left corner; y is the baseline of the text.
    double x = 0, y = 0;
    double vmi = 1.0 / 6;
    double page_w = 8.27, page_len = 11.69;
    double top = 0.5;
    double lm = 0, rm = 8.0;
    double units = 300;  // PCL units an inch of the cursor positions in dots
    double pitch = 10, height = 12;
    bool bold = false, italic = false, underline = false;
    // Raster graphics.
    int res = 75;
    bool raster = false;
    int compression = 0;
    std::vector<uint8_t> seed;
    std::vector<uint8_t> rows;  // row bytes of the image being built
    size_t row_bytes = 0, nrows = 0;
    double rx = 0, ry = 0;

    explicit Pcl(Document& d) : b(d) { reset(); }

    void reset() {
        end_raster();
        vmi = 1.0 / 6;
        top = 0.5;
        lm = 0.25;
        rm = page_w - 0.25;
        pitch = 10;
        height = 12;
        bold = italic = underline = false;
        res = 75;
        units = 300;
        compression = 0;
        x = lm;
        y = top + 0.75 * vmi;
    }
    void new_page() {
        end_raster();
        b.page_break(page_w, page_len);
        y = top + 0.75 * vmi;
    }
    void lf() {
        y += vmi;
        if (y > page_len - 0.5 + 1e-9) {
            new_page();
            x = lm;
        }
    }
    void character(uint8_t c) {
        const double adv = 1.0 / pitch;
        if (x + adv > rm + 1e-9) {
            if (x + adv > page_w + 1e-9) return void(++b.doc.clipped);
            x = lm;
            lf();
        }
        const double size = height;
        b.text(x * 72, y * 72, adv * 72, size, adv * 72 / (0.6021 * size), bold, italic, underline, c);
        x += adv;
    }

    // ---- raster ----
    size_t max_row_bytes() const { return static_cast<size_t>(std::max(0.0, (page_w - rx) * res) / 8); }
    void start_raster(bool at_cursor) {
        end_raster();
        raster = true;
        rx = at_cursor ? x : 0;
        ry = y;
        seed.clear();
        rows.clear();
        row_bytes = max_row_bytes();
        nrows = 0;
    }
    void end_raster() {
        if (!raster) return;
        raster = false;
        if (nrows > 0 && row_bytes > 0) {
            // Only as wide as the widest row holds dots.
            size_t used = 0;
            for (size_t r = 0; r < nrows; ++r)
                for (size_t i = row_bytes; i > used; --i)
                    if (rows[r * row_bytes + i - 1]) {
                        used = i;
                        break;
                    }
            if (used > 0) {
                Image img;
                img.x = rx * 72;
                img.y = ry * 72;
                img.dot_w = img.dot_h = 72.0 / res;
                img.resize(static_cast<int>(used * 8), static_cast<int>(nrows));
                for (size_t r = 0; r < nrows; ++r)
                    std::copy_n(rows.begin() + static_cast<long>(r * row_bytes), used,
                                img.bits.begin() + static_cast<long>(r * used));
                b.image(std::move(img));
            }
        }
        rows.clear();
        nrows = 0;
    }
    void add_row(const std::vector<uint8_t>& row) {
        if (row_bytes == 0) return;
        // A band that reaches the page's foot goes on on the next page.
        if (ry + static_cast<double>(nrows + 1) / res > page_len + 1e-9) {
            end_raster();
            b.page_break(page_w, page_len);
            raster = true;
            ry = 0;
            y = 0;
        }
        if (row.size() > row_bytes) b.doc.clipped += static_cast<long>(row.size() - row_bytes);
        const size_t at = rows.size();
        rows.resize(at + row_bytes, 0);
        std::copy_n(row.begin(), std::min(row.size(), row_bytes), rows.begin() + static_cast<long>(at));
        ++nrows;
        y += 1.0 / res;
    }
    void transfer(std::span<const uint8_t> data) {
        if (!raster) start_raster(true);
        // Decoded rows never grow past the widest a page can hold at this resolution.
        const size_t limit = std::max<size_t>(row_bytes, 1) + 8;
        std::vector<uint8_t> row;
        switch (compression) {
        case 0: row.assign(data.begin(), data.begin() + static_cast<long>(std::min(data.size(), limit))); break;
        case 1:
            for (size_t i = 0; i + 1 < data.size() && row.size() < limit; i += 2)
                row.insert(row.end(), std::min<size_t>(data[i] + 1u, limit - row.size()), data[i + 1]);
            break;
        case 2:
            for (size_t i = 0; i < data.size() && row.size() < limit;) {
                const int n = static_cast<int8_t>(data[i++]);
                if (n >= 0) {
                    const size_t k = std::min({static_cast<size_t>(n) + 1, data.size() - i, limit - row.size()});
                    row.insert(row.end(), data.begin() + static_cast<long>(i), data.begin() + static_cast<long>(i + k));
                    i += static_cast<size_t>(n) + 1;
                } else if (n != -128 && i < data.size()) {
                    row.insert(row.end(), std::min<size_t>(static_cast<size_t>(1 - n), limit - row.size()), data[i++]);
                }
            }
            break;
        case 3: {
            row = seed;
            size_t pos = 0;
            for (size_t i = 0; i < data.size();) {
                const uint8_t cmd = data[i++];
                size_t count = (cmd >> 5) + 1u;
                size_t off = cmd & 31u;
                if (off == 31)
                    for (uint8_t more = 255; more == 255 && i < data.size();) off += (more = data[i++]);
                pos += off;
                for (size_t k = 0; k < count && i < data.size(); ++k, ++pos, ++i) {
                    if (pos >= limit) continue;
                    if (row.size() <= pos) row.resize(pos + 1, 0);
                    row[pos] = data[i];
                }
            }
            break;
        }
        default: ++b.doc.unknown; break;
        }
        seed = row;
        add_row(row);
    }

    // ---- codes ----
    // ESC, then a character from '!' to '/', a group character and one or more values with
    // their letters; a lower-case letter joins the next value of the same group.
    void parameterised(Reader& r, uint8_t pchar) {
        int group = r.get();
        if (group < 0) return void(b.doc.truncated = true);
        if (pchar == '(' || pchar == ')') {
            // Symbol sets are "ESC ( 10U": no group character.
            if (group >= '0' && group <= '9') {
                while (r.peek() >= '0' && r.peek() <= '9') r.get();
                if (r.get() < 0) b.doc.truncated = true;
                return;
            }
        }
        for (;;) {
            std::string num;
            while (!r.done() && num.size() < 32) {
                const int c = r.peek();
                if ((c >= '0' && c <= '9') || c == '.' || c == '-' || c == '+') num += static_cast<char>(r.get());
                else break;
            }
            const int term = r.get();
            if (term < 0) return void(b.doc.truncated = true);
            // A value field holds -32767 to 32767; more is cut to that, as the printer does, so
            // that no command turns an absurd number into an integer it cannot hold.
            const double v = num.empty() ? 0 : std::clamp(std::strtod(num.c_str(), nullptr), -32767.0, 32767.0);
            const bool rel = !num.empty() && (num[0] == '+' || num[0] == '-');
            const int letter = term >= 'a' && term <= 'z' ? term - 32 : term;
            if (letter < '@' || letter > '^') return void(++b.doc.unknown);
            command(r, pchar, static_cast<uint8_t>(group), static_cast<uint8_t>(letter), v, rel);
            if (term >= '@' && term <= '^') return;
        }
    }
    void command(Reader& r, uint8_t p, uint8_t g, uint8_t l, double v, bool rel) {
        auto is = [&](char pp, char gg, char ll) { return p == pp && g == gg && l == ll; };
        if (l == 'W' && !(is('&', 'a', 'W'))) {  // data follows: raster rows, fonts, patterns
            const size_t n = static_cast<size_t>(std::clamp(v, 0.0, 1e9));
            auto data = r.take(n);
            if (data.size() < n) b.doc.truncated = true;
            if (p == '*' && g == 'b') transfer(data);
            return;
        }
        if (is('&', 'p', 'X')) {  // transparent print
            const size_t n = static_cast<size_t>(std::clamp(v, 0.0, 1e9));
            auto data = r.take(n);
            if (data.size() < n) b.doc.truncated = true;
            for (uint8_t c : data) character(c);
            return;
        }
        if (is('(', 's', 'H')) { if (v > 0.1 && v <= 100) pitch = v; return; }
        if (is('(', 's', 'V')) { if (v >= 1 && v <= 100) height = v; return; }
        if (is('(', 's', 'B')) { bold = v > 0; return; }
        if (is('(', 's', 'S')) { italic = (static_cast<int>(v) & 1) != 0; return; }
        if (p == '(' || p == ')') return;  // typeface, spacing, quality, symbol set
        if (is('&', 'd', 'D')) { underline = true; return; }
        if (is('&', 'd', '@')) { underline = false; return; }
        if (is('&', 'l', 'D')) { if (v > 0 && v <= 48) vmi = 1.0 / v; return; }
        if (is('&', 'l', 'C')) { if (v >= 0 && v <= 126) vmi = v / 48.0; return; }
        if (is('&', 'l', 'P')) {  // page length in lines; 0 changes nothing
            if (v >= 1 && v * vmi <= 22) b.page().height = (page_len = v * vmi) * 72;
            else ++b.doc.unknown;
            return;
        }
        if (is('&', 'l', 'E')) { if (v >= 0 && v * vmi < page_len) top = v * vmi; return; }
        if (is('&', 'l', 'A')) {
            static constexpr struct { int id; double w, h; } sizes[] = {
                {1, 7.25, 10.5}, {2, 8.5, 11}, {3, 8.5, 14}, {26, 8.27, 11.69}, {25, 5.83, 8.27}};
            for (const auto& s : sizes)
                if (s.id == static_cast<int>(v)) {
                    page_w = s.w, page_len = s.h, rm = page_w - 0.25;
                    b.page().width = page_w * 72, b.page().height = page_len * 72;
                }
            return;
        }
        if (p == '&' && g == 'l') return;  // orientation, copies, trays, text length
        if (is('&', 'a', 'L')) { double m = 0.25 + v / pitch; if (m < rm) lm = m; if (x < lm) x = lm; return; }
        if (is('&', 'a', 'M')) { double m = 0.25 + (v + 1) / pitch; if (m > lm) rm = std::min(m, page_w); return; }
        if (is('&', 'a', 'C')) { x = std::clamp((rel ? x : 0.25) + v / pitch, 0.0, page_w); return; }
        if (is('&', 'a', 'R')) { y = std::clamp((rel ? y : top + 0.75 * vmi) + v * vmi, 0.0, page_len); return; }
        if (is('&', 'a', 'H')) { x = std::clamp((rel ? x : 0.25) + v / 720.0, 0.0, page_w); return; }
        if (is('&', 'a', 'V')) { y = std::clamp((rel ? y : top) + v / 720.0, 0.0, page_len); return; }
        // A cursor move inside a raster band ends the image; the band goes on where the cursor is.
        if (raster && p == '*' && g == 'p' && l == 'Y') {
            const double keep = rx;
            end_raster();
            y = std::clamp((rel ? y : top) + v / units, 0.0, page_len);
            start_raster(false);
            rx = keep;
            row_bytes = max_row_bytes();
            ry = y;
            return;
        }
        if (is('*', 'p', 'X')) { x = std::clamp((rel ? x : 0.25) + v / units, 0.0, page_w); return; }
        if (is('*', 'p', 'Y')) { y = std::clamp((rel ? y : top) + v / units, 0.0, page_len); return; }
        if (is('*', 't', 'R')) {
            for (int ok : {75, 100, 150, 200, 300, 600})
                if (static_cast<int>(v) == ok && !raster) res = ok;
            return;
        }
        if (is('*', 'r', 'A')) { start_raster(static_cast<int>(v) == 1); return; }
        if (is('*', 'r', 'B') || is('*', 'r', 'C')) { end_raster(); return; }
        if (is('*', 'b', 'M')) { compression = static_cast<int>(v); return; }
        if (is('*', 'b', 'Y')) {
            if (!raster) start_raster(true);
            const long n = std::clamp(static_cast<long>(v), 0L, 20000L);
            seed.clear();
            for (long i = 0; i < n; ++i) add_row({});
            return;
        }
        if (p == '*' && (g == 'r' || g == 't' || g == 'c' || g == 'v' || g == 'b')) return;
        if (is('&', 'u', 'D')) { if (v >= 96 && v <= 7200) units = v; return; }
        if (p == '&' && (g == 'k' || g == 's' || g == 'f' || g == 'u')) return;
        ++b.doc.unknown;
    }
    void escape(Reader& r) {
        const int c = r.get();
        if (c < 0) return void(b.doc.truncated = true);
        if (c >= '!' && c <= '/') {
            if (c == '%') {
                // "ESC % -12345X" leaves the language (the job language's lines follow);
                // "ESC % # B" enters HP-GL/2, which runs to the next ESC.
                std::string num;
                while (!r.done() && num.size() < 16 && (std::isdigit(r.peek()) || r.peek() == '-')) num += static_cast<char>(r.get());
                const int t = r.get();
                if (t < 0) return void(b.doc.truncated = true);
                if (t == 'X') skip_pjl(r);
                else if (t == 'B')
                    while (!r.done() && r.peek() != ESC) r.get();
                return;
            }
            return parameterised(r, static_cast<uint8_t>(c));
        }
        switch (c) {
        case 'E':
            if (!b.doc.pages.back().texts.empty() || !b.doc.pages.back().images.empty() || raster) new_page();
            reset();
            return;
        case '9': lm = 0.25; rm = page_w - 0.25; return;
        case '=': y += vmi / 2; return;
        case 'Y': case 'Z': return;
        default: ++b.doc.unknown; return;
        }
    }
    void skip_pjl(Reader& r) {
        for (;;) {
            while (!r.done() && (r.peek() == '\r' || r.peek() == '\n')) r.get();
            if (r.peek() != '@') return;
            while (!r.done() && r.peek() != '\n' && r.peek() != ESC) r.get();
        }
    }
    void run(Reader& r) {
        b.page_break(page_w, page_len);
        while (!r.done() && !b.full()) {
            const uint8_t c = static_cast<uint8_t>(r.get());
            switch (c) {
            case ESC: escape(r); break;
            case '\r': x = lm; break;
            case '\n': lf(); break;
            case '\f': new_page(); x = lm; break;
            case '\t': x = std::min(rm, lm + (std::floor((x - lm) * pitch / 8 + 1e-9) + 1) * 8 / pitch); break;
            case 0x08: x = std::max(lm, x - 1.0 / pitch); break;
            case 0x00: case 0x07: case 0x0E: case 0x0F: case 0x7F: break;
            default:
                if (c < 0x20) ++b.doc.unknown;
                else character(c);
            }
        }
        end_raster();
        b.finish();
    }
};

}  // namespace

void interpret_pcl(Reader& r, Document& doc) {
    Pcl p(doc);
    p.run(r);
}

}  // namespace vprint

// PCL: reset, paper, orientation and the logical page, page length and margins, cursor
// positions, font pitch, weight and symbol set, filled rectangles, and raster graphics with the
// compression methods 0 to 3.
#include "platform/vprint/vprint_impl.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <cstdlib>

#include "platform/cp437.h"

namespace vprint {
namespace {

constexpr uint8_t ESC = 0x1B;

// The symbol sets a font can hold, by their PCL names: 8U Roman-8 (the printer's default),
// 0N ISO Latin-1, 10U PC-8 (code page 437), 19U Windows Latin-1, 0U ASCII.
enum class Symbols { roman8, latin1, pc8, win_latin1, ascii };

// Roman-8 from 0xA0 on; 0 where the set has no character.
constexpr std::array<char32_t, 96> roman8_high = {
    0x00A0, 0x00C0, 0x00C2, 0x00C8, 0x00CA, 0x00CB, 0x00CE, 0x00CF, 0x00B4, 0x02CB, 0x02C6, 0x00A8,
    0x02DC, 0x00D9, 0x00DB, 0x20A4, 0x00AF, 0x00DD, 0x00FD, 0x00B0, 0x00C7, 0x00E7, 0x00D1, 0x00F1,
    0x00A1, 0x00BF, 0x00A4, 0x00A3, 0x00A5, 0x00A7, 0x0192, 0x00A2, 0x00E2, 0x00EA, 0x00F4, 0x00FB,
    0x00E1, 0x00E9, 0x00F3, 0x00FA, 0x00E0, 0x00E8, 0x00F2, 0x00F9, 0x00E4, 0x00EB, 0x00F6, 0x00FC,
    0x00C5, 0x00EE, 0x00D8, 0x00C6, 0x00E5, 0x00ED, 0x00F8, 0x00E6, 0x00C4, 0x00EC, 0x00D6, 0x00DC,
    0x00C9, 0x00EF, 0x00DF, 0x00D4, 0x00C1, 0x00C3, 0x00E3, 0x00D0, 0x00F0, 0x00CD, 0x00CC, 0x00D3,
    0x00D2, 0x00D5, 0x00F5, 0x0160, 0x0161, 0x00DA, 0x0178, 0x00FF, 0x00DE, 0x00FE, 0x00B7, 0x00B5,
    0x00B6, 0x00BE, 0x2014, 0x00BC, 0x00BD, 0x00AA, 0x00BA, 0x00AB, 0x25A0, 0x00BB, 0x00B1, 0};

// Windows Latin-1 from 0x80 to 0x9F; above that it is ISO Latin-1.
constexpr std::array<char32_t, 32> win_latin1_80 = {
    0x20AC, 0, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0, 0x017D, 0,
    0, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0, 0x017E, 0x0178};

// The character a byte prints in a symbol set; 0 for none (the control codes of the 8-bit sets).
char32_t character_of(Symbols set, uint8_t c) {
    if (set == Symbols::pc8) return cp437::to_unicode[c];
    if (c < 0x80) return c;
    switch (set) {
    case Symbols::roman8: return c >= 0xA0 ? roman8_high[c - 0xA0u] : 0;
    case Symbols::win_latin1: return c >= 0xA0 ? char32_t{c} : win_latin1_80[c - 0x80u];
    case Symbols::latin1: return c >= 0xA0 ? char32_t{c} : 0;
    default: return 0;
    }
}

// A paper size of the page size command, with its PCL number; metric papers keep their logical
// page 71 dots (at 300 dpi) from the edge in portrait and 59 in landscape, the others 75 and 60.
struct Paper {
    int id;
    double w, h;
    bool metric;
};
constexpr std::array<Paper, 6> papers = {{{1, 7.25, 10.5, false},
                                          {2, 8.5, 11, false},
                                          {3, 8.5, 14, false},
                                          {6, 11, 17, false},
                                          {26, 8.27, 11.69, true},
                                          {25, 5.83, 8.27, true}}};

struct Pcl {
    Builder b;
    // The paper and the logical page on it: the cursor, the margins and the raster's place are
    // in inches from the logical page's top left corner, which sits `left_offset` from the
    // paper's left edge (the unprintable border) and is moved by the registration offsets.
    const Paper* paper = &papers[4];
    bool landscape = false;
    double reg_left = 0, reg_top = 0;  // &l#U and &l#Z, in inches
    double x = 0, y = 0;               // y is the baseline of the text
    double vmi = 1.0 / 6;
    double form_len = 11.69;  // the page length the text length is counted from
    double top = 0.5, bottom = 11.19;
    double lm = 0, rm = 8.0;
    double units = 300;  // PCL units an inch of the cursor positions in dots
    double pitch = 10, height = 12;  // pitch: characters an inch, as the HMI sets it
    double font_pitch = 10;          // the pitch of the font, which the HMI returns to
    bool bold = false, italic = false, underline = false;
    Symbols symbols = Symbols::roman8, secondary = Symbols::roman8;
    bool shifted = false;   // SO prints in the secondary font, SI in the primary again
    bool perf_skip = true;  // &l#L: a line feed past the text area starts the next page
    int line_ends = 0;  // &k#G: 1 CR also feeds, 2 LF and FF also return, 3 both
    // Rectangle fills.
    double rect_w = 0, rect_h = 0;
    int fill_id = 0;
    // Bytes of shade and hatch dots on the page being built, which a page holds at most.
    size_t fill_bytes = 0, fill_page = 0;
    static constexpr size_t max_fill_bytes = 32u << 20;
    // Raster graphics.
    int res = 75;
    bool raster = false;
    int compression = 0;
    std::vector<uint8_t> seed;
    std::vector<uint8_t> rows;  // row bytes of the image being built
    size_t row_bytes = 0, nrows = 0;
    double rx = 0, ry = 0;

    explicit Pcl(Document& d) : b(d) { reset(); }

    double sheet_w() const { return landscape ? paper->h : paper->w; }
    double sheet_h() const { return landscape ? paper->w : paper->h; }
    double left_offset() const { return (landscape ? (paper->metric ? 59 : 60) : (paper->metric ? 71 : 75)) / 300.0; }
    // The registration offsets move the logical page across and along the sheet whatever its
    // orientation; landscape turns the logical page a quarter left, so that the sheet's width
    // runs down the page and its length from right to left.
    double org_x() const { return left_offset() + (landscape ? -reg_top : reg_left); }
    double org_y() const { return landscape ? reg_left : reg_top; }
    double logical_w() const { return sheet_w() - 2 * left_offset(); }
    double logical_h() const { return sheet_h(); }

    bool marked() const { return !b.doc.pages.back().texts.empty() || !b.doc.pages.back().images.empty() || raster; }
    // The text area ends half an inch above the page length (at the page length when shorter).
    void default_text_length() { bottom = form_len - top > 0.5 ? form_len - 0.5 : form_len; }
    // Margins and text length to their defaults, the cursor to the first line at the left edge.
    void default_margins() {
        top = std::min(0.5, form_len);
        default_text_length();
        lm = 0;
        rm = logical_w();
        x = 0;
        y = top + 0.75 * vmi;
    }
    void reset() {
        end_raster();
        vmi = 1.0 / 6;
        reg_left = reg_top = 0;
        paper = &papers[4];
        landscape = false;
        form_len = logical_h();
        default_margins();
        pitch = font_pitch = 10;
        height = 12;
        bold = italic = underline = false;
        symbols = secondary = Symbols::roman8;
        shifted = false;
        perf_skip = true;
        line_ends = 0;
        rect_w = rect_h = 0;
        fill_id = 0;
        res = 75;
        units = 300;
        compression = 0;
        fit_sheet();
    }
    // The page being built takes the sheet's current size and orientation.
    void fit_sheet() {
        if (b.doc.pages.empty()) return;
        b.page().width = sheet_w() * 72;
        b.page().height = sheet_h() * 72;
    }
    // After a new paper or orientation: the page takes it and the margins are the defaults.
    void new_format() {
        form_len = logical_h();
        fit_sheet();
        default_margins();
    }
    void new_page() {
        end_raster();
        b.page_break(sheet_w(), sheet_h());
        y = top + 0.75 * vmi;
    }
    void lf() {
        y += vmi;
        if (y > (perf_skip ? bottom : logical_h()) + 1e-9) new_page();
    }
    void cr() { x = lm; }
    void character(uint8_t c) {
        const char32_t u = character_of(shifted ? secondary : symbols, c);
        if (u == 0) return;
        const double adv = 1.0 / pitch;
        if (x + adv > rm + 1e-9) {
            if (org_x() + x + adv > sheet_w() + 1e-9) return void(++b.doc.clipped);
            x = lm;
            lf();
        }
        const double size = height;
        b.text_unicode((org_x() + x) * 72, (org_y() + y) * 72, adv * 72, size, adv * 72 / (0.6021 * size), bold, italic,
               underline, u);
        x += adv;
    }

    // A rectangle at the cursor, rect_w by rect_h, clipped to the logical page: 0 black, 2 a
    // shade of fill_id percent, 3 the cross-hatch fill_id, 5 the current pattern (black unless
    // chosen otherwise). White fills (1) leave the page as it is: there is no ink to take away.
    void fill_rect(int type) {
        const double x0 = std::clamp(x, 0.0, logical_w()), x1 = std::clamp(x + rect_w, 0.0, logical_w());
        const double y0 = std::clamp(y, 0.0, logical_h()), y1 = std::clamp(y + rect_h, 0.0, logical_h());
        if (x1 - x0 < 1e-9 || y1 - y0 < 1e-9) return;
        if (type == 1) return;
        if (type == 2 && fill_id <= 0) return;
        if (type == 3 && (fill_id < 1 || fill_id > 6)) return void(++b.doc.unknown);
        if (type == 4 || type > 5 || type < 0) return void(++b.doc.unknown);
        Image img;
        img.x = (org_x() + x0) * 72;
        img.y = (org_y() + y0) * 72;
        if (type == 0 || type == 5 || (type == 2 && fill_id >= 100)) {
            // One dot the size of the rectangle.
            img.dot_w = (x1 - x0) * 72;
            img.dot_h = (y1 - y0) * 72;
            img.resize(1, 1);
            img.set(0, 0);
            return b.image(std::move(img));
        }
        // Shades and hatches at 300 dots an inch.
        constexpr double dpi = 300;
        const int cols = std::max(1, static_cast<int>(std::lround((x1 - x0) * dpi)));
        const int rows_n = std::max(1, static_cast<int>(std::lround((y1 - y0) * dpi)));
        const size_t bytes = (static_cast<size_t>(cols) + 7) / 8 * static_cast<size_t>(rows_n);
        if (fill_page != b.doc.pages.size()) fill_page = b.doc.pages.size(), fill_bytes = 0;
        if (fill_bytes + bytes > max_fill_bytes) return void(++b.doc.clipped);
        fill_bytes += bytes;
        img.dot_w = img.dot_h = 72 / dpi;
        img.resize(cols, rows_n);
        static constexpr std::array<std::array<int, 8>, 8> bayer = {{{0, 32, 8, 40, 2, 34, 10, 42},
                                                                     {48, 16, 56, 24, 50, 18, 58, 26},
                                                                     {12, 44, 4, 36, 14, 46, 6, 38},
                                                                     {60, 28, 52, 20, 62, 30, 54, 22},
                                                                     {3, 35, 11, 43, 1, 33, 9, 41},
                                                                     {51, 19, 59, 27, 49, 17, 57, 25},
                                                                     {15, 47, 7, 39, 13, 45, 5, 37},
                                                                     {63, 31, 55, 23, 61, 29, 53, 21}}};
        // Dots counted from the paper's corner, so that neighbouring fills join seamlessly.
        const int cx = static_cast<int>(std::lround((org_x() + x0) * dpi)), cy = static_cast<int>(std::lround((org_y() + y0) * dpi));
        for (int r = 0; r < img.rows; ++r)
            for (int c = 0; c < img.cols; ++c) {
                const int px = c + cx, py = r + cy;
                bool ink = false;
                if (type == 2) {
                    ink = bayer[static_cast<size_t>(py & 7)][static_cast<size_t>(px & 7)] < fill_id * 64 / 100;
                } else {
                    const bool h = (py & 15) < 2, v = (px & 15) < 2, d1 = ((px + py) & 15) < 2, d2 = ((px - py) & 15) < 2;
                    ink = fill_id == 1 ? h : fill_id == 2 ? v : fill_id == 3 ? d1 : fill_id == 4 ? d2 : fill_id == 5 ? h || v : d1 || d2;
                }
                if (ink) img.set(r, c);
            }
        b.image(std::move(img));
    }

    // ---- raster ----
    // Rows reach at most to the paper's right edge.
    size_t max_row_bytes() const { return static_cast<size_t>(std::max(0.0, (sheet_w() - org_x() - rx) * res) / 8); }
    // Mode 0 starts at X = 0, the logical page's left edge; mode 1 at the cursor.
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
                img.x = (org_x() + rx) * 72;
                img.y = (org_y() + ry) * 72;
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
        if (org_y() + ry + static_cast<double>(nrows + 1) / res > sheet_h() + 1e-9) {
            end_raster();
            b.page_break(sheet_w(), sheet_h());
            raster = true;
            ry = -org_y();
            y = ry;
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
    // "ESC ( 8U": the symbol set of the primary font by its number and letter, "ESC ) 8U" that
    // of the secondary font.
    void symbol_set(Reader& r, bool primary, int first) {
        long num = first - '0';
        while (r.peek() >= '0' && r.peek() <= '9') num = std::min(num * 10 + (r.get() - '0'), 99999L);
        const int letter = r.get();
        if (letter < 0) return void(b.doc.truncated = true);
        if (letter == '@' || letter == 'X') return;  // the default font, a font by its number
        static constexpr struct { const char* name; Symbols set; } known[] = {
            {"8U", Symbols::roman8}, {"0N", Symbols::latin1}, {"10U", Symbols::pc8},
            {"19U", Symbols::win_latin1}, {"0U", Symbols::ascii}};
        const std::string name = std::to_string(num) + static_cast<char>(letter);
        for (const auto& k : known)
            if (name == k.name) return void((primary ? symbols : secondary) = k.set);
        ++b.doc.unknown;  // a set no font here holds: the characters stay in the set before
    }
    // ESC, then a character from '!' to '/', a group character and one or more values with
    // their letters; a lower-case letter joins the next value of the same group.
    void parameterised(Reader& r, uint8_t pchar) {
        int group = r.get();
        if (group < 0) return void(b.doc.truncated = true);
        if ((pchar == '(' || pchar == ')') && group >= '0' && group <= '9') return symbol_set(r, pchar == '(', group);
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
    // The commands whose value counts the bytes that follow: raster rows and planes, fonts and
    // characters, symbol set definitions, patterns, the colour and configuration data, and
    // string IDs. Every other "W" (as ESC &k#W) is a plain value.
    static bool takes_data(uint8_t p, uint8_t g, uint8_t l) {
        if (p == '*' && g == 'b') return l == 'W' || l == 'V';
        if (l != 'W') return false;
        switch (p) {
        case '(': return g == 's' || g == 'f';
        case ')': return g == 's';
        case '*': return g == 'c' || g == 'v' || g == 'l' || g == 'm' || g == 'i' || g == 'o' || g == 'g';
        case '&': return g == 'b' || g == 'n';
        default: return false;
        }
    }
    void command(Reader& r, uint8_t p, uint8_t g, uint8_t l, double v, bool rel) {
        auto is = [&](char pp, char gg, char ll) { return p == pp && g == gg && l == ll; };
        if (takes_data(p, g, l) || is('&', 'p', 'X')) {
            const size_t n = static_cast<size_t>(std::clamp(v, 0.0, 1e9));
            auto data = r.take(n);
            if (data.size() < n) b.doc.truncated = true;
            if (is('*', 'b', 'W')) transfer(data);
            else if (is('*', 'b', 'V')) ++b.doc.unknown;  // colour planes: not drawn
            else if (is('&', 'p', 'X'))  // transparent print
                for (uint8_t c : data) character(c);
            return;
        }
        if (is('(', 's', 'H')) { if (v > 0.1 && v <= 100) pitch = font_pitch = v; return; }
        if (is('(', 's', 'V')) { if (v >= 1 && v <= 100) height = v; return; }
        if (is('(', 's', 'B')) { bold = v > 0; return; }
        if (is('(', 's', 'S')) { italic = (static_cast<int>(v) & 1) != 0; return; }
        if (p == '(' || p == ')') return;  // typeface, spacing, quality
        if (is('&', 'd', 'D')) { underline = true; return; }
        if (is('&', 'd', '@')) { underline = false; return; }
        if (is('&', 'k', 'S')) {  // pitch mode: 0 pica, 2 compressed, 4 elite
            const int m = static_cast<int>(v);
            if (m == 0) pitch = font_pitch = 10;
            else if (m == 2) pitch = font_pitch = 16.67;
            else if (m == 4) pitch = font_pitch = 12;
            return;
        }
        if (is('&', 'k', 'H')) { if (v > 0 && v <= 1200) pitch = 120 / v; return; }  // 1/120 inch a column
        if (is('&', 'k', 'G')) { if (v >= 0 && v <= 3) line_ends = static_cast<int>(v); return; }
        if (is('&', 'l', 'D')) { if (v > 0 && v <= 48) vmi = 1.0 / v; return; }
        if (is('&', 'l', 'C')) { if (v >= 0 && v <= 126) vmi = v / 48.0; return; }
        if (is('&', 'l', 'P')) {
            // The page length in lines on the paper in the printer: the text length is counted
            // from it, the margins go back to their defaults; 0 changes nothing.
            if (v >= 1 && v * vmi <= 17) {
                if (marked()) new_page();
                form_len = std::min(v * vmi, logical_h());
                default_margins();
            } else if (v != 0) {
                ++b.doc.unknown;
            }
            return;
        }
        if (is('&', 'l', 'E')) {
            if (v >= 0 && v * vmi < form_len) top = v * vmi, default_text_length();
            return;
        }
        if (is('&', 'l', 'F')) { if (v >= 1 && top + v * vmi <= logical_h() + 1e-9) bottom = top + v * vmi; return; }
        if (is('&', 'l', 'A')) {
            for (const auto& s : papers)
                if (s.id == static_cast<int>(v)) {
                    if (marked()) new_page();
                    paper = &s;
                    new_format();
                }
            return;
        }
        if (is('&', 'l', 'O')) {  // orientation: the reversed ones print as their plain forms
            const int o = static_cast<int>(v);
            if (o < 0 || o > 3) return;
            if (marked()) new_page();
            landscape = (o & 1) != 0;
            vmi = 1.0 / 6;  // line and column spacing go back to their defaults too
            pitch = font_pitch;
            new_format();
            return;
        }
        if (is('&', 'l', 'U')) { reg_left = v / 720; return; }
        if (is('&', 'l', 'Z')) { reg_top = v / 720; return; }
        if (is('&', 'l', 'L')) { if (v == 0 || v == 1) perf_skip = v == 1; return; }
        if (p == '&' && g == 'l') return;  // copies, trays
        if (is('&', 'a', 'L')) { double m = v / pitch; if (m < rm) lm = m; if (x < lm) x = lm; return; }
        if (is('&', 'a', 'M')) { double m = (v + 1) / pitch; if (m > lm) rm = std::min(m, logical_w()); return; }
        if (is('&', 'a', 'C')) { x = std::clamp((rel ? x : 0) + v / pitch, 0.0, logical_w()); return; }
        if (is('&', 'a', 'R')) { y = std::clamp((rel ? y : top + 0.75 * vmi) + v * vmi, 0.0, logical_h()); return; }
        if (is('&', 'a', 'H')) { x = std::clamp((rel ? x : 0) + v / 720.0, 0.0, logical_w()); return; }
        if (is('&', 'a', 'V')) { y = std::clamp((rel ? y : top) + v / 720.0, 0.0, logical_h()); return; }
        // A cursor move inside a raster band ends the image; the band goes on where the cursor is.
        if (raster && p == '*' && g == 'p' && l == 'Y') {
            const double keep = rx;
            end_raster();
            y = std::clamp((rel ? y : top) + v / units, 0.0, logical_h());
            start_raster(false);
            rx = keep;
            row_bytes = max_row_bytes();
            ry = y;
            return;
        }
        if (is('*', 'p', 'X')) { x = std::clamp((rel ? x : 0) + v / units, 0.0, logical_w()); return; }
        if (is('*', 'p', 'Y')) { y = std::clamp((rel ? y : top) + v / units, 0.0, logical_h()); return; }
        // Rectangles: the size in PCL units or decipoints, the pattern, then the fill.
        if (is('*', 'c', 'A')) { if (v >= 0) rect_w = v / units; return; }
        if (is('*', 'c', 'B')) { if (v >= 0) rect_h = v / units; return; }
        if (is('*', 'c', 'H')) { if (v >= 0) rect_w = v / 720; return; }
        if (is('*', 'c', 'V')) { if (v >= 0) rect_h = v / 720; return; }
        if (is('*', 'c', 'G')) { fill_id = static_cast<int>(v); return; }
        if (is('*', 'c', 'P')) { fill_rect(static_cast<int>(v)); return; }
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
            if (marked()) new_page();
            reset();
            return;
        case '9': lm = 0; rm = logical_w(); return;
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
        b.page_break(sheet_w(), sheet_h());
        while (!r.done() && !b.full()) {
            const uint8_t c = static_cast<uint8_t>(r.get());
            switch (c) {
            case ESC: escape(r); break;
            // CR returns and LF and FF keep the column, unless &k#G has them do both.
            case '\r': cr(); if (line_ends & 1) lf(); break;
            case '\n': if (line_ends & 2) cr(); lf(); break;
            case '\f': if (line_ends & 2) cr(); new_page(); break;
            case '\t': x = std::min(rm, lm + (std::floor((x - lm) * pitch / 8 + 1e-9) + 1) * 8 / pitch); break;
            case 0x08: x = std::max(lm, x - 1.0 / pitch); break;
            case 0x0E: shifted = true; break;
            case 0x0F: shifted = false; break;
            case 0x00: case 0x07: case 0x7F: break;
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

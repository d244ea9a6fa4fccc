// The screen as text: recognising the glyph of the 8 x 16 or 8 x 8 font each cell shows.
#include "platform/screen_text.h"

#include <array>
#include <fstream>
#include <unordered_map>

#include "platform/bios.h"
#include "platform/cp437.h"

namespace plat {
namespace {

constexpr int cols = gfx::screen_w / 8;

// The glyph bitmaps of a font, looked up by their row bytes; the lowest code wins.
class GlyphIndex {
public:
    GlyphIndex(std::span<const uint8_t> font, int cell_h) : font_(font), cell_h_(cell_h) {
        for (int code = 255; code >= 0; --code) {
            size_t off = static_cast<size_t>(code * cell_h);
            if (off + static_cast<size_t>(cell_h) > font.size()) continue;
            std::string key(reinterpret_cast<const char*>(font.data() + off), static_cast<size_t>(cell_h));
            map_[key] = static_cast<uint8_t>(code);
        }
    }
    int find(const std::string& rows) const {
        auto it = map_.find(rows);
        return it == map_.end() ? -1 : it->second;
    }
    // The lowest-coded glyph that equals rows everywhere but in the rows marked in skip (rows a
    // line has covered, where the glyph may have had anything); -1 when none does.
    int find_except(const std::string& rows, const std::array<bool, 16>& skip) const {
        for (int code = 0; code < 256; ++code) {
            const size_t off = static_cast<size_t>(code * cell_h_);
            if (off + static_cast<size_t>(cell_h_) > font_.size()) break;
            bool same = true;
            for (int y = 0; y < cell_h_ && same; ++y)
                same = skip[static_cast<size_t>(y)] || font_[off + static_cast<size_t>(y)] == static_cast<uint8_t>(rows[static_cast<size_t>(y)]);
            if (same) return code;
        }
        return -1;
    }

private:
    std::span<const uint8_t> font_;
    int cell_h_;
    std::unordered_map<std::string, uint8_t> map_;
};

// The pixel rows of one cell as glyph bytes: bit set where the pixel has colour ink.
std::string ink_rows(ScreenFrame fb, int cx, int cy, int cell_h, int ink) {
    std::string rows(static_cast<size_t>(cell_h), '\0');
    for (int y = 0; y < cell_h; ++y) {
        const uint8_t* row = fb.data() + (cy * cell_h + y) * gfx::screen_w + cx * 8;
        unsigned bits = 0;
        for (int x = 0; x < 8; ++x)
            if ((row[x] & 0x0F) == ink) bits |= 0x80u >> x;
        rows[static_cast<size_t>(y)] = static_cast<char>(bits);
    }
    return rows;
}

void append_code(std::string& out, int code) { cp437::append_utf8(out, cp437::to_unicode[static_cast<size_t>(code)]); }

// The character one cell shows, appended as UTF-8.
void cell_char(ScreenFrame fb, const GlyphIndex& glyphs, int cx, int cy, int cell_h, std::string& out) {
    std::array<int, 16> count{};
    for (int y = 0; y < cell_h; ++y) {
        const uint8_t* row = fb.data() + (cy * cell_h + y) * gfx::screen_w + cx * 8;
        for (int x = 0; x < 8; ++x) ++count[row[x] & 0x0F];
    }
    std::array<int, 2> used{};
    int n = 0;
    for (int c = 0; c < 16; ++c) {
        if (count[static_cast<size_t>(c)] == 0) continue;
        if (n == 2) {
            cp437::append_utf8(out, 0xFFFD);
            return;
        }
        used[static_cast<size_t>(n++)] = c;
    }
    if (n == 1) {
        out += ' ';
        return;
    }
    // The colour with fewer pixels is most likely the ink; try it first.
    if (count[static_cast<size_t>(used[1])] < count[static_cast<size_t>(used[0])]) std::swap(used[0], used[1]);
    std::array<std::string, 2> rows;
    for (size_t i = 0; i < 2; ++i) {
        rows[i] = ink_rows(fb, cx, cy, cell_h, used[i]);
        if (int code = glyphs.find(rows[i]); code >= 0) {
            append_code(out, code);
            return;
        }
    }
    // A full-width line of the ink's colour across the cell (an underline, a title row's line):
    // the glyph is what the other rows show; a line alone is a blank.
    for (size_t i = 0; i < 2; ++i) {
        std::array<bool, 16> skip{};
        bool any_full = false, rest_inked = false;
        for (int y = 0; y < cell_h; ++y) {
            const auto bits = static_cast<uint8_t>(rows[i][static_cast<size_t>(y)]);
            skip[static_cast<size_t>(y)] = bits == 0xFF;
            any_full = any_full || bits == 0xFF;
            rest_inked = rest_inked || (bits != 0xFF && bits != 0);
        }
        if (!any_full) continue;
        if (!rest_inked) {
            out += ' ';
            return;
        }
        if (int code = glyphs.find_except(rows[i], skip); code >= 0) {
            append_code(out, code);
            return;
        }
    }
    cp437::append_utf8(out, 0xFFFD);
}

}  // namespace

std::vector<std::string> screen_lines(ScreenFrame fb, std::span<const uint8_t> font, int cell_h) {
    GlyphIndex glyphs(font, cell_h);
    int rows = gfx::screen_h / cell_h;
    std::vector<std::string> lines;
    lines.reserve(static_cast<size_t>(rows));
    for (int cy = 0; cy < rows; ++cy) {
        std::string line;
        for (int cx = 0; cx < cols; ++cx) cell_char(fb, glyphs, cx, cy, cell_h, line);
        size_t end = line.find_last_not_of(' ');
        line.resize(end == std::string::npos ? 0 : end + 1);
        lines.push_back(std::move(line));
    }
    return lines;
}

std::vector<std::string> screen_lines16() {
    const auto& f = bios::font8x16();
    return screen_lines(gfx::framebuffer(), std::span<const uint8_t>(f.data(), f.size()), 16);
}

std::vector<std::string> screen_lines8() {
    const auto& f = gfx::font8x8();
    return screen_lines(gfx::framebuffer(), std::span<const uint8_t>(f.data(), f.size()), 8);
}

std::string joined(const std::vector<std::string>& lines) {
    std::string text;
    for (const auto& l : lines) (text += l) += '\n';
    return text;
}

bool write_lines(const std::string& path, const std::vector<std::string>& lines) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (!out) return false;
    out << joined(lines);
    out.flush();
    return static_cast<bool>(out);
}

}  // namespace plat

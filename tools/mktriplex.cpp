// Build-time converter: turns the Hershey "Roman triplex" font (JHF) into the compiled-in stroked triplex font.
//
// Usage: mktriplex <rowmant.jhf> <triplex .cpp out>
//
// JHF: each glyph starts a line with a 5-digit number and a 3-digit vertex count, followed by
// that many pairs of characters, each an offset from 'R'; the first pair holds the left and
// right bounds, " R" lifts the pen. A glyph's pairs may continue on the following lines.
// The glyphs are in ASCII order from the space on. The German letters are composed here.

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "tool_io.h"

namespace {

constexpr int pen_up = -128;
constexpr int box_top = -16, box_bottom = 16;

struct Point {
    int x, y;
};

struct Glyph {
    bool present = false;
    int left = 0, right = 0;
    std::vector<Point> points;  // x == pen_up lifts the pen
};

std::vector<Glyph> parse_jhf(const std::string& path) {
    std::ifstream in(path);
    if (!in) throw std::runtime_error("cannot open " + path);
    std::vector<std::string> lines;
    for (std::string l; std::getline(in, l);) {
        if (!l.empty() && l.back() == '\r') l.pop_back();
        lines.push_back(l);
    }
    std::vector<Glyph> out;
    for (size_t i = 0; i < lines.size();) {
        const std::string& head = lines[i++];
        if (head.find_first_not_of(' ') == std::string::npos) continue;
        if (head.size() < 8) throw std::runtime_error(path + ": short glyph line");
        int count = std::stoi(head.substr(5, 3));
        std::string data = head.substr(8);
        while (data.size() < 2 * static_cast<size_t>(count) && i < lines.size()) data += lines[i++];
        if (count < 1 || data.size() < 2 * static_cast<size_t>(count))
            throw std::runtime_error(path + ": glyph " + head.substr(0, 5) + " is truncated");
        Glyph g;
        g.present = true;
        g.left = data[0] - 'R';
        g.right = data[1] - 'R';
        for (int k = 1; k < count; ++k) {
            char a = data[2 * static_cast<size_t>(k)], b = data[2 * static_cast<size_t>(k) + 1];
            if (a == ' ' && b == 'R') g.points.push_back({pen_up, 0});
            else g.points.push_back({a - 'R', b - 'R'});
        }
        out.push_back(std::move(g));
    }
    return out;
}

// Visible horizontal extent of a glyph's strokes.
std::pair<int, int> x_extent(const Glyph& g) {
    int lo = 1000, hi = -1000;
    for (auto p : g.points)
        if (p.x != pen_up) lo = std::min(lo, p.x), hi = std::max(hi, p.x);
    return {lo, hi};
}

// Strokes of the dot of 'i': every stroke lying wholly above the x-height.
std::vector<Point> dot_of_i(const Glyph& i) {
    std::vector<Point> dot, stroke;
    auto flush = [&] {
        bool above = !stroke.empty() &&
                     std::all_of(stroke.begin(), stroke.end(), [](Point p) { return p.y < -7; });
        if (above) {
            if (!dot.empty()) dot.push_back({pen_up, 0});
            dot.insert(dot.end(), stroke.begin(), stroke.end());
        }
        stroke.clear();
    };
    for (auto p : i.points) {
        if (p.x == pen_up) flush();
        else stroke.push_back(p);
    }
    flush();
    if (dot.empty()) throw std::runtime_error("the font's 'i' has no dot");
    return dot;
}

// The base letter with two dots above it, the dot's top at dot_top.
Glyph with_umlaut(const Glyph& base, const std::vector<Point>& dot, int spread, int dot_top) {
    Glyph g = base;
    auto [lo, hi] = x_extent(base);
    int centre = (lo + hi) / 2;
    int dot_min_y = 1000, dot_min_x = 1000, dot_max_x = -1000;
    for (auto p : dot)
        if (p.x != pen_up) dot_min_y = std::min(dot_min_y, p.y), dot_min_x = std::min(dot_min_x, p.x),
                           dot_max_x = std::max(dot_max_x, p.x);
    int dot_centre = (dot_min_x + dot_max_x) / 2;
    for (int side : {-1, 1}) {
        g.points.push_back({pen_up, 0});
        for (auto p : dot) {
            if (p.x == pen_up) g.points.push_back(p);
            else g.points.push_back({p.x - dot_centre + centre + side * spread, p.y - dot_min_y + dot_top});
        }
    }
    return g;
}

// The sharp s, drawn in the weight of the font's lowercase letters (stem of three strokes,
// serif on the baseline, two bowls on the right).
Glyph sharp_s() {
    Glyph g;
    g.present = true;
    g.left = -11;
    g.right = 12;
    const std::vector<std::vector<Point>> strokes = {
        {{-6, 9}, {-6, -5}, {-5, -9}, {-3, -11}, {0, -12}, {3, -12}, {5, -11}, {6, -9}, {6, -7}, {5, -5},
         {3, -4}, {0, -4}},
        {{-5, 8}, {-5, -6}, {-4, -9}, {-2, -11}, {0, -12}},
        {{-4, 9}, {-4, -5}, {-3, -9}, {-1, -11}, {0, -12}},
        {{4, -11}, {5, -9}, {5, -7}, {4, -5}},
        {{3, -4}, {6, -3}, {8, -1}, {9, 1}, {9, 4}, {8, 7}, {6, 8}, {4, 9}, {2, 9}, {0, 8}},
        {{5, -3}, {7, -1}, {8, 1}, {8, 4}, {7, 7}, {5, 8}},
        {{-9, 9}, {-1, 9}},
    };
    for (const auto& s : strokes) {
        if (!g.points.empty()) g.points.push_back({pen_up, 0});
        g.points.insert(g.points.end(), s.begin(), s.end());
    }
    return g;
}

// Writes the whole file or nothing (temporary file, then a rename).
void write_file(const std::string& path, const std::string& bytes) {
    if (!tool_io::write_file(path, bytes)) throw std::runtime_error("cannot write " + path);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s rowmant.jhf triplex.cpp\n", argv[0]);
        return 2;
    }
    try {
        auto jhf = parse_jhf(argv[1]);
        if (jhf.size() < 95) throw std::runtime_error(std::string(argv[1]) + ": fewer than 95 glyphs");

        std::array<Glyph, 256> font{};
        for (int c = 32; c <= 126; ++c) {
            Glyph& g = font[static_cast<size_t>(c)] = jhf[static_cast<size_t>(c - 32)];
            if (g.right <= g.left && !g.points.empty()) {
                // A glyph without proper bounds (the file's 'J'): its strokes plus a margin.
                auto [lo, hi] = x_extent(g);
                g.left = lo - 2;
                g.right = hi + 2;
                std::fprintf(stderr, "mktriplex: note: '%c' has no width in the file, using %d..%d\n", c,
                             g.left, g.right);
            }
        }
        auto dot = dot_of_i(font['i']);
        const std::array<std::pair<int, char>, 3> lower = {{{0x84, 'a'}, {0x94, 'o'}, {0x81, 'u'}}};
        const std::array<std::pair<int, char>, 3> upper = {{{0x8E, 'A'}, {0x99, 'O'}, {0x9A, 'U'}}};
        for (auto [code, base] : lower)
            font[static_cast<size_t>(code)] = with_umlaut(font[static_cast<size_t>(base)], dot, 3, -10);
        for (auto [code, base] : upper)
            font[static_cast<size_t>(code)] = with_umlaut(font[static_cast<size_t>(base)], dot, 4, -16);
        font[0xE1] = sharp_s();

        std::ostringstream pts, gl;
        size_t n = 0;
        int ymin = 0, ymax = 0;
        for (size_t c = 0; c < 256; ++c) {
            const Glyph& g = font[c];
            if (g.present && g.right <= g.left)
                throw std::runtime_error("glyph " + std::to_string(c) + " has no width");
            if (g.present && (g.left < -127 || g.right > 127))
                throw std::runtime_error("glyph " + std::to_string(c) + " is too wide");
            gl << "    {" << g.left << ", " << g.right << ", " << n << ", " << g.points.size() << "},";
            gl << (c % 4 == 3 ? "\n" : "");
            for (auto p : g.points) {
                if (p.x != pen_up) {
                    if (p.y < box_top || p.y > box_bottom || p.x < -127 || p.x > 127)
                        throw std::runtime_error("glyph " + std::to_string(c) + " leaves the character box");
                    ymin = std::min(ymin, p.y);
                    ymax = std::max(ymax, p.y);
                }
                pts << "{" << p.x << ", " << (p.x == pen_up ? 0 : p.y) << "},";
                pts << (++n % 10 == 0 ? "\n" : " ");
            }
        }
        if (n > 65535) throw std::runtime_error("too many points");

        std::ostringstream os;
        os << "// Generated by mktriplex from " << std::filesystem::path(argv[1]).filename().string()
           << ": the stroked triplex font.\n";
        os << "#include \"platform/fonts.h\"\n\nnamespace fonts {\nnamespace {\n\n";
        os << "constexpr std::array<StrokePoint, " << n << "> points = {{\n" << pts.str() << "\n}};\n\n";
        os << "constexpr std::array<StrokeGlyph, 256> glyphs = {{\n" << gl.str() << "}};\n\n";
        os << "}  // namespace\n\n";
        os << "extern const StrokeFont triplex = {glyphs, points, " << box_top << ", " << box_bottom << "};\n\n";
        os << "}  // namespace fonts\n";
        write_file(argv[2], os.str());
        std::printf("mktriplex: 102 glyphs, %zu points, y from %d to %d\n", n, ymin, ymax);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "mktriplex: %s\n", e.what());
        return 1;
    }
    return 0;
}

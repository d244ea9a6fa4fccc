// Build-time converter: turns two PSF console fonts into "SSATZ17.SFT" and the compiled-in 8 x 16 and 8 x 8 glyph tables.
//
// Usage: mkfont <8x16 font.psf[.gz]> <8x8 font.psf[.gz]> <SSATZ17.SFT out> <glyphs .cpp out>
//
// The 8 x 16 font must hold its first 256 glyphs in code page 437 order. The 8 x 8 font is
// looked up through its Unicode table: every CP437 byte is mapped to its code point and the
// glyph the table names for it is taken.

#include <zlib.h>

#include <array>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/cp437.h"
#include "tool_io.h"

namespace {

// Loads two bitmap fonts and turns them into a raw font file and a C++ source with two glyph
// tables. parse_psf reduces both PSF versions to one PsfFont, with one byte per glyph row and a
// map from code point to glyph index. main fills the 8 x 16 table by file position and then the 8
// x 8 table by code point; the order matters, because a character missing from the small font is
// made from the finished 8 x 16 table. Errors travel as exceptions to main, which prints them and
// returns 1.
struct PsfFont {
    int width = 0, height = 0;
    size_t bytes_per_glyph = 0;
    std::vector<std::vector<uint8_t>> glyphs;  // height rows of one byte each (width 8)
    std::map<char32_t, size_t> by_unicode;     // first glyph listed for a code point
    bool has_unicode = false;
};

// gzread passes a file without a gzip header through unchanged, so plain and compressed fonts take
// the same path.
std::vector<uint8_t> read_gz(const std::string& path) {
    gzFile f = gzopen(path.c_str(), "rb");
    if (!f) throw std::runtime_error("cannot open " + path);
    std::vector<uint8_t> data;
    std::array<uint8_t, 16384> buf{};
    for (;;) {
        int n = gzread(f, buf.data(), static_cast<unsigned>(buf.size()));
        if (n < 0) {
            gzclose(f);
            throw std::runtime_error("cannot read " + path);
        }
        if (n == 0) break;
        data.insert(data.end(), buf.begin(), buf.begin() + n);
    }
    gzclose(f);
    return data;
}

// Reads a little-endian value; the caller must have made sure that off + 4 lies within the data.
uint32_t le32(const std::vector<uint8_t>& d, size_t off) {
    return uint32_t{d[off]} | uint32_t{d[off + 1]} << 8 | uint32_t{d[off + 2]} << 16 |
           uint32_t{d[off + 3]} << 24;
}

// end is exclusive: it is the offset just past the last byte about to be read, so end == size is
// still fine.
void need(const std::vector<uint8_t>& d, size_t end, const std::string& path) {
    if (end > d.size()) throw std::runtime_error(path + ": file is truncated");
}

PsfFont parse_psf(const std::string& path) {
    auto d = read_gz(path);
    PsfFont f;
    size_t count = 0, glyph_off = 0;
    bool psf2 = false;
    // PSF1 has a 4-byte header of magic, mode and glyph height; the size test comes first so that
    // d[3] can be read.
    if (d.size() >= 4 && d[0] == 0x36 && d[1] == 0x04) {
        uint8_t mode = d[2];
        // Bit 0 of the mode doubles the glyph count, and bit 1 or 2 announces a Unicode table:
        // mode 3 means 512 glyphs with a table.
        count = (mode & 0x01) ? 512 : 256;
        f.has_unicode = (mode & 0x06) != 0;
        f.width = 8;
        f.height = d[3];
        f.bytes_per_glyph = d[3];
        glyph_off = 4;
    } else if (d.size() >= 32 && le32(d, 0) == 0x864AB572) {
        psf2 = true;
        glyph_off = le32(d, 8);
        f.has_unicode = (le32(d, 12) & 1) != 0;
        count = le32(d, 16);
        f.bytes_per_glyph = le32(d, 20);
        f.height = static_cast<int>(le32(d, 24));
        f.width = static_cast<int>(le32(d, 28));
    } else {
        throw std::runtime_error(path + ": not a PSF font");
    }
    // At width 8 a row is one byte, so the glyph size must equal the height. main relies on this
    // when it indexes a glyph by row.
    if (f.width != 8 || f.height <= 0 || f.bytes_per_glyph != static_cast<size_t>(f.height))
        throw std::runtime_error(path + ": only fonts 8 pixels wide are supported");
    need(d, glyph_off + count * f.bytes_per_glyph, path);
    for (size_t g = 0; g < count; ++g) {
        auto p = d.begin() + static_cast<std::ptrdiff_t>(glyph_off + g * f.bytes_per_glyph);
        f.glyphs.emplace_back(p, p + static_cast<std::ptrdiff_t>(f.bytes_per_glyph));
    }
    if (!f.has_unicode) return f;

    // Unicode table: per glyph, its code points, then sequences (ignored), then a terminator.
    size_t pos = glyph_off + count * f.bytes_per_glyph;
    // The table has no index: the entry of glyph g + 1 starts where the terminator of glyph g
    // ends. Sequences must therefore be read through to the terminator even though they are not
    // stored.
    for (size_t g = 0; g < count; ++g) {
        bool in_sequence = false;
        for (;;) {
            if (!psf2) {
                need(d, pos + 2, path);
                uint16_t u = static_cast<uint16_t>(d[pos] | d[pos + 1] << 8);
                pos += 2;
                if (u == 0xFFFF) break;
                // Once a sequence starts, in_sequence stays set until the glyph's terminator, so
                // later values are skipped too. emplace keeps an existing entry, which lets the
                // first glyph win when two list the same code point.
                if (u == 0xFFFE) in_sequence = true;
                else if (!in_sequence) f.by_unicode.emplace(u, g);
            } else {
                need(d, pos + 1, path);
                uint8_t b = d[pos];
                // 0xFF and 0xFE cannot occur in UTF-8, so they serve as terminator and sequence
                // mark and must be tested before decoding.
                if (b == 0xFF) {
                    ++pos;
                    break;
                }
                if (b == 0xFE) {
                    ++pos;
                    in_sequence = true;
                    continue;
                }
                // The lead byte gives the number of bytes that follow: U+25BA is E2 96 BA, so 0xE2
                // yields 2. The bounds check comes before the view is built, which keeps the view
                // inside the data.
                int extra = b >= 0xF0 ? 3 : b >= 0xE0 ? 2 : b >= 0xC0 ? 1 : 0;
                need(d, pos + 1 + static_cast<size_t>(extra), path);
                std::string_view sv(reinterpret_cast<const char*>(d.data() + pos),
                                    static_cast<size_t>(extra) + 1);
                size_t i = 0;
                char32_t u = cp437::decode_utf8(sv, i);
                pos += i;
                if (!in_sequence) f.by_unicode.emplace(u, g);
            }
        }
    }
    return f;
}

// Writes the whole file or nothing (temporary file, then a rename).
void write_file(const std::string& path, const std::string& bytes) {
    if (!tool_io::write_file(path, bytes)) throw std::runtime_error("cannot write " + path);
}

// Prints 16 bytes per line. The closing brace gets a line of its own when n is a multiple of 16,
// as with 4096 and 2048; one item takes 6 characters and a NUL, which fits buf.
void emit_table(std::ostringstream& os, const char* name, const uint8_t* data, size_t n) {
    os << "const std::array<uint8_t, " << n << "> " << name << " = {\n";
    for (size_t i = 0; i < n; ++i) {
        if (i % 16 == 0) os << "   ";
        char buf[8];
        std::snprintf(buf, sizeof buf, " 0x%02X,", data[i]);
        os << buf;
        if (i % 16 == 15) os << "\n";
    }
    os << "};\n\n";
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 5) {
        std::fprintf(stderr, "usage: %s font8x16.psf.gz font8x8.psf.gz SSATZ17.SFT glyphs.cpp\n", argv[0]);
        return 2;
    }
    try {
        PsfFont big = parse_psf(argv[1]);
        PsfFont small = parse_psf(argv[2]);
        // These checks cover the fixed loops below: 256 glyphs of 16 rows here, and 8 rows per
        // glyph for the small font.
        if (big.height != 16 || big.glyphs.size() < 256)
            throw std::runtime_error(std::string(argv[1]) + ": need 256 glyphs of 8 x 16");
        if (small.height != 8)
            throw std::runtime_error(std::string(argv[2]) + ": need glyphs of 8 x 8");
        if (!small.has_unicode)
            throw std::runtime_error(std::string(argv[2]) + ": the font has no Unicode table");

        // Glyph c takes bytes c * 16 to c * 16 + 15, so 'A' (65) starts at 1040.
        std::array<uint8_t, 4096> g16{};
        for (size_t c = 0; c < 256; ++c)
            for (size_t r = 0; r < 16; ++r) g16[c * 16 + r] = big.glyphs[c][r];
        if (big.has_unicode) {
            // The glyphs are taken in file order; say where the font's own table disagrees.
            for (size_t c = 1; c < 256; ++c) {
                // A mismatch is printed as a note and does not stop the build; the glyph at
                // position c is used either way.
                auto it = big.by_unicode.find(cp437::to_unicode[c]);
                if (it == big.by_unicode.end() || it->second != c)
                    std::fprintf(stderr, "mkfont: note: 8x16 glyph 0x%02zX is not listed for U+%04X\n", c,
                                 static_cast<unsigned>(cp437::to_unicode[c]));
            }
        }

        std::array<uint8_t, 2048> g8{};
        int fallbacks = 0;
        // Starts at 1, so glyph 0 keeps the zeros of the initialization and stays blank.
        for (size_t c = 1; c < 256; ++c) {
            char32_t u = cp437::to_unicode[c];
            auto it = small.by_unicode.find(u);
            // Pointers the console fonts list under the newer code points.
            if (it == small.by_unicode.end() && u == 0x25BA) it = small.by_unicode.find(0x25B6);
            if (it == small.by_unicode.end() && u == 0x25C4) it = small.by_unicode.find(0x25C0);
            // A glyph that was found is copied and the merge below is skipped. In the merge, row r
            // is the OR of rows 2r and 2r + 1, so row 3 comes from rows 6 and 7 and a stroke one
            // row high is kept.
            if (it != small.by_unicode.end()) {
                for (size_t r = 0; r < 8; ++r) g8[c * 8 + r] = small.glyphs[it->second][r];
                continue;
            }
            // Not in the 8 x 8 font: the 8 x 16 glyph, two rows merged into one.
            for (size_t r = 0; r < 8; ++r) g8[c * 8 + r] = g16[c * 16 + 2 * r] | g16[c * 16 + 2 * r + 1];
            std::fprintf(stderr, "mkfont: 8x8 glyph 0x%02zX (U+%04X) not in %s, scaled from 8x16\n", c,
                         static_cast<unsigned>(u), argv[2]);
            ++fallbacks;
        }
        std::printf("mkfont: 256 glyphs 8x16, 256 glyphs 8x8 (%d scaled from 8x16, glyph 0 blank)\n", fallbacks);

        // The font file is the bare 4096 bytes of the 8 x 16 table, without a header.
        write_file(argv[3], std::string(g16.begin(), g16.end()));

        std::ostringstream os;
        // Taking just the file names keeps the generated text independent of the directory the
        // fonts are in.
        os << "// Generated by mkfont from " << std::filesystem::path(argv[1]).filename().string() << " and "
           << std::filesystem::path(argv[2]).filename().string() << ": the 8 x 16 and 8 x 8 glyphs.\n";
        os << "#include \"platform/fonts.h\"\n\nnamespace fonts {\n\n";
        emit_table(os, "glyphs8x16", g16.data(), g16.size());
        emit_table(os, "glyphs8x8", g8.data(), g8.size());
        os << "}  // namespace fonts\n";
        write_file(argv[4], os.str());
    } catch (const std::exception& e) {
        std::fprintf(stderr, "mkfont: %s\n", e.what());
        return 1;
    }
    return 0;
}

// Code page 437: the table to Unicode, UTF-8 conversion, and compile-time CP437 string literals.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace cp437 {

// Unicode code point of every CP437 byte (the graphic glyph set of the PC).
inline constexpr std::array<char32_t, 256> to_unicode = {
    0x0000, 0x263A, 0x263B, 0x2665, 0x2666, 0x2663, 0x2660, 0x2022, 0x25D8, 0x25CB, 0x25D9, 0x2642, 0x2640,
    0x266A, 0x266B, 0x263C, 0x25BA, 0x25C4, 0x2195, 0x203C, 0x00B6, 0x00A7, 0x25AC, 0x21A8, 0x2191, 0x2193,
    0x2192, 0x2190, 0x221F, 0x2194, 0x25B2, 0x25BC, 0x0020, 0x0021, 0x0022, 0x0023, 0x0024, 0x0025, 0x0026,
    0x0027, 0x0028, 0x0029, 0x002A, 0x002B, 0x002C, 0x002D, 0x002E, 0x002F, 0x0030, 0x0031, 0x0032, 0x0033,
    0x0034, 0x0035, 0x0036, 0x0037, 0x0038, 0x0039, 0x003A, 0x003B, 0x003C, 0x003D, 0x003E, 0x003F, 0x0040,
    0x0041, 0x0042, 0x0043, 0x0044, 0x0045, 0x0046, 0x0047, 0x0048, 0x0049, 0x004A, 0x004B, 0x004C, 0x004D,
    0x004E, 0x004F, 0x0050, 0x0051, 0x0052, 0x0053, 0x0054, 0x0055, 0x0056, 0x0057, 0x0058, 0x0059, 0x005A,
    0x005B, 0x005C, 0x005D, 0x005E, 0x005F, 0x0060, 0x0061, 0x0062, 0x0063, 0x0064, 0x0065, 0x0066, 0x0067,
    0x0068, 0x0069, 0x006A, 0x006B, 0x006C, 0x006D, 0x006E, 0x006F, 0x0070, 0x0071, 0x0072, 0x0073, 0x0074,
    0x0075, 0x0076, 0x0077, 0x0078, 0x0079, 0x007A, 0x007B, 0x007C, 0x007D, 0x007E, 0x2302, 0x00C7, 0x00FC,
    0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7, 0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE, 0x00EC, 0x00C4,
    0x00C5, 0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9, 0x00FF, 0x00D6, 0x00DC, 0x00A2,
    0x00A3, 0x00A5, 0x20A7, 0x0192, 0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA, 0x00BA, 0x00BF,
    0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB, 0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561,
    0x2562, 0x2556, 0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510, 0x2514, 0x2534, 0x252C,
    0x251C, 0x2500, 0x253C, 0x255E, 0x255F, 0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x2567,
    0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B, 0x256A, 0x2518, 0x250C, 0x2588, 0x2584,
    0x258C, 0x2590, 0x2580, 0x03B1, 0x00DF, 0x0393, 0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4, 0x03A6, 0x0398,
    0x03A9, 0x03B4, 0x221E, 0x03C6, 0x03B5, 0x2229, 0x2261, 0x00B1, 0x2265, 0x2264, 0x2320, 0x2321, 0x00F7,
    0x2248, 0x00B0, 0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x00A0,
};

// The CP437 byte of a code point, if the code page has one. Control characters below 0x20
// map to themselves; a few common alternative code points (β for ß, ∅/Ø-less forms are not
// guessed) are accepted as the PC accepted them.
constexpr std::optional<uint8_t> from_unicode(char32_t u) {
    if (u < 0x80) return static_cast<uint8_t>(u);
    if (u == 0x03B2) return 0xE1;  // Greek beta is drawn as the sharp s
    if (u == 0x2302) return 0x7F;  // the house glyph of code 127
    for (int i = 0x80; i < 256; ++i)
        if (to_unicode[static_cast<size_t>(i)] == u) return static_cast<uint8_t>(i);
    for (int i = 1; i < 0x20; ++i)
        if (to_unicode[static_cast<size_t>(i)] == u) return static_cast<uint8_t>(i);
    return std::nullopt;
}

// Decodes one UTF-8 sequence at s[i]; advances i. Returns U+FFFD for a malformed sequence.
constexpr char32_t decode_utf8(std::string_view s, size_t& i) {
    auto b0 = static_cast<uint8_t>(s[i++]);
    if (b0 < 0x80) return b0;
    int extra = b0 >= 0xF0 ? 3 : b0 >= 0xE0 ? 2 : b0 >= 0xC0 ? 1 : -1;
    if (extra < 0) return 0xFFFD;
    char32_t u = b0 & (0x3F >> extra);
    for (int k = 0; k < extra; ++k) {
        if (i >= s.size() || (static_cast<uint8_t>(s[i]) & 0xC0) != 0x80) return 0xFFFD;
        u = (u << 6) | (static_cast<uint8_t>(s[i++]) & 0x3F);
    }
    return u;
}

inline void append_utf8(std::string& out, char32_t u) {
    if (u < 0x80) {
        out += static_cast<char>(u);
    } else if (u < 0x800) {
        out += static_cast<char>(0xC0 | (u >> 6));
        out += static_cast<char>(0x80 | (u & 0x3F));
    } else if (u < 0x10000) {
        out += static_cast<char>(0xE0 | (u >> 12));
        out += static_cast<char>(0x80 | ((u >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (u & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (u >> 18));
        out += static_cast<char>(0x80 | ((u >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((u >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (u & 0x3F));
    }
}

// CP437 bytes to UTF-8 (bytes below 0x20 stay control characters).
inline std::string to_utf8(std::string_view cp) {
    std::string out;
    for (char c : cp) {
        auto b = static_cast<uint8_t>(c);
        append_utf8(out, b < 0x20 ? char32_t{b} : to_unicode[b]);
    }
    return out;
}

// UTF-8 to CP437; characters outside the code page are dropped. Returns false if any was.
inline bool from_utf8(std::string_view s, std::string& out) {
    bool all = true;
    for (size_t i = 0; i < s.size();) {
        auto b = from_unicode(decode_utf8(s, i));
        if (b) out += static_cast<char>(*b);
        else all = false;
    }
    return all;
}

// ---- compile-time literals: "Grüße"_cp is a NUL-terminated CP437 array --------------------

template <size_t N>
struct Utf8Lit {
    char s[N]{};
    consteval Utf8Lit(const char (&in)[N]) {
        for (size_t i = 0; i < N; ++i) s[i] = in[i];
    }
};

template <Utf8Lit L>
consteval size_t cp_length() {
    std::string_view v(L.s, sizeof(L.s) - 1);
    size_t n = 0;
    for (size_t i = 0; i < v.size();) {
        decode_utf8(v, i);
        ++n;
    }
    return n;
}

template <Utf8Lit L>
struct CpText {
    static constexpr size_t length = cp_length<L>();
    static constexpr std::array<char, length + 1> bytes = [] {
        std::array<char, length + 1> out{};
        std::string_view v(L.s, sizeof(L.s) - 1);
        size_t n = 0;
        for (size_t i = 0; i < v.size();) {
            auto b = from_unicode(decode_utf8(v, i));
            if (!b) throw "character outside code page 437";  // fails the constant evaluation
            out[n++] = static_cast<char>(*b);
        }
        return out;
    }();
};

}  // namespace cp437

// "Programm beenden ?"_cp: a const char* to the CP437 bytes, converted at compile time.
template <cp437::Utf8Lit L>
consteval const char* operator""_cp() {
    return cp437::CpText<L>::bytes.data();
}

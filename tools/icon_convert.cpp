// Icon pictures: parsing the text picture and converting it to and from the 4-plane image.
#include "icon_convert.h"

namespace icons {

namespace {
// Gives the colour 0-15 in either letter case, or nothing for other characters.
std::optional<uint8_t> hex_digit(char c) {
    if (c >= '0' && c <= '9') return static_cast<uint8_t>(c - '0');
    if (c >= 'A' && c <= 'F') return static_cast<uint8_t>(c - 'A' + 10);
    if (c >= 'a' && c <= 'f') return static_cast<uint8_t>(c - 'a' + 10);
    return std::nullopt;
}
}  // namespace

// Each accepted line is exactly one row, so row also serves as the line counter for messages.
std::optional<Picture> parse_picture(std::string_view text, std::string_view name, std::string& error) {
    Picture pic{};
    auto fail = [&](int line, const std::string& msg) {
        error = std::string(name) + ":" + std::to_string(line) + ": " + msg;
        return std::nullopt;
    };
    int row = 0;
    size_t pos = 0;
    while (pos < text.size()) {
        size_t end = text.find('\n', pos);
        std::string_view line = text.substr(pos, end == std::string_view::npos ? std::string_view::npos : end - pos);
        pos = end == std::string_view::npos ? text.size() : end + 1;
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        int lineno = row + 1;
        if (row >= size) {
            // A line end after row 32 finishes the loop by itself; this admits one more empty
            // line, while a second one is refused.
            if (line.empty() && pos >= text.size()) break;  // a final empty line after the last row
            return fail(lineno, "more than 32 rows");
        }
        if (line.size() != static_cast<size_t>(size))
            return fail(lineno, "row has " + std::to_string(line.size()) + " characters, expected 32 hex digits");
        for (int x = 0; x < size; ++x) {
            auto d = hex_digit(line[static_cast<size_t>(x)]);
            if (!d) return fail(lineno, "column " + std::to_string(x + 1) + " is not a hex digit");
            pic[static_cast<size_t>(row)][static_cast<size_t>(x)] = *d;
        }
        ++row;
    }
    // Reached when the text ends early; the message points at the line where the next row was due.
    if (row != size) return fail(row + 1, "picture has " + std::to_string(row) + " rows, expected 32");
    return pic;
}

// Writes four leading bytes, then for each row its four bit planes one after another, lowest
// colour bit first. Colour 5 (binary 0101) sets its pixel's bit in planes 0 and 2. decode relies
// on this same order.
Image encode(const Picture& pic) {
    Image img{};
    img[0] = size - 1;
    img[1] = 0;
    img[2] = size - 1;
    img[3] = 0;
    size_t at = 4;
    for (const auto& row : pic)
        for (int plane = 0; plane < 4; ++plane)
            for (int b = 0; b < plane_bytes; ++b) {
                // The leftmost pixel is the highest bit: x = 9 lands in byte 1 as 0x40.
                uint8_t byte = 0;
                for (int bit = 0; bit < 8; ++bit)
                    if ((row[static_cast<size_t>(b * 8 + bit)] >> plane) & 1) byte |= static_cast<uint8_t>(0x80 >> bit);
                img[at++] = byte;
            }
    return img;
}

// The inverse of encode, starting past the four leading bytes, which it does not read.
Picture decode(const Image& img) {
    // Must start at zero, since each plane only ORs its bit into the pixels.
    Picture pic{};
    size_t at = 4;
    for (auto& row : pic)
        for (int plane = 0; plane < 4; ++plane)
            for (int b = 0; b < plane_bytes; ++b, ++at)
                for (int bit = 0; bit < 8; ++bit)
                    if (img[at] & (0x80 >> bit)) row[static_cast<size_t>(b * 8 + bit)] |= static_cast<uint8_t>(1 << plane);
    return pic;
}

}  // namespace icons

// Icon pictures: the text picture format of data/icons and the 4-plane image of one icon.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace icons {

inline constexpr int size = 32;                             // icons are 32 x 32 pixels
inline constexpr int plane_bytes = size / 8;                // bytes of one bit plane of a row
inline constexpr int image_bytes = 4 + size * 4 * plane_bytes;
static_assert(image_bytes == 516);
inline constexpr int count = 17;                            // icons in the icon file

using Picture = std::array<std::array<uint8_t, size>, size>;  // [row][column] palette index
using Image = std::array<uint8_t, image_bytes>;

// Reads a text picture: 32 lines of 32 hex digits (0-F); a trailing CR is allowed, and
// nothing else. On an error returns nothing and sets `error` to "name:line: message".
std::optional<Picture> parse_picture(std::string_view text, std::string_view name, std::string& error);

// The image as the graphics library's get-image lays it out: header (31, 31) and per row
// the four bit planes, plane k holding bit k of the colour, leftmost pixel in the MSB.
Image encode(const Picture& pic);
Picture decode(const Image& img);

}  // namespace icons

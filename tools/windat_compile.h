// Window texts: the readable source data/windat.txt and the binary "WINDAT.WD1" built from it.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace windat {

inline constexpr int max_texts = 60;   // text numbers 1-60
inline constexpr int max_lines = 45;   // lines per text
inline constexpr int max_chars = 80;   // characters per line
inline constexpr int rows = 30, columns = 80;

// Byte offsets of the tables in "WINDAT.WD1"; every number is 16-bit little-endian.
inline constexpr size_t off_count = 0;
inline constexpr size_t off_rows = 2;
inline constexpr size_t grid_bytes = max_texts * max_lines * 2;  // one 60 x 45 table
inline constexpr size_t off_columns = off_rows + grid_bytes;
inline constexpr size_t off_colours = off_columns + grid_bytes;
inline constexpr size_t off_counts = off_colours + grid_bytes;
inline constexpr size_t text_table_bytes = max_texts * 2;        // one 60-entry table
inline constexpr size_t off_frame_top = off_counts + text_table_bytes;
inline constexpr size_t off_frame_bottom = off_frame_top + text_table_bytes;
inline constexpr size_t off_frame_left = off_frame_bottom + text_table_bytes;
inline constexpr size_t off_frame_right = off_frame_left + text_table_bytes;
inline constexpr size_t off_blocks = off_frame_right + text_table_bytes;
static_assert(grid_bytes == 5400 && off_blocks == 2 + 3 * 5400 + 5 * 120);

struct Line {
    int row = 0, column = 0, colour = 0;
    std::string text;  // code page 437 bytes, without the terminator
};

struct Text {
    std::array<int, 4> frame{};  // first row, last row, first column, last column; all 0: none
    std::vector<Line> lines;
};

using Texts = std::array<Text, max_texts>;  // index t - 1

// Compiles the source; on an error returns nothing and sets `error` to "name:line: message".
std::optional<Texts> compile(std::string_view source, std::string_view name, std::string& error);

// The file "WINDAT.WD1": count of line blocks, the tables, then one block per text with lines.
std::string serialize(const Texts& texts);

}  // namespace windat

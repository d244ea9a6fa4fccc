// Help texts: the plain-text sources in data/help and the fixed-line file "korvant.hlp".
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

namespace help {

inline constexpr int line_chars = 78;       // characters shown per help line
inline constexpr int record_bytes = 80;     // the characters, CR and LF
inline constexpr int page_lines = 25;
inline constexpr std::array<int, 3> pages = {1, 2, 3};  // pages of text 1, 2, 3
inline constexpr int file_bytes = (1 + 2 + 3) * page_lines * record_bytes;
static_assert(file_bytes == 12000);

// Cuts one UTF-8 source into `page_count` pages of 25 records: a line holding only a form
// feed starts the next page, short pages are filled with blank lines. On an error returns
// nothing and sets `error` to "name:line: message".
std::optional<std::string> build_text(std::string_view source, int page_count, std::string_view name,
                                      std::string& error);

}  // namespace help

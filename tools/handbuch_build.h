// The manual: the UTF-8 source data/handbuch.txt and the code-page-437 file "handbuch.txt" with CR LF line ends that the manual viewer reads.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace handbuch {

inline constexpr int zeilen = 958;       // lines of the manual, as the viewer expects them
inline constexpr int zeichen_max = 80;   // characters of a line at most

// Converts the source: every line to code page 437 and CR LF. A source of fewer lines is
// padded with empty lines up to `lines` (with a note in `warning`); one of more lines, a line
// longer than 80 characters, a control character or a character that code page 437 lacks is
// refused: nothing is returned and `error` says "name:line: message".
std::optional<std::string> build(std::string_view source, std::string_view name, std::string& error,
                                 std::string& warning, int lines = zeilen);

}  // namespace handbuch

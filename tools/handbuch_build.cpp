// The manual: the UTF-8 source data/handbuch.txt and the code-page-437 file "handbuch.txt" with CR LF line ends that the manual viewer reads.
#include "handbuch_build.h"

#include "platform/cp437.h"
#include "tool_io.h"

namespace handbuch {

// Checks and converts one line at a time, so the first bad line ends the work and names itself in
// error. A result holds exactly `lines` lines; warning is written only when padding was needed.
std::optional<std::string> build(std::string_view source, std::string_view name, std::string& error,
                                 std::string& warning, int lines) {
    auto fail = [&](int nr, const std::string& msg) {
        error = std::string(name) + ":" + std::to_string(nr) + ": " + msg;
        return std::nullopt;
    };
    std::string out;
    size_t pos = 0;
    std::string_view line;
    int nr = 0;
    while (tool_io::next_line(source, pos, line)) {
        ++nr;
        // Drops the CR of a CR LF source; the code below adds its own line end.
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        if (nr > lines) return fail(nr, "the manual has more than " + std::to_string(lines) + " lines");
        std::string cp;
        if (!cp437::from_utf8(line, cp)) return fail(nr, "a character that code page 437 lacks (or bad UTF-8)");
        // Without the cast, code page bytes from 128 up would be negative where char is signed and
        // pass for control characters.
        for (const char c : cp)
            if (static_cast<unsigned char>(c) < 32 || c == 127) return fail(nr, "a control character");
        // Counts converted bytes, one per character, not UTF-8 bytes.
        if (cp.size() > static_cast<size_t>(zeichen_max))
            return fail(nr, "line of " + std::to_string(cp.size()) + " characters, at most 80");
        out += cp;
        out += "\r\n";
    }
    if (nr < lines) {
        warning = std::string(name) + ": " + std::to_string(nr) + " lines, padded with empty lines to " +
                  std::to_string(lines);
        for (; nr < lines; ++nr) out += "\r\n";
    }
    return out;
}

}  // namespace handbuch

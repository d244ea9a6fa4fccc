// Help texts: converting one source to code page 437 records of 78 characters and CR LF.
#include "help_build.h"

#include <vector>

#include "platform/cp437.h"
#include "tool_io.h"

namespace help {

// Collects the pages as unpadded lines first, then pads them, so the page and line limits are
// tested against what the source really holds.
std::optional<std::string> build_text(std::string_view source, int page_count, std::string_view name,
                                      std::string& error) {
    int lineno = 0;
    auto fail = [&](const std::string& m) {
        error = std::string(name) + ":" + std::to_string(lineno) + ": " + m;
        return std::nullopt;
    };
    // Starts with one page, because form feeds separate pages: two of them make three pages, and
    // an empty source is one blank page.
    std::vector<std::vector<std::string>> pages_out(1);
    size_t pos = 0;
    std::string_view line;
    while (tool_io::next_line(source, pos, line)) {
        ++lineno;
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        if (line == "\f") {
            if (static_cast<int>(pages_out.size()) == page_count) return fail("more than " + std::to_string(page_count) + " pages");
            pages_out.emplace_back();
            continue;
        }
        std::string rec;
        for (size_t i = 0; i < line.size();) {
            // decode_utf8 moves i past the character; at keeps its start so the message can quote
            // it.
            size_t at = i;
            char32_t u = cp437::decode_utf8(line, i);
            // U+FFFD counts as a character that cannot be converted, so malformed input marked
            // with it is refused.
            auto b = u == 0xFFFD ? std::nullopt : cp437::from_unicode(u);
            // The file is read in text mode: NUL, LF, CR and Ctrl-Z would end a line or the text.
            if (!b || *b == 0x00 || *b == 0x0A || *b == 0x0D || *b == 0x1A || u < 0x20)
                return fail("character '" + std::string(line.substr(at, i - at)) + "' cannot stand in a help text");
            rec += static_cast<char>(*b);
        }
        if (rec.size() > static_cast<size_t>(line_chars))
            return fail("line has " + std::to_string(rec.size()) + " characters, at most 78 allowed");
        // Tested before adding, so the 26th line of a page is refused, even a blank one.
        if (pages_out.back().size() == static_cast<size_t>(page_lines))
            return fail("page " + std::to_string(pages_out.size()) + " has more than 25 lines");
        pages_out.back().push_back(std::move(rec));
    }
    if (static_cast<int>(pages_out.size()) != page_count)
        return fail("text has " + std::to_string(pages_out.size()) + " pages, expected " + std::to_string(page_count));
    std::string out;
    for (auto& page : pages_out) {
        // Missing lines become empty strings, which the loop fills with spaces. Each page thus
        // takes 25 * 80 = 2000 bytes, and line l of page p, both from 0, starts at p * 2000 + l *
        // 80.
        page.resize(page_lines);
        for (auto& rec : page) {
            rec.resize(line_chars, ' ');
            out += rec;
            out += "\r\n";
        }
    }
    return out;
}

}  // namespace help

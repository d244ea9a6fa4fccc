// Window texts: compiler from the readable source to the tables and line blocks of "WINDAT.WD1".
#include "windat_compile.h"

#include <charconv>

#include "platform/cp437.h"
#include "tool_io.h"

namespace windat {

namespace {

// Translates the line-based source into numbered texts and then into a binary file image. compile
// splits each line into tokens and chooses the statement by the first one; "text" selects the
// entry that the following statements fill, and the first error ends the run with name and line
// number. Token keeps whether a word was quoted, so that "5" in quotes is not taken for a number.
// serialize relies on the limits checked by compile: it writes fixed tables of 16-bit values,
// followed by one block of characters per text that has lines.
struct Token {
    std::string text;
    bool quoted = false;
};

// Bounds, both ends included, that the frame and lines of the current text must keep to. It is
// used for checking during compile and is not part of the output; while set is false there is no
// restriction.
struct Window {
    bool set = false;
    int top = 0, bottom = 0, left = 0, right = 0;
};

// Splits a source line into words and quoted strings ("..." with \" and \\); '#' outside a
// string starts a comment. Returns false with a message for an unterminated string.
bool tokenize(std::string_view line, std::vector<Token>& out, std::string& msg) {
    size_t i = 0;
    while (i < line.size()) {
        char c = line[i];
        // next_line removes the line feed but leaves a CR, so treating CR as a blank makes CR LF
        // sources work.
        if (c == ' ' || c == '\t' || c == '\r') {
            ++i;
        } else if (c == '#') {
            break;
        } else if (c == '"') {
            // The token is pushed even if nothing stands between the quotes, so "" counts as an
            // empty string and not as a missing value.
            Token t{"", true};
            ++i;
            bool closed = false;
            while (i < line.size()) {
                char d = line[i++];
                if (d == '"') {
                    closed = true;
                    break;
                }
                if (d == '\\') {
                    if (i >= line.size() || (line[i] != '"' && line[i] != '\\')) {
                        msg = "only \\\" and \\\\ may follow a backslash";
                        return false;
                    }
                    // The escaped character is taken here, past the quote test above, so \" adds a
                    // quote to the text instead of ending it.
                    d = line[i++];
                }
                t.text += d;
            }
            if (!closed) {
                msg = "string not closed";
                return false;
            }
            out.push_back(std::move(t));
        } else {
            Token t;
            // A word also ends at '#' or a quote: 7"abc" gives two tokens, and 7#note gives the
            // word 7 followed by a comment.
            while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r' && line[i] != '#' &&
                   line[i] != '"')
                t.text += line[i++];
            out.push_back(std::move(t));
        }
    }
    return true;
}

// The whole word must be consumed, so "12x" fails, as does a value too large for int. Negative
// numbers pass; the range checks are left to the caller.
std::optional<int> number(const Token& t) {
    if (t.quoted || t.text.empty()) return std::nullopt;
    int v = 0;
    auto [p, ec] = std::from_chars(t.text.data(), t.text.data() + t.text.size(), v);
    if (ec != std::errc() || p != t.text.data() + t.text.size()) return std::nullopt;
    return v;
}

// Stores the low 16 bits, low byte first: 300 (0x012C) becomes 2C 01. out must already reach to at
// + 1.
void put16(std::string& out, size_t at, int v) {
    out[at] = static_cast<char>(v & 0xFF);
    out[at + 1] = static_cast<char>((v >> 8) & 0xFF);
}

}  // namespace

std::optional<Texts> compile(std::string_view source, std::string_view name, std::string& error) {
    Texts texts{};
    // Indexed by text number minus 1, like texts.
    std::array<bool, max_texts> seen{};
    int current = 0;  // text number being filled, 0 before the first "text"
    Window window;
    int lineno = 0;
    std::string msg;

    auto fail = [&](const std::string& m) {
        error = std::string(name) + ":" + std::to_string(lineno) + ": " + m;
        return std::nullopt;
    };

    size_t pos = 0;
    std::string_view line;
    while (tool_io::next_line(source, pos, line)) {
        ++lineno;

        std::vector<Token> tok;
        if (!tokenize(line, tok, msg)) return fail(msg);
        if (tok.empty()) continue;
        // A quoted first token gives an empty keyword, so it matches no statement and ends in the
        // error for unknown ones.
        const std::string kw = tok[0].quoted ? std::string() : tok[0].text;

        // Reads numbers tok[1..n]; names them in messages.
        std::array<int, 4> v{};
        auto numbers = [&](size_t n, std::string_view usage) -> bool {
            if (tok.size() - 1 < n) {
                msg = "too few values, expected: " + std::string(usage);
                return false;
            }
            for (size_t k = 0; k < n; ++k) {
                auto x = number(tok[k + 1]);
                if (!x) {
                    msg = "'" + tok[k + 1].text + "' is not a number, expected: " + std::string(usage);
                    return false;
                }
                v[k] = *x;
            }
            return true;
        };
        // Expects v as first row, last row, first column, last column. With first <= last, testing
        // the lower end of the first and the upper end of the last bounds both; a single row or
        // column is allowed.
        auto check_rect = [&](std::string_view what) -> bool {
            if (v[0] < 0 || v[1] >= rows || v[0] > v[1] || v[2] < 0 || v[3] >= columns || v[2] > v[3]) {
                msg = std::string(what) + " must have rows 0-29 and columns 0-79, first <= last";
                return false;
            }
            return true;
        };
        auto in_window = [&](int r, int c0, int c1) {
            return !window.set || (r >= window.top && r <= window.bottom && c0 >= window.left && c1 <= window.right);
        };
        auto need_text = [&]() {
            if (current == 0) msg = "'" + kw + "' before the first 'text'";
            return current != 0;
        };

        if (kw == "text") {
            // A wrong token count skips numbers(), so msg is still empty and the general usage is
            // shown. This works because each failure that sets msg also ends compile; the other
            // statements use the same pattern.
            if (tok.size() != 2 || !numbers(1, "text NUMBER")) return fail(msg.empty() ? "expected: text NUMBER" : msg);
            if (v[0] < 1 || v[0] > max_texts) return fail("text number must be 1-60");
            if (seen[static_cast<size_t>(v[0] - 1)]) return fail("text " + std::to_string(v[0]) + " given twice");
            seen[static_cast<size_t>(v[0] - 1)] = true;
            current = v[0];
            // A window applies to one text, so the next text starts unrestricted.
            window = Window{};
        } else if (kw == "window") {
            if (!need_text()) return fail(msg);
            if (tok.size() != 5 || !numbers(4, "window FIRST_ROW LAST_ROW FIRST_COL LAST_COL"))
                return fail(msg.empty() ? "expected: window FIRST_ROW LAST_ROW FIRST_COL LAST_COL" : msg);
            if (!check_rect("a window")) return fail(msg);
            const Text& t = texts[static_cast<size_t>(current - 1)];
            // Lines and frames accepted earlier were not checked against this window, so it must
            // come first. A "frame none" leaves the frame at zeros and may stand before it.
            if (!t.lines.empty() || t.frame != std::array<int, 4>{})
                return fail("'window' must come before the frame and the lines");
            window = Window{true, v[0], v[1], v[2], v[3]};
        } else if (kw == "frame") {
            if (!need_text()) return fail(msg);
            Text& t = texts[static_cast<size_t>(current - 1)];
            if (tok.size() == 2 && !tok[1].quoted && tok[1].text == "none") {
                t.frame = {};
                continue;
            }
            if (tok.size() != 5 || !numbers(4, "frame FIRST_ROW LAST_ROW FIRST_COL LAST_COL | frame none"))
                return fail(msg.empty() ? "expected: frame FIRST_ROW LAST_ROW FIRST_COL LAST_COL | frame none" : msg);
            if (!check_rect("a frame")) return fail(msg);
            // check_rect has ensured first <= last and nothing negative, so two last values of 0
            // mean that all four are 0, the same as no frame.
            if (v[1] == 0 && v[3] == 0) return fail("a frame of all zeros means no frame; write 'frame none'");
            // The first and last row, each with both columns, cover the four corners, which is
            // enough for a rectangle.
            if (!in_window(v[0], v[2], v[3]) || !in_window(v[1], v[2], v[3])) return fail("frame lies outside the window");
            t.frame = v;
        } else if (kw == "line" || kw == "bar") {
            if (!need_text()) return fail(msg);
            Text& t = texts[static_cast<size_t>(current - 1)];
            Line l;
            if (kw == "line") {
                if (tok.size() != 5 || !tok[4].quoted || !numbers(3, "line ROW COLUMN COLOUR \"TEXT\""))
                    return fail(msg.empty() ? "expected: line ROW COLUMN COLOUR \"TEXT\"" : msg);
                const std::string& s = tok[4].text;
                for (size_t i = 0; i < s.size();) {
                    size_t at = i;
                    char32_t u = cp437::decode_utf8(s, i);
                    // U+FFFD, the Unicode replacement character, is refused without a lookup.
                    // Codes below 0x20 are refused as well; among them, 0 would look like the end
                    // of the line in the block written by serialize.
                    auto b = u == 0xFFFD ? std::nullopt : cp437::from_unicode(u);
                    if (!b || *b < 0x20) {
                        std::string ch(s.substr(at, i - at));
                        return fail("character '" + ch + "' cannot be shown (not a printable code page 437 character)");
                    }
                    l.text += static_cast<char>(*b);
                }
            } else {
                if (tok.size() != 5 || !numbers(4, "bar ROW COLUMN LENGTH COLOUR"))
                    return fail(msg.empty() ? "expected: bar ROW COLUMN LENGTH COLOUR" : msg);
                // Must precede the assign, where a negative length would turn into a huge size_t.
                if (v[2] < 1 || v[2] > max_chars) return fail("bar length must be 1-80");
                // 0xDB is the full block in code page 437, so a bar is stored as an ordinary line
                // of that character.
                l.text.assign(static_cast<size_t>(v[2]), static_cast<char>(0xDB));
                // Moves the colour to where "line" has it, so the code below serves both: "bar 5
                // 10 20 7" leaves row 5, column 10, colour 7 and 20 characters.
                v[2] = v[3];
            }
            l.row = v[0];
            l.column = v[1];
            l.colour = v[2];
            if (l.row < 0 || l.row >= rows) return fail("row must be 0-29");
            if (l.column < 0 || l.column >= columns) return fail("column must be 0-79");
            if (l.colour < 0 || l.colour > 15) return fail("colour must be 0-15");
            const int len = static_cast<int>(l.text.size());
            if (len > max_chars) return fail("line has " + std::to_string(len) + " characters, at most 80 allowed");
            // The end is exclusive here: 10 characters from column 70 fill 70 to 79 and fit, while
            // 11 do not.
            if (l.column + len > columns) return fail("line runs past column 79");
            if (!in_window(l.row, l.column, l.column + len - 1)) return fail("line lies outside the window");
            // serialize gives each text a fixed run of max_lines cells, and one line more would
            // land in the cells of the next text.
            if (t.lines.size() >= static_cast<size_t>(max_lines)) return fail("more than 45 lines in one text");
            t.lines.push_back(std::move(l));
        } else {
            return fail("unknown statement '" + tok[0].text + "' (text, window, frame, line, bar)");
        }
    }
    return texts;
}

std::string serialize(const Texts& texts) {
    // The table area starts as zeros, so the cells of unused lines stay 0. Blocks are collected in
    // tail and appended at the end.
    std::string out(off_blocks, '\0');
    int blocks = 0;
    std::string tail;
    for (size_t t = 0; t < texts.size(); ++t) {
        const Text& tx = texts[t];
        put16(out, off_counts + 2 * t, static_cast<int>(tx.lines.size()));
        put16(out, off_frame_top + 2 * t, tx.frame[0]);
        put16(out, off_frame_bottom + 2 * t, tx.frame[1]);
        put16(out, off_frame_left + 2 * t, tx.frame[2]);
        put16(out, off_frame_right + 2 * t, tx.frame[3]);
        // A text without lines gets its count and frame entries but no block, and is not counted
        // in blocks.
        if (tx.lines.empty()) continue;
        std::string block;
        for (size_t j = 0; j < tx.lines.size(); ++j) {
            const Line& l = tx.lines[j];
            // Cells are two bytes wide and grouped by text: with 45 lines per text, the third line
            // of the second text (t = 1, j = 2) is at 2 * 47 = 94.
            const size_t cell = 2 * (t * max_lines + j);
            put16(out, off_rows + cell, l.row);
            put16(out, off_columns + cell, l.column);
            put16(out, off_colours + cell, l.colour);
            block += l.text;
            block += '\0';
        }
        std::string head(4, '\0');
        // The block header holds the text's index from 0, so "text 1" in the source is stored as
        // 0.
        put16(head, 0, static_cast<int>(t));
        // The size includes the NUL after each line but not the 4 header bytes: lines "AB" and "C"
        // give 5.
        put16(head, 2, static_cast<int>(block.size()));
        tail += head;
        tail += block;
        ++blocks;
    }
    put16(out, off_count, blocks);
    return out + tail;
}

}  // namespace windat

// Printer drivers: the readable source and the ".PRN" and "druck.cnf" files built from it.
#include "driver_convert.h"

#include <cctype>
#include <charconv>
#include <vector>

#include "platform/cp437.h"
#include "tool_io.h"

namespace drvconv {

namespace {

// Both marks lie above 255, so a slot tells a literal byte from the parameter and from the end of
// a sequence. compile refuses written code numbers above 255, so only an unquoted '#' yields 999.
constexpr int16_t code_param = 999;
// Also fills the page values that the source omits; those accept 0-999, so no given page value can
// equal it.
constexpr int16_t code_end = 1000;

// quoted keeps "27", two characters, apart from 27, one code, and a quoted "#" (the byte 35) apart
// from the parameter.
struct Token {
    std::string text;
    bool quoted = false;
};

struct Control {
    const char* name;
    int code;
};
// Matched exactly, in upper case; a control code without a name here can still be written as its
// number.
constexpr std::array<Control, 14> controls = {{
    {"NUL", 0}, {"BEL", 7}, {"BS", 8}, {"HT", 9}, {"LF", 10}, {"VT", 11}, {"FF", 12},
    {"CR", 13}, {"SO", 14}, {"SI", 15}, {"DC2", 18}, {"DC4", 20}, {"CAN", 24}, {"ESC", 27},
}};

std::string where(std::string_view name, int line) {
    return std::string(name) + ":" + std::to_string(line) + ": ";
}

// Splits a line into words and quoted strings; a line whose first word starts with '#' is a
// comment.
bool tokenize(std::string_view line, std::vector<Token>& out, std::string& why) {
    size_t i = 0;
    while (i < line.size()) {
        const char c = line[i];
        if (c == ' ' || c == '\t' || c == '\r') {
            ++i;
        } else if (c == '"') {
            Token t{"", true};
            ++i;
            bool closed = false;
            while (i < line.size()) {
                char d = line[i++];
                if (d == '"') {
                    closed = true;
                    break;
                }
                if (d == '\\' && i < line.size()) d = line[i++];
                t.text += d;
            }
            if (!closed) {
                why = "string without its closing quote";
                return false;
            }
            // An empty string still makes a token, so "" after a function name is valid and adds
            // no codes.
            out.push_back(t);
        } else if (c == '#' && out.empty()) {
            // out is still empty, so Lines::next skips the line like a blank one. After a first
            // word, '#' falls to the branch below and becomes an ordinary word.
            return true;  // a comment line
        } else {
            size_t j = i;
            // A quote ends a word too, so ESC"E" splits into ESC and the string E without a space
            // between them.
            while (j < line.size() && line[j] != ' ' && line[j] != '\t' && line[j] != '\r' && line[j] != '"')
                ++j;
            out.push_back({std::string(line.substr(i, j - i)), false});
            i = j;
        }
    }
    return true;
}

// The source's lines that hold words, split; nr counts every line, for the messages.
struct Lines {
    Lines(std::string_view s, std::string_view n) : source(s), name(n) {}
    // Views only: the caller's source and name must outlive this object.
    std::string_view source, name;
    size_t pos = 0;
    int nr = 0;
    std::vector<Token> tok;
    // next returns false both at the end and on a bad line; callers must test this after their
    // loop to tell the two apart.
    bool failed = false;
    // The next line with words; false at the end, or at a line that does not split (error set).
    bool next(std::string& error) {
        std::string_view line;
        while (tool_io::next_line(source, pos, line)) {
            ++nr;
            // tokenize appends, so the previous line's tokens must go first. References into tok
            // hold only until the next call.
            tok.clear();
            std::string why;
            if (!tokenize(line, tok, why)) {
                error = at() + why;
                failed = true;
                return false;
            }
            if (!tok.empty()) return true;
        }
        return false;
    }
    std::string at() const { return where(name, nr); }
};

// The whole text must be one decimal number that fits an int: "12a", "+5", an empty text and an
// overflow all fail.
bool number(const std::string& s, int& v) {
    const char* b = s.data();
    const char* e = b + s.size();
    auto r = std::from_chars(b, e, v);
    return r.ec == std::errc() && r.ptr == e;
}

// Low byte first: 1000 (0x03E8) is stored as E8 03.
void put16(uint8_t* p, int v) {
    const auto u = static_cast<uint16_t>(static_cast<int16_t>(v));
    p[0] = static_cast<uint8_t>(u & 0xFF);
    p[1] = static_cast<uint8_t>(u >> 8);
}

}  // namespace

// Collects codes, page values, description and type in separate variables while reading, and lays
// out the file only once the whole source has passed. Keywords may come in any order, each at most
// once.
std::optional<std::array<uint8_t, prn_bytes>> compile(std::string_view source, std::string_view name,
                                                      std::string& error) {
    std::array<int16_t, code_slots> codes{};
    codes.fill(code_end);
    std::array<int16_t, page_values> pages{};
    pages.fill(code_end);
    std::string desc;
    // -1 means no typ line yet; accepted types are 1-3.
    int type = -1;
    std::array<bool, functions.size()> seen{};
    std::array<bool, page_values> seen_page{};
    bool seen_desc = false;

    Lines in(source, name);
    while (in.next(error)) {
        const std::vector<Token>& tok = in.tok;
        const std::string& key = tok[0].text;
        if (tok[0].quoted) {
            error = in.at() + "a line starts with a keyword, not a string";
            return std::nullopt;
        }
        if (key == "beschreibung") {
            if (seen_desc || tok.size() != 2 || !tok[1].quoted) {
                error = in.at() + "beschreibung wants one quoted text, once";
                return std::nullopt;
            }
            std::string cp;
            // The length is taken after conversion, so an umlaut counts as one character although
            // UTF-8 spends two bytes on it.
            if (!cp437::from_utf8(tok[1].text, cp) || cp.size() > desc_chars) {
                error = in.at() + "description is not code page 437 or longer than 30 characters";
                return std::nullopt;
            }
            desc = cp;
            seen_desc = true;
            continue;
        }
        if (key == "typ") {
            // The test for an earlier typ must come first, because number then writes straight
            // into type.
            if (type >= 0 || tok.size() != 2 || !number(tok[1].text, type) || type < 1 || type > 3) {
                error = in.at() + "typ wants one printer type 1, 2 or 3, once";
                return std::nullopt;
            }
            continue;
        }
        bool done = false;
        for (size_t p = 0; p < page_names.size() && !done; ++p) {
            if (key != page_names[p]) continue;
            int v = 0;
            if (seen_page[p] || tok.size() != 2 || !number(tok[1].text, v) || v < 0 || v > 999) {
                error = in.at() + key + " wants one number 0-999, once";
                return std::nullopt;
            }
            pages[p] = static_cast<int16_t>(v);
            seen_page[p] = true;
            done = true;
        }
        if (done) continue;
        size_t f = 0;
        while (f < functions.size() && key != functions[f].name) ++f;
        if (f == functions.size()) {
            error = in.at() + "unknown keyword \"" + key + "\"";
            return std::nullopt;
        }
        if (seen[f]) {
            error = in.at() + key + " given twice";
            return std::nullopt;
        }
        seen[f] = true;
        // Gathered apart from codes so that the slot limit is checked before anything is stored;
        // too long a sequence would run into the next function's slots.
        std::vector<int> vals;
        for (size_t k = 1; k < tok.size(); ++k) {
            const Token& t = tok[k];
            if (t.quoted) {
                for (char ch : t.text) {
                    // Unsigned, so that bytes from 0x80 up compare as large values and are refused
                    // even where char is signed.
                    const auto b = static_cast<uint8_t>(ch);
                    if (b < 0x20 || b > 0x7E) {
                        error = in.at() + "a quoted code must be printable ASCII";
                        return std::nullopt;
                    }
                    vals.push_back(b);
                }
                continue;
            }
            if (t.text == "#") {
                vals.push_back(code_param);
                continue;
            }
            int v = 0;
            if (number(t.text, v)) {
                if (v < 0 || v > 255) {
                    error = in.at() + "a code number must be 0-255";
                    return std::nullopt;
                }
                vals.push_back(v);
                continue;
            }
            bool ctl = false;
            for (const Control& c : controls)
                if (t.text == c.name) {
                    vals.push_back(c.code);
                    ctl = true;
                }
            if (!ctl) {
                error = in.at() + "unknown code \"" + t.text + "\"";
                return std::nullopt;
            }
        }
        if (static_cast<int>(vals.size()) > functions[f].slots) {
            error = in.at() + key + " has " + std::to_string(vals.size()) + " codes, at most " +
                    std::to_string(functions[f].slots);
            return std::nullopt;
        }
        // Slots not written keep code_end. For example, breit_ein ESC "W1" puts 27, 87, 49 into
        // slots 30-32 and leaves 1000 in 33-35; a sequence that fills all its slots has no end
        // mark.
        for (size_t k = 0; k < vals.size(); ++k)
            codes[static_cast<size_t>(functions[f].first) + k] = static_cast<int16_t>(vals[k]);
    }
    // The error already names the bad line; the check below would overwrite it.
    if (in.failed) return std::nullopt;
    if (!seen_desc || type < 0) {
        error = in.at() + "beschreibung and typ are required";
        return std::nullopt;
    }

    // Zeroed, so a short description is padded with zeros and byte 30 stays its terminator even at
    // the full 30 characters.
    std::array<uint8_t, prn_bytes> out{};
    for (size_t i = 0; i < desc.size(); ++i) out[i] = static_cast<uint8_t>(desc[i]);
    // The words follow the 31-byte description: 234 codes (468 bytes), 4 page values (8) and the
    // type (2), which makes 31 + 468 + 8 + 2 = 509.
    uint8_t* p = out.data() + desc_chars + 1;
    for (int16_t v : codes) put16(p, v), p += 2;
    for (int16_t v : pages) put16(p, v), p += 2;
    put16(p, type);
    return out;
}

// The first line with words decides: it either fails or gives the result, and later lines are not
// read.
std::optional<std::array<uint8_t, cnf_bytes>> compile_cnf(std::string_view source, std::string_view name,
                                                          std::string& error) {
    Lines in(source, name);
    while (in.next(error)) {
        const std::vector<Token>& tok = in.tok;
        const std::string& base = tok[0].text;
        // Fewer than 9 characters, so at least one zero byte always follows the name.
        bool ok = tok.size() == 1 && !base.empty() && base.size() < cnf_bytes;
        // isalnum is undefined for negative values, hence the cast to unsigned char.
        for (char c : base) ok = ok && (std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-');
        if (!ok) {
            error = in.at() + "the driver's base name: up to 8 letters, digits, '_' or '-'";
            return std::nullopt;
        }
        std::array<uint8_t, cnf_bytes> out{};
        for (size_t i = 0; i < base.size(); ++i) out[i] = static_cast<uint8_t>(base[i]);
        return out;
    }
    if (in.failed) return std::nullopt;
    error = in.at() + "no driver name";
    return std::nullopt;
}

}  // namespace drvconv

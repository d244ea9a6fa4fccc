// Key scripts of the harness: parsing UTF-8 script text into key, mouse and control tokens.
#include "platform/headless/script.h"

#include <array>
#include <charconv>
#include <optional>

#include "platform/cp437.h"

namespace headless {
namespace {

// Turns script text into a flat list of tokens in one left-to-right pass. A plain character
// becomes a key token holding its code page 437 byte, while a <...> group goes to a helper that
// fills in one token from its first word and arguments. The helpers return an error message, with
// an empty one meaning success. The first failure ends the pass and is reported with the line and
// column where the faulty item starts.
struct NamedKey {
    std::string_view name;
    uint16_t word;
};

// The code goes into the high byte and the low byte stays zero, which keeps extended keys apart
// from characters: ext(72) is 0x4800, while '<' is 0x003C.
constexpr uint16_t ext(int code) { return static_cast<uint16_t>(code << 8); }

// Keys with a fixed name (lower case); Alt, F and the numeric forms are handled apart.
constexpr std::array<NamedKey, 16> named_keys = {{
    {"enter", 13},      {"esc", 27},         {"tab", 9},          {"bs", 8},
    {"s-tab", ext(15)}, {"ins", ext(82)},    {"del", ext(83)},    {"home", ext(71)},
    {"end", ext(79)},   {"pgup", ext(73)},   {"pgdn", ext(81)},   {"up", ext(72)},
    {"down", ext(80)},  {"left", ext(75)},   {"right", ext(77)},  {"lt", '<'},
}};

// Extended codes of Alt+letter, by the key's position on the PC keyboard.
constexpr std::array<uint8_t, 26> alt_letter = {
    30, 48, 46, 32, 18, 33, 34, 35, 23, 36, 37, 38, 50,  // A-M
    49, 24, 25, 16, 19, 31, 20, 22, 47, 17, 45, 21, 44,  // N-Z
};

// Only ASCII letters change, so the bytes of UTF-8 characters pass through untouched and the
// length stays the same.
std::string lower(std::string_view s) {
    std::string out(s);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return out;
}

// The words are views into s, so they are valid only as long as the text behind it. Blank input
// gives an empty list.
std::vector<std::string_view> split_words(std::string_view s) {
    std::vector<std::string_view> words;
    size_t i = 0;
    while (i < s.size()) {
        while (i < s.size() && (s[i] == ' ' || s[i] == '\t')) ++i;
        size_t j = i;
        while (j < s.size() && s[j] != ' ' && s[j] != '\t') ++j;
        // After trailing blanks j equals i, and without this test an empty word would be added.
        if (j > i) words.push_back(s.substr(i, j - i));
        i = j;
    }
    return words;
}

std::optional<long long> number(std::string_view w) {
    long long v = 0;
    auto [p, ec] = std::from_chars(w.data(), w.data() + w.size(), v);
    // from_chars stops at the first character it cannot use, so "12x" leaves p short of the end
    // and is refused. An empty word or an overflowing number sets ec.
    if (ec != std::errc() || p != w.data() + w.size()) return std::nullopt;
    return v;
}

// The key word of a fixed key name, or nothing.
std::optional<uint16_t> key_of_name(const std::string& n) {
    for (const auto& k : named_keys)
        if (k.name == n) return k.word;
    if (n.size() >= 2 && n[0] == 'f') {
        auto v = number(std::string_view(n).substr(1));
        // f1 gives ext(59) and f10 gives ext(68); f11 falls through and ends up as an unknown
        // token.
        if (v && *v >= 1 && *v <= 10 && n[1] != '+' && n[1] != '-') return ext(58 + static_cast<int>(*v));
    }
    if (n.size() == 5 && n.starts_with("alt-")) {
        char c = n[4];
        if (c >= 'a' && c <= 'z') return ext(alt_letter[static_cast<size_t>(c - 'a')]);
        // The digits follow their order on the keyboard row: alt-1 is 120, alt-9 is 128, and alt-0
        // comes last with 129.
        if (c >= '1' && c <= '9') return ext(120 + (c - '1'));
        if (c == '0') return ext(129);
    }
    return std::nullopt;
}

// Parses the inside of one <...> token into tok; returns an error message or "".
std::string parse_token(std::string_view inner, Token& tok) {
    auto words = split_words(inner);
    if (words.empty()) return "empty token <>";
    std::string name = lower(words[0]);
    auto args = std::vector<std::string_view>(words.begin() + 1, words.end());
    auto want_args = [&](size_t n) -> std::string {
        if (args.size() != n)
            return "<" + name + "> takes " + std::to_string(n) + (n == 1 ? " argument" : " arguments");
        return "";
    };

    // The token carries no key word; wait_key spends a tick on it and queues nothing.
    if (name == "c-c") {
        if (!args.empty()) return "<c-c> takes no arguments";
        tok.kind = TokKind::nokey;
        return "";
    }
    if (auto k = key_of_name(name)) {
        if (!args.empty()) return "<" + name + "> takes no arguments";
        tok.kind = TokKind::key;
        tok.key = *k;
        return "";
    }
    if (name == "key" || name == "ext") {
        if (auto e = want_args(1); !e.empty()) return e;
        auto v = number(args[0]);
        // The lower limit keeps the key word from being 0, and the upper one makes the code fit in
        // a single byte of it.
        if (!v || *v < 1 || *v > 255) return "<" + name + " N> needs a code from 1 to 255";
        tok.kind = TokKind::key;
        tok.key = name == "key" ? static_cast<uint16_t>(*v) : ext(static_cast<int>(*v));
        return "";
    }
    if (name == "click" || name == "rclick" || name == "bclick" || name == "move") {
        if (auto e = want_args(2); !e.empty()) return e;
        auto x = number(args[0]);
        auto y = number(args[1]);
        // Negative positions are accepted. The limits make the casts to int below lossless.
        if (!x || !y || *x < -100000 || *x > 100000 || *y < -100000 || *y > 100000)
            return "<" + name + "> needs two whole numbers";
        tok.kind = name == "click"    ? TokKind::click
                   : name == "rclick" ? TokKind::rclick
                   : name == "bclick" ? TokKind::bclick
                                      : TokKind::move;
        tok.a = static_cast<int>(*x);
        tok.b = static_cast<int>(*y);
        return "";
    }
    if (name == "wait") {
        if (auto e = want_args(1); !e.empty()) return e;
        auto v = number(args[0]);
        // The upper limit of one day fits in an int, and refusing negatives matters because the
        // backend casts the value to an unsigned type.
        if (!v || *v < 0 || *v > 24LL * 3600 * 1000) return "<wait MS> needs milliseconds from 0 to 86400000";
        tok.kind = TokKind::wait;
        tok.a = static_cast<int>(*v);
        return "";
    }
    if (name == "shot" || name == "text" || name == "text8") {
        // The file name is the rest of the token, so it may hold spaces.
        size_t p = inner.find_first_not_of(" \t");
        // words is not empty here, so the search above has found the first word and p now stands
        // just behind it. For " shot my file.png " the rest is " my file.png ", trimmed below to
        // "my file.png" with its case kept.
        p += words[0].size();
        std::string_view rest = inner.substr(p);
        size_t b = rest.find_first_not_of(" \t");
        size_t e = rest.find_last_not_of(" \t");
        if (b == std::string_view::npos) return "<" + name + " FILE> needs a file name";
        tok.kind = name == "shot" ? TokKind::shot : name == "text" ? TokKind::text : TokKind::text8;
        tok.arg = std::string(rest.substr(b, e - b + 1));
        return "";
    }
    if (name == "printer") {
        if (auto e = want_args(1); !e.empty()) return e;
        if (!printer::parse_state(lower(args[0]), tok.state))
            return "unknown printer state '" + std::string(args[0]) + "' (ready, offline, paperout, busy, error)";
        tok.kind = TokKind::printer;
        return "";
    }
    return "unknown token <" + std::string(words[0]) + ">";
}

// Number of characters (code points) in a UTF-8 piece, for columns.
int char_count(std::string_view s) {
    // Continuation bytes have the form 10xxxxxx and are skipped, so each character counts once, by
    // its first byte.
    int n = 0;
    for (char c : s)
        if ((static_cast<uint8_t>(c) & 0xC0) != 0x80) ++n;
    return n;
}

}  // namespace

// Tokens are appended to out, and those read before a failure stay there. fault is written only on
// failure.
bool parse_script(std::string_view s, std::vector<Token>& out, ScriptFault& fault) {
    int line = 1, col = 1;
    auto fail = [&](int c, std::string msg) {
        fault = {line, c, std::move(msg)};
        return false;
    };
    size_t i = 0;
    while (i < s.size()) {
        char c = s[i];
        // A line break produces no key; a script presses Enter with <enter>.
        if (c == '\n') {
            ++line;
            col = 1;
            ++i;
            continue;
        }
        if (c == '\r') {  // part of a CRLF line break
            ++i;
            continue;
        }
        Token tok;
        tok.line = line;
        tok.col = col;
        if (c == '<') {
            size_t j = i + 1;
            while (j < s.size() && s[j] != '>' && s[j] != '\n' && s[j] != '<') ++j;
            // The scan also stops at a line break or another '<', so a forgotten '>' is reported
            // at its own '<' instead of swallowing the next token.
            if (j >= s.size() || s[j] != '>') return fail(col, "'<' without its '>' (type a '<' as <lt>)");
            std::string_view inner = s.substr(i + 1, j - i - 1);
            if (auto msg = parse_token(inner, tok); !msg.empty()) return fail(col, msg);
            out.push_back(std::move(tok));
            col += char_count(s.substr(i, j + 1 - i));
            i = j + 1;
            continue;
        }
        size_t start = i;
        char32_t u = cp437::decode_utf8(s, i);
        // U+FFFD can stand for a decoding error or be really present in the text, so the bytes
        // consumed decide: EF BF BD is the genuine character, which then goes on to the code page
        // check.
        bool malformed = u == 0xFFFD && s.substr(start, i - start) != "\xEF\xBF\xBD";
        if (malformed) return fail(col, "malformed UTF-8");
        auto b = cp437::from_unicode(u);
        if (!b || *b == 0) return fail(col, "character outside code page 437");
        tok.kind = TokKind::key;
        tok.key = *b;
        out.push_back(std::move(tok));
        ++col;
    }
    return true;
}

}  // namespace headless

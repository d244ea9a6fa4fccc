// Key script parsing: every token kind, names in any case, and faults with their line and column.
#include <gtest/gtest.h>

#include "platform/headless/script.h"

using headless::parse_script;
using headless::ScriptFault;
using headless::Token;
using headless::TokKind;

namespace {

// Parses a script that must be valid. A refusal is recorded as a non-fatal failure with the
// fault's position, and the test runs on with whatever tokens were stored. Callers therefore check
// the size before they index the result. Scripts that must be refused call parse_script directly,
// since there the fault itself is what is compared.
std::vector<Token> parse_ok(std::string_view s) {
    std::vector<Token> out;
    ScriptFault f;
    EXPECT_TRUE(parse_script(s, out, f)) << s << " -> " << f.line << ":" << f.col << ": " << f.message;
    return out;
}

// Insists on one token of kind key and returns its word. With any other count it returns 0xFFFF
// instead of reading t[0], which might not exist; no table entry uses that word, so the comparison
// fails too.
uint16_t one_key(std::string_view s) {
    auto t = parse_ok(s);
    EXPECT_EQ(t.size(), 1u) << s;
    if (t.size() != 1) return 0xFFFF;
    EXPECT_EQ(t[0].kind, TokKind::key) << s;
    return t[0].key;
}

// Puts the code in the high byte and leaves the low byte zero: ext(59) is 0x3B00. That keeps <F1>
// apart from the plain character with code 59, ';'.
constexpr uint16_t ext(int c) { return static_cast<uint16_t>(c << 8); }

}  // namespace

TEST(Script, KeyNamesGiveThePcKeyWords) {
    // The codes run in keyboard order: F1 is 59, so F5 is 59 + 4 = 63, and Alt-0 (129) comes after
    // Alt-9 (128), not before Alt-1.
    const std::vector<std::pair<std::string_view, uint16_t>> cases = {
        {"<Enter>", 13},        {"<Esc>", 27},           {"<Tab>", 9},            {"<BS>", 8},
        {"<S-Tab>", ext(15)},   {"<Ins>", ext(82)},      {"<Del>", ext(83)},      {"<Home>", ext(71)},
        {"<End>", ext(79)},     {"<PgUp>", ext(73)},     {"<PgDn>", ext(81)},     {"<Up>", ext(72)},
        {"<Down>", ext(80)},    {"<Left>", ext(75)},     {"<Right>", ext(77)},    {"<F1>", ext(59)},
        {"<F10>", ext(68)},     {"<Alt-Q>", ext(16)},    {"<Alt-P>", ext(25)},    {"<Alt-A>", ext(30)},
        {"<Alt-L>", ext(38)},   {"<Alt-Z>", ext(44)},    {"<Alt-M>", ext(50)},    {"<Alt-X>", ext(45)},
        {"<Alt-1>", ext(120)},  {"<Alt-9>", ext(128)},   {"<Alt-0>", ext(129)},   {"<lt>", '<'},
        {"<key 65>", 'A'},      {"<key 255>", 255},      {"<ext 59>", ext(59)},   {"<ext 1>", ext(1)},
        // names in any case
        {"<ENTER>", 13},        {"<alt-x>", ext(45)},    {"<s-TAB>", ext(15)},    {"<LT>", '<'},
        {"<f5>", ext(63)},      {"<KEY 66>", 'B'},
        // plain characters become their code page 437 bytes
        {"a", 'a'},             {">", '>'},              {" ", ' '},              {"ä", 0x84},
        {"ß", 0xE1},            {"Ü", 0x9A},             {"\t", 9},
    };
    for (const auto& [text, word] : cases) EXPECT_EQ(one_key(text), word) << text;
}

TEST(Script, MouseControlAndCtrlCTokens) {
    auto t = parse_ok("<click 10 20><RCLICK 0 479><bclick 5 6><move -3 4><wait 2000>"
                      "<shot out dir/a b.png><text  s.txt ><text8 s8.txt><printer PaperOut><C-C>");
    // Fatal on a mismatch, because the lines below index up to t[9].
    ASSERT_EQ(t.size(), 10u);
    EXPECT_EQ(t[0].kind, TokKind::click);
    EXPECT_EQ(t[0].a, 10);
    EXPECT_EQ(t[0].b, 20);
    EXPECT_EQ(t[1].kind, TokKind::rclick);
    EXPECT_EQ(t[1].b, 479);
    EXPECT_EQ(t[2].kind, TokKind::bclick);
    EXPECT_EQ(t[3].kind, TokKind::move);
    // A move is relative and may be negative, whereas a negative wait is a fault.
    EXPECT_EQ(t[3].a, -3);
    EXPECT_EQ(t[3].b, 4);
    EXPECT_EQ(t[4].kind, TokKind::wait);
    EXPECT_EQ(t[4].a, 2000);
    EXPECT_EQ(t[5].kind, TokKind::shot);
    // Spaces inside a file name are kept; those around it are dropped, as the <text  s.txt > token
    // shows.
    EXPECT_EQ(t[5].arg, "out dir/a b.png");
    EXPECT_EQ(t[6].kind, TokKind::text);
    EXPECT_EQ(t[6].arg, "s.txt");
    EXPECT_EQ(t[7].kind, TokKind::text8);
    EXPECT_EQ(t[8].kind, TokKind::printer);
    EXPECT_EQ(t[8].state, printer::State::paperout);
    // Ctrl-C has a kind of its own yet still counts as a key, so code that looks for keys must ask
    // is_key() and not compare with TokKind::key.
    EXPECT_EQ(t[9].kind, TokKind::nokey);
    EXPECT_TRUE(t[9].is_key());
    EXPECT_FALSE(t[4].is_key());
}

TEST(Script, LineBreaksAreIgnoredAndPositionsCounted) {
    auto t = parse_ok("ab\r\n<Enter>\nüx");
    // Five tokens: a, b, Enter, ü and x. Neither "\r\n" nor "\n" yields one.
    ASSERT_EQ(t.size(), 5u);
    EXPECT_EQ(t[1].key, 'b');
    EXPECT_EQ(t[2].key, 13);
    EXPECT_EQ(t[2].line, 2);
    EXPECT_EQ(t[2].col, 1);
    EXPECT_EQ(t[4].key, 'x');
    EXPECT_EQ(t[4].line, 3);
    EXPECT_EQ(t[4].col, 2);  // columns count characters, not bytes
}

TEST(Script, FaultsCarryLineAndColumn) {
    struct Case {
        std::string_view text;
        int line, col;
    };
    const std::vector<Case> cases = {
        {"abc<Foo>", 1, 4},          // unknown name
        {"x\nyy<Enter", 2, 3},       // no closing bracket
        {"<Enter\n>", 1, 1},         // a token does not span lines
        {"a<b<Enter>", 1, 2},        // '<' must be written <lt>
        {"<>", 1, 1},                // empty
        {"<key 0>", 1, 1},           // codes 1-255
        {"<key 256>", 1, 1},
        {"<ext x>", 1, 1},
        {"<Enter 1>", 1, 1},         // keys take no arguments
        {"<click 10>", 1, 1},        // two numbers
        {"<move 1 2 3>", 1, 1},
        {"<wait -5>", 1, 1},
        {"<shot >", 1, 1},           // needs a file
        {"<printer jammed>", 1, 1},  // unknown state
        {"<F11>", 1, 1},
        {"<Alt-Ä>", 1, 1},
        {"\n\n  äö€", 3, 5},         // the euro sign is not in code page 437
        {"ab\xFF", 1, 3},            // malformed UTF-8
    };
    for (const auto& c : cases) {
        // Fresh for each case, so a position or message left by an earlier fault cannot satisfy
        // the checks.
        std::vector<Token> out;
        ScriptFault f;
        EXPECT_FALSE(parse_script(c.text, out, f)) << c.text;
        EXPECT_EQ(f.line, c.line) << c.text;
        EXPECT_EQ(f.col, c.col) << c.text;
        EXPECT_FALSE(f.message.empty()) << c.text;
    }
}

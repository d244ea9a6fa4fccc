// Key scripts of the harness: the token list a script is parsed into, and its faults with line and column.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/printer.h"

namespace headless {

enum class TokKind {
    key,      // a key word for the BIOS queue
    nokey,    // a key press that reaches the program as nothing (Ctrl-C)
    click,    // pointer to (a, b), left button down and up
    rclick,   // the same with the right button
    bclick,   // the same with both buttons
    move,     // a motion of (a, b) mickeys
    wait,     // a milliseconds of virtual time
    shot,     // the screen as PNG into arg
    text,     // the screen as 8 x 16 text into arg
    text8,    // the screen as 8 x 8 text into arg
    printer,  // the printer's state from now on
};

struct Token {
    TokKind kind = TokKind::key;
    uint16_t key = 0;  // key: low byte the character, or high byte the extended code
    int a = 0, b = 0;
    std::string arg;
    printer::State state = printer::State::ready;
    int line = 0, col = 0;  // where the token starts (1-based)

    // Keys (including Ctrl-C) wait for the program's key read; the rest run at once.
    bool is_key() const { return kind == TokKind::key || kind == TokKind::nokey; }
    bool is_mouse() const {
        return kind == TokKind::click || kind == TokKind::rclick || kind == TokKind::bclick || kind == TokKind::move;
    }
};

struct ScriptFault {
    int line = 0, col = 0;  // 1-based, columns counted in characters
    std::string message;
};

// Parses a whole script (UTF-8) and appends its tokens to out. On a fault returns false with
// fault set; out then holds the tokens before the fault. A character outside code page 437 is
// a fault (a script says exactly what it types).
bool parse_script(std::string_view text, std::vector<Token>& out, ScriptFault& fault);

}  // namespace headless

// Text from the desktop's clipboard typed into the keyboard queue, as fast as the program takes keys.
#pragma once

#include <cstdint>
#include <deque>
#include <optional>
#include <string_view>
#include <vector>

namespace paste {

// The key a typed character gives: its code page 437 byte; nothing for a control character
// or a character the code page lacks.
std::optional<uint8_t> char_key(char32_t u);

// The keys a UTF-8 text types: each character as by char_key, a line break (CR LF, CR or LF)
// Enter, a tab Tab. skipped counts the characters that give no key.
struct Keys {
    std::vector<uint16_t> keys;
    int skipped = 0;
};
Keys keys_of(std::string_view utf8);

// The pasted keys not yet in the keyboard queue.
class Queue {
public:
    // Queues the keys of a text behind those still waiting; returns how many characters
    // gave no key.
    int add(std::string_view utf8);
    // Moves waiting keys into the keyboard queue while it has room; the rest wait for the
    // program to take keys.
    void feed();
    bool empty() const { return keys_.empty(); }
    size_t waiting() const { return keys_.size(); }

private:
    std::deque<uint16_t> keys_;
};

}  // namespace paste

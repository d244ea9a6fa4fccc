// Text from the desktop's clipboard typed into the keyboard queue.
#include "platform/paste.h"

#include "platform/bios.h"
#include "platform/cp437.h"

namespace paste {

// Turns pasted text into key codes and holds them until the keyboard queue takes them. keys_of
// decodes and filters the text, add appends the result, and feed has to be called again while keys
// remain.
std::optional<uint8_t> char_key(char32_t u) {
    const auto b = cp437::from_unicode(u);
    if (b && *b >= 0x20) return b;
    return std::nullopt;
}

Keys keys_of(std::string_view utf8) {
    Keys k;
    bool after_cr = false;
    for (size_t i = 0; i < utf8.size();) {
        const char32_t u = cp437::decode_utf8(utf8, i);
        // CR LF types one Enter: the CR gives 13 and the LF right after it is dropped, not counted
        // as skipped.
        const bool lf_of_crlf = u == U'\n' && after_cr;
        after_cr = u == U'\r';
        if (lf_of_crlf) continue;
        if (u == U'\r' || u == U'\n') {
            k.keys.push_back(13);
        } else if (u == U'\t') {
            k.keys.push_back(9);
        } else if (const auto b = char_key(u)) {
            k.keys.push_back(*b);
        } else {
            ++k.skipped;
        }
    }
    return k;
}

int Queue::add(std::string_view utf8) {
    Keys k = keys_of(utf8);
    keys_.insert(keys_.end(), k.keys.begin(), k.keys.end());
    return k.skipped;
}

// A key leaves the front after kbd_put accepts it, so a refusal loses nothing.
void Queue::feed() {
    while (!keys_.empty() && bios::kbd_put(keys_.front())) keys_.pop_front();
}

}  // namespace paste

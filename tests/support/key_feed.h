// A test backend that gives the program listed key words one at a time and records what it shows.
#pragma once

#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "platform/backend.h"
#include "platform/bios.h"
#include "platform/screen_text.h"

namespace ktest {

// Feeds the listed key words one at a time and records the message line each time the program
// pauses; running out of keys ends the run with status 99.
class KeyFeed : public plat::Backend {
public:
    std::deque<uint16_t> keys;
    std::vector<std::string> messages;
    int bells = 0;
    void wait_key() override {
        if (keys.empty()) throw plat::Terminate{99};
        bios::kbd_put(keys.front());
        keys.pop_front();
    }
    void wait_ms(int) override { messages.push_back(plat::screen_lines16()[29]); }
    void bell() override { ++bells; }
    void on_exit(int) override {}
    bool said(const std::string& utf8) const {
        for (const auto& m : messages)
            if (m.find(utf8) != std::string::npos) return true;
        return false;
    }
};

// The key word of an extended key.
constexpr uint16_t ext(int code) { return static_cast<uint16_t>(code << 8); }

}  // namespace ktest

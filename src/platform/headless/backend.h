// The headless backend: a virtual clock, input from key scripts, the screen written as PNG and text.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/backend.h"
#include "platform/headless/script.h"

namespace headless {

// Files written when the run ends (empty: not written).
struct EndOutputs {
    std::string shot, text, text8, log;
};

class HeadlessBackend : public plat::Backend {
public:
    // Each key delivered lets one tick pass.
    static constexpr uint64_t key_ms = 55;
    // The longest the end of a script waits for the background sender.
    static constexpr uint64_t end_wait_ms = 30ull * 60 * 1000;

    HeadlessBackend(std::vector<Token> tokens, EndOutputs outputs);

    void wait_key() override;
    void wait_ms(int ms) override;
    void bell() override;
    void on_exit(int status) override;

    uint64_t now() const { return now_; }
    // Problems met while writing outputs (reported on standard error by the caller as well).
    const std::vector<std::string>& problems() const { return problems_; }

private:
    void run_controls();
    void advance(uint64_t ms);
    void write_screen(TokKind kind, const std::string& path);
    [[noreturn]] void end_of_script();

    std::vector<Token> tokens_;
    size_t next_ = 0;
    EndOutputs out_;
    uint64_t now_ = 0;
    std::vector<std::string> log_;
    std::vector<std::string> problems_;
    bool exited_ = false;
    bool in_controls_ = false;
    bool click_keys_pending_ = false;  // a mouse token queued keys the program has not all taken
};

}  // namespace headless

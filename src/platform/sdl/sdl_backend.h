// The real window: the SDL2 backend that pumps host events into the keyboard queue and the mouse driver.
#pragma once

#include <memory>
#include <string>

#include "platform/backend.h"

namespace sdl {

class SdlBackend : public plat::Backend {
public:
    // Opens the window (scale 0: the largest whole factor that fits the desktop). Returns
    // nothing, with why set, when no window can be made.
    static std::unique_ptr<SdlBackend> create(int scale, bool fullscreen, std::string& why);
    ~SdlBackend() override;
    SdlBackend(const SdlBackend&) = delete;
    SdlBackend& operator=(const SdlBackend&) = delete;

    void wait_key() override;
    void wait_ms(int ms) override;
    void bell() override;
    void on_exit(int status) override;

    struct Impl;
    // Made by create() only: Impl is complete in the backend's own source alone.
    explicit SdlBackend(std::unique_ptr<Impl> impl);

private:
    std::unique_ptr<Impl> impl_;
};

// Called after every frame presented (the benchmark measures key-to-screen latency with it).
void set_present_hook(void (*hook)());
// Queues a key press and release as the host delivers them (for the benchmark).
enum class TestKey { f1, esc };
void push_key(TestKey k);

}  // namespace sdl

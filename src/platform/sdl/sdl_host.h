// The SDL backend's host part: whether there is a display, the input method's preparation, the trace's clock, and the host's end signals waking the event wait.
#pragma once

#include <thread>

namespace sdl {

// Whether there is a display to try at all.
bool has_display();

// Prepares the host's input method before SDL opens it.
void use_compose_cache();

// KORVANT_TRACE=FILE: a line "WHAT MICROSECONDS" (since the epoch) per moment traced.
void trace(const char* what);

// Wakes SDL's event wait when the host asks the program to end (plat::catch_quit_signals).
class QuitWatch {
public:
    QuitWatch() = default;
    QuitWatch(const QuitWatch&) = delete;
    QuitWatch& operator=(const QuitWatch&) = delete;
    ~QuitWatch() { stop(); }
    void start();
    void stop();

private:
    std::thread thread_;
    int stop_rd_ = -1, stop_wr_ = -1;
};

}  // namespace sdl

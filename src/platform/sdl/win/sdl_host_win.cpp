// The SDL backend's host part on Windows: the desktop is always there, no compose cache; a logoff or shutdown reaches SDL as its own close request.
#include "platform/sdl/sdl_host.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>

#include "platform/host_quit.h"

namespace sdl {

bool has_display() { return true; }

void use_compose_cache() {}

void trace(const char* what) {
    static FILE* f = [] {
        const char* path = std::getenv("KORVANT_TRACE");
        return path && *path ? std::fopen(path, "a") : nullptr;
    }();
    if (!f) return;
    const auto us = std::chrono::duration_cast<std::chrono::microseconds>(
        std::chrono::system_clock::now().time_since_epoch());
    std::fprintf(f, "%s %lld\n", what, static_cast<long long>(us.count()));
    std::fflush(f);
}

// A console's Ctrl-C or close is passed on by plat::catch_quit_signals; it is seen at the next
// tick, as the window wakes at least once a second.
void QuitWatch::start() { plat::catch_quit_signals(); }

void QuitWatch::stop() {}

}  // namespace sdl

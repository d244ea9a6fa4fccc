// The SDL backend's host part on POSIX: whether there is an X or Wayland display, Xlib's compose cache, the trace's clock, and the end signals waking the event wait.
#include "platform/sdl/sdl_host.h"

#include <SDL.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <initializer_list>
#include <string>
#include <system_error>

#include "platform/host_quit.h"

namespace sdl {

// Whether there is a display to try at all: asking the host's client libraries without one
// only has them print their own complaints.
bool has_display() {
    auto set = [](const char* name) {
        const char* v = std::getenv(name);
        return v && *v;
    };
    if (set("SDL_VIDEODRIVER") || set("DISPLAY") || set("WAYLAND_DISPLAY")) return true;
    const char* run = std::getenv("XDG_RUNTIME_DIR");
    if (!run || !*run) return false;
    struct stat sb {};
    return ::stat((std::string(run) + "/wayland-0").c_str(), &sb) == 0;  // the default socket
}

// Xlib reads the locale's whole table of compose sequences (the dead keys) when SDL opens its
// input method, in a UTF-8 locale about half of opening the window; it keeps the parsed table
// for the next start only in a cache folder that exists. Unless the user named one, ours is
// the user's cache folder's korvant/compose, made for the owner alone. Xlib keeps none for root.
void use_compose_cache() {
    const char* set = std::getenv("XCOMPOSECACHE");
    if ((set && *set) || ::geteuid() == 0) return;
    std::string dir;
    if (const char* xdg = std::getenv("XDG_CACHE_HOME"); xdg && *xdg == '/') dir = xdg;
    else if (const char* home = std::getenv("HOME"); home && *home == '/') dir = std::string(home) + "/.cache";
    else return;
    for (const char* part : {"", "/korvant", "/korvant/compose"}) (void)::mkdir((dir + part).c_str(), 0700);
    dir += "/korvant/compose";
    struct stat sb {};
    if (::lstat(dir.c_str(), &sb) != 0 || !S_ISDIR(sb.st_mode) || sb.st_uid != ::geteuid()) return;
    ::setenv("XCOMPOSECACHE", dir.c_str(), 0);
}

// KORVANT_TRACE=FILE: the moments of the first presented frame, of each key the host delivers,
// of each change of the window's size and the frame presented after it, and of the program's
// end, in microseconds since the epoch (for the benchmark and the smoke test).
namespace {

FILE* trace_file() {
    static FILE* f = [] {
        const char* path = std::getenv("KORVANT_TRACE");
        return path && *path ? std::fopen(path, "a") : nullptr;
    }();
    return f;
}

}  // namespace

void trace(const char* what) {
    FILE* f = trace_file();
    if (!f) return;
    timespec ts{};
    clock_gettime(CLOCK_REALTIME, &ts);
    std::fprintf(f, "%s %lld\n", what, static_cast<long long>(ts.tv_sec) * 1000000 + ts.tv_nsec / 1000);
    std::fflush(f);
}

// The host's end signals (a logout's SIGTERM and SIGHUP, Ctrl-C) instead of SDL's own, which
// would turn them into a close request and so into the exit question. A signal wakes the event
// wait through an event pushed by a thread that waits on the handler's pipe: SDL_PushEvent may
// be called from any thread, not from a signal handler. The thread is stopped through a pipe of
// its own before SDL ends.
void QuitWatch::start() {
    const int sig = plat::catch_quit_signals();
    int fds[2];
    if (sig < 0 || ::pipe2(fds, O_CLOEXEC) != 0) return;
    stop_rd_ = fds[0];
    stop_wr_ = fds[1];
    try {
        thread_ = std::thread([sig, stop = stop_rd_] {
            std::array<pollfd, 2> p{{{sig, POLLIN, 0}, {stop, POLLIN, 0}}};
            while (::poll(p.data(), p.size(), -1) < 0 && errno == EINTR) {
            }
            if (p[1].revents) return;
            SDL_Event e{};
            e.type = SDL_USEREVENT;
            SDL_PushEvent(&e);
        });
    } catch (const std::system_error&) {
        // Without the thread a signal still ends the program, at the next event or tick.
    }
}

void QuitWatch::stop() {
    if (thread_.joinable()) {
        const char b = 1;
        [[maybe_unused]] const ssize_t n = ::write(stop_wr_, &b, 1);
        thread_.join();
    }
    for (int fd : {stop_rd_, stop_wr_})
        if (fd >= 0) ::close(fd);
    stop_rd_ = stop_wr_ = -1;
}

}  // namespace sdl

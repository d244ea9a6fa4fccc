// The host's end signals: a flag and a byte in a pipe from the signal handler, the program's own end run at the next wait.
#include "platform/host_quit.h"
#include "platform/host_quit_request.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <initializer_list>

namespace plat {
namespace {

int wake_rd = -1, wake_wr = -1;

// Only what a signal handler may do: a flag and one byte written.
void on_signal(int) {
    const int saved = errno;
    quit_requested = true;
    if (wake_wr >= 0) {
        const char b = 1;
        [[maybe_unused]] const ssize_t n = ::write(wake_wr, &b, 1);
    }
    errno = saved;
}

}  // namespace

int catch_quit_signals() {
    if (wake_rd < 0) {
        int fds[2];
        if (::pipe2(fds, O_CLOEXEC | O_NONBLOCK) == 0) {
            wake_rd = fds[0];
            wake_wr = fds[1];
        }
    }
    struct sigaction sa {};
    sa.sa_handler = on_signal;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = SA_RESTART | SA_RESETHAND;  // a second signal ends the program at once
    for (int sig : {SIGTERM, SIGHUP, SIGINT}) ::sigaction(sig, &sa, nullptr);
    return wake_rd;
}

}  // namespace plat

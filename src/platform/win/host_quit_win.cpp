// The host's end requests on Windows: a console's Ctrl-C, Ctrl-Break or close, and a logoff or shutdown, passed to the program's own end at its next wait.
#include "platform/host_quit.h"

#include <windows.h>

#include <atomic>

namespace plat {
namespace {

std::atomic<bool> requested{false};
QuitHandler handler = nullptr;

// Runs on a thread of its own: only the flag is set; the program ends at its next wait.
BOOL WINAPI on_ctrl(DWORD) {
    requested = true;
    return TRUE;
}

}  // namespace

void set_quit_handler(QuitHandler h) { handler = h; }

int catch_quit_signals() {
    ::SetConsoleCtrlHandler(on_ctrl, TRUE);
    return -1;  // no descriptor to wait on: the backends see the flag at their next tick
}

void check_quit() {
    if (!requested || !handler) return;
    const QuitHandler h = handler;
    handler = nullptr;  // once: the handler itself may wait
    h();
}

}  // namespace plat

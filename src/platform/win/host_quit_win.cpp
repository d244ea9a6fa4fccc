// The host's end requests on Windows: a console's Ctrl-C, Ctrl-Break or close, and a logoff or shutdown, passed to the program's own end at its next wait.
#include "platform/host_quit.h"
#include "platform/host_quit_request.h"

#include <windows.h>

namespace plat {
namespace {

// Runs on a thread of its own: only the flag is set; the program ends at its next wait.
BOOL WINAPI on_ctrl(DWORD) {
    quit_requested = true;
    return TRUE;
}

}  // namespace

int catch_quit_signals() {
    ::SetConsoleCtrlHandler(on_ctrl, TRUE);
    return -1;  // no descriptor to wait on: the backends see the flag at their next tick
}

}  // namespace plat

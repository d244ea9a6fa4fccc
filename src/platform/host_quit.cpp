// The program's own end, run at its next wait once the host asked for it.
#include "platform/host_quit.h"

#include "platform/host_quit_request.h"

namespace plat {

std::atomic<bool> quit_requested{false};

namespace {

QuitHandler handler = nullptr;

}  // namespace

void set_quit_handler(QuitHandler h) { handler = h; }

void check_quit() {
    if (!quit_requested || !handler) return;
    const QuitHandler h = handler;
    handler = nullptr;  // once: the handler itself may wait
    h();
}

}  // namespace plat

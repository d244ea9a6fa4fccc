// The two faces of the replaced PC (real window, headless): what the program waits on, the bell, and the program's end.
#pragma once

#include <string>

namespace plat {

class Backend {
public:
    virtual ~Backend() = default;
    // The program reads a key and the queue is empty: pump until a key is queued.
    virtual void wait_key() = 0;
    // The program waits ms milliseconds (delays, message pauses).
    virtual void wait_ms(int ms) = 0;
    virtual void bell() = 0;
    // The program ends with this status (outputs are written here).
    virtual void on_exit(int status) = 0;
};

void set_backend(Backend* b);
Backend& backend();

// Thrown to end the program; main catches it and returns the status.
struct Terminate {
    int status;
};
[[noreturn]] void terminate(int status);

// The program tells the backend whether a close request of the window may open the exit
// question now (only at the main menu); the backend then queues Alt-X, else it rings the bell.
void set_close_allowed(bool allowed);
bool close_allowed();

// Whether the background printer sender has nothing left to send (registered by the printer
// output; the harness waits for it at the end of a script).
using IdleProbe = bool (*)();
void set_sender_idle_probe(IdleProbe p);
bool sender_idle();

}  // namespace plat

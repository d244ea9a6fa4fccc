// Interrupt hooks: the timer tick for the background printer sender, Ctrl-Break and the critical-error handler.
#include "shell/auf_int.h"

#include "platform/timer.h"
#include "print/auf_drck.h"

namespace {
timer::TickHandler oldfunc = nullptr;
}

// Keeps the previous tick handler and puts the background printer sender on the tick.
void newint_1c() { oldfunc = timer::set_tick_handler(newfunc_1c); }

void altint_1c() { timer::set_tick_handler(oldfunc); }

// Ctrl-Break and Ctrl-C go on with the program: the backends deliver them as nothing.
int break_handler() { return 1; }

// Every failing disk or device call returns its error at once; the replaced DOS never asks
// "abort, retry, ignore", so there is nothing left for this handler to do.
void harderror_handler(int, int, int, int) {}

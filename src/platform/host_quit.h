// The host asking the program to end (a desktop logout, SIGTERM, SIGHUP, Ctrl-C): caught, and passed to the program's own end at its next wait.
#pragma once

namespace plat {

// The program's end without a question; it does not return.
using QuitHandler = void (*)();
void set_quit_handler(QuitHandler h);

// Catches the host's end signals from now on. Returns a descriptor that becomes readable when
// one came, for a backend that sleeps in an event wait of its own, or -1.
int catch_quit_signals();

// Called by a backend while it waits: once the host asked, runs the program's quit handler.
void check_quit();

}  // namespace plat

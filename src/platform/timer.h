// The timer of the replaced PC: 18.2 ticks a second (int 1Ch) on the platform clock, and delays.
#pragma once

#include <cstdint>

namespace timer {

using TickHandler = void (*)();

// Installs a tick handler and returns the one installed before (the vector swap of int 1Ch).
TickHandler set_tick_handler(TickHandler h);
TickHandler tick_handler();

// Milliseconds of platform time since start (virtual in the headless backend).
uint64_t now_ms();
// Ticks passed since start: floor(now_ms / 54.925).
uint64_t ticks();
// The platform time of the first tick after ms (a backend sleeps until then at most).
uint64_t next_tick_at(uint64_t ms);

// Backend side: time has advanced to ms; runs the tick handler once per tick passed.
void advance_to(uint64_t ms);

// The program waits ms milliseconds (the backend pumps meanwhile).
void delay(int ms);

}  // namespace timer

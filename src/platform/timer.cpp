// The timer tick: 18.2 ticks a second of the platform clock, the tick handler, and delays.
#include "platform/timer.h"

#include "platform/backend.h"

namespace timer {
namespace {

TickHandler handler = nullptr;
uint64_t clock_ms = 0;

// One tick every 54.925 ms, counted exactly in microseconds.
uint64_t ticks_at(uint64_t ms) { return ms * 1000 / 54925; }

}  // namespace

TickHandler set_tick_handler(TickHandler h) {
    TickHandler old = handler;
    handler = h;
    return old;
}

TickHandler tick_handler() { return handler; }

uint64_t now_ms() { return clock_ms; }

uint64_t ticks() { return ticks_at(clock_ms); }

uint64_t next_tick_at(uint64_t ms) {
    const uint64_t t = ticks_at(ms) + 1;
    return (t * 54925 + 999) / 1000;  // the first whole millisecond at which tick t has passed
}

void advance_to(uint64_t ms) {
    if (ms <= clock_ms) return;  // the clock never runs backwards
    uint64_t from = ticks_at(clock_ms);
    clock_ms = ms;
    uint64_t to = ticks_at(clock_ms);
    // The handler may swap itself; each tick calls the one installed at that moment.
    for (uint64_t t = from; t < to; ++t)
        if (handler) handler();
}

void delay(int ms) { plat::backend().wait_ms(ms < 0 ? 0 : ms); }

}  // namespace timer

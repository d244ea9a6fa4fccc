// Tests of the timer tick and of the backend registry (delays, the program's end, the shared flags).
#include <gtest/gtest.h>

#include <vector>

#include "platform/backend.h"
#include "platform/timer.h"

namespace {

// The clock, tick handler and backend are shared by all tests in the process. The fixtures restore
// the handler and reset the backend, close flag and probe after each test, but time cannot be put
// back, so the timer tests measure from the current tick. The handler takes no argument, hence a
// count at namespace level.
int tick_count = 0;
void count_tick() { ++tick_count; }
void other_tick() {}

class Timer : public ::testing::Test {
protected:
    void SetUp() override {
        tick_count = 0;
        saved = timer::set_tick_handler(count_tick);
    }
    void TearDown() override { timer::set_tick_handler(saved); }
    timer::TickHandler saved = nullptr;
};

TEST_F(Timer, TicksAt18Point2Hertz) {
    // The clock only moves forward and is shared: measure from wherever it stands.
    uint64_t t0 = timer::now_ms() + 1;
    timer::advance_to(t0);
    // Cleared after the first advance, which may itself cross a tick boundary and run the handler.
    tick_count = 0;
    uint64_t k0 = timer::ticks();
    for (uint64_t ms = t0 + 1; ms <= t0 + 10000; ++ms) timer::advance_to(ms);  // 10 s in 1 ms steps
    uint64_t passed = timer::ticks() - k0;
    // 10000 / 54.925 is 182.07, so the count depends on where in a tick t0 falls.
    EXPECT_TRUE(passed == 182 || passed == 183) << passed;
    EXPECT_EQ(static_cast<uint64_t>(tick_count), passed);
    EXPECT_EQ(timer::now_ms(), t0 + 10000);
    EXPECT_EQ(timer::ticks(), timer::now_ms() * 1000 / 54925);

    // One big step runs the handler once per tick passed.
    tick_count = 0;
    k0 = timer::ticks();
    timer::advance_to(timer::now_ms() + 54925);  // exactly 1000 ticks
    EXPECT_EQ(timer::ticks() - k0, 1000u);
    EXPECT_EQ(tick_count, 1000);
}

TEST_F(Timer, TickBoundariesAndTheClockNeverGoesBack) {
    // Move to just before a tick boundary: tick k starts at ceil(k * 54.925) ms.
    uint64_t k = timer::ticks() + 2;
    // Adding 999 rounds the division up: tick 2 starts at 109.85 ms, so the first whole
    // millisecond in it is 110.
    uint64_t boundary = (k * 54925 + 999) / 1000;
    timer::advance_to(boundary - 1);
    // The approach has just crossed into tick k - 1; only the step onto the boundary should count.
    tick_count = 0;
    EXPECT_EQ(timer::ticks(), k - 1);
    timer::advance_to(boundary);
    EXPECT_EQ(timer::ticks(), k);
    EXPECT_EQ(tick_count, 1);
    // A time in the past is ignored: the clock stays put and the tick is not run twice.
    timer::advance_to(boundary - 10);
    EXPECT_EQ(timer::now_ms(), boundary);
    EXPECT_EQ(tick_count, 1);
}

TEST_F(Timer, HandlerSwapReturnsThePreviousOne) {
    EXPECT_EQ(timer::set_tick_handler(other_tick), count_tick);
    EXPECT_EQ(timer::tick_handler(), other_tick);
    EXPECT_EQ(timer::set_tick_handler(nullptr), other_tick);
    tick_count = 0;
    // 1000 ms spans at least 18 ticks, so a handler still installed would show in the count.
    timer::advance_to(timer::now_ms() + 1000);  // no handler: nothing runs, nothing breaks
    EXPECT_EQ(tick_count, 0);
}

// Notes each call and returns at once, so a delay of 1000 costs the test no time.
struct Recorder : plat::Backend {
    std::vector<int> waits;
    std::vector<int> exits;
    void wait_key() override {}
    void wait_ms(int ms) override { waits.push_back(ms); }
    void bell() override {}
    void on_exit(int status) override { exits.push_back(status); }
};

class Backend : public ::testing::Test {
protected:
    void TearDown() override {
        // The Recorder is a local of the test body and is gone by now, so the pointer to it must
        // be dropped before the backend is used again.
        plat::set_backend(nullptr);
        plat::set_close_allowed(false);
        plat::set_sender_idle_probe(nullptr);
    }
};

TEST_F(Backend, DelayWaitsOnTheBackend) {
    Recorder r;
    plat::set_backend(&r);
    EXPECT_EQ(&plat::backend(), &r);
    timer::delay(1000);
    timer::delay(0);
    // A zero delay is passed on as well, not swallowed.
    EXPECT_EQ(r.waits, (std::vector<int>{1000, 0}));
}

TEST_F(Backend, TerminateTellsTheBackendThenThrows) {
    Recorder r;
    plat::set_backend(&r);
    try {
        plat::terminate(5);
        FAIL() << "terminate returned";
    } catch (const plat::Terminate& t) {
        EXPECT_EQ(t.status, 5);
    }
    // Checked after the catch: on_exit ran once, with the same status the exception carries.
    EXPECT_EQ(r.exits, (std::vector<int>{5}));
}

TEST_F(Backend, WithoutABackendAKeyReadEndsTheProgram) {
    // A null pointer still leaves a usable backend: bell and wait_ms return, while wait_key throws
    // because no key could ever arrive.
    plat::set_backend(nullptr);
    plat::backend().bell();
    plat::backend().wait_ms(10);
    try {
        plat::backend().wait_key();
        FAIL() << "wait_key returned";
    } catch (const plat::Terminate& t) {
        EXPECT_EQ(t.status, 3);
    }
}

bool busy() { return false; }

TEST_F(Backend, CloseFlagAndSenderProbe) {
    EXPECT_FALSE(plat::close_allowed());
    plat::set_close_allowed(true);
    EXPECT_TRUE(plat::close_allowed());
    // With no probe set the sender counts as idle.
    EXPECT_TRUE(plat::sender_idle());
    plat::set_sender_idle_probe(busy);
    EXPECT_FALSE(plat::sender_idle());
}

}  // namespace

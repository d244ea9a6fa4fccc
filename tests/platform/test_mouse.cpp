// The mouse driver: reset state, limits, mickey ratio and remainders, motion counters, handler calls, no driver.
#include <gtest/gtest.h>

#include <vector>

#include "platform/mouse.h"

namespace {

// Drives the emulated mouse from both ends, with program-side calls such as reset, set_pos and
// read_motion, and host-side input through the host_ functions. The fixture makes the driver
// present and resets it before each test, because position, limits, ratio and handler belong to
// the driver and not to a test object. Handler calls go through record into the shared events
// list, which tests compare as a whole, so a missing, extra or reordered call fails.
struct Event {
    int mask, buttons, x, y;
    bool operator==(const Event&) const = default;
};
// At namespace scope because record is a plain function with no object to write to; SetUp must
// empty it, or one test's calls would show up in the next.
std::vector<Event> events;
void record(int mask, int buttons, int x, int y) { events.push_back({mask, buttons, x, y}); }

class MouseTest : public ::testing::Test {
protected:
    // Presence comes before the reset: with no driver, reset only reports status 0 and the
    // defaults would not be set.
    void SetUp() override {
        mouse::set_present(true);
        int status = 0, buttons = 0;
        mouse::reset(status, buttons);
        events.clear();
    }
    void TearDown() override { mouse::set_present(false); }

    // Drops the button state. The outputs start at 0, so without a driver this would give (0, 0);
    // the last test calls get_pos itself with -1 for that reason.
    static std::pair<int, int> pos() {
        int b = 0, x = 0, y = 0;
        mouse::get_pos(b, x, y);
        return {x, y};
    }
};

TEST_F(MouseTest, ResetGivesTheDriverDefaults) {
    mouse::set_pos(5, 5);
    mouse::set_hlimit(100, 200);
    mouse::show();
    int status = 0, buttons = 0;
    mouse::reset(status, buttons);
    EXPECT_EQ(status, -1);
    EXPECT_EQ(buttons, 2);
    EXPECT_EQ(pos(), std::make_pair(320, 240));
    EXPECT_FALSE(mouse::pointer_visible());
    EXPECT_EQ(mouse::current_ratio_x(), 8);
    EXPECT_EQ(mouse::current_ratio_y(), 16);
    // Beyond both ends, so the result shows that the 100 to 200 limit set above is gone and 0 to
    // 639 holds again.
    mouse::set_pos(1000, -5);
    EXPECT_EQ(pos(), std::make_pair(639, 0));
}

TEST_F(MouseTest, ShowAndHideCount) {
    mouse::show();
    EXPECT_TRUE(mouse::pointer_visible());
    mouse::show();  // the counter stops at 0
    mouse::hide();
    EXPECT_FALSE(mouse::pointer_visible());
    mouse::hide();
    mouse::show();
    EXPECT_FALSE(mouse::pointer_visible());  // hidden twice needs two shows
    mouse::show();
    EXPECT_TRUE(mouse::pointer_visible());
}

TEST_F(MouseTest, LimitsClampAndReversedLimitsAreSwapped) {
    mouse::set_hlimit(400, 100);
    mouse::set_vlimit(300, 350);
    // Only y moves: 320 already lies within 100 to 400, while 240 is below 300.
    EXPECT_EQ(pos(), std::make_pair(320, 300));  // moved inside the new limits
    mouse::set_pos(50, 400);
    EXPECT_EQ(pos(), std::make_pair(100, 350));
    mouse::host_place(500, 0);
    EXPECT_EQ(pos(), std::make_pair(400, 300));
    mouse::host_motion(-10000, 10000);
    EXPECT_EQ(pos(), std::make_pair(100, 350));
}

TEST_F(MouseTest, MotionAtTheRatioKeepsTheRemainder) {
    // The ratio counts mickeys per 8 pixels, so 16 / 8 = 2.
    mouse::set_ratio(16, 16);  // 2 mickeys per pixel
    for (int i = 0; i < 5; ++i) mouse::host_motion(1, -3);
    // 5 mickeys right: 2 pixels and a half; 15 up: 7 pixels and a half
    EXPECT_EQ(pos(), std::make_pair(322, 233));
    // The sixth mickey completes the half pixel left over: 6 / 2 = 3, giving 323. Upward, 16 / 2 =
    // 8, giving 232.
    mouse::host_motion(1, -1);
    EXPECT_EQ(pos(), std::make_pair(323, 232));
    int dx = 0, dy = 0;
    mouse::read_motion(dx, dy);
    EXPECT_EQ(dx, 6);
    EXPECT_EQ(dy, -16);
    mouse::read_motion(dx, dy);  // reading resets the counters
    EXPECT_EQ(dx, 0);
    EXPECT_EQ(dy, 0);

    mouse::set_ratio(4, 32);  // 2 pixels per mickey across, 4 mickeys per pixel down
    // 3 * 8 / 4 = 6 pixels right of 323, and 8 * 8 / 32 = 2 down from 232.
    mouse::host_motion(3, 8);
    EXPECT_EQ(pos(), std::make_pair(329, 234));
}

TEST_F(MouseTest, HandlerGetsTheEventsItsMaskAsksFor) {
    int old_mask = -1;
    mouse::Handler old = record;
    // The old values start as -1 and record, so reading 0 and a null handler proves that the call
    // wrote both.
    mouse::swap_handler(mouse::ev_moved | mouse::ev_left_down | mouse::ev_right_down, record, old_mask, old);
    EXPECT_EQ(old_mask, 0);
    EXPECT_EQ(old, nullptr);

    mouse::host_motion(8, 0);  // ratio 8: one pixel per mickey across
    mouse::host_button(0, true);
    mouse::host_button(0, true);  // no change, no event
    mouse::host_button(1, true);
    mouse::host_button(0, false);  // release not asked for
    mouse::host_place(10, 20);     // no event
    mouse::host_button(1, false);
    const std::vector<Event> want = {
        {mouse::ev_moved, 0, 328, 240},
        {mouse::ev_left_down, 1, 328, 240},
        {mouse::ev_right_down, 3, 328, 240},
    };
    EXPECT_EQ(events, want);

    mouse::swap_handler(mouse::ev_left_up, nullptr, old_mask, old);
    EXPECT_EQ(old_mask, mouse::ev_moved | mouse::ev_left_down | mouse::ev_right_down);
    EXPECT_EQ(old, record);
    mouse::set_handler(mouse::ev_left_up | mouse::ev_right_up, record);
    events.clear();
    mouse::host_button(1, true);
    mouse::host_button(1, false);
    // The press was not asked for. The position is the one host_place set earlier without an
    // event.
    EXPECT_EQ(events, (std::vector<Event>{{mouse::ev_right_up, 0, 10, 20}}));

    // Both buttons together are one event; the handler sees only the bits it asked for.
    mouse::set_handler(mouse::ev_left_down | mouse::ev_right_down | mouse::ev_right_up, record);
    events.clear();
    mouse::host_buttons(3);
    mouse::host_buttons(3);
    mouse::host_buttons(0);
    // The second call with 3 changes nothing. Releasing both reports the right button alone, as
    // the mask leaves out ev_left_up.
    EXPECT_EQ(events, (std::vector<Event>{{mouse::ev_left_down | mouse::ev_right_down, 3, 10, 20},
                                          {mouse::ev_right_up, 0, 10, 20}}));
}

TEST_F(MouseTest, WithoutADriverNothingHappens) {
    // Installed while the driver is still present, so the empty list below shows that motion
    // without a driver calls no handler.
    mouse::set_handler(mouse::ev_moved, record);
    mouse::set_present(false);
    int status = 7, buttons = 7;
    mouse::reset(status, buttons);
    EXPECT_EQ(status, 0);
    int b = -1, x = -1, y = -1, dx = -1, dy = -1;
    mouse::set_pos(0, 0);
    mouse::host_motion(50, 50);
    mouse::show();
    mouse::get_pos(b, x, y);
    mouse::read_motion(dx, dy);
    EXPECT_EQ((std::array{b, x, y, dx, dy}), (std::array{-1, -1, -1, -1, -1}));  // outputs untouched
    EXPECT_TRUE(events.empty());
    EXPECT_FALSE(mouse::pointer_visible());
}

}  // namespace

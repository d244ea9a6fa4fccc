// The mouse driver: pointer position within limits, mickey ratio, motion counters, buttons and the event handler.
#include "platform/mouse.h"

#include <algorithm>

namespace mouse {
namespace {

// Keeps the state of one mouse, shared through drv() by the program's calls and the backend's
// host_ calls. A host motion is scaled to pixels, clamped to the limits and added to the counters
// before the handler hears of it; button changes reach the same handler. set_present(true) has to
// come first: until then motion, buttons and settings are ignored, and get_pos and read_motion
// leave their outputs as they were. Drawing reads the same state through pointer_visible and
// pointer_xy.
struct Driver {
    bool present = false;
    int hide_count = -1;  // visible at 0
    int x = 320, y = 240;
    int minx = 0, maxx = 639, miny = 0, maxy = 479;
    int ratio_x = 8, ratio_y = 16;  // mickeys per 8 pixels
    int frac_x = 0, frac_y = 0;     // motion not yet a whole pixel, in mickeys * 8
    int motion_x = 0, motion_y = 0;
    int buttons = 0;
    int threshold = 64;
    int mask = 0;
    Handler handler = nullptr;
};

Driver& drv() {
    static Driver d;
    return d;
}

void clamp_pointer(Driver& d) {
    d.x = std::clamp(d.x, d.minx, d.maxx);
    d.y = std::clamp(d.y, d.miny, d.maxy);
}

void notify(Driver& d, int event) {
    if (d.handler && (d.mask & event)) d.handler(event, d.buttons, d.x, d.y);
}

// Whole pixels of a motion at the ratio; the rest stays in frac for the next motion.
int pixels(int mickeys, int ratio, int& frac) {
    // At ratio 16, 3 mickeys make 24, so 1 pixel with 8 kept; 3 more make 32, so 2 pixels with 0
    // kept. Division truncates toward zero, so a motion left or up keeps a negative rest.
    frac += mickeys * 8;
    int px = frac / ratio;
    frac -= px * ratio;
    return px;
}

}  // namespace

void set_present(bool present) { drv().present = present; }
bool present() { return drv().present; }

void reset(int& status, int& buttons) {
    Driver& d = drv();
    if (!d.present) {
        status = 0;
        return;
    }
    // Drops the handler, limits, ratios and motion as well; present has to be set again because a
    // fresh Driver holds false.
    d = Driver{};
    d.present = true;
    status = -1;
    buttons = 2;
}

void show() {
    Driver& d = drv();
    // The count stops at 0, so extra shows are not saved up, while two hides need two shows.
    if (d.present && d.hide_count < 0) ++d.hide_count;
}

void hide() {
    Driver& d = drv();
    if (d.present) --d.hide_count;
}

void get_pos(int& buttons, int& x, int& y) {
    const Driver& d = drv();
    if (!d.present) return;
    buttons = d.buttons;
    x = d.x;
    y = d.y;
}

void set_pos(int x, int y) {
    Driver& d = drv();
    if (!d.present) return;
    d.x = x;
    d.y = y;
    clamp_pointer(d);
}

void set_hlimit(int minx, int maxx) {
    Driver& d = drv();
    if (!d.present) return;
    // Limits given in reverse are swapped, because std::clamp needs a low bound not above the high
    // one.
    d.minx = std::min(minx, maxx);
    d.maxx = std::max(minx, maxx);
    clamp_pointer(d);
}

void set_vlimit(int miny, int maxy) {
    Driver& d = drv();
    if (!d.present) return;
    d.miny = std::min(miny, maxy);
    d.maxy = std::max(miny, maxy);
    clamp_pointer(d);
}

void read_motion(int& dx, int& dy) {
    Driver& d = drv();
    if (!d.present) return;
    dx = d.motion_x;
    dy = d.motion_y;
    d.motion_x = d.motion_y = 0;
}

void set_handler(int mask, Handler h) {
    Driver& d = drv();
    if (!d.present) return;
    d.mask = mask;
    d.handler = h;
}

void set_ratio(int xmickeys, int ymickeys) {
    Driver& d = drv();
    if (!d.present) return;
    if (xmickeys > 0) d.ratio_x = xmickeys;
    if (ymickeys > 0) d.ratio_y = ymickeys;
    // The rests were gathered under the old ratio.
    d.frac_x = d.frac_y = 0;
}

void set_speed(int threshold) {
    Driver& d = drv();
    if (d.present) d.threshold = threshold;
}

void swap_handler(int mask, Handler h, int& old_mask, Handler& old_h) {
    Driver& d = drv();
    if (!d.present) return;
    old_mask = d.mask;
    old_h = d.handler;
    d.mask = mask;
    d.handler = h;
}

void host_motion(int dx_mickeys, int dy_mickeys) {
    Driver& d = drv();
    if (!d.present || (dx_mickeys == 0 && dy_mickeys == 0)) return;
    d.x += pixels(dx_mickeys, d.ratio_x, d.frac_x);
    d.y += pixels(dy_mickeys, d.ratio_y, d.frac_y);
    clamp_pointer(d);
    // The raw mickeys are counted, so motion still adds up while the pointer stands at a limit.
    d.motion_x += dx_mickeys;
    d.motion_y += dy_mickeys;
    notify(d, ev_moved);
}

void host_place(int x, int y) {
    Driver& d = drv();
    if (!d.present) return;
    d.x = x;
    d.y = y;
    clamp_pointer(d);
    d.frac_x = d.frac_y = 0;
}

void host_buttons(int buttons) {
    Driver& d = drv();
    if (!d.present) return;
    buttons &= 3;
    int changed = d.buttons ^ buttons;
    int events = 0;
    if (changed & 1) events |= (buttons & 1) ? ev_left_down : ev_left_up;
    if (changed & 2) events |= (buttons & 2) ? ev_right_down : ev_right_up;
    // Stored before the call, so a handler that calls get_pos sees the new buttons. From 0 to 3
    // the events are 0x0A; a mask of 0x02 passes on just 0x02.
    d.buttons = buttons;
    if (events && d.handler && (d.mask & events)) d.handler(events & d.mask, d.buttons, d.x, d.y);
}

void host_button(int button, bool down) {
    if (button < 0 || button > 1) return;
    int bit = 1 << button;
    host_buttons(down ? (drv().buttons | bit) : (drv().buttons & ~bit));
}

bool pointer_visible() { return drv().present && drv().hide_count == 0; }

void pointer_xy(int& x, int& y) {
    x = drv().x;
    y = drv().y;
}

int current_ratio_x() { return drv().ratio_x; }
int current_ratio_y() { return drv().ratio_y; }

}  // namespace mouse

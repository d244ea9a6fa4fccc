// The mouse driver of the replaced PC (int 33h): pointer, buttons, limits, mickeys and the event handler.
#pragma once

#include <cstdint>

namespace mouse {

// Event mask bits passed to the handler.
inline constexpr int ev_moved = 0x01;
inline constexpr int ev_left_down = 0x02;
inline constexpr int ev_left_up = 0x04;
inline constexpr int ev_right_down = 0x08;
inline constexpr int ev_right_up = 0x10;

using Handler = void (*)(int mask, int buttons, int x, int y);

// Whether a driver is installed (set by the backend before the program starts).
void set_present(bool present);
bool present();

// Function 0: reset; status -1 with a driver, 0 without.
void reset(int& status, int& buttons);
void show();                                   // 1
void hide();                                   // 2
void get_pos(int& buttons, int& x, int& y);    // 3
void set_pos(int x, int y);                    // 4
void set_hlimit(int minx, int maxx);           // 7
void set_vlimit(int miny, int maxy);           // 8
void read_motion(int& dx, int& dy);            // 0Bh: mickeys since the last call
void set_handler(int mask, Handler h);         // 0Ch
void set_ratio(int xmickeys, int ymickeys);    // 0Fh: mickeys per 8 pixels
void set_speed(int threshold);                 // 13h
void swap_handler(int mask, Handler h, int& old_mask, Handler& old_h);  // 14h

// ---- backend side -------------------------------------------------------------------------
// A motion of the host mouse in mickeys: moves the pointer at the ratio, within the limits,
// adds to the motion counters and calls the handler (mask ev_moved) if its mask asks for it.
void host_motion(int dx_mickeys, int dy_mickeys);
// Puts the pointer at pixel (x, y), clamped to the limits, without an event (harness clicks).
void host_place(int x, int y);
// A button change (0 left, 1 right): updates the state and calls the handler.
void host_button(int button, bool down);
// Both buttons at once (bit 0 left, bit 1 right): one handler call with every change in its
// mask, as the driver reports a press of both buttons together.
void host_buttons(int buttons);
// Pointer state for drawing it over the picture.
bool pointer_visible();
void pointer_xy(int& x, int& y);
int current_ratio_x();
int current_ratio_y();

}  // namespace mouse

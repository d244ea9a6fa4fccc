// Keyboard reader and mouse: InChar, the mouse driver wrappers, the keyboard queue and the key emulation of the mouse.
#pragma once

#include <cstdint>

// Mouse state: driver status from the reset (non-zero when a driver is present) and the mode
// of the key emulation (0 idle, 2 menus, 4 file pickers, 5 letter editor, 7 main menu).
extern int maus_status;
extern int MAUS_FLAG;

// Reads one key: returns 1 for an ordinary character, 0 for a control or extended key.
int InChar(int& chcode);

// Mouse driver wrappers; with no driver present they do nothing.
void mstatus(int& status, int& nbuttons);
void mshow();
void mhide();
void mpos(int& mbt, int& mx, int& my);
void mput(int mx, int my);
void mhlimit(int minx, int maxx);
void mvlimit(int miny, int maxy);
void mdelta(int& mxdelta, int& mydelta);
void mratio(int xspeed, int yspeed);
void mspeed(int speed);

// Appends a key word to the keyboard queue; a key that does not fit is dropped.
void putkey(uint16_t key);

void init_emu();
void old_emu();
// The handler the mouse driver calls on every event.
void emulation(int mask, int bt, int x, int y);

// A zone of a mode's click table: both bounds inclusive.
struct emu_zone {
    int16_t y1, y2, x1, x2;
    uint16_t key;
};
// The key word a left click at (x, y) produces in a zone mode (4, 5, 7), 0 for none.
uint16_t emu_zone_key(int mode, int x, int y);

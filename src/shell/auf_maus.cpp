// Keyboard reader and mouse: InChar, the mouse driver wrappers, the keyboard queue and the key emulation of the mouse.
#include "shell/auf_maus.h"

#include <array>
#include <span>

#include "platform/bios.h"
#include "platform/dos.h"
#include "platform/mouse.h"

int maus_status = 0;
int MAUS_FLAG = 0;

int InChar(int& chcode) {
    const int c = dos::getch();
    if (c == 0) {
        chcode = dos::getch();
        return 0;
    }
    chcode = c;
    if (c == 8 || c == 9 || c == 13 || c == 27) return 0;
    return 1;
}

void mstatus(int& status, int& nbuttons) { mouse::reset(status, nbuttons); }
void mshow() { if (maus_status) mouse::show(); }
void mhide() { if (maus_status) mouse::hide(); }
void mpos(int& mbt, int& mx, int& my) { if (maus_status) mouse::get_pos(mbt, mx, my); }
void mput(int mx, int my) { if (maus_status) mouse::set_pos(mx, my); }
void mhlimit(int minx, int maxx) { if (maus_status) mouse::set_hlimit(minx, maxx); }
void mvlimit(int miny, int maxy) { if (maus_status) mouse::set_vlimit(miny, maxy); }
void mdelta(int& mxdelta, int& mydelta) { if (maus_status) mouse::read_motion(mxdelta, mydelta); }
void mratio(int xspeed, int yspeed) { if (maus_status) mouse::set_ratio(xspeed, yspeed); }
void mspeed(int speed) { if (maus_status) mouse::set_speed(speed); }

// The BIOS way: advance the tail, wrap at the end of the ring, and drop the key when the
// advanced tail would meet the head (one word always stays empty).
void putkey(uint16_t key) {
    const uint16_t t = bios::peek_word(bios::kbd_tail);
    uint16_t nt = static_cast<uint16_t>(t + 2);
    if (nt > bios::kbd_end) nt = bios::kbd_start;
    if (nt == bios::peek_word(bios::kbd_head)) return;
    bios::poke_word(t, key);
    bios::poke_word(bios::kbd_tail, nt);
}

namespace {

// Emulation state kept between calls of the handler.
int mask, bt, mx, my, buttons, mxd, myd;
constexpr int xdelta = 6;
constexpr int ydelta = 4;
int old_mask = 0;
mouse::Handler old_handler = nullptr;

// Mode 4: the buttons of the file-picker window.
constexpr std::array<emu_zone, 8> zones4 = {{
    {210, 224, 40, 96, 9},
    {210, 224, 140, 236, 0x0F00},
    {242, 256, 40, 128, 0x5100},
    {242, 256, 140, 212, 0x4900},
    {274, 288, 40, 104, 0x5000},
    {274, 288, 140, 204, 0x4800},
    {306, 320, 40, 88, 13},
    {306, 320, 140, 196, 27},
}};

// Mode 5: the icon row of the letter editor.
constexpr std::array<emu_zone, 6> zones5 = {{
    {38, 70, 16, 48, 0x3C00},
    {38, 70, 80, 112, 0x3D00},
    {38, 70, 152, 184, 0x2000},
    {38, 70, 240, 272, 0x4100},
    {38, 70, 320, 362, 0x3B00},
    {38, 70, 368, 400, 27},
}};

// Mode 7: the main menu's icons, each giving its lower-case menu letter.
constexpr std::array<emu_zone, 18> zones7 = {{
    {38, 70, 8, 40, 'l'},    {38, 70, 72, 104, 'n'},  {38, 70, 152, 184, 's'},
    {38, 70, 240, 272, 'm'}, {38, 70, 328, 360, 'a'}, {38, 70, 384, 416, 'p'},
    {38, 70, 456, 488, 'f'}, {38, 70, 528, 560, 't'}, {38, 70, 592, 624, 'd'},
    {91, 123, 8, 40, 'b'},   {91, 123, 72, 104, 'i'}, {91, 123, 146, 178, 'r'},
    {91, 123, 216, 248, 'k'}, {91, 123, 288, 320, 'z'}, {91, 123, 368, 400, 'u'},
    {91, 123, 424, 456, 'c'}, {91, 123, 504, 536, 'h'}, {91, 123, 568, 600, 'e'},
}};

uint16_t first_zone(std::span<const emu_zone> zones, int x, int y) {
    for (const emu_zone& z : zones)
        if (y >= z.y1 && y <= z.y2 && x >= z.x1 && x <= z.x2) return z.key;
    return 0;
}

void emucall(int m, int b, int x, int y) { emulation(m, b, x, y); }

}  // namespace

uint16_t emu_zone_key(int mode, int x, int y) {
    switch (mode) {
    case 4: return first_zone(zones4, x, y);
    case 5: return first_zone(zones5, x, y);
    case 7: return first_zone(zones7, x, y);
    default: return 0;
    }
}

void init_emu() {
    mouse::swap_handler(0x0B, emucall, old_mask, old_handler);
}

void old_emu() { mouse::set_handler(old_mask, old_handler); }

void emulation(int m, int b, int x, int y) {
    mask = m;
    bt = b;
    mx = x;
    my = y;
    if ((mask & 7) == 1) {
        // Motion gives arrow keys only in the menus' mode; horizontal motion wins.
        if (MAUS_FLAG != 2) return;
        mdelta(mxd, myd);
        if (mxd > xdelta) putkey(0x4D00);
        else if (-mxd > xdelta) putkey(0x4B00);
        else if (myd > ydelta) putkey(0x5000);
        else if (-myd > ydelta) putkey(0x4800);
        return;
    }
    if (bt != 1) return;  // only the left button alone acts
    switch (MAUS_FLAG) {
    case 2:
        putkey(13);
        break;
    case 4:
    case 5:
    case 7: {
        mpos(buttons, mx, my);
        const uint16_t k = emu_zone_key(MAUS_FLAG, mx, my);
        if (k != 0) putkey(k);
        break;
    }
    default:
        break;
    }
}

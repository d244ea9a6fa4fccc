// Graphics hardcopy: a rectangle of the screen printed dot by dot as bit-image graphics in the dot layout of the driver's printer type.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

// The dot pattern of each screen colour: byte j is dot row j of an 8 x 8 tile, bit (7 - k)
// dot column k.
extern const std::array<std::array<uint8_t, 8>, 16> muster;
extern const std::array<uint8_t, 8> pat_mask;

// Printer columns a band holds at most, and the bytes of a raster row.
inline constexpr int max_prn_spalten = 1440;
inline constexpr int max_hpbytes = 310;

// The band buffer, used either as m (24 dots of a printer column in three bytes, the top dot
// in the most significant bit of byte 0) or as l (byte b of raster row r, the leftmost dot in
// the most significant bit); both views share the same bytes.
struct PRINTLINETYPE {
    std::array<uint8_t, max_hpbytes * 24> bytes{};
    static_assert(max_hpbytes * 24 >= max_prn_spalten * 3);
    uint8_t& m(int spalte, int b) { return bytes[static_cast<std::size_t>(spalte * 3 + b)]; }
    uint8_t& l(int b, int r) { return bytes[static_cast<std::size_t>(b * 24 + r)]; }
};

// Hardcopy state.
extern PRINTLINETYPE pl;
extern int16_t prn_port;
extern std::array<int16_t, 10> prn_lineinit;  // the line header sent before each line of dots
extern int16_t prn_linecnt;                   // index of its last byte
extern int16_t xstart, ystart, xende, yende;
extern int16_t maxx;         // printer columns minus 1
extern int16_t hpbytes;      // bytes of a raster row
extern int16_t platzh_flag;  // 1: the line header carries the byte count (raster layout)
extern int16_t prn_inverse;

// Prints the screen rectangle (x1, y1)-(x2, y2); xbit and ybit are printer dots per screen
// pixel in tenths; invert has no effect.
void printmetafile(int x1, int y1, int x2, int y2, int xbit, int ybit, int invert);
// Sends the band buffer in the order the printer type needs.
void prtln();

// A test entry out of the user's way: prints the screen area 0,0-639,431 as the schedules do
// (the main menu's Ctrl-P, which only a key script can type).
void graf_probedruck();

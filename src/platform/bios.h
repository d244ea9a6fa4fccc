// The BIOS of the replaced PC: video services (int 10h), the keyboard queue in the BIOS data area, and the bell.
#pragma once

#include <array>
#include <cstdint>
#include <utility>

namespace bios {

// ---- video (int 10h) ----------------------------------------------------------------------
// Cursor shape (service 01h). The graphics screen shows no text cursor; the shape is kept.
void set_cursor_shape(int start, int end);
std::pair<int, int> cursor_shape();
// Cursor position on page 0 (service 02h), rows 0-29, columns 0-79.
void set_cursor_pos(int row, int col);
std::pair<int, int> cursor_pos();
// Service 09h: writes ch count times from the cursor with the colour, 8 x 16 BIOS font. Each
// cell is painted whole, the glyph in the colour and the rest in colour 0, as the VGA BIOS
// does in the planar graphics mode; with bit 7 of the colour set the glyph is XORed and the
// rest of the cell kept. The cursor does not move.
void write_char(uint8_t ch, int color, int count);
// Service 0Eh teletype output: character 7 sounds the bell; other characters are written at
// the cursor as by service 09h in colour 15 and advance it.
void teletype(uint8_t ch);
// The 8 x 16 glyphs of the video BIOS (256 x 16 bytes, the same glyphs as "SSATZ17.SFT").
const std::array<uint8_t, 4096>& font8x16();

// ---- keyboard queue (BIOS data area, segment 0x40) ----------------------------------------
// Head word at 0x1A, tail word at 0x1C, the 16-word ring at 0x1E-0x3D: 15 keys wait at most.
inline constexpr uint16_t kbd_head = 0x1A;
inline constexpr uint16_t kbd_tail = 0x1C;
inline constexpr uint16_t kbd_start = 0x1E;
inline constexpr uint16_t kbd_end = 0x3C;  // offset of the last word of the ring
uint16_t peek_word(uint16_t off);
void poke_word(uint16_t off, uint16_t w);
// Appends a key word (low byte the character, high byte the scan/extended code) the way the
// keyboard interrupt did; returns false (key dropped) when the queue is full.
bool kbd_put(uint16_t key);
// Takes the key word at the head; false when the queue is empty.
bool kbd_get(uint16_t& key);
int kbd_count();
void kbd_clear();

}  // namespace bios

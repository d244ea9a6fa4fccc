// The BIOS of the replaced PC: cursor and character output of the video BIOS, the keyboard queue in the BIOS data area.
#include "platform/bios.h"

#include "platform/backend.h"
#include "platform/fonts.h"
#include "platform/graphics.h"

namespace bios {
namespace {

// Segment 0x40: the words the program and the keyboard "interrupt" share.
constexpr uint16_t cursor_pos_off = 0x50;   // page 0: low byte column, high byte row
constexpr uint16_t cursor_type_off = 0x60;  // low byte end scan line, high byte start scan line
constexpr int text_rows = 30, text_cols = 80;

std::array<uint8_t, 0x100> data_area = [] {
    std::array<uint8_t, 0x100> a{};
    a[kbd_head] = kbd_start;
    a[kbd_tail] = kbd_start;
    a[cursor_type_off] = 7;
    a[cursor_type_off + 1] = 6;
    return a;
}();

bool in_ring(uint16_t p) { return p >= kbd_start && p <= kbd_end && (p - kbd_start) % 2 == 0; }

uint16_t next_in_ring(uint16_t p) {
    p = static_cast<uint16_t>(p + 2);
    return p > kbd_end ? kbd_start : p;
}

// Head and tail as stored; pointers poked outside the ring make an empty queue again.
void queue_pointers(uint16_t& head, uint16_t& tail) {
    head = peek_word(kbd_head);
    tail = peek_word(kbd_tail);
    if (!in_ring(head) || !in_ring(tail)) {
        head = tail = kbd_start;
        poke_word(kbd_head, head);
        poke_word(kbd_tail, tail);
    }
}

// One character cell as the VGA BIOS writes it in the planar graphics mode: the whole cell,
// the glyph in the colour and the rest in the background colour 0; with bit 7 of the colour
// the glyph is XORed onto the screen and the rest is left as it is.
void draw_glyph16(int x, int y, uint8_t ch, int color) {
    const auto& glyphs = fonts::glyphs8x16;
    bool xor_mode = (color & 0x80) != 0;
    int c = color & 0x0F;
    for (int i = 0; i < 16; ++i) {
        uint8_t bits = glyphs[static_cast<size_t>(ch) * 16 + static_cast<size_t>(i)];
        for (int j = 0; j < 8; ++j) {
            const bool on = (bits & (0x80 >> j)) != 0;
            if (xor_mode) {
                if (on) gfx::putpixel(x + j, y + i, gfx::getpixel(x + j, y + i) ^ c);
            } else {
                gfx::putpixel(x + j, y + i, on ? c : 0);
            }
        }
    }
}

}  // namespace

uint16_t peek_word(uint16_t off) {
    if (off + 1u >= data_area.size()) return 0;
    return static_cast<uint16_t>(data_area[off] | data_area[off + 1u] << 8);
}

void poke_word(uint16_t off, uint16_t w) {
    if (off + 1u >= data_area.size()) return;
    data_area[off] = static_cast<uint8_t>(w & 0xFF);
    data_area[off + 1u] = static_cast<uint8_t>(w >> 8);
}

// ---- video ----------------------------------------------------------------------------------

void set_cursor_shape(int start, int end) {
    poke_word(cursor_type_off, static_cast<uint16_t>((start & 0xFF) << 8 | (end & 0xFF)));
}

std::pair<int, int> cursor_shape() {
    uint16_t w = peek_word(cursor_type_off);
    return {w >> 8, w & 0xFF};
}

void set_cursor_pos(int row, int col) {
    poke_word(cursor_pos_off, static_cast<uint16_t>((row & 0xFF) << 8 | (col & 0xFF)));
}

std::pair<int, int> cursor_pos() {
    uint16_t w = peek_word(cursor_pos_off);
    return {w >> 8, w & 0xFF};
}

void write_char(uint8_t ch, int color, int count) {
    auto [row, col] = cursor_pos();
    for (int k = 0; k < count && col + k < text_cols; ++k) draw_glyph16(8 * (col + k), 16 * row, ch, color);
}

void teletype(uint8_t ch) {
    auto [row, col] = cursor_pos();
    switch (ch) {
    case 7:
        plat::backend().bell();
        return;
    case 8:
        if (col > 0) --col;
        break;
    case 10:
        if (row < text_rows - 1) ++row;
        break;
    case 13:
        col = 0;
        break;
    default:
        draw_glyph16(8 * col, 16 * row, ch, 15);
        if (++col >= text_cols) {
            col = 0;
            if (row < text_rows - 1) ++row;  // the last row stays the last (no scrolling in graphics)
        }
    }
    set_cursor_pos(row, col);
}

const std::array<uint8_t, 4096>& font8x16() { return fonts::glyphs8x16; }

// ---- keyboard queue -------------------------------------------------------------------------

bool kbd_put(uint16_t key) {
    uint16_t head, tail;
    queue_pointers(head, tail);
    uint16_t next = next_in_ring(tail);
    if (next == head) return false;  // full: the keyboard interrupt drops the key
    poke_word(tail, key);
    poke_word(kbd_tail, next);
    return true;
}

bool kbd_get(uint16_t& key) {
    uint16_t head, tail;
    queue_pointers(head, tail);
    if (head == tail) return false;
    key = peek_word(head);
    poke_word(kbd_head, next_in_ring(head));
    return true;
}

int kbd_count() {
    uint16_t head, tail;
    queue_pointers(head, tail);
    constexpr int ring_bytes = kbd_end - kbd_start + 2;
    return ((tail - head + ring_bytes) % ring_bytes) / 2;
}

void kbd_clear() {
    uint16_t head, tail;
    queue_pointers(head, tail);
    poke_word(kbd_head, tail);
}

}  // namespace bios

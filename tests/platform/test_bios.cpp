// Tests of the BIOS: the keyboard queue in the BIOS data area, the cursor, character output and the bell.
#include <gtest/gtest.h>

#include <vector>

#include "platform/backend.h"
#include "platform/bios.h"
#include "platform/graphics.h"

namespace {

class BiosKeyboard : public ::testing::Test {
protected:
    void SetUp() override { bios::kbd_clear(); }
    void TearDown() override { bios::kbd_clear(); }

    static void expect_pointers_in_ring() {
        for (uint16_t off : {bios::kbd_head, bios::kbd_tail}) {
            uint16_t p = bios::peek_word(off);
            EXPECT_GE(p, bios::kbd_start);
            EXPECT_LE(p, bios::kbd_end);
            EXPECT_EQ(p % 2, 0);
        }
    }
};

TEST_F(BiosKeyboard, FifteenKeysWaitTheSixteenthIsDropped) {
    for (uint16_t k = 1; k <= 15; ++k) ASSERT_TRUE(bios::kbd_put(static_cast<uint16_t>(0x1000 + k))) << k;
    EXPECT_EQ(bios::kbd_count(), 15);
    EXPECT_FALSE(bios::kbd_put(0x2D00));
    EXPECT_EQ(bios::kbd_count(), 15);
    for (uint16_t k = 1; k <= 15; ++k) {
        uint16_t key = 0;
        ASSERT_TRUE(bios::kbd_get(key));
        EXPECT_EQ(key, 0x1000 + k);
    }
    uint16_t key = 0xBEEF;
    EXPECT_FALSE(bios::kbd_get(key));
    EXPECT_EQ(key, 0xBEEF);
    EXPECT_EQ(bios::kbd_count(), 0);
}

TEST_F(BiosKeyboard, OrderIsKeptAcrossManyWrapArounds) {
    uint16_t next_put = 0, next_get = 0;
    for (int cycle = 0; cycle < 200; ++cycle) {
        int n = 1 + cycle % 15;
        for (int i = 0; i < n; ++i) ASSERT_TRUE(bios::kbd_put(next_put++));
        ASSERT_EQ(bios::kbd_count(), n);
        expect_pointers_in_ring();
        for (int i = 0; i < n; ++i) {
            uint16_t key = 0;
            ASSERT_TRUE(bios::kbd_get(key));
            ASSERT_EQ(key, next_get++);
        }
        expect_pointers_in_ring();
    }
}

TEST_F(BiosKeyboard, QueueLivesInTheDataArea) {
    // The key word is stored at the tail, which then moves on by one word, wrapping at the end.
    bios::poke_word(bios::kbd_head, bios::kbd_end);
    bios::poke_word(bios::kbd_tail, bios::kbd_end);
    ASSERT_TRUE(bios::kbd_put(0x2D00));
    EXPECT_EQ(bios::peek_word(bios::kbd_end), 0x2D00);
    EXPECT_EQ(bios::peek_word(bios::kbd_tail), bios::kbd_start);
    ASSERT_TRUE(bios::kbd_put('j'));
    EXPECT_EQ(bios::peek_word(bios::kbd_start), 'j');

    // A key written straight into the ring the way the program's own key stuffing does.
    uint16_t tail = bios::peek_word(bios::kbd_tail);
    bios::poke_word(tail, 0x011B);
    bios::poke_word(bios::kbd_tail, static_cast<uint16_t>(tail + 2));
    EXPECT_EQ(bios::kbd_count(), 3);
    uint16_t key = 0;
    for (uint16_t expected : {uint16_t{0x2D00}, uint16_t{'j'}, uint16_t{0x011B}}) {
        ASSERT_TRUE(bios::kbd_get(key));
        EXPECT_EQ(key, expected);
    }

    bios::kbd_put(1);
    bios::kbd_put(2);
    bios::kbd_clear();
    EXPECT_EQ(bios::kbd_count(), 0);
    EXPECT_FALSE(bios::kbd_get(key));
}

TEST_F(BiosKeyboard, BadPointersAndOffsetsAreHarmless) {
    bios::poke_word(bios::kbd_head, 0x0FFF);
    EXPECT_EQ(bios::kbd_count(), 0);
    EXPECT_TRUE(bios::kbd_put(7));
    expect_pointers_in_ring();
    bios::poke_word(0xFFFF, 1);
    EXPECT_EQ(bios::peek_word(0xFFFF), 0);
    EXPECT_EQ(bios::peek_word(0xFF), 0);
}

struct BellCounter : plat::Backend {
    int bells = 0;
    void wait_key() override { throw plat::Terminate{9}; }
    void wait_ms(int) override {}
    void bell() override { ++bells; }
    void on_exit(int) override {}
};

class BiosVideo : public ::testing::Test {
protected:
    void SetUp() override {
        int driver = 0, mode = 0;
        gfx::initgraph(driver, mode, "");
    }
    void TearDown() override { plat::set_backend(nullptr); }

    static bool bit16(uint8_t ch, int row, int col) {
        return bios::font8x16()[ch * 16u + static_cast<unsigned>(row)] & (0x80 >> col);
    }
};

TEST_F(BiosVideo, CursorShapeAndPositionAreKept) {
    bios::set_cursor_shape(-1, -1);
    EXPECT_EQ(bios::cursor_shape(), (std::pair{0xFF, 0xFF}));
    bios::set_cursor_shape(6, 7);
    EXPECT_EQ(bios::cursor_shape(), (std::pair{6, 7}));
    bios::set_cursor_pos(29, 79);
    EXPECT_EQ(bios::cursor_pos(), (std::pair{29, 79}));
}

// In the graphics mode the BIOS paints the whole cell: the glyph in the colour, the rest in
// colour 0, so a text written over another replaces it; with bit 7 the glyph is XORed on.
TEST_F(BiosVideo, WriteCharPaintsWholeCellsAndKeepsTheCursor) {
    gfx::setfillstyle(gfx::SOLID_FILL, 1);
    gfx::bar(0, 0, 639, 479);
    bios::set_cursor_pos(3, 10);
    bios::write_char('M', 4, 4);  // written over below
    bios::write_char('W', 14, 3);
    EXPECT_EQ(bios::cursor_pos(), (std::pair{3, 10}));
    for (int copy = 0; copy < 5; ++copy)
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 8; ++x) {
                const int expected = copy < 3 ? (bit16('W', y, x) ? 14 : 0) : copy == 3 ? (bit16('M', y, x) ? 4 : 0) : 1;
                ASSERT_EQ(gfx::getpixel(80 + 8 * copy + x, 48 + y), expected) << copy << ": " << x << "," << y;
            }
    // XOR: the glyph's pixels change, the rest of the cell stays.
    bios::set_cursor_pos(3, 13);
    bios::write_char('W', 0x80 | 6, 1);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 8; ++x) {
            const int under = bit16('M', y, x) ? 4 : 0;
            ASSERT_EQ(gfx::getpixel(104 + x, 48 + y), bit16('W', y, x) ? (under ^ 6) : under) << x << "," << y;
        }
    // Count 0 draws nothing; the last column and beyond it are safe.
    uint64_t serial = gfx::frame_serial();
    bios::write_char('W', 14, 0);
    EXPECT_EQ(gfx::frame_serial(), serial);
    bios::set_cursor_pos(29, 79);
    bios::write_char(219, 2, 5);
    EXPECT_EQ(gfx::getpixel(639, 479), 2);
    EXPECT_EQ(gfx::getpixel(631, 463), 1);
}

TEST_F(BiosVideo, TeletypeRingsForSevenAndAdvancesOtherwise) {
    BellCounter counter;
    plat::set_backend(&counter);
    bios::set_cursor_pos(5, 0);
    uint64_t serial = gfx::frame_serial();
    bios::teletype(7);
    EXPECT_EQ(counter.bells, 1);
    EXPECT_EQ(bios::cursor_pos(), (std::pair{5, 0}));
    EXPECT_EQ(gfx::frame_serial(), serial);  // the bell draws nothing
    bios::teletype('H');
    bios::teletype('i');
    EXPECT_EQ(bios::cursor_pos(), (std::pair{5, 2}));
    EXPECT_EQ(counter.bells, 1);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 8; ++x) ASSERT_EQ(gfx::getpixel(x, 80 + y), bit16('H', y, x) ? 15 : 0);
    // A second text at the same place replaces the first, as the start-up's font messages need.
    gfx::setfillstyle(gfx::SOLID_FILL, 3);
    gfx::bar(0, 80, 15, 95);
    bios::set_cursor_pos(5, 0);
    bios::teletype('W');
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 8; ++x) ASSERT_EQ(gfx::getpixel(x, 80 + y), bit16('W', y, x) ? 15 : 0);
    bios::set_cursor_pos(5, 79);
    bios::teletype('x');
    EXPECT_EQ(bios::cursor_pos(), (std::pair{6, 0}));
}

}  // namespace

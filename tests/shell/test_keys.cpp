// Unit tests of the widgets and the mouse key emulation, with keys fed by a small test backend.
#include <gtest/gtest.h>

#include <cstring>
#include <deque>
#include <string>
#include <vector>

#include "platform/backend.h"
#include "platform/bios.h"
#include "platform/dos.h"
#include "platform/graphics.h"
#include "platform/mouse.h"
#include "shell/auf_ext1.h"
#include "shell/auf_in2.h"
#include "shell/auf_inp.h"
#include "shell/auf_maus.h"
#include "shell/aufstlg.h"
#include "support/key_feed.h"

namespace {

using ktest::ext;
using ktest::KeyFeed;

class Widgets : public ::testing::Test {
protected:
    KeyFeed feed;
    void SetUp() override {
        plat::set_backend(&feed);
        bios::kbd_clear();
        int d = 0, m = 0;
        gfx::initgraph(d, m, "");
        h_memory();
        ins_flag = 0;
    }
    void TearDown() override { plat::set_backend(nullptr); }
    void type(const std::string& s) {
        for (unsigned char c : s) feed.keys.push_back(c);
    }
    void press(uint16_t w) { feed.keys.push_back(w); }
};

TEST_F(Widgets, StringInpTrimsAndEditsAtTheEnd) {
    struct Case {
        const char* start;
        std::string keys;
        const char* result;
        int num;
    };
    const std::vector<Case> cases = {
        {"ab   ", "c\r", "abc", 0},        // trailing blanks dropped before typing
        {"     ", "xy\r", "xy", 0},        // all blank: starts empty
        {"abcde", "f\r", "abcde", 0},      // full field accepts nothing more
        {"abcde", "\bf\r", "abcdf", 0},    // until one is deleted
        {"12   ", "3:;a\r", "123:;", 1},   // numeric range includes ':' and ';'
        {"12   ", "S\r", "1", 1},          // 'S' (83) deletes in a numeric field
        {"ab   ", "\b\b\b\r", "", 0},      // Backspace stops at an empty field
    };
    for (const Case& c : cases) {
        char buf[6];
        std::memcpy(buf, c.start, 5);
        buf[5] = 0;
        type(c.keys);
        const int code = string_inp(5, 10, buf, 5, c.num, "\r\x1b", 15);
        EXPECT_EQ(code, 13) << c.start << " " << c.keys;
        EXPECT_STREQ(buf, c.result) << c.start << " " << c.keys;
        for (int i = static_cast<int>(std::strlen(c.result)); i < 5; ++i) EXPECT_EQ(buf[i], 0);
        feed.keys.clear();
    }
}

TEST_F(Widgets, StringInpEndsOnATerminatorCodeEvenAsACharacter) {
    char buf[6] = "12";
    type("H");  // code 72 equals Up
    EXPECT_EQ(string_inp(5, 10, buf, 5, 1, "\r\x48", 15), 72);
    EXPECT_STREQ(buf, "12");
}

TEST_F(Widgets, MInputOverwriteInsertAndTheirSurvival) {
    char buf[7] = "abcd  ";
    // Overwrite at position 0, then Ins to insert mode, insert 'X' at position 1.
    type("Z");
    press(ext(82));
    type("X\r");
    EXPECT_EQ(m_input(5, 10, buf, 6, 0, "\r", 15), 13);
    EXPECT_STREQ(buf, "ZXbcd ");
    EXPECT_EQ(ins_flag, 1);

    // Insert mode survives into the next field; a full field refuses with the bell.
    char buf2[4] = "ab ";
    const int bells = feed.bells;
    type("QR\r");
    m_input(6, 10, buf2, 3, 0, "\r", 15);
    EXPECT_STREQ(buf2, "Qab");
    EXPECT_EQ(feed.bells, bells + 1);  // 'R': the last position is no longer blank
    type("W\r");
    m_input(6, 10, buf2, 3, 0, "\r", 15);
    EXPECT_STREQ(buf2, "Qab");
    EXPECT_EQ(feed.bells, bells + 2);
}

TEST_F(Widgets, MInputCursorKeysAndNumericAliases) {
    char buf[6] = "12345";
    // Backspace at position 0 does nothing; "M" (77) moves right in a numeric field,
    // Del on the last position blanks it.
    press(8);
    type("MMMM");
    press(ext(83));
    press(13);
    m_input(5, 10, buf, 5, 1, "\r", 15);
    EXPECT_STREQ(buf, "1234 ");

    char z[4] = {0, 'a', 0, 0};  // zeros become blanks, terminator after the field
    press(13);
    m_input(5, 10, z, 3, 0, "\r", 15);
    EXPECT_STREQ(z, " a ");
}

u_ch item(char key, const char* el, int row, char hot) {
    return u_ch{key, el, static_cast<int16_t>(std::strlen(el)), static_cast<int16_t>(row), 22, 1, 22,
                static_cast<int16_t>(hot), static_cast<int16_t>(hot | 0x20)};
}

TEST_F(Widgets, MenuWrapsAndSelectsByLowerCaseHotLetter) {
    const u_ch items[] = {item('1', "Eins", 3, 'E'), item('2', "Zwei", 4, 'Z'), item('3', "Drei", 5, 'D'),
                          u_ch{0, "", 0, 0, 0, 0, 0, 0, 0}};
    const char* help[] = {"h1", "h2", "h3"};
    char sel = '1';
    press(ext(72));  // Up on the first item goes to the last
    press(13);
    EXPECT_EQ(ausw_menue2(items, sel, 2, help), 13);
    EXPECT_EQ(sel, '3');

    press(ext(80));  // Down on the last goes to the first
    press(ext(75));
    EXPECT_EQ(ausw_menue2(items, sel, 2, help), 75);
    EXPECT_EQ(sel, '1');

    type("Zz");  // upper case does nothing, lower case selects
    EXPECT_EQ(ausw_menue2(items, sel, 2, help), 13);
    EXPECT_EQ(sel, '2');
    EXPECT_EQ(MAUS_FLAG, 0);

    const int bells = feed.bells;
    press(9);  // Tab has no meaning here
    press(27);
    EXPECT_EQ(ausw_menue2(items, sel, 2, help), 27);
    EXPECT_EQ(feed.bells, bells + 1);
}

// ---- key emulation ---------------------------------------------------------------------

class Emulation : public ::testing::Test {
protected:
    KeyFeed feed;
    void SetUp() override {
        plat::set_backend(&feed);
        bios::kbd_clear();
        mouse::set_present(true);
        int buttons = 0;
        mstatus(maus_status, buttons);
        init_emu();
        mratio(8, 8);
        mhlimit(0, 639);
        mvlimit(0, 479);
    }
    void TearDown() override {
        old_emu();
        MAUS_FLAG = 0;
        plat::set_backend(nullptr);
    }
    std::vector<uint16_t> queued() {
        std::vector<uint16_t> out;
        uint16_t k = 0;
        while (bios::kbd_get(k)) out.push_back(k);
        return out;
    }
    void click(int x, int y, int button = 0) {
        mouse::host_place(x, y);
        mouse::host_button(button, true);
        mouse::host_button(button, false);
    }
};

TEST(EmulationZones, EveryZoneAndItsEdges) {
    struct Z {
        int mode, y1, y2, x1, x2;
        uint16_t key;
    };
    const std::vector<Z> zones = {
        {4, 210, 224, 40, 96, 9},       {4, 210, 224, 140, 236, 0x0F00}, {4, 242, 256, 40, 128, 0x5100},
        {4, 242, 256, 140, 212, 0x4900}, {4, 274, 288, 40, 104, 0x5000}, {4, 274, 288, 140, 204, 0x4800},
        {4, 306, 320, 40, 88, 13},       {4, 306, 320, 140, 196, 27},
        {5, 38, 70, 16, 48, 0x3C00},     {5, 38, 70, 80, 112, 0x3D00},    {5, 38, 70, 152, 184, 0x2000},
        {5, 38, 70, 240, 272, 0x4100},   {5, 38, 70, 320, 362, 0x3B00},   {5, 38, 70, 368, 400, 27},
        {7, 38, 70, 8, 40, 'l'},    {7, 38, 70, 72, 104, 'n'},  {7, 38, 70, 152, 184, 's'},
        {7, 38, 70, 240, 272, 'm'}, {7, 38, 70, 328, 360, 'a'}, {7, 38, 70, 384, 416, 'p'},
        {7, 38, 70, 456, 488, 'f'}, {7, 38, 70, 528, 560, 't'}, {7, 38, 70, 592, 624, 'd'},
        {7, 91, 123, 8, 40, 'b'},   {7, 91, 123, 72, 104, 'i'}, {7, 91, 123, 146, 178, 'r'},
        {7, 91, 123, 216, 248, 'k'}, {7, 91, 123, 288, 320, 'z'}, {7, 91, 123, 368, 400, 'u'},
        {7, 91, 123, 424, 456, 'c'}, {7, 91, 123, 504, 536, 'h'}, {7, 91, 123, 568, 600, 'e'},
    };
    for (const Z& z : zones) {
        for (int y : {z.y1, z.y2})
            for (int x : {z.x1, z.x2}) EXPECT_EQ(emu_zone_key(z.mode, x, y), z.key) << z.mode << " " << x << "," << y;
        EXPECT_EQ(emu_zone_key(z.mode, z.x1 - 1, z.y1), 0) << z.mode << " left of " << z.x1;
        EXPECT_EQ(emu_zone_key(z.mode, z.x2 + 1, z.y2), 0) << z.mode << " right of " << z.x2;
        EXPECT_EQ(emu_zone_key(z.mode, z.x1, z.y1 - 1), 0) << z.mode << " above " << z.y1;
        EXPECT_EQ(emu_zone_key(z.mode, z.x2, z.y2 + 1), 0) << z.mode << " below " << z.y2;
    }
}

TEST_F(Emulation, ClicksByModeAndButton) {
    MAUS_FLAG = 7;
    click(20, 50);    // laden
    click(50, 50);    // between two icons
    click(20, 100, 1);  // right button: nothing
    EXPECT_EQ(queued(), (std::vector<uint16_t>{'l'}));

    MAUS_FLAG = 2;
    click(300, 300);
    MAUS_FLAG = 0;
    click(20, 50);
    EXPECT_EQ(queued(), (std::vector<uint16_t>{13}));
}

TEST_F(Emulation, MotionThresholdsPerEventInMenuModeOnly) {
    MAUS_FLAG = 2;
    mouse::host_motion(6, 0);   // not above 6
    mouse::host_motion(6, 0);   // counters were read: still nothing
    mouse::host_motion(7, 0);
    mouse::host_motion(-7, 0);
    mouse::host_motion(0, 5);
    mouse::host_motion(0, -5);
    mouse::host_motion(0, 4);
    mouse::host_motion(9, 9);   // diagonal: horizontal wins
    EXPECT_EQ(queued(), (std::vector<uint16_t>{0x4D00, 0x4B00, 0x5000, 0x4800, 0x4D00}));
    MAUS_FLAG = 7;
    mouse::host_motion(20, 20);
    EXPECT_TRUE(queued().empty());
}

TEST_F(Emulation, FullQueueDropsEmulatedKeys) {
    MAUS_FLAG = 2;
    for (int i = 0; i < 20; ++i) click(10, 10);
    EXPECT_EQ(queued().size(), 15u);
}

}  // namespace

// Pasted text: its characters as keys, line breaks as Enter, what code page 437 lacks skipped;
// fed into the keyboard queue as the program takes keys, none lost.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/bios.h"
#include "platform/paste.h"

namespace {

TEST(Paste, TextBecomesTypedKeys) {
    struct Case {
        std::string text;
        std::vector<uint16_t> keys;
        int skipped;
    };
    for (const Case& c : {
             Case{"Grüße", {'G', 'r', 0x81, 0xE1, 'e'}, 0},
             // Each kind of line break is one Enter; a blank line is two.
             Case{"a\r\nb\nc\rd\r\n\r\ne", {'a', 13, 'b', 13, 'c', 13, 'd', 13, 13, 'e'}, 0},
             Case{"\n\r", {13, 13}, 0},
             Case{"x\ty", {'x', 9, 'y'}, 0},
             // Not in the code page, control characters, a glyph of a control code, bad UTF-8.
             Case{"1€2\x07" "3☺4\xC3", {'1', '2', '3', '4'}, 4},
             Case{"", {}, 0},
         }) {
        const paste::Keys k = paste::keys_of(c.text);
        EXPECT_EQ(k.keys, c.keys) << c.text;
        EXPECT_EQ(k.skipped, c.skipped) << c.text;
    }
}

TEST(Paste, KeysGoInAsTheQueueHasRoomAndNoneIsLost) {
    bios::kbd_clear();
    ASSERT_TRUE(bios::kbd_put('t'));  // typed before the paste
    paste::Queue q;
    std::string text;
    for (int i = 0; i < 40; ++i) text += static_cast<char>('A' + i % 26);
    EXPECT_EQ(q.add(text), 0);
    EXPECT_EQ(q.add("\xE2\x82\xAC!"), 1);  // a second paste goes behind the first
    q.feed();
    EXPECT_EQ(bios::kbd_count(), 15);
    EXPECT_EQ(q.waiting(), 41u - 14u);
    std::string got;
    uint16_t key = 0;
    // The program takes a few keys at a time; each wait feeds what fits.
    for (int round = 0; round < 20 && (bios::kbd_count() > 0 || !q.empty()); ++round) {
        for (int i = 0; i < 4 && bios::kbd_get(key); ++i) got += static_cast<char>(key);
        q.feed();
        EXPECT_LE(bios::kbd_count(), 15);
    }
    EXPECT_EQ(got, "t" + text + "!");
    EXPECT_TRUE(q.empty());
    bios::kbd_clear();
}

}  // namespace

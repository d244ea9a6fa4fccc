// Cup and friendly schedules: the form's mask and keys, the ".PSP"/".FSP" files written and read back, files of any size, and the hardcopy.
#include <gtest/gtest.h>

#include <algorithm>
#include <initializer_list>
#include <string>
#include <vector>

#include "office/auf_ext5.h"
#include "platform/printer.h"
#include "print/auf_drck.h"
#include "print/auf_trb.h"
#include "season/season_fixture.h"
#include "shell/window12.h"

using namespace stest;

namespace {

constexpr uint16_t Up = ext(72), Down = ext(80), Left = ext(75), Right = ext(77), Ins = ext(82), Del = ext(83),
                   STab = ext(15), F3 = ext(61);
constexpr uint16_t Tab = 9, Enter = 13, Esc = 27, BS = 8;

size_t off(int zl, int sp) { return static_cast<size_t>(zl * 61 + sp); }

// A grid of spaces with texts at (row, column).
std::string grid(std::initializer_list<std::tuple<int, int, std::string>> parts) {
    std::string g(1525, ' ');
    for (const auto& [zl, sp, text] : parts) g.replace(off(zl, sp), text.size(), text);
    return g;
}

class ScheduleTest : public SeasonTest {
protected:
    void SetUp() override {
        SeasonTest::SetUp();
        program_ready();
        printer::set_simulated(true);
        printer::set_state(printer::State::ready);
        load_sample();
        pokal_ins_flag = 0;  // as at program start
    }
    void TearDown() override {
        for (int i = 0; i < 7 && open_windows() > 0; ++i) VWCLOSE(window36);
        SeasonTest::TearDown();
    }
    // Runs the form on the keys; without a closing Esc it stops at the next key read.
    void edit(int flag, std::initializer_list<uint16_t> keys = {}) {
        for (uint16_t k : keys) press(k);
        try {
            pokal_fr_inp(flag);
        } catch (const plat::Terminate&) {
        }
    }
    // The form cell the cursor stands on.
    std::pair<int, int> cell() const {
        const auto [zl, sp] = bios::cursor_pos();
        return {zl, sp - 10};
    }
};

TEST_F(ScheduleTest, BlankFormWritesSpacesOnlyAndGoalsLandAtTheirOffsets) {
    edit(1, {Esc});
    EXPECT_EQ(read("SAISON.PSP"), std::string(1525, ' '));
    EXPECT_EQ(read("SAISON.FSP"), "");

    // Row 3: first team, Tab to the second, Tab to its goals.
    for (uint16_t k : {Down, Down, Down, Tab, Tab}) press(k);
    type("12");
    press(Tab);
    type("3");
    press(Esc);
    edit(2);
    const std::string f = read("SAISON.FSP");
    ASSERT_EQ(f.size(), 1525u);
    EXPECT_EQ(f.substr(228, 2), "12");
    EXPECT_EQ(f[off(3, 49)], '3');
    EXPECT_EQ(f, grid({{3, 45, "12"}, {3, 49, "3"}}));
}

TEST_F(ScheduleTest, EveryFieldWrittenAndReadBackByteForByte) {
    std::string g = grid({{0, 21, std::string(30, 'T')}});
    for (int m = 0; m < 8; ++m) {
        const int zl = 2 + 3 * m;
        g.replace(off(zl, 0), 30, std::string(29, 'a' + m) + "|");
        g.replace(off(zl + 1, 0), 20, std::string(19, 'A' + m) + "|");
        g.replace(off(zl + 1, 23), 20, std::string(19, 'K' + m) + "|");
        g.replace(off(zl + 1, 45), 2, std::to_string(10 + m));
        g.replace(off(zl + 1, 49), 2, std::to_string(90 - m));
    }
    // Typed cell by cell: Tab and Enter through every field of the form.
    press(Tab);  // 21: the title field
    type(g.substr(off(0, 21), 30));
    for (int m = 0; m < 8; ++m) {
        const int zl = 2 + 3 * m;
        press(Enter);
        press(Enter);
        type(g.substr(off(zl, 0), 30));
        press(Enter);
        type(g.substr(off(zl + 1, 0), 20));
        press(Tab);
        type(g.substr(off(zl + 1, 23), 20));
        press(Tab);
        type(g.substr(off(zl + 1, 45), 2));
        press(Tab);
        type(g.substr(off(zl + 1, 49), 2));
    }
    press(Esc);
    edit(1);
    ASSERT_EQ(read("SAISON.PSP"), g);

    // Opened again: the form shows the file and leaving writes it unchanged.
    edit(1);
    const auto s = screen();
    EXPECT_EQ(s[0].substr(0, 21), "          Pokalspiele");
    EXPECT_EQ(s[0].substr(31), std::string(30, 'T'));
    EXPECT_EQ(s[3], "          AAAAAAAAAAAAAAAAAAA| - KKKKKKKKKKKKKKKKKKK|  10: 90");
    VWCLOSE(window36);
    feed.keys.clear();
    edit(1, {Esc});
    EXPECT_EQ(read("SAISON.PSP"), g);
}

TEST_F(ScheduleTest, OverwritePastAFieldStopsOnTheCellAfterIt) {
    for (uint16_t k : {Down, Down, Down}) press(k);
    type("ABCDEFGHIJKLMNOPQRSTUVWXY");
    edit(1);
    EXPECT_EQ(cell(), std::make_pair(3, 20));
    EXPECT_EQ(std::string(pokal_grid() + off(3, 0), pokal_grid() + off(3, 30)), "ABCDEFGHIJKLMNOPQRST          ");
}

// Where Tab and Shift-Tab go from a cell of the form.
struct TabCase {
    int zl, sp;
    std::vector<uint16_t> keys;
    int want_sp;
};

TEST_F(ScheduleTest, TabAndShiftTabStops) {
    const std::vector<TabCase> cases = {
        {3, 0, {Tab}, 23},
        {3, 0, {Tab, Tab}, 45},
        {3, 0, {Tab, Tab, Tab}, 49},
        {3, 0, {Tab, Tab, Tab, Tab}, 56},        // no field: the next multiple of 8
        {3, 0, {Tab, Tab, Tab, Tab, Tab}, 56},   // 64 is past the row: nowhere
        {1, 0, {Tab}, 8},
        {1, 0, {Tab, Tab, Tab, Tab, Tab, Tab, Tab}, 56},
        {1, 0, {Tab, Tab, Tab, Tab, Tab, Tab, Tab, Tab}, 56},
        {3, 30, {STab}, 0},                      // inside the second team: the field before it
        {3, 23, {STab}, 0},
        {3, 0, {Tab, Tab, Tab, STab}, 45},
        {3, 0, {STab}, 0},                       // nothing before, column 0: stays
        {1, 0, {Right, Right, Right, STab}, 0},  // the previous multiple of 8
        {1, 0, {Tab, Tab, STab}, 8},
        {0, 0, {Tab}, 21},                       // the title field
        {0, 0, {Tab, Tab}, 24},
        {3, 56, {STab}, 49},                     // right of the fields: the last one
    };
    for (const TabCase& c : cases) {
        SCOPED_TRACE(::testing::Message() << "row " << c.zl << " column " << c.sp << ", " << c.keys.size() << " keys");
        feed.keys.clear();
        for (int i = 0; i < c.zl; ++i) press(Down);
        for (int i = 0; i < c.sp; ++i) press(Right);
        for (uint16_t k : c.keys) press(k);
        edit(1);
        EXPECT_EQ(cell(), std::make_pair(c.zl, c.want_sp));
        VWCLOSE(window36);
    }
}

TEST_F(ScheduleTest, InsertDeleteAndTheBells) {
    write("SAISON.PSP", grid({{3, 0, "Hamburg"}, {3, 45, "12"}, {2, 0, "Runde"}}));
    // Insert in the first team, close up with Del and Backspace, and a full goals field.
    for (uint16_t k : {Ins, Down, Down, Down, Right}) press(k);
    type("xy");
    for (uint16_t k : {Del, Tab, Tab}) press(k);
    type("9");  // the goals field is full: bell
    for (uint16_t k : {Up, Left, Left, Left, Left}) press(k);
    press(Del);  // row 2, column 41: not editable: bell
    press(BS);   // to column 40: not editable: bell
    edit(1, {Esc});
    EXPECT_EQ(feed.bells, 3);
    EXPECT_EQ(read("SAISON.PSP"), grid({{3, 0, "Hxymburg"}, {3, 45, "12"}, {2, 0, "Runde"}}));

    // Insert mode lasts into the next use. On the last cell of a field with room a character
    // replaces the space and the cursor stays; then the field is full.
    feed.bells = 0;
    for (uint16_t k : {Down, Down, Down, Tab, Tab, Right, Del}) press(k);
    type("78");  // "17", then a bell
    for (uint16_t k : {Left, Del}) press(k);
    type("5");  // "7 " becomes "57"
    edit(1, {Esc});
    EXPECT_EQ(read("SAISON.PSP"), grid({{3, 0, "Hxymburg"}, {3, 45, "57"}, {2, 0, "Runde"}}));
    EXPECT_EQ(feed.bells, 1);
    EXPECT_EQ(pokal_ins_flag, 1);
}

TEST_F(ScheduleTest, FilesOfAnySizeAreReadAsFarAsTheyHold) {
    write("SAISON.PSP", "12345");  // short: the rest of the form stays blank
    edit(1, {Esc});
    EXPECT_EQ(read("SAISON.PSP"), "12345" + std::string(1520, ' '));

    std::string lang = grid({{3, 0, "Lang"}}) + std::string(5000, 'x');  // long: only the grid
    write("SAISON.FSP", lang);
    edit(2, {Esc});
    EXPECT_EQ(read("SAISON.FSP"), lang.substr(0, 1525));

    std::string roh(1525, '\0');  // any bytes: kept where they stand, drawn in the fields only
    for (size_t i = 0; i < roh.size(); ++i) roh[i] = static_cast<char>(i * 7);
    write("SAISON.FSP", roh);
    edit(2, {Esc});
    EXPECT_EQ(read("SAISON.FSP"), roh);
}

TEST_F(ScheduleTest, ScreenAndHardcopy) {
    std::string cap = (tmp / "lpt.out").string();
    printer::set_capture_file(cap);
    copy_default_treiber();  // the driver "druck.cnf" names, as at start-up
    ASSERT_EQ(load_anf_treiber(), 1);
    write("SAISON.FSP", grid({{3, 0, "Eichenau"}, {3, 23, "Neuhaus"}, {3, 45, " 2"}, {3, 49, " 1"}}));
    edit(2, {F3});
    const auto s = screen();
    EXPECT_EQ(s[0].substr(0, 29), "          Freundschaftsspiele");
    std::string zeile3(61, ' ');
    zeile3.replace(10, 8, "Eichenau").replace(31, 1, "-").replace(33, 7, "Neuhaus").replace(56, 2, "2:").replace(60, 1, "1");
    EXPECT_EQ(s[3], zeile3);
    EXPECT_EQ(s[6].substr(31, 1), "-");
    EXPECT_EQ(gfx::getpixel(8 * 10, 16 * 1), color2);  // rows between the matches are not fields
    EXPECT_EQ(gfx::getpixel(8 * 10, 16 * 2), color15);
    printer::end_job();
    printer::set_capture_file("");
    const auto bytes = ktest::read_bytes(tmp / "lpt.out");
    EXPECT_GT(bytes.size(), 10000u);  // 640 x 432 dots as bit images
    EXPECT_EQ(s[29], "");             // the message row is cleared after the printout
}

}  // namespace

// Address book editor: the keys on the fields and pages, the ".ADR" it leaves, the screen it shows, and the list printout's bytes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <initializer_list>
#include <string>
#include <vector>

#include "office/auf_tel.h"
#include "platform/printer.h"
#include "print/auf_drck.h"
#include "print/auf_trb.h"
#include "season/season_fixture.h"
#include "shell/window12.h"

using namespace stest;

namespace {

constexpr uint16_t Up = ext(72), Down = ext(80), AltE = ext(18), AltL = ext(38), F1 = ext(59), F3 = ext(61),
                   Home = ext(71), End = ext(79), Left = ext(75), Right = ext(77), Ins = ext(82), Del = ext(83),
                   STab = ext(15);
constexpr uint16_t Tab = 9, Enter = 13, Esc = 27, BS = 8;

// An entry of 79 bytes with texts at byte offsets.
std::string entry(std::initializer_list<std::pair<int, std::string>> parts) {
    // The text overwrites as many bytes as it holds, so the entry keeps its length as long as
    // offset plus text stay within 79. A text reaching past byte 79 would lengthen the string, and
    // set_entry would then spill into the next entry.
    std::string e(txtstr_lgth, ' ');
    for (const auto& [at, text] : parts) e.replace(static_cast<size_t>(at), text.size(), text);
    return e;
}

// Fixture for the editor tests: keys are queued first, then telnr_inp runs on them. The expected
// values count on the lists being blank once the sample is loaded, so a test sets just the entries
// it needs.
class TelTest : public SeasonTest {
protected:
    void SetUp() override {
        SeasonTest::SetUp();
        program_ready();
        printer::set_simulated(true);
        printer::set_state(printer::State::ready);
        // The spool state is global, and a printout test leaves it at 1; a leftover 1 would make
        // the next printout be refused as busy.
        SPOOL_ST = 0;
        spool_ptr1 = 0;
        load_sample();
    }
    void TearDown() override {
        // A run that ends without Esc leaves its windows up. The key help (window37) lies over the
        // editor (window36) and is closed first; the limit of 7 rounds ends the loop even if some
        // other window stays open.
        for (int i = 0; i < 7 && open_windows() > 0; ++i) {
            VWCLOSE(window37);
            VWCLOSE(window36);
        }
        SPOOL_ST = 0;
        SeasonTest::TearDown();
    }
    // Flags 1 and 2 pick the two address lists; 3, like any other value, picks the appointments.
    std::vector<uint8_t>& list(int flag) { return flag == 1 ? adr_ptr1 : flag == 2 ? adr_ptr2 : termin_ptr; }
    // Entries lie end to end without a terminator: entry nr starts at byte nr * 79, so entry 47
    // covers bytes 3713 to 3791 and ends the block of 3792.
    std::string entry_of(int flag, int nr) const {
        const auto& l = flag == 1 ? adr_ptr1 : flag == 2 ? adr_ptr2 : termin_ptr;
        return std::string(l.begin() + nr * txtstr_lgth, l.begin() + (nr + 1) * txtstr_lgth);
    }
    // Copies the whole string with no check of its length or of nr: pass 79 bytes, as entry()
    // builds them, and a number from 0 to 47.
    void set_entry(int flag, int nr, const std::string& e) {
        std::copy(e.begin(), e.end(), list(flag).begin() + nr * txtstr_lgth);
    }
    // Runs the editor on the keys; without a closing Esc it stops at the next key read, the
    // editor's screen still up.
    void edit(int flag, std::initializer_list<uint16_t> keys) {
        // These keys go behind whatever is already queued, so text typed before the call reaches
        // the editor first.
        for (uint16_t k : keys) press(k);
        try {
            telnr_inp(flag);
        } catch (const plat::Terminate&) {
        }
    }
    void edit(int flag, const std::string& typed_then, std::initializer_list<uint16_t> keys = {}) {
        type(typed_then);
        edit(flag, keys);
    }
    // Row and column where the editor waits for a key.
    std::pair<int, int> cursor() const { return bios::cursor_pos(); }
};

TEST_F(TelTest, FieldsAndBothPagesReachTheAddressFileByteForByte) {
    type("Meier, Hans");
    press(Tab);
    type("Lindenweg 4");
    press(Tab);
    type("Eichenau");
    press(Tab);
    type("089 1234");
    for (int i = 0; i < 24; ++i) press(Enter);  // entry 24, the first of page 2
    type("Zweite Seite");
    press(End);
    type("0171");
    for (int i = 0; i < 23; ++i) press(Enter);  // entry 47; one more Enter does nothing
    press(Enter);
    type("Letzter");
    press(Esc);
    edit(2, {});
    ASSERT_EQ(read("SAISON.ADR").size(), 11376u);

    // The file is three blocks of 48 * 79 = 3792 bytes, and list 2 is the middle one. Its entries
    // add up as 1 + 23 + 1 + 22 + 1 = 48, which puts the second page's first entry at number 24
    // and the last at 47.
    std::string want = std::string(3792, ' ');
    want += entry({{0, "Meier, Hans"}, {26, "Lindenweg 4"}, {42, "Eichenau"}, {63, "089 1234"}});
    want += std::string(23 * 79, ' ');
    want += entry({{0, "Zweite Seite"}, {63, "0171"}});
    want += std::string(22 * 79, ' ');
    want += entry({{0, "Letzter"}});
    want += std::string(3792, ' ');
    EXPECT_EQ(read("SAISON.ADR"), want);
    EXPECT_EQ(open_windows(), 0);

    // The next load reads the same lists back, and leaving again writes the same file.
    for (auto* l : {&adr_ptr1, &adr_ptr2, &termin_ptr}) l->assign(adr_block, 'x');
    // The lists were filled with 'x' beforehand, so bytes the load failed to replace would show up
    // in the file. The editor is opened on list 3 this time, yet leaving it must write all three
    // lists.
    ASSERT_EQ(load_stfl_path("saison"), 1);
    edit(3, {Esc});
    EXPECT_EQ(read("SAISON.ADR"), want);
}

// One case of the line editor: the list, the keys, what entries hold afterwards, the bells.
struct EditCase {
    const char* name;
    int flag;
    std::vector<std::pair<int, std::string>> before;  // entry number, 79 bytes
    std::string typed;                                // typed first
    std::vector<uint16_t> keys;                       // then these, then more typing
    std::string typed2;
    // Only the entries named here are compared in full; in the others the test looks at nothing
    // but the separators.
    std::vector<std::pair<int, std::string>> after;
    int bells;
};

// GoogleTest finds this function by its parameter type and prints the case's name in messages
// instead of a dump of the struct's bytes. It must stay in the same namespace as EditCase.
void PrintTo(const EditCase& c, std::ostream* os) { *os << c.name; }

class TelKeys : public TelTest, public ::testing::WithParamInterface<EditCase> {};

TEST_P(TelKeys, EditTheEntries) {
    const EditCase& c = GetParam();
    // The start entries go in after SetUp has loaded the sample, which would otherwise overwrite
    // them.
    for (const auto& [nr, e] : c.before) set_entry(c.flag, nr, e);
    type(c.typed);
    for (uint16_t k : c.keys) press(k);
    type(c.typed2);
    press(Esc);
    edit(c.flag, {});
    for (const auto& [nr, e] : c.after) EXPECT_EQ(entry_of(c.flag, nr), e) << c.name << ", entry " << nr;
    EXPECT_EQ(feed.bells, c.bells) << c.name;
    // The separators between and after the fields stay spaces.
    const std::vector<int> gaps = c.flag == 3 ? std::vector<int>{17, 18, 24, 25, 46, 47, 78} : std::vector<int>{25, 41, 62, 78};
    // Checks all 48 entries, so a shift that runs out of its field is caught wherever it lands.
    // The gaps leave address fields of 25, 15, 20 and 15 bytes at 0, 26, 42 and 63, and
    // appointment fields of 17, 5, 20 and 30 bytes at 0, 19, 26 and 48.
    for (int nr = 0; nr < 48; ++nr)
        for (int g : gaps)
            if (entry_of(c.flag, nr)[static_cast<size_t>(g)] != ' ') ADD_FAILURE() << c.name << ": entry " << nr << " byte " << g;
}

// Exactly as long as the first address field, bytes 0 to 24, so one more character meets the
// field's end.
const std::string k25 = "ABCDEFGHIJKLMNOPQRSTUVWXY";

// Two cases traced. Overwriting with k25 + "12" leaves the cursor on byte 24, where "1" and then
// "2" replace the "Y", giving A to X and "2". In "Schmidt" two Rights reach the "h", Del makes it
// "Scmidt", Right moves on to the "i", and Backspace takes the "m" before it: "Scidt", with the
// street field unmoved.
INSTANTIATE_TEST_SUITE_P(
    Cases, TelKeys,
    ::testing::Values(
        EditCase{"overwrite past the field end keeps replacing the last character", 1, {}, k25 + "12", {}, "",
                 {{0, entry({{0, k25.substr(0, 24) + "2"}})}}, 0},
        EditCase{"insert mode into a full field beeps and changes nothing", 1, {{0, entry({{0, k25}})}}, "", {Ins}, "ab",
                 {{0, entry({{0, k25}})}}, 2},
        EditCase{"insert shifts the rest of the field right", 1, {{0, entry({{0, "Huber"}, {26, "Weg"}})}}, "",
                 {Ins, Right, Right}, "XY", {{0, entry({{0, "HuXYber"}, {26, "Weg"}})}}, 0},
        EditCase{"insert at the last place of a field with room replaces it", 1, {}, "", {Ins, Tab}, std::string(14, 'b') + "c",
                 {{0, entry({{26, std::string(14, 'b') + "c"}})}}, 0},
        EditCase{"insert into a full field beeps", 1, {}, "", {Ins, Tab}, std::string(15, 'b') + "c",
                 {{0, entry({{26, std::string(15, 'b')}})}}, 1},
        EditCase{"Del and Backspace close up within the field only", 1, {{0, entry({{0, "Schmidt"}, {26, "Am Bach"}})}}, "",
                 {Right, Right, Del, Right, BS}, "", {{0, entry({{0, "Scidt"}, {26, "Am Bach"}})}}, 0},
        EditCase{"Backspace at the field start does nothing", 1, {{0, entry({{0, "Abc"}})}}, "", {BS}, "x",
                 {{0, entry({{0, "xbc"}})}}, 0},
        EditCase{"Home in field 0 leaves the cursor", 1, {}, "abc", {Home}, "d", {{0, entry({{0, "abcd"}})}}, 0},
        EditCase{"Home and End go to the first and the last field", 2, {}, "", {End, Home, End}, "tel",
                 {{0, entry({{63, "tel"}})}}, 0},
        EditCase{"Shift-Tab goes back a field, to its start", 1, {}, "", {Tab, Tab, STab}, "ort",
                 {{0, entry({{26, "ort"}})}}, 0},
        EditCase{"the appointment fields", 3, {}, "24.12.1990", {Tab}, "18:00",
                 {{0, entry({{0, "24.12.1990"}, {19, "18:00"}})}}, 0},
        EditCase{"appointment fields 2 and 3", 3, {}, "", {End, STab}, "Vereinsheim", {{0, entry({{26, "Vereinsheim"}})}}, 0},
        EditCase{"Down and Up keep field and column; Up at entry 0 does nothing", 1, {}, "", {Up, Tab, Right, Down, Down, Up},
                 "Z", {{1, entry({{27, "Z"}})}}, 0},
        EditCase{"Enter goes to field 0 of the next entry", 1, {}, "", {Tab, Enter}, "n", {{1, entry({{0, "n"}})}}, 0},
        EditCase{"Alt-E pushes the entries down and drops a blank 47", 1,
                 {{0, entry({{0, "Erster"}})}, {1, entry({{0, "Zweiter"}})}, {46, entry({{0, "Vorletzter"}})}}, "",
                 {Down, AltE}, "Neu",
                 {{0, entry({{0, "Erster"}})}, {1, entry({{0, "Neu"}})}, {2, entry({{0, "Zweiter"}})}, {47, entry({{0, "Vorletzter"}})}},
                 0},
        EditCase{"Alt-E with a non-blank entry 47 does nothing", 1,
                 {{0, entry({{0, "Erster"}})}, {47, entry({{0, "Letzter"}})}}, "", {AltE}, "",
                 {{0, entry({{0, "Erster"}})}, {47, entry({{0, "Letzter"}})}}, 0},
        EditCase{"Alt-L closes up and blanks 47", 1,
                 {{0, entry({{0, "Erster"}})}, {1, entry({{0, "Zweiter"}})}, {47, entry({{0, "Letzter"}})}}, "", {AltL},
                 "", {{0, entry({{0, "Zweiter"}})}, {46, entry({{0, "Letzter"}})}, {47, std::string(79, ' ')}}, 0}));

TEST_F(TelTest, AltLOnEntry47BlanksItAndDownThereDoesNothing) {
    set_entry(1, 47, entry({{0, "Letzter"}}));
    set_entry(1, 46, entry({{0, "Vorletzter"}}));
    // Parentheses are needed here: they make 47 copies of Down, while braces would make a list of
    // two values. The 47 steps lead from entry 0 to 47, and the one added next must stay there.
    std::vector<uint16_t> keys(47, Down);
    keys.push_back(Down);
    keys.push_back(AltL);
    for (uint16_t k : keys) press(k);
    type("x");
    edit(1, {Esc});
    EXPECT_EQ(entry_of(1, 47), entry({{0, "x"}}));
    EXPECT_EQ(entry_of(1, 46), entry({{0, "Vorletzter"}}));
}

TEST_F(TelTest, PagingShowsTheOtherHalfAndTheDigit) {
    for (int i = 0; i < 48; ++i) set_entry(1, i, entry({{0, "Eintrag " + std::to_string(i)}}));
    std::vector<uint16_t> keys(24, Enter);  // from entry 0 to entry 24
    for (uint16_t k : keys) press(k);
    edit(1, {});
    auto s = screen();
    EXPECT_EQ(s[1].substr(71), "Seite 2");
    // Screen rows come without trailing spaces, and the slice is one longer than the expected
    // text, so a stray character right after the number would fail. Entry n stands in row 4 + n %
    // 24: 24 in row 4, 47 in row 27.
    EXPECT_EQ(s[4].substr(0, 12), " Eintrag 24");
    EXPECT_EQ(s[27].substr(0, 12), " Eintrag 47");
    EXPECT_EQ(cursor(), std::make_pair(4, 1));
    VWCLOSE(window36);

    feed.keys.clear();
    for (int i = 0; i < 24; ++i) press(Enter);
    press(Up);  // back to entry 23 on page 1, row 27
    edit(1, {});
    s = screen();
    EXPECT_EQ(s[1].substr(71), "Seite 1");
    EXPECT_EQ(s[4].substr(0, 11), " Eintrag 0");
    EXPECT_EQ(s[27].substr(0, 12), " Eintrag 23");
    EXPECT_EQ(cursor(), std::make_pair(27, 1));
}

TEST_F(TelTest, AltEOnPage1RedrawsOnlyPage1) {
    // Thirty entries spill onto page 2 but leave entry 47 blank, without which Alt-E would do
    // nothing.
    for (int i = 0; i < 30; ++i) set_entry(1, i, entry({{0, "Eintrag " + std::to_string(i)}}));
    edit(1, {AltE});
    const auto s = screen();
    EXPECT_EQ(s[4], "");
    EXPECT_EQ(s[27].substr(0, 12), " Eintrag 22");
    // The shift must cross the page border: old entry 23 moves from the last row of page 1 to
    // entry 24, which is not on the screen.
    EXPECT_EQ(entry_of(1, 24), entry({{0, "Eintrag 23"}}));
}

TEST_F(TelTest, ScreenOfTheAppointments) {
    set_entry(3, 0, entry({{0, "24.12.1990"}, {19, "18:00"}, {26, "Vereinsheim"}, {48, "Weihnachtsfeier"}}));
    edit(3, {});
    const auto s = screen();
    EXPECT_EQ(s[1], "                       TERMINE                                         Seite 1");
    EXPECT_EQ(s[3], " Datum              Zeit   Ort                   Termin");
    EXPECT_EQ(s[4], " 24.12.1990         18:00  Vereinsheim           Weihnachtsfeier");
    EXPECT_NE(s[28].find("Daten drucken"), std::string::npos);
    // Cells are 8 x 16 dots and byte b stands in column b + 1, so column 17 is byte 16, the last
    // of field 0. The date ends at byte 9, so the dot shows the background and not a letter.
    EXPECT_EQ(gfx::getpixel(8 * 17 + 4, 16 * 4 + 2), color3);   // the current field 0, cells 1-17
    EXPECT_EQ(gfx::getpixel(8 * 18 + 4, 16 * 4 + 2), color15);  // the separator after it
    EXPECT_EQ(cursor(), std::make_pair(4, 1));
}

TEST_F(TelTest, KeyHelpOpensAndClosesOnAnyKey) {
    press(F1);
    // The keys run out while the help waits for one, so both windows are still open for the
    // checks.
    edit(1, {});
    EXPECT_EQ(open_windows(), 2);
    EXPECT_NE(screen()[18].find("Bitte eine Taste drücken"), std::string::npos);
    EXPECT_NE(screen()[10].find("Leereintrag einfügen"), std::string::npos);
    VWCLOSE(window37);
    VWCLOSE(window36);
    feed.keys.clear();
    press(F1);
    press('q');  // closes the help; the next key is typed again
    type("ok");
    edit(1, {Esc});
    EXPECT_EQ(open_windows(), 0);
    EXPECT_EQ(entry_of(1, 0), entry({{0, "ok"}}));
}

// ---- the list printout ---------------------------------------------------------------------------

// A driver with short readable codes for the functions the list uses.
void test_driver() {
    // The filling also ends the codes: fkt writes no end mark itself and relies on the code_end
    // left behind its last value.
    drck_st_zchn.fill(code_end);
    auto fkt = [](int anf, std::initializer_list<int> codes) {
        int i = anf;
        for (int c : codes) drck_st_zchn[static_cast<size_t>(i++)] = static_cast<int16_t>(c);
    };
    fkt(trb::zchn10, {27, 'P'});
    fkt(trb::rand_li, {27, 'l'});  // the value as one byte
    fkt(trb::rand_re, {27, 'Q'});
    fkt(trb::slaenge, {27, 'C'});
    fkt(trb::grfk_zsatz, {27, 't', 1});
    fkt(trb::zln8, {27, '0'});
    fkt(trb::zln6, {27, '2'});
}

TEST_F(TelTest, ListPrintoutHoldsTheHeadingAndTheNonBlankEntries) {
    test_driver();
    laenge_endl = 72;
    set_entry(3, 0, entry({{0, "24.12.1990"}, {48, "Feier"}}));
    set_entry(3, 30, entry({{26, "Sportplatz"}}));
    // A single character in the separator byte 78 is enough to make an entry non-blank, so it must
    // be printed too.
    set_entry(3, 47, entry({{78, "!"}}));
    edit(3, {F3});
    ASSERT_EQ(SPOOL_ST, 1);
    // The literals are split because a hex escape takes in all hex digits that follow: "\x1bC"
    // would be read as one number. \x82 is 130, and \x48 is 72, the value given to laenge_endl
    // above.
    std::string want = "\x1bP\x1bl\x01\x1bQ\x82\r\x1b" "C\x48\x1b" "0\x1bt\x01\r";
    want += feldname_v2;
    want += "\n\n\r";
    for (int nr : {0, 30, 47}) want += entry_of(3, nr) + "\n\r";
    want += "\f\x1b" "2";
    EXPECT_EQ(std::string(spool_ptr.begin(), spool_ptr.begin() + SP_BYTES), want);
    EXPECT_EQ(SPOOL_OFF, 0u);
}

TEST_F(TelTest, ListPrintoutRefusedWhenThePrinterCannotTakeIt) {
    test_driver();
    printer::set_state(printer::State::offline);
    edit(1, {F3});
    EXPECT_TRUE(feed.said("Drucker nicht einsatzbereit"));
    EXPECT_EQ(SPOOL_ST, 0);

    VWCLOSE(window36);
    feed.keys.clear();
    printer::set_state(printer::State::ready);
    SPOOL_ST = 1;  // a printout still being sent
    // A marker value: a printout started despite the busy spool would replace the count, so
    // finding 5 again shows the waiting one was left alone.
    SP_BYTES = 5;
    edit(1, {F3});
    EXPECT_TRUE(feed.said("Drucker ist beschäftigt"));
    EXPECT_EQ(SP_BYTES, 5u);
}

}  // namespace

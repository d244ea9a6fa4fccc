// Letters: the ".BRF" format both ways, and the printout's bytes for every mark, each page choice and several copies with a fixture driver, also when a printout is larger than the spool.
#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

#include "office/auf_br1.h"
#include "office/auf_br2.h"
#include "office/auf_br3.h"
#include "platform/backend.h"
#include "platform/bios.h"
#include "platform/graphics.h"
#include "platform/printer.h"
#include "platform/timer.h"
#include "print/auf_drck.h"
#include "print/auf_trb.h"
#include "shell/auf_bdos.h"
#include "shell/auf_in2.h"
#include "support/harness.h"
#include "support/key_feed.h"
#include "support/screen.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Takes a view, so a plain literal ends at its first zero byte. A case that needs zero bytes
// builds a std::string with an explicit length instead, as the "zero bytes at the end" case does.
Bytes B(std::string_view s) { return Bytes(s.begin(), s.end()); }
// The left operand comes by value and is extended, so chains such as kopf + s1 + s2 leave the
// shared constants unchanged.
Bytes operator+(Bytes a, const Bytes& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}
// n of 0 or an empty b gives an empty result. PageChoicesAndCopies relies on the second: two
// copies of nothing leave just the header.
Bytes mal(const Bytes& b, int n) {
    Bytes r;
    for (int i = 0; i < n; ++i) r = r + b;
    return r;
}

// A letter in a buffer of its own: lines given by number.
Bytes brief(std::initializer_list<std::pair<int, std::string>> zeilen) {
    Bytes buf(brf_bytes, ' ');
    for (const auto& [z, text] : zeilen)
        for (size_t i = 0; i < text.size() && i < 76; ++i) buf[static_cast<size_t>(z) * 76 + i] = static_cast<uint8_t>(text[i]);
    return buf;
}

TEST(BrfFormat, SavedBytes) {
    struct Case {
        const char* was;
        Bytes letter;
        Bytes want;
    };
    const std::string fuenf = "Hallo" + std::string(71, ' ');
    const std::string mark75 = std::string(75, ' ') + '\x04';
    const Case cases[] = {
        {"empty letter: nothing", brief({}), {}},
        {"text only in line 3: three empty lines before it, no line end after", brief({{3, "Text"}}),
         B("\r\n\r\n\r\nText")},
        {"trailing spaces are cut", brief({{0, fuenf}}), B("Hallo")},
        {"a mark in column 75 keeps the whole line", brief({{0, mark75}}), B(mark75)},
        {"page 2 starts at file line 61", brief({{0, "Eins"}, {61, "Zwei"}}),
         B("Eins") + mal(B("\r\n"), 61) + B("Zwei")},
        {"zero bytes at the end count as blank", brief({{0, std::string("ab\0\0", 4)}}), B("ab")},
        {"the last line of the letter", brief({{121, "Ende"}}), mal(B("\r\n"), 121) + B("Ende")},
    };
    for (const Case& c : cases) EXPECT_EQ(brf_to_bytes(c.letter), c.want) << c.was;
}

TEST(BrfFormat, ReadingBackAndRefusals) {
    // Filled with x beforehand, so a cell that the reader leaves untouched shows up in the
    // comparison.
    Bytes buf(brf_bytes, 'x');
    // What a save writes reads back as the same letter, CR LF or LF alone.
    const Bytes letter = brief({{0, "Sehr geehrte\x04" "Damen\x04"}, {2, "und Herren,"}, {61, "Seite zwei"}, {121, "Z"}});
    ASSERT_TRUE(brf_from_bytes(brf_to_bytes(letter), buf));
    EXPECT_EQ(buf, letter);
    EXPECT_TRUE(brf_from_bytes(B("a\nb\n\nc"), buf));
    EXPECT_EQ(buf, brief({{0, "a"}, {1, "b"}, {3, "c"}}));
    // A Ctrl-Z ends the file; a trailing line end adds nothing.
    EXPECT_TRUE(brf_from_bytes(B("a\r\nb\x1A" "c\r\nd"), buf));
    EXPECT_EQ(buf, brief({{0, "a"}, {1, "b"}}));
    EXPECT_TRUE(brf_from_bytes(B(std::string(76, 'q') + "\r\n"), buf));
    EXPECT_EQ(buf, brief({{0, std::string(76, 'q')}}));

    struct Bad {
        const char* was;
        Bytes bytes;
    };
    const Bad bad[] = {
        {"a line of 77 bytes", B(std::string(77, 'q'))},
        {"a byte after line 121", mal(B("\r\n"), 122) + B("z")},
        {"a long line after good ones", B("gut\r\n") + B(std::string(200, 'q'))},
    };
    for (const Bad& c : bad) {
        // A refused file must leave a blank letter: neither the old x bytes nor the lines read
        // before the error, such as "gut", may remain.
        std::fill(buf.begin(), buf.end(), 'x');
        EXPECT_FALSE(brf_from_bytes(c.bytes, buf)) << c.was;
        EXPECT_EQ(buf, brief({})) << c.was;
    }
}

TEST(BrfFormat, CopiesEntry) {
    struct Case {
        const char* txt;
        int want;
    };
    // Reading stops at the first character that is not a digit, so "2:" gives 2 and ":5" gives 1.
    // Colon and semicolon come right after 9 in ASCII, which catches a digit test with a wrong
    // upper bound. Empty text and zero both mean one copy.
    for (const Case& c : {Case{"", 1}, Case{"0", 1}, Case{"00", 1}, Case{"1", 1}, Case{"7", 7}, Case{"07", 7},
                          Case{"99", 99}, Case{"2:", 2}, Case{":5", 1}, Case{";", 1}})
        EXPECT_EQ(brf_kopien(c.txt), c.want) << '"' << c.txt << '"';
}

// ---- the printout ----------------------------------------------------------------------------

// A backend whose waits let the background sender run, as the timer tick does.
class SenderFeed : public ktest::KeyFeed {
public:
    int waits = 0;
    void wait_ms(int ms) override {
        KeyFeed::wait_ms(ms);
        ++waits;
        // At least one tick of 55 ms passes even for a shorter wait, so the sender gets a turn on
        // each call. A wait of 100 ms takes two steps and ends at 110. Without these turns, code
        // that waits for room in the spool would see no progress.
        const uint64_t bis = timer::now_ms() + static_cast<uint64_t>(ms < 55 ? 55 : ms);
        while (timer::now_ms() < bis) {
            timer::advance_to(timer::now_ms() + 55);
            newfunc_1c();
        }
    }
};

// Writes one function's codes into the driver table. The whole slot is first filled with code_end,
// so a shorter sequence leaves nothing of an older one behind. The length is not compared with the
// slot, so codes must not hold more entries than drck_fkt_lgth(anf).
void fkt(int anf, std::initializer_list<int> codes) {
    const int anz = drck_fkt_lgth(anf);
    for (int i = 0; i < anz; ++i) drck_st_zchn[static_cast<size_t>(anf + i)] = code_end;
    int i = anf;
    for (int c : codes) drck_st_zchn[static_cast<size_t>(i++)] = static_cast<int16_t>(c);
}

// The fixture driver: ESC and a letter of its own for every function; "+"/"-" pairs for the
// attributes; the margins and the page length with their numbers.
struct Fkt {
    int anf;
    const char* codes;
};
// Some literals are split because a hex escape takes in as many hex digits as follow it: "\x1B"
// "F+" is ESC, F, plus, whereas in one piece the F would become part of the escape. P, M or U are
// not hex digits and need no split.
const Fkt treiber[] = {
    {trb::zchn10, "\x1BP"}, {trb::zchn12, "\x1BM"}, {trb::zln6, "\x1B" "2"},
    {trb::grfk_zsatz, "\x1Bt1"}, {trb::ustr_ein, "\x1BU+"}, {trb::ustr_aus, "\x1BU-"},
    {trb::fett_ein, "\x1B" "F+"}, {trb::fett_aus, "\x1B" "F-"}, {trb::schmal_ein, "\x1BS+"},
    {trb::schmal_aus, "\x1BS-"}, {trb::breit_ein, "\x1BW+"}, {trb::breit_aus, "\x1BW-"},
    {trb::doppel_ein, "\x1BG+"}, {trb::doppel_aus, "\x1BG-"}, {trb::nlq_ein, "\x1Bx+"},
    {trb::nlq_aus, "\x1Bx-"}, {trb::umriss_ein, "\x1Bq+"}, {trb::umriss_aus, "\x1Bq-"},
    {trb::dhoch_ein, "\x1Bw+\x1BW+"}, {trb::dhoch_aus, "\x1Bw-\x1BW-"}, {trb::mikro_ein, "\x1Bm+"},
    {trb::mikro_aus, "\x1Bm-"}, {trb::hoch_ein, "\x1BH+"}, {trb::hoch_aus, "\x1BH-"},
    {trb::tief_ein, "\x1BT+"}, {trb::tief_aus, "\x1BT-"},
};

// What the fixture driver's header is: 10 cpi, 6 lpi, margins 1 and 130, page length 72, the
// graphics character set, underline and bold off.
const Bytes kopf = B("\x1BP\x1B" "2\x1Bl1\x1BQ130\x1B" "C72\x1Bt1\x1BU-\x1B" "F-");

// Runs the print code against a simulated printer that writes to a capture file. write_spool1 to
// write_spool3 are checked through the spool itself (gespoolt), the dialog through what arrives at
// the printer (gedruckt). Spool, letter and driver table are globals, so SetUp gives each of them
// a known state.
class BrfDruck : public ::testing::Test {
protected:
    SenderFeed feed;
    ktest::TempDir tmp;
    // The tick handler that was installed before the test; TearDown puts it back.
    timer::TickHandler alt = nullptr;

    void SetUp() override {
        plat::set_backend(&feed);
        ktest::graphics_screen(false);
        spool_ptr.assign(spool_pgraph * 16u, 0x20);
        // Holds the last valid index, not the size, so it has to change together with spool_ptr
        // wherever a test resizes the spool.
        spoolbyte_max = static_cast<unsigned>(spool_ptr.size()) - 1;
        brf_spplatz.assign(brf_bytes, ' ');
        drck_st_zchn.fill(code_end);
        for (const Fkt& f : treiber) {
            std::vector<int> v;
            for (const char* p = f.codes; *p; ++p) v.push_back(static_cast<uint8_t>(*p));
            const int anz = drck_fkt_lgth(f.anf);
            // The rest of the slot is filled with code_end, which marks where a shorter sequence
            // stops.
            for (int i = 0; i < anz; ++i)
                drck_st_zchn[static_cast<size_t>(f.anf + i)] = i < static_cast<int>(v.size()) ? static_cast<int16_t>(v[static_cast<size_t>(i)]) : code_end;
        }
        // These three functions carry a number. 999 holds its place in the sequence: the expected
        // header has 1, 130 and 72 there, the last from laenge_endl below.
        fkt(trb::rand_li, {27, 'l', 999});
        fkt(trb::rand_re, {27, 'Q', 999});
        fkt(trb::slaenge, {27, 'C', 999});
        laenge_endl = 72;
        spool_ptr1 = 0;
        SPOOL_ST = 0;
        SP_BYTES = 0;
        SPOOL_OFF = 0;
        // With no tick handler, the sender runs just where a test or SenderFeed calls newfunc_1c,
        // so the moment at which bytes leave the spool is under the test's control.
        alt = timer::set_tick_handler(nullptr);
        printer::set_simulated(true);
        printer::set_state(printer::State::ready);
        printer::set_capture_file((tmp / "lpt.out").string());
    }
    void TearDown() override {
        // Time moves on and the sender gets a last turn while the simulated printer and its
        // capture file are still set. The steps below then take them away.
        timer::advance_to(timer::now_ms() + 10000);
        newfunc_1c();
        spool_ptr.assign(spool_pgraph * 16u, 0x20);  // the spool as init leaves it
        spoolbyte_max = static_cast<unsigned>(spool_ptr.size()) - 1;
        timer::set_tick_handler(alt);
        printer::set_capture_file("");
        printer::set_simulated(false);
        std::string why;
        printer::set_target("file:LPT1.OUT", why);
        plat::set_backend(nullptr);
    }
    // Puts a letter in the program's buffer and works out the last written line of each page. Both
    // must change together: a test that fills brf_spplatz directly has to set l_bschr_brfzl
    // itself.
    void setze(std::initializer_list<std::pair<int, std::string>> zeilen) {
        const Bytes b = brief(zeilen);
        std::copy(b.begin(), b.end(), brf_spplatz.begin());
        l_bschr_brfzl[0] = brf_letzte_zeile(0, 60);
        l_bschr_brfzl[1] = brf_letzte_zeile(61, 121);
    }
    // The bytes up to the write position spool_ptr1. This is the whole printout just as long as
    // the sender has not run and the printout fits in the spool.
    static Bytes gespoolt() { return Bytes(spool_ptr.begin(), spool_ptr.begin() + spool_ptr1); }
    Bytes gedruckt() { return ktest::read_bytes(tmp / "lpt.out"); }
};

TEST_F(BrfDruck, EveryMarkSwitchesItsAttributeOnAndOff) {
    struct Case {
        uint8_t mark;
        const char* ein;
        const char* aus;
    };
    // mk_elite has no off code of its own: it switches to 12 characters per inch and back to 10.
    // mk_dhoch sends two sequences each way, the second being the one for wide print.
    const Case cases[] = {
        {mk_ustr, "\x1BU+", "\x1BU-"},   {mk_fett, "\x1B" "F+", "\x1B" "F-"}, {mk_schmal, "\x1BS+", "\x1BS-"},
        {mk_breit, "\x1BW+", "\x1BW-"},  {mk_doppel, "\x1BG+", "\x1BG-"},    {mk_nlq, "\x1Bx+", "\x1Bx-"},
        {mk_umriss, "\x1Bq+", "\x1Bq-"}, {mk_dhoch, "\x1Bw+\x1BW+", "\x1Bw-\x1BW-"},
        {mk_elite, "\x1BM", "\x1BP"},    {mk_mikro, "\x1Bm+", "\x1Bm-"},     {mk_hoch, "\x1BH+", "\x1BH-"},
        {mk_tief, "\x1BT+", "\x1BT-"},
    };
    anzzl = 1;
    for (const Case& c : cases) {
        const std::string m(1, static_cast<char>(c.mark));
        setze({{0, "a" + m + "fett" + m + "b"}});
        ASSERT_TRUE(write_spool2());
        // A mark takes up one column and prints as a blank outside the attribute: the blank comes
        // before the on code and after the off code. "a", mark, "fett", mark, "b" thus prints as
        // "a fett b" with just the word changed.
        EXPECT_EQ(gespoolt(), kopf + B("\r\na ") + B(c.ein) + B("fett") + B(c.aus) + B(" b\n\r\f"))
            << "mark " << int(c.mark);
    }
    // Other bytes below 30 print as a space; 0 counts as content at the end of a line.
    setze({{0, std::string("a\x01z\x1E", 4)}, {1, std::string("b\0", 2)}});
    // 0x1E is 30, the first value that prints as itself. The zero after b prints as a blank, while
    // saving a letter cuts zeros at the end of a line.
    ASSERT_TRUE(write_spool2());
    EXPECT_EQ(gespoolt(), kopf + B("\r\na z\x1E\n\rb \n\r\f"));
}

TEST_F(BrfDruck, PageChoicesAndCopies) {
    const Bytes s1 = B("\r\nEins\n\r\n\rdrei\n\r\f");
    const Bytes s2 = B("\r\nZwei\n\r\f");
    const Bytes leer = B("\r\n\f");
    struct Case {
        const char* was;
        bool seite1, seite2;  // text on the pages
        bool (*druck)();
        Bytes je_kopie;
    };
    const Case cases[] = {
        {"F5 both pages", true, true, write_spool1, s1 + s2},
        {"F6 page 1", true, true, write_spool2, s1},
        {"F7 page 2", true, true, write_spool3, s2},
        {"F5 with page 1 empty", false, true, write_spool1, s2},
        {"F6 with page 1 empty: an empty sheet", false, true, write_spool2, leer},
        {"F7 with page 2 empty: the header only", true, false, write_spool3, {}},
    };
    anzzl = 2;
    for (const Case& c : cases) {
        brf_spplatz.assign(brf_bytes, ' ');
        if (c.seite1 && c.seite2) setze({{0, "Eins"}, {2, "drei"}, {61, "Zwei"}});
        else if (c.seite1) setze({{0, "Eins"}, {2, "drei"}});
        else setze({{61, "Zwei"}});
        ASSERT_TRUE(c.druck()) << c.was;
        // The header stands once at the start, and the copies follow it without another one.
        EXPECT_EQ(gespoolt(), kopf + mal(c.je_kopie, 2)) << c.was;
    }
}

TEST_F(BrfDruck, AnAttributeLeftOnStaysOnAcrossPagesAndCopies) {
    const std::string f(1, static_cast<char>(mk_fett));
    setze({{0, "a" + f + "b"}, {61, "c" + f + "d"}});
    anzzl = 2;
    ASSERT_TRUE(write_spool1());
    // Two marks per copy switch bold on and off again, so the second copy starts with bold off and
    // has the same bytes as the first.
    const Bytes ein = B("\r\na \x1B" "F+b\n\r\f\r\nc\x1B" "F- d\n\r\f");
    EXPECT_EQ(gespoolt(), kopf + ein + ein);
    // A mark on page 1 only: on in copy 1, off at the same place in copy 2.
    setze({{0, "a" + f + "b"}});
    ASSERT_TRUE(write_spool2());
    EXPECT_EQ(gespoolt(), kopf + B("\r\na \x1B" "F+b\n\r\f") + B("\r\na\x1B" "F- b\n\r\f"));
}

TEST_F(BrfDruck, TheDialogPrintsTheCopiesChosenAndAPrintoutLargerThanTheSpoolArrivesWhole) {
    using ktest::ext;
    // A full letter with a mark in every line: every line of both pages.
    Bytes voll(brf_bytes, ' ');
    // The longest line has 10 characters of label, 60 letters and two marks, 72 in all, and so
    // stays within its 76 columns.
    for (int z = 0; z < 122; ++z) {
        const std::string t = "Zeile " + std::to_string(z) + " " + std::string(1, static_cast<char>(mk_breit)) +
                              std::string(60, 'a' + z % 26) + std::string(1, static_cast<char>(mk_breit));
        std::copy(t.begin(), t.end(), voll.begin() + z * 76);
    }
    std::copy(voll.begin(), voll.end(), brf_spplatz.begin());
    l_bschr_brfzl = {60, 121};
    anzzl = 1;
    // Printed once into the full-size spool to get the reference: what remains after the header is
    // one copy, which the dialog's output must repeat three times.
    ASSERT_TRUE(write_spool1());
    const Bytes ganz = gespoolt();
    const Bytes eine(ganz.begin() + static_cast<long>(kopf.size()), ganz.end());
    spool_ptr1 = 0;

    // A spool of 8000 bytes: three copies of about 9.7 KB each are handed over in four parts.
    spool_ptr.assign(8000, ' ');
    spoolbyte_max = 7999;
    const int kopien = 3;
    ASSERT_GT(eine.size() * kopien, 3 * spool_ptr.size());
    // 3 and Enter set the number of copies; extended code 63 is F5, which prints both pages.
    feed.keys = {'3', 13, ext(63)};
    drck_dina4_brf();
    // The dialog may return while the last part is still in the spool, so ticks go on until the
    // sender reports idle. The bound turns a sender that never finishes into a failed comparison
    // instead of a hang.
    for (int i = 0; i < 100000 && SPOOL_ST != 0; ++i) {
        timer::advance_to(timer::now_ms() + 55);
        newfunc_1c();
    }
    EXPECT_EQ(anzzl, kopien);
    // The printout is larger than three spools, so the dialog has to wait for room at least once.
    EXPECT_GT(feed.waits, 0);
    const Bytes got = gedruckt();
    EXPECT_EQ(got.size(), kopf.size() + kopien * eine.size());
    EXPECT_TRUE(got == kopf + mal(eine, kopien));
}

TEST_F(BrfDruck, PrinterFaults) {
    using ktest::ext;
    setze({{0, "Text"}});
    // Not ready: the prompt, Esc gives up and nothing is built.
    printer::set_state(printer::State::offline);
    feed.keys = {27};
    drck_dina4_brf();
    EXPECT_TRUE(feed.said("Drucker nicht einsatzbereit"));
    EXPECT_EQ(SPOOL_ST, 0);
    // Busy with a printout: refused.
    printer::set_state(printer::State::ready);
    // Pretends that a printout is running. It is set back to 0 before the next step, which would
    // otherwise be refused as busy and not reach the check for an empty letter.
    SPOOL_ST = 1;
    feed.messages.clear();
    drck_dina4_brf();
    EXPECT_TRUE(feed.said("Drucker ist beschäftigt"));
    SPOOL_ST = 0;
    // An empty letter.
    brf_spplatz.assign(brf_bytes, ' ');
    feed.messages.clear();
    drck_dina4_brf();
    EXPECT_TRUE(feed.said("Keine Daten zum Drucken"));
    // Covers the three attempts together: none of them may have sent a byte to the printer.
    EXPECT_TRUE(gedruckt().empty());
}

}  // namespace

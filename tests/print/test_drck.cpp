// Printer output: the control-code senders, the page-length and margin sequences, the background sender over the simulated printer's states, and the lineup printout's bytes.
#include <gtest/gtest.h>

#include <filesystem>

#include <algorithm>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

#include "platform/backend.h"
#include "platform/bios.h"
#include "platform/cp437.h"
#include "platform/graphics.h"
#include "platform/printer.h"
#include "platform/screen_text.h"
#include "platform/timer.h"
#include "print/auf_drck.h"
#include "print/auf_trb.h"
#include "season/auf_disk.h"
#include "shell/auf_bdos.h"
#include "shell/auf_in2.h"
#include "support/harness.h"
#include "support/host.h"
#include "support/key_feed.h"
#include "support/screen.h"

namespace {

using Bytes = std::vector<uint8_t>;

// A driver function's codes, the rest of its slots empty.
void fkt(int anf, std::initializer_list<int> codes) {
    // Every slot of the function is emptied first, so a shorter sequence set over a longer one
    // leaves none of the old codes behind. The codes themselves are not counted against anz: a
    // caller that gives more than the function has slots writes into the next function's slots.
    const int anz = drck_fkt_lgth(anf);
    for (int i = 0; i < anz; ++i) drck_st_zchn[static_cast<size_t>(anf + i)] = code_end;
    int i = anf;
    for (int c : codes) drck_st_zchn[static_cast<size_t>(i++)] = static_cast<int16_t>(c);
}

// A copy of the bytes from the start of the spool up to the write position spool_ptr1. What lies
// behind that position, blanks or an earlier printout, does not count.
Bytes gespoolt() { return Bytes(spool_ptr.begin(), spool_ptr.begin() + spool_ptr1); }

// Lets the tables mix numbers and character literals. Each value is cut to its low byte, so the
// codes 27, 67, '7' come out as three bytes.
Bytes b(std::initializer_list<int> v) {
    Bytes r;
    for (int x : v) r.push_back(static_cast<uint8_t>(x));
    return r;
}

// Sets up the state the sender shares through globals: the spool buffer with its write position,
// the driver's code slots, the sender's flags and the simulated printer, whose output goes to a
// file in a temporary folder. A test fills the spool, calls spool_start and then runs newfunc_1c
// once for each tick it wants, so it can look at the file, the flags and the message line between
// ticks.
class DrckTest : public ::testing::Test {
protected:
    ktest::KeyFeed feed;
    ktest::TempDir tmp;
    timer::TickHandler alt = nullptr;

    void SetUp() override {
        plat::set_backend(&feed);
        ktest::graphics_screen(true);
        // Filled with blanks and with spool_ptr1 at 0, so no test sees the bytes of the one before
        // it.
        spool_ptr.assign(spool_pgraph * 16u, 0x20);
        // With every slot at code_end a function a test does not set sends nothing.
        drck_st_zchn.fill(code_end);
        spool_ptr1 = 0;
        SPOOL_ST = 0;
        SP_BYTES = 0;
        SPOOL_OFF = 0;
        mldg_flag = 0;
        // Without a handler, advancing the clock runs no sender tick by itself. The old handler is
        // kept in alt, as TearDown has to put it back.
        alt = timer::set_tick_handler(nullptr);  // the tests run the sender's ticks themselves
        printer::set_simulated(true);
        printer::set_state(printer::State::ready);
        printer::set_capture_file((tmp / "lpt.out").string());
    }
    void TearDown() override {
        // Let a message of the sender run out, so that the next test starts with none.
        timer::advance_to(timer::now_ms() + 10000);
        // Advancing the clock does not blank the message, because the handler is still off. This
        // tick does, and it has to come before the old handler and the target are put back.
        newfunc_1c();
        timer::set_tick_handler(alt);
        printer::set_capture_file("");
        printer::set_state(printer::State::ready);
        printer::set_simulated(false);
        // Tests may have chosen a folder, a queue or a command as target, and the target outlives
        // the fixture, so it is set back to a plain file here.
        std::string why;
        printer::set_target("file:LPT1.OUT", why);
        // The feed is a member of this fixture and goes with it, so the backend must not go on
        // pointing at it.
        plat::set_backend(nullptr);
    }
    // Reads the whole capture file anew, so the result is what has been printed since the file was
    // set and not just the last tick's bytes.
    Bytes gedruckt() { return ktest::read_bytes(tmp / "lpt.out"); }
    // The message line is text row 29 counted from 0. With rows 16 pixels high it covers the pixel
    // rows 464 to 479, the strip the window test below saves and puts back.
    static std::string mldg_zeile() { return plat::screen_lines16()[29]; }
    // A printout of a text handed to the sender.
    static void text_starten(const std::string& text) {
        // Starts at the front of the spool, so the text replaces the last printout instead of
        // being added to it.
        spool_ptr1 = 0;
        for (char c : text) spool_put(static_cast<uint8_t>(c));
        spool_start();
    }
    // The files in the print folder DRUCK, sorted; with ext only those of that extension.
    std::vector<std::filesystem::path> in_druck(const char* ext = nullptr) const {
        // With the error code a missing folder gives an empty list instead of an exception, so a
        // test can also use this to show that nothing was kept.
        std::vector<std::filesystem::path> v;
        std::error_code ec;
        for (const auto& e : std::filesystem::directory_iterator(tmp / "DRUCK", ec))
            if (!ext || e.path().extension() == ext) v.push_back(e.path());
        // A directory is listed in no fixed order. Sorting lets the tests compare the names as a
        // list.
        std::sort(v.begin(), v.end());
        return v;
    }
    // A printout of n bytes 0, 1, 2, ... handed to the sender.
    static Bytes druck_starten(unsigned n) {
        // The wanted bytes are built beside the spool and returned, so a test compares the output
        // with them and not with the spool. The values start again after 255: byte 256 is 0, byte
        // 257 is 1.
        Bytes want;
        spool_ptr1 = 0;
        for (unsigned i = 0; i < n; ++i) {
            spool_put(static_cast<uint8_t>(i));
            want.push_back(static_cast<uint8_t>(i));
        }
        spool_start();
        return want;
    }
};

// Each row fills one driver function, calls its sender and compares the spool. These senders put
// in no numbers: the placeholder 999 goes out like any other code as its low byte, 999 - 3 * 256 =
// 231, and 300 as 300 - 256 = 44. In the last row 1000 ends the sequence, so the 1 behind it is
// not sent.
TEST_F(DrckTest, PlainSendersStopAtTheFirstEmptySlotAndSendLowBytes) {
    struct Case {
        const char* was;
        int anf;
        std::initializer_list<int> codes;
        void (*sender)();
        Bytes want;
    };
    const Case cases[] = {
        {"empty function", trb::zchn10, {}, zchn10_zoll, {}},
        {"codes up to the end", trb::fett_ein, {27, 69}, fett_ein, b({27, 69})},
        {"placeholder not interpreted", trb::breit_ein, {27, 87, 999}, breit_ein, b({27, 87, 231})},
        {"codes above 255 send their low byte", trb::zln6, {300, 27}, zln6_zoll, b({44, 27})},
        {"all six slots, never into the next function", trb::tief_aus, {1, 2, 3, 4, 5, 6}, tief_aus, b({1, 2, 3, 4, 5, 6})},
        {"a twelve-slot function", trb::dhoch_ein, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}, dhoch_ein,
         b({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12})},
        {"an empty slot in the middle ends it", trb::ustr_ein, {27, 45, 1000, 1}, ustr_ein, b({27, 45})},
    };
    // A function with all its slots full has no end code of its own, so a sender that did not
    // count its slots would read on into its neighbour. The 99 here would then show up behind the
    // 6 of tief_aus.
    fkt(trb::slaenge, {99});  // the slot after tief_aus: must not be sent
    // The 98 does the same for dhoch_ein, whose twelve slots are all taken.
    fkt(trb::dhoch_aus, {98});
    for (const Case& c : cases) {
        fkt(c.anf, c.codes);
        spool_ptr1 = 0;
        c.sender();
        EXPECT_EQ(gespoolt(), c.want) << c.was;
    }
}

// The value goes in where the sequence has its placeholder 999, written as decimal digits: 72
// becomes '7', '2'. A sequence without a placeholder gets the value behind it as one byte, 72. An
// empty function sends nothing, not even the value.
TEST_F(DrckTest, PageLengthAndMarginSequences) {
    struct Case {
        const char* was;
        int anf;
        std::initializer_list<int> codes;
        bool slaenge;  // setze_slaenge(72), else setze_rand(3, 130)
        Bytes want;
    };
    // For both margins the placeholders are served in order, left before right. With one
    // placeholder 3 goes in as a digit and 130 follows as a byte; with two, both are digits; a
    // third finds no value left and sends nothing, while the code behind it still goes out.
    const Case cases[] = {
        {"page length, placeholder", trb::slaenge, {27, 67, 999}, true, b({27, 67, '7', '2'})},
        {"page length, no placeholder: a byte", trb::slaenge, {27, 67}, true, b({27, 67, 72})},
        {"page length, empty", trb::slaenge, {}, true, {}},
        {"left margin, placeholder", trb::rand_li, {27, 108, 999}, false, b({27, 108, '3'})},
        {"left margin, no placeholder", trb::rand_li, {27, 108}, false, b({27, 108, 3})},
        {"right margin, placeholder", trb::rand_re, {27, 81, 999}, false, b({27, 81, '1', '3', '0'})},
        {"right margin, no placeholder", trb::rand_re, {27, 81}, false, b({27, 81, 130})},
        {"both margins, one placeholder", trb::rand_beide, {27, 88, 999}, false, b({27, 88, '3', 130})},
        {"both margins, two placeholders", trb::rand_beide, {27, 88, 999, 59, 999}, false,
         b({27, 88, '3', 59, '1', '3', '0'})},
        {"both margins, a third placeholder appends nothing", trb::rand_beide, {999, 999, 999, 1}, false,
         b({'3', '1', '3', '0', 1})},
        {"both margins, no placeholder", trb::rand_beide, {27, 88}, false, b({27, 88, 3, 130})},
        {"empty margin functions", trb::rand_li, {}, false, {}},
    };
    for (const Case& c : cases) {
        // setze_rand sends each of the three margin functions that has codes, so codes left from
        // the row before would be sent along with this row's.
        drck_st_zchn.fill(code_end);
        fkt(c.anf, c.codes);
        spool_ptr1 = 0;
        c.slaenge ? setze_slaenge(72) : setze_rand(3, 130);
        EXPECT_EQ(gespoolt(), c.want) << c.was;
    }
    // Separate and combined margin functions together go out one after the other.
    drck_st_zchn.fill(code_end);
    // Each function follows its own form even when they go out together: the left margin has a
    // placeholder and gives 1, '5', the right one has none and gives 2, 80, the combined one has
    // two and gives 3, '5', '8', '0'.
    fkt(trb::rand_li, {1, 999});
    fkt(trb::rand_re, {2});
    fkt(trb::rand_beide, {3, 999, 999});
    spool_ptr1 = 0;
    setze_rand(5, 80);
    EXPECT_EQ(gespoolt(), b({1, '5', 2, 80, 3, '5', '8', '0'}));
}

TEST_F(DrckTest, TheSpoolNeverWritesPastItsEnd) {
    // Room for one more byte: the 27 fits into the last place and the 69 is dropped. The write
    // position then equals the size of the spool and must not go beyond it, as gespoolt and the
    // sender count up to it.
    spool_ptr1 = static_cast<unsigned>(spool_ptr.size()) - 1;
    fkt(trb::fett_ein, {27, 69});
    fett_ein();
    EXPECT_EQ(spool_ptr1, spool_ptr.size());
    EXPECT_EQ(spool_ptr.back(), 27);
}

// Fifty bytes at twenty a tick need three ticks: 20, 40 and, with the last ten, 50. The tick that
// sends the last byte also sets SPOOL_ST back to 0, so no further tick is needed before the spool
// is free for the next printout.
TEST_F(DrckTest, SenderPacesTwentyBytesATickAndHandsTheSpoolBack) {
    const Bytes want = druck_starten(50);
    ASSERT_EQ(SPOOL_ST, 1);
    EXPECT_FALSE(sender_idle());
    for (size_t sent : {20u, 40u, 50u}) {
        newfunc_1c();
        EXPECT_EQ(gedruckt().size(), sent);
    }
    EXPECT_EQ(SPOOL_ST, 0);
    EXPECT_EQ(SP_BYTES, 0u);
    EXPECT_EQ(gedruckt(), want);
    EXPECT_TRUE(sender_idle());
    // With the write position at 0 there is nothing to send, and SPOOL_ST stays 0. A start that
    // set it to 1 would keep the spool taken for a printout without bytes.
    spool_ptr1 = 0;
    spool_start();  // an empty printout starts nothing
    EXPECT_EQ(SPOOL_ST, 0);
}

TEST_F(DrckTest, PaperOutMidPrintoutShowsItsMessageOnceAndResumesWithTheRefusedByte) {
    const Bytes want = druck_starten(50);
    // The state changes in the middle of the first tick, which would otherwise send 20 bytes:
    // seven are taken and the eighth meets the empty tray.
    printer::set_state_after(7, printer::State::paperout);  // the 8th byte is refused
    newfunc_1c();
    EXPECT_EQ(gedruckt().size(), 7u);
    EXPECT_EQ(mldg_flag, 1);
    EXPECT_NE(mldg_zeile().find("Drucker hat kein Papier mehr"), std::string::npos) << mldg_zeile();
    EXPECT_EQ(SPOOL_ST, 1);

    // Still out of paper: nothing sent, and the message is not drawn again.
    wr_char(29, 1, 219, color15, 30);
    // The message was wiped from the line just before, so a sender that drew it anew on each tick
    // would show it again here.
    for (int t = 0; t < 5; ++t) newfunc_1c();
    EXPECT_EQ(gedruckt().size(), 7u);
    EXPECT_EQ(mldg_zeile(), "");
    EXPECT_EQ(SPOOL_ST, 1);

    printer::set_state(printer::State::ready);
    while (SPOOL_ST == 1) newfunc_1c();
    // The 7 bytes from before and the 43 from after the pause must join without a gap or a double:
    // the refused byte counts as not sent and is the first to go out again.
    EXPECT_EQ(gedruckt(), want);
    EXPECT_EQ(mldg_flag, 0);
}

// Unlike an empty paper tray, these two states end the printout. The first tick sends 20 of the 50
// bytes, the second meets the fault, frees the spool and drops the other 30.
TEST_F(DrckTest, FailingPrinterAbortsAndDropsTheRest) {
    for (printer::State s : {printer::State::offline, printer::State::error}) {
        std::string why;
        // Setting the file again starts it empty. The second state's pass compares the whole file
        // with 20 bytes, so the first pass's output must not be in it.
        printer::set_capture_file((tmp / "lpt.out").string());
        const Bytes want = druck_starten(50);
        newfunc_1c();
        printer::set_state(s);
        newfunc_1c();
        EXPECT_EQ(SPOOL_ST, 0);
        EXPECT_NE(mldg_zeile().find("Druck abgebrochen"), std::string::npos) << mldg_zeile();
        EXPECT_EQ(gedruckt(), Bytes(want.begin(), want.begin() + 20));
        // A printer that comes back does not revive the printout: SPOOL_ST is 0 already, and the
        // next tick finds nothing to send.
        printer::set_state(printer::State::ready);
        newfunc_1c();
        EXPECT_EQ(gedruckt().size(), 20u);  // nothing more
    }
    // Failing in the middle of a tick: the bytes before it are out, the rest is dropped.
    printer::set_capture_file((tmp / "lpt.out").string());
    druck_starten(50);
    printer::set_state_after(5, printer::State::offline);
    newfunc_1c();
    EXPECT_EQ(SPOOL_ST, 0);
    EXPECT_EQ(gedruckt().size(), 5u);
}

// Busy ticks neither use up bytes nor count as a fault, so SPOOL_ST stays 1 and the line stays
// blank. Afterwards the 30 bytes need two ticks, 20 and 10.
TEST_F(DrckTest, BusyPrinterGetsNothingThatTick) {
    const Bytes want = druck_starten(30);
    printer::set_state(printer::State::busy);
    for (int t = 0; t < 3; ++t) newfunc_1c();
    EXPECT_TRUE(gedruckt().empty());
    EXPECT_EQ(SPOOL_ST, 1);
    EXPECT_EQ(mldg_zeile(), "");  // busy is no fault
    printer::set_state(printer::State::ready);
    newfunc_1c();
    newfunc_1c();
    EXPECT_EQ(gedruckt(), want);
    EXPECT_EQ(SPOOL_ST, 0);
}

TEST_F(DrckTest, MessageStaysItsTimeWhileTheProgramGoesOnAndIsBlankedOnlyIfStillShown) {
    druck_starten(50);
    printer::set_state(printer::State::offline);
    newfunc_1c();
    ASSERT_NE(mldg_zeile().find("Druck abgebrochen"), std::string::npos);
    // The printout is gone, yet the sender is not idle while its message stands, because a later
    // tick still has to take the message away.
    EXPECT_FALSE(sender_idle());
    // The message's time ends somewhere between the two steps: it still stands after 1000 ms and
    // is gone after 1000 + 1100 = 2100 ms. The clock alone changes nothing on the screen; the tick
    // after each step does.
    timer::advance_to(timer::now_ms() + 1000);
    newfunc_1c();
    EXPECT_NE(mldg_zeile().find("Druck abgebrochen"), std::string::npos);
    timer::advance_to(timer::now_ms() + 1100);
    newfunc_1c();
    EXPECT_EQ(mldg_zeile(), "");
    EXPECT_TRUE(sender_idle());

    // The program wrote its own text over the message meanwhile: that text stays.
    printer::set_state(printer::State::ready);
    druck_starten(50);
    printer::set_state(printer::State::offline);
    newfunc_1c();
    // Wipes the message first, since the program's text is shorter and would leave the message's
    // end standing behind it. The time then runs out, and the sender must compare what is on the
    // line before it blanks anything.
    wr_char(29, 1, 219, color15, 30);
    wr_str(29, 1, 79, color0, "Moment bitte...");
    timer::advance_to(timer::now_ms() + 2500);
    newfunc_1c();
    EXPECT_EQ(mldg_zeile(), " Moment bitte...");

    // A full-screen window opened over the message saves it with its background; when the
    // window closes and puts it back, the message goes at the next tick.
    druck_starten(50);
    // The printer is still offline from the case before, so this one tick aborts the printout and
    // draws the message.
    newfunc_1c();
    ASSERT_NE(mldg_zeile().find("Druck abgebrochen"), std::string::npos);
    // The strip is the message line alone, text row 29: 29 * 16 = 464 down to 479, across the full
    // width of 640 pixels.
    std::vector<uint8_t> hintergrund(gfx::imagesize(0, 464, 639, 479));
    gfx::getimage(0, 464, 639, 479, hintergrund);
    gfx::setfillstyle(gfx::SOLID_FILL, color2);
    gfx::bar(0, 0, 639, 479);
    timer::advance_to(timer::now_ms() + 60000);
    // The message's time is long over, but the window covers it. These ticks must leave the screen
    // alone and still remember that the message has to go, or it would stay for good once the
    // window puts the strip back.
    newfunc_1c();
    newfunc_1c();
    EXPECT_EQ(gfx::getpixel(8, 470), color2);  // the window's own line is left alone
    gfx::putimage(0, 464, hintergrund, gfx::COPY_PUT);
    EXPECT_NE(mldg_zeile().find("Druck abgebrochen"), std::string::npos);
    newfunc_1c();
    EXPECT_EQ(mldg_zeile(), "");
}

TEST_F(DrckTest, ATargetThatIsNeverBusyTakesTheWholePrintoutAtOnce) {
    // The target applies only while the simulated printer is off, so this comes before the output
    // is looked at.
    printer::set_simulated(false);
    std::string why;
    ASSERT_TRUE(printer::set_target("file:" + (tmp / "datei.prn").string(), why));
    EXPECT_TRUE(printer::never_busy());
    // At twenty bytes a tick this printout would take 3000 ticks. A target that is never busy gets
    // it in a single one.
    const Bytes want = druck_starten(60000);
    newfunc_1c();
    EXPECT_EQ(SPOOL_ST, 0);
    EXPECT_EQ(ktest::read_bytes(tmp / "datei.prn"), want);
    ASSERT_TRUE(printer::set_target("device:/dev/null", why));
    EXPECT_FALSE(printer::never_busy());
    printer::set_simulated(true);
    EXPECT_FALSE(printer::never_busy());
}

// A rendered printout says on the message line where it went; one that could not be handed on
// says where its bytes were kept.
TEST_F(DrckTest, TheMessageLineSaysWhereARenderedPrintoutWent) {
    // The tests of real targets turn the simulated printer off and turn it on again at the end, so
    // that the tick in TearDown runs against the simulated one.
    printer::set_simulated(false);
    std::string why;
    const std::string ordner = (tmp / "DRUCK").string();
    ASSERT_TRUE(printer::set_target("pdf:" + ordner, why)) << why;
    text_starten("Probe\r\n\f");
    newfunc_1c();
    EXPECT_EQ(SPOOL_ST, 0);
    const printer::JobResult r = printer::last_job();
    ASSERT_TRUE(r.ok) << r.where;
    EXPECT_TRUE(std::filesystem::exists(r.where)) << r.where;
    const std::string name = std::filesystem::path(r.where).filename().string();
    // The message starts in column 1, so column 0 stays blank and the text is found at position 1,
    // not 0.
    EXPECT_EQ(mldg_zeile().find("Ausdruck: "), 1u) << mldg_zeile();
    EXPECT_NE(mldg_zeile().find(name), std::string::npos) << mldg_zeile();
    printer::set_simulated(true);
}

// A printout to the printing service names its queue and job number from lp's answer; one it
// refuses stays in the print folder as its PDF, beside the raw bytes, and the message says so.
TEST_F(DrckTest, TheMessageLineSaysWhatThePrintingServiceDid) {
    if (const std::string why = ktest::linux_only("the printing service (CUPS)"); !why.empty()) GTEST_SKIP() << why;
    printer::set_simulated(false);
    struct Case {
        const char* lp;    // the body of the fake lp
        const char* want;  // the message line from column 1
        bool kept;         // a PDF and a .prn in DRUCK
    };
    const Case cases[] = {
        {"echo 'request id is Buero-17 (1 file(s))'", "Ausdruck an Buero, Auftrag 17", false},
        {"echo 'lp: The printer or class does not exist.' >&2; exit 1", "Vom Drucksystem abgelehnt, gespeichert in DRUCK\\", true},
    };
    const auto bin = tmp / "bin";
    std::filesystem::create_directory(bin);
    const std::string old_path = std::getenv("PATH") ? std::getenv("PATH") : "";
    // The folder with the fake lp goes to the front, so it is found before a real one, while the
    // rest of the path stays in reach for the shell and its commands.
    ktest::set_env("PATH", bin.string() + ":" + old_path);
    const auto old_cwd = std::filesystem::current_path();
    // The print folder DRUCK is made in the working folder. in_druck looks for it in the temporary
    // folder, so the two have to be the same.
    std::filesystem::current_path(tmp.path());
    for (const Case& c : cases) {
        // Each case starts without a print folder, so what is found afterwards was put there by
        // this printout.
        std::filesystem::remove_all(tmp / "DRUCK");
        ktest::write_file(bin / "lp", std::string("#!/bin/sh\n") + c.lp + "\n");
        std::filesystem::permissions(bin / "lp", std::filesystem::perms::owner_all);
        std::string why;
        ASSERT_TRUE(printer::set_target("cups:Buero", why)) << why;
        text_starten("Probe\r\n\f");
        newfunc_1c();
        EXPECT_EQ(SPOOL_ST, 0);
        // The accepted case takes both parts from lp's one answer: \"Buero-17\" gives the queue
        // Buero and the job number 17. The refused one goes by lp's exit code 1 and has no job to
        // name.
        EXPECT_EQ(mldg_zeile().find(c.want), 1u) << mldg_zeile();
        std::vector<std::string> kept;
        for (const auto& f : in_druck()) kept.push_back(f.extension().string());
        // The list from in_druck is sorted by path, which is why .pdf is expected ahead of .prn.
        const std::vector<std::string> want_kept = c.kept ? std::vector<std::string>{".pdf", ".prn"} : std::vector<std::string>{};
        EXPECT_EQ(kept, want_kept) << c.lp;
        if (c.kept) {
            const std::string pdf = printer::last_job().where;
            EXPECT_EQ(ktest::read_text(pdf).rfind("%PDF-", 0), 0u) << pdf;
            EXPECT_NE(mldg_zeile().find(std::filesystem::path(pdf).filename().string()), std::string::npos) << mldg_zeile();
        }
    }
    std::filesystem::current_path(old_cwd);
    ktest::set_env("PATH", old_path);
    printer::set_simulated(true);
}

// The host ends the program in the middle of a printout: a paced printer's rest is kept as a
// raw file, a PDF folder gets the whole printout at once; nothing is left in the spool.
TEST_F(DrckTest, TheProgramsEarlyEndFinishesOrKeepsThePrintout) {
    const auto old_cwd = std::filesystem::current_path();
    std::filesystem::current_path(tmp.path());

    const Bytes want = druck_starten(50);
    newfunc_1c();  // 20 bytes reach the paced printer
    // No more ticks will come, so the end itself has to deal with the 30 bytes still in the spool.
    // They go to a file of their own, which holds just the part the printer did not get: bytes 20
    // to 49.
    drck_beenden();
    EXPECT_EQ(SPOOL_ST, 0);
    EXPECT_EQ(gedruckt(), Bytes(want.begin(), want.begin() + 20));
    const auto prn = in_druck(".prn");
    ASSERT_EQ(prn.size(), 1u);
    EXPECT_EQ(ktest::read_bytes(prn[0]), Bytes(want.begin() + 20, want.end()));

    printer::set_simulated(false);
    std::string why;
    ASSERT_TRUE(printer::set_target("pdf:DRUCK", why)) << why;
    text_starten("Probe\r\n\f");
    // No tick ran since the start, so none of this printout has left the spool. A folder target
    // need not be waited for: drck_beenden hands it everything and a PDF results, with no raw file
    // beside it.
    drck_beenden();
    EXPECT_EQ(SPOOL_ST, 0);
    EXPECT_EQ(in_druck(".pdf").size(), 1u);
    EXPECT_EQ(in_druck(".prn").size(), 1u);  // the earlier one alone
    std::filesystem::current_path(old_cwd);
    printer::set_simulated(true);
}

// A command that fails with a printout says so when its result comes back, on a later tick.
TEST_F(DrckTest, AFailedCommandSaysWhereItsBytesWereKept) {
    printer::set_simulated(false);
    std::string why;
    ASSERT_TRUE(printer::set_target(std::string("command:") + KORVANT_PRINT_COMMAND_EXE + " fail", why)) << why;
    const auto old_cwd = std::filesystem::current_path();
    std::filesystem::current_path(tmp.path());
    const Bytes want = druck_starten(100);
    newfunc_1c();
    EXPECT_EQ(SPOOL_ST, 0);
    // The one tick passed on all 100 bytes and freed the spool, but the command runs on by itself.
    // The sender must not count as idle before its result is in, or the failure would never be
    // shown.
    EXPECT_FALSE(sender_idle());  // the command's result is still to come
    // Waiting makes sure that the command has ended; the message itself is drawn by the next tick.
    printer::wait_jobs();
    newfunc_1c();
    std::filesystem::current_path(old_cwd);
    EXPECT_EQ(mldg_zeile().find("Druck abgebrochen, Daten in DRUCK\\"), 1u) << mldg_zeile();
    const auto kept = in_druck();
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_EQ(kept[0].extension(), ".prn");
    EXPECT_EQ(ktest::read_bytes(kept[0]), want);
    printer::set_simulated(true);
}

// ---- the lineup printout -----------------------------------------------------------------

template <size_t N>
void text(std::array<char, N>& f, const std::string& t, char pad = 0) {
    // The whole field is filled first, so nothing of a longer earlier text stays behind the new
    // one. Text longer than the field is cut at N, and text of N characters or more leaves no zero
    // at the end.
    f.fill(pad);
    for (size_t i = 0; i < t.size() && i < N; ++i) f[i] = t[i];
}

torsch_str leer_eintrag() {
    // The zeros from the braces would mean player 0 and kind 0, which are real entries. -1 in both
    // marks a line without a player and without a kind.
    torsch_str t{};
    t.tor_sch = -1;
    t.torart = -1;
    return t;
}

// spieler and art are indexes into splrinh and torart_v. With the fixture's tables eintrag(2,
// "12", "1", "0", 1) is the line Carl Cord, 12, 1:0, Freistoss.
torsch_str eintrag(int spieler, const std::string& minute, const std::string& s1, const std::string& s2, int art) {
    torsch_str t = leer_eintrag();
    t.tor_sch = static_cast<int16_t>(spieler);
    t.torart = static_cast<int16_t>(art);
    text(t.in_minute, minute);
    text(t.ergbzahl1, s1);
    text(t.ergbzahl2, s2);
    return t;
}

// The fixture lineup: three players, one substitution, results, remarks; no scorers.
void fixture_aufstlg() {
    // The squad slots are padded with blanks, not zeros. A used one gets its zero at place 20,
    // behind a name field of 20 characters; the unused ones stay blank throughout.
    for (auto& s : splrinh) s.feld.fill(' ');
    const char* namen[] = {"Anna Alt", "Bert Berg", "Carl Cord"};
    for (int k = 0; k < 3; ++k) {
        text(splrinh[static_cast<size_t>(k)].feld, namen[k], ' ');
        splrinh[static_cast<size_t>(k)].feld[20] = 0;
    }
    const char* arten[] = {"Schuss", "Freistoss", "Elfmeter", "Eigentor", "Kopfball", "Links", "Rechts"};
    for (int k = 0; k < anz_torart; ++k) text(torart_v[static_cast<size_t>(k)], arten[k]);
    aufstlg_str& a = aufstlg_inh;
    // Cleared as a whole before the fields are set, so a second call in one test leaves nothing of
    // the lineup before it.
    a = aufstlg_str{};
    text(a.spielbez_v, "1. Spieltag");
    text(a.wtag_v, "Sonntag");
    text(a.datum_v, "12.04.2026");
    text(a.mannr1, "FC Heim");
    text(a.mannr2, "SV Gast");
    const uint16_t x = splnr_leer;
    // Places 0 to 10 are the team's positions 1 to 11. From 11 on come pairs for the three
    // substitutions, the player coming on and the one he replaces: 1, 0 is Bert Berg for Anna Alt.
    // splnr_leer marks a free place.
    const std::array<uint16_t, 17> plaetze = {0, 1, 2, x, 1, x, x, x, x, x, 2, 1, 0, x, x, x, x};
    for (size_t k = 0; k < plaetze.size(); ++k) a.splnr[k] = plaetze[k];
    text(a.minute1, "60");
    text(a.end_ergb1, "3");
    text(a.end_ergb2, "1");
    text(a.hzeit_ergb1, "1");
    text(a.hzeit_ergb2, "0");
    torsch_inh.fill(leer_eintrag());
    for (auto& z : bem_v) z.fill(0);
    text(bem_v[0], "Gutes Spiel");
    text(bem_v[1], "Zeile zwei");
}

// The form of the fixture lineup with scorer entries 0 and 2, as the template gives it.
const char* const erwartet_form = R"(╔══════════════════════════════════════════════════════════════════════╗
║                                                                      ║
║                                                                      ║
║                                                                      ║
║ SPIELBEZ.: 1. Spieltag             GASTGEBER:  FC Heim               ║
║ WOCHENTAG: Sonntag                 GAST:       SV Gast               ║
║ DATUM:     12.04.2026                                                ║
║                                                                      ║
║░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░║
║░░                                                                  ░░║
║░░   1   Anna Alt                    ERSATZ: Bert Berg              ░░║
║░░   2   Bert Berg                   FÜR:    Anna Alt               ░░║
║░░   3   Carl Cord                   MIN.:   60                     ░░║
║░░   4                                                              ░░║
║░░   5   Bert Berg                   ERSATZ:                        ░░║
║░░   6                               FÜR:                           ░░║
║░░   7                               MIN.:                          ░░║
║░░   8                                                              ░░║
║░░   9                               ERSATZ:                        ░░║
║░░   10                              FÜR:                           ░░║
║░░   11  Carl Cord                   MIN.:                          ░░║
║░░                                                                  ░░║
║░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░║
║                                                                      ║
║                                                                      ║
╟──────────────────────────────────────────────────────────────────────╢
║  TORSCHÜTZE               MINUTE     ZUM        DURCH                ║
║                                                                      ║
║  Carl Cord                  12       1:0        Freistoss            ║
║                                                                      ║
║  Bert Berg                  67       2:1        Schuss               ║
║                                                                      ║
║                                                                      ║
║                                                                      ║
║                                                                      ║
║                                                                      ║
║                                                                      ║
║                                                                      ║
║                                                                      ║
║                                                                      ║
║                                                                      ║
║                                                                      ║
║                                                                      ║
╟──────────────────────────────────────────────────────────────────────╢
║ BEMERKUNG: Gutes Spiel                                               ║
║ Zeile zwei                                                           ║
║                                                                      ║
╚══════════════════════════════════════════════════════════════════════╝
)";

std::vector<std::string> form_zeilen(const char* utf8) {
    std::vector<std::string> z;
    std::string cp;
    // In code page 437 each character of the form is one byte, frames and umlauts too. A line's
    // length in bytes is then its width in columns, and the tests can replace text by column.
    EXPECT_TRUE(cp437::from_utf8(utf8, cp));
    size_t pos = 0;
    for (size_t nl; (nl = cp.find('\n', pos)) != std::string::npos; pos = nl + 1) z.push_back(cp.substr(pos, nl - pos));
    return z;
}

// The printout of a form: the driver's set-up codes, the lines in the template's order with the
// two overprinted lines, the scorer lines up to entry u (none for u < 0), the last five lines, FF.
Bytes erwarteter_druck(const std::vector<std::string>& f, int u, const std::string& ergebnis) {
    // The codes follow the slots set in AufstlgDruckTest: the margins 3 and 130 as digits because
    // those functions have a placeholder, the page length 72 as the byte 0x48 because its function
    // has none. Some literals are split because a hex escape would take a following digit or a
    // letter from A to F as part of itself.
    std::string s = "\x1BP" "\x1B" "2" "\x1Bl3" "\x1BQ130" "\x1B" "C" "\x48" "\x1Bt\x01" "\r";
    auto zeile = [&](int n) { s += f[static_cast<size_t>(n)] + "\n\r"; };
    zeile(0);
    // The line ends with a carriage return and no line feed, so the wide heading is printed over
    // the same line. The zero byte is added as a string of its own, since a zero inside a literal
    // would end it there.
    s += f[1] + "\r\x1BW\x01" + "      MANNSCHAFTSAUFSTELLUNG" + "\x1BW" + std::string(1, '\0') + "\n\r";
    for (int n = 2; n <= 23; ++n) zeile(n);
    s += f[24] + "\r\x1BW\x01" + ergebnis + "\x1BW" + std::string(1, '\0') + "\n\r";
    if (u >= 0)
        for (int n = 25; n <= 28 + u; ++n) zeile(n);
    for (int n = 43; n <= 47; ++n) zeile(n);
    s += '\f';
    return Bytes(s.begin(), s.end());
}

class AufstlgDruckTest : public DrckTest {
protected:
    void SetUp() override {
        // The base must go first: it empties all the slots and would wipe the codes set below.
        DrckTest::SetUp();
        fkt(trb::zchn10, {27, 'P'});
        fkt(trb::zln6, {27, '2'});
        fkt(trb::rand_li, {27, 'l', 999});
        fkt(trb::rand_re, {27, 'Q', 999});
        fkt(trb::slaenge, {27, 'C'});
        fkt(trb::grfk_zsatz, {27, 't', 1});
        fkt(trb::breit_ein, {27, 'W', 1});
        fkt(trb::breit_aus, {27, 'W', 0});
        s_laenge = 72;
        fixture_aufstlg();
    }
};

TEST_F(AufstlgDruckTest, FormBytesWithoutAndWithScorers) {
    const std::string ergebnis = "   ERGEBNIS: 3:1    HALBZEIT: 1:0   ";
    std::vector<std::string> f = form_zeilen(erwartet_form);
    ASSERT_EQ(f.size(), 48u);
    // Two frame characters and 70 columns between them. A line of another width would shift the
    // column replacements and the comparison with the printout.
    for (const auto& z : f) ASSERT_EQ(z.size(), 72u);

    // Without scorers: 30 lines.
    std::vector<std::string> ohne = f;
    for (int n = 28; n <= 42; ++n) ohne[static_cast<size_t>(n)] = f[27];
    write_spool();
    const Bytes b30 = gespoolt();
    EXPECT_EQ(b30, erwarteter_druck(ohne, -1, ergebnis));
    EXPECT_EQ(std::count(b30.begin(), b30.end(), '\n'), 30);

    // Scorers up to entry 2: lines 25 to 30.
    torsch_inh[0] = eintrag(2, "12", "1", "0", 1);
    torsch_inh[2] = eintrag(1, "67", "2", "1", 0);
    // spool_ptr1 is not reset between the printouts: write_spool begins at the front of the spool
    // itself, or the earlier form would stand before this one.
    write_spool();
    EXPECT_EQ(gespoolt(), erwarteter_druck(f, 2, ergebnis));

    // Entry 14 holds only a minute: the block runs to it, its own line blank; 48 lines.
    text(torsch_inh[14].in_minute, "88");
    write_spool();
    const Bytes b48 = gespoolt();
    EXPECT_EQ(b48, erwarteter_druck(f, 14, ergebnis));
    EXPECT_EQ(std::count(b48.begin(), b48.end(), '\n'), 48);
}

TEST_F(AufstlgDruckTest, ALaterLineupLeavesNothingOfAnEarlierOne) {
    torsch_inh[0] = eintrag(2, "12", "1", "0", 1);
    write_spool();
    // Lineup B: no substitution, no results, a scorer without player and kind.
    fixture_aufstlg();
    // Places 11 to 16 are the three substitutions. Their names and the minute were printed by the
    // first lineup and must now come out as blanks.
    for (size_t k = 11; k < 17; ++k) aufstlg_inh.splnr[k] = splnr_leer;
    text(aufstlg_inh.minute1, "");
    for (auto* e : {&aufstlg_inh.end_ergb1, &aufstlg_inh.end_ergb2, &aufstlg_inh.hzeit_ergb1, &aufstlg_inh.hzeit_ergb2})
        text(*e, "");
    text(aufstlg_inh.spielbez_v, "Pokal");
    aufstlg_inh.splnr[0] = 39;  // an unused squad slot: blanks
    torsch_inh[1] = eintrag(-1, "", "1", "1", -1);
    write_spool();

    std::vector<std::string> f = form_zeilen(erwartet_form);
    // Each replacement is as long as what it replaces, so the line keeps its 72 columns: the match
    // name starts at column 13, the players at column 10 and the names and minute of a
    // substitution at column 46.
    f[4].replace(13, 15, "Pokal          ");
    f[10].replace(10, 20, std::string(20, ' '));
    for (int zl : {10, 11, 12}) f[static_cast<size_t>(zl)].replace(46, 20, std::string(20, ' '));
    f[28] = f[27];
    f[29] = f[27];  // used by its score, but without player and kind its line stays blank
    EXPECT_EQ(gespoolt(), erwarteter_druck(f, 1, "   ERGEBNIS: :      HALBZEIT: :     "));
}

}  // namespace

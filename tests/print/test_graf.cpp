// Graphics hardcopy: the bytes of a small screen rectangle for each printer type, the line headers, the pattern dots and the printer faults.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

#include "platform/backend.h"
#include "platform/bios.h"
#include "platform/graphics.h"
#include "platform/screen_text.h"
#include "platform/printer.h"
#include "platform/timer.h"
#include "print/auf_drck.h"
#include "print/auf_graf.h"
#include "print/auf_trb.h"
#include "shell/auf_bdos.h"
#include "support/harness.h"
#include "support/key_feed.h"
#include "support/screen.h"

namespace {

using Bytes = std::vector<uint8_t>;

void fkt(int anf, const std::vector<int>& codes) {
    const int anz = drck_fkt_lgth(anf);
    for (int i = 0; i < anz; ++i) drck_st_zchn[static_cast<size_t>(anf + i)] = code_end;
    int i = anf;
    for (int c : codes) drck_st_zchn[static_cast<size_t>(i++)] = static_cast<int16_t>(c);
}

void add(Bytes& v, std::initializer_list<int> b) {
    for (int x : b) v.push_back(static_cast<uint8_t>(x));
}

// The test backend, with a printer that is ready again after a number of the program's waits.
struct Feed : ktest::KeyFeed {
    int bereit_nach = -1;
    void wait_ms(int ms) override {
        KeyFeed::wait_ms(ms);
        if (bereit_nach > 0 && --bereit_nach == 0) printer::set_state(printer::State::ready);
    }
};

class GrafTest : public ::testing::Test {
protected:
    Feed feed;
    ktest::TempDir tmp;
    int16_t alt_typ = 0;

    void SetUp() override {
        plat::set_backend(&feed);
        ktest::graphics_screen(true);
        alt_typ = drucker_typ;
        drck_st_zchn.fill(code_end);
        fkt(trb::zchn10, {27, 'P'});
        fkt(trb::grfk_zlabst, {27, '3'});
        fkt(trb::grfk_dpi, {27, 'x', 1});
        fkt(trb::grfk_pos, {13});
        printer::set_simulated(true);
        printer::set_state(printer::State::ready);
        printer::set_capture_file((tmp / "lpt.out").string());
    }
    void TearDown() override {
        SPOOL_ST = 0;
        printer::record_offered(false);
        drucker_typ = alt_typ;
        printer::set_capture_file("");
        printer::set_state(printer::State::ready);
        printer::set_simulated(false);
        plat::set_backend(nullptr);
    }
    Bytes gedruckt() { return ktest::read_bytes(tmp / "lpt.out"); }

    // The fixture: pixel column 100 solid (colour 0), 101 blank (15), 102 the checker of
    // colour 8, 103 solid in rows 50-53 only. 1.5 printer columns a pixel make six columns
    // of the pixels 100, 100, 101, 102, 102, 103.
    static void fixture() {
        for (int y = 50; y <= 57; ++y) {
            gfx::putpixel(100, y, 0);
            gfx::putpixel(102, y, 8);
            if (y <= 53) gfx::putpixel(103, y, 0);
        }
    }
};

// The set-up every hardcopy sends: pica, the line spacing followed by 24, resolution, position.
const Bytes setup = {27, 'P', 27, '3', 24, 27, 'x', 1, 13};

TEST_F(GrafTest, FixtureRectangleForEachPrinterType) {
    // The dots of the six columns: byte 0 of each column, top dot in the most significant bit.
    const Bytes spalten = {0xFF, 0xFF, 0x00, 0x55, 0xAA, 0xF0};
    // The same dots as raster rows 0-7 (one byte: columns 0-5 from the most significant bit).
    const Bytes zeilen = {0xCC, 0xD4, 0xCC, 0xD4, 0xC8, 0xD0, 0xC8, 0xD0};

    struct Case {
        int typ;
        std::vector<int> kopf;            // the graphics-data function
        Bytes dots;                       // what follows the set-up, before CR FF
    };
    std::vector<Case> cases;
    {
        Bytes t1;  // three passes of 8-dot columns, each with the header and the count 6
        for (int p = 0; p < 3; ++p) {
            add(t1, {27, '*', 5, 6, 0});
            for (uint8_t s : spalten) t1.push_back(p == 0 ? s : 0);
            add(t1, {13, 10});
        }
        cases.push_back({1, {27, '*', 5}, t1});
    }
    {
        Bytes t2;  // 24-dot columns of three bytes
        add(t2, {27, '*', 39, 6, 0});
        for (uint8_t s : spalten) add(t2, {s, 0, 0});
        add(t2, {13, 10});
        cases.push_back({2, {27, '*', 39}, t2});
    }
    {
        Bytes t3;  // 24 raster rows of one byte, the byte count "1" in the header
        for (int r = 0; r < 24; ++r) {
            add(t3, {27, '*', 'b', '1', 'W'});
            t3.push_back(r < 8 ? zeilen[static_cast<size_t>(r)] : 0);
        }
        cases.push_back({3, {27, '*', 'b', 999, 'W'}, t3});
    }
    cases.push_back({0, {27, '*', 39}, {}});  // no driver type: no dot data

    for (const Case& c : cases) {
        gfx::bar(0, 0, 639, 479);
        fixture();
        drucker_typ = static_cast<int16_t>(c.typ);
        fkt(trb::grfk_daten, c.kopf);
        printer::set_capture_file((tmp / "lpt.out").string());
        printmetafile(100, 50, 104, 57, 15, 10, 0);
        Bytes want = setup;
        want.insert(want.end(), c.dots.begin(), c.dots.end());
        add(want, {13, 12});
        EXPECT_EQ(gedruckt(), want) << "type " << c.typ;
        EXPECT_TRUE(feed.messages.empty()) << "type " << c.typ;
    }
}

TEST_F(GrafTest, BandsOfThreeLinesAndAWholeScreenWidthRasterHeader) {
    // Rows 0-31 are four lines: a full band, then a band of one line.
    drucker_typ = 2;
    fkt(trb::grfk_daten, {27, '*', 39});
    printmetafile(0, 0, 10, 31, 15, 10, 0);  // 15 columns
    const Bytes out = gedruckt();
    const size_t band = 5 + 15 * 3 + 2;
    ASSERT_EQ(out.size(), setup.size() + 2 * band + 2);
    EXPECT_EQ(out[setup.size() + 3], 15);

    // 639 pixels across in raster layout: 958 columns, 120 bytes a row, "120" in the header.
    drucker_typ = 3;
    fkt(trb::grfk_daten, {27, '*', 'b', 999, 'W'});
    printer::set_capture_file((tmp / "lpt.out").string());
    gfx::setfillstyle(gfx::SOLID_FILL, color0);
    gfx::bar(0, 0, 639, 7);
    printmetafile(0, 0, 639, 7, 15, 10, 0);
    const Bytes r = gedruckt();
    ASSERT_EQ(r.size(), setup.size() + 24 * (7 + 120) + 2);
    const size_t k = setup.size();
    EXPECT_EQ(Bytes(r.begin() + k, r.begin() + k + 7), Bytes({27, '*', 'b', '1', '2', '0', 'W'}));
    // A solid row: 958 dots, so the last byte holds the six dots of columns 952-957.
    EXPECT_EQ(r[k + 7], 0xFF);
    EXPECT_EQ(r[k + 7 + 119], 0xFC);
}

TEST_F(GrafTest, SetupCodesAreSentAsTheyAreAndEmptyFunctionsSendNothing) {
    drucker_typ = 0;
    fkt(trb::grfk_zlabst, {});       // no spacing: no 24 either
    fkt(trb::grfk_pos, {999, 300});  // placeholder and code above 255: low bytes
    printmetafile(100, 50, 104, 57, 15, 10, 0);
    EXPECT_EQ(gedruckt(), Bytes({27, 'P', 27, 'x', 1, 231, 44, 13, 12}));
}

TEST_F(GrafTest, PrinterFaults) {
    drucker_typ = 2;
    fkt(trb::grfk_daten, {27, '*', 39});
    printer::set_state(printer::State::offline);
    printmetafile(100, 50, 104, 57, 15, 10, 0);
    EXPECT_TRUE(gedruckt().empty());
    EXPECT_TRUE(feed.said("Drucker nicht einsatzbereit"));

    printer::set_state(printer::State::ready);
    printmetafile(0, 0, 100, 100, 15, 10, 0);
    const Bytes ganz = gedruckt();

    // Every byte's status counts. A printer that fails stops the hardcopy at the byte it
    // refused, without a form feed; a busy one and one out of paper get that byte again until
    // they take it or their time is up.
    using S = printer::State;
    const long mitte = static_cast<long>(setup.size()) + 20;
    struct Case {
        const char* what;
        long nach;         // bytes taken before the printer changes
        S state;
        int bereit_nach;   // waits until it is ready again (-1: never)
        bool vollstaendig;
        std::vector<const char*> says;
    };
    const std::vector<Case> cases = {
        {"off-line", mitte, S::offline, -1, false, {"Druck abgebrochen"}},
        {"I/O error", mitte, S::error, -1, false, {"Druck abgebrochen"}},
        {"busy from the start", 0, S::busy, -1, false, {"Druck abgebrochen"}},
        {"busy for good", mitte, S::busy, -1, false, {"Druck abgebrochen"}},
        {"busy for a while", mitte, S::busy, 10, true, {}},
        {"paper out for good", mitte, S::paperout, -1, false, {"Drucker hat kein Papier mehr", "Druck abgebrochen"}},
        {"new paper", mitte, S::paperout, 10, true, {"Drucker hat kein Papier mehr"}},
        // Out of paper at a status read is no fault of its own: the next byte waits for paper.
        {"paper out after the set-up", static_cast<long>(setup.size()), S::paperout, 10, true,
         {"Drucker hat kein Papier mehr"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        feed.messages.clear();
        feed.bereit_nach = c.bereit_nach;
        printer::set_capture_file((tmp / "lpt.out").string());
        printer::record_offered(true);
        printer::set_state(printer::State::ready);
        printer::set_state_after(c.nach, c.state);
        printmetafile(0, 0, 100, 100, 15, 10, 0);
        const Bytes out = gedruckt();
        const Bytes& angeboten = printer::offered();
        for (const char* m : c.says) EXPECT_TRUE(feed.said(m)) << m;
        if (c.vollstaendig) {
            EXPECT_EQ(out, ganz);
            EXPECT_FALSE(feed.said("Druck abgebrochen"));
            continue;
        }
        ASSERT_EQ(out.size(), static_cast<size_t>(c.nach));
        EXPECT_TRUE(std::equal(out.begin(), out.end(), ganz.begin()));
        // After the fault only the refused byte was offered, again while the printer waited.
        ASSERT_GT(angeboten.size(), out.size());
        const uint8_t verweigert = ganz[out.size()];
        EXPECT_TRUE(std::all_of(angeboten.begin() + static_cast<long>(out.size()), angeboten.end(),
                                [&](uint8_t x) { return x == verweigert; }));
        EXPECT_EQ(plat::screen_lines16()[29], "") << "the message line is given back";
    }
}

// One printout at a time: while the background sender is sending, a hardcopy is refused.
TEST_F(GrafTest, AHardcopyWhileAPrintoutIsSentIsRefused) {
    drucker_typ = 2;
    fkt(trb::grfk_daten, {27, '*', 39});
    printer::record_offered(true);
    SPOOL_ST = 1;
    printmetafile(100, 50, 104, 57, 15, 10, 0);
    EXPECT_TRUE(printer::offered().empty());
    EXPECT_TRUE(feed.said("Drucker ist beschäftigt"));
}

}  // namespace

// Unit tests of the date and time entry: the date and time tests, the entry windows' keys and messages, and the DOS clock they set.
#include <ctime>
#include <string>
#include <vector>

#include "platform/cp437.h"
#include "platform/dos.h"
#include "season/auf_ext3.h"
#include "season/season_fixture.h"
#include "shell/window12.h"

using namespace stest;

namespace {

using ktest::zellen;

// ext() marks a key that has a scan code but no character; the bare number 63 would be a question
// mark instead of F5.
constexpr uint16_t F5 = ext(63), F6 = ext(64), UP = ext(72), DOWN = ext(80), ESC = 27, ENTER = 13, BS = 8;

TEST(Datumstest, Cases) {
    // The cases sit on the edges of the accepted range, 1990 to 2050 inclusive, and on the month
    // lengths. 29 February passes in 1992, 2000 and 2048 and fails in 1990 and 2049.
    struct Case {
        int tag, monat, jahr;
        bool gueltig;
    };
    const std::vector<Case> cases = {
        {29, 2, 2000, true},  {29, 2, 1992, true},  {29, 2, 1990, false}, {29, 2, 2049, false},
        {28, 2, 2049, true},  {29, 2, 2048, true},  {1, 1, 1990, true},   {31, 12, 2050, true},
        {31, 12, 1989, false}, {1, 1, 2051, false}, {31, 4, 2000, false}, {30, 4, 2000, true},
        {31, 5, 2000, true},  {0, 5, 2000, false},  {5, 0, 2000, false},  {5, 13, 2000, false},
        {0, 0, 0, false},     {32, 1, 2000, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(datum_gueltig(c.tag, c.monat, c.jahr), c.gueltig) << c.tag << "." << c.monat << "." << c.jahr;
    EXPECT_TRUE(uhrzeit_gueltig(23, 59));
    EXPECT_TRUE(uhrzeit_gueltig(0, 0));
    EXPECT_FALSE(uhrzeit_gueltig(24, 0));
    EXPECT_FALSE(uhrzeit_gueltig(12, 60));
}

// Keeps the whole screen text each time the program pauses and before each key.
class PauseFeed : public ktest::KeyFeed {
public:
    // pausen holds one screen for each timed pause and vor_taste one for each key wait, both in
    // order of occurrence, so front() and back() are the first and last moments seen.
    std::vector<std::vector<std::string>> pausen, vor_taste;
    void wait_key() override {
        // The screen is copied before the base class handles the wait, so the entry shows what the
        // user would see when pressing that key.
        vor_taste.push_back(plat::screen_lines16());
        KeyFeed::wait_key();
    }
    void wait_ms(int ms) override {
        pausen.push_back(plat::screen_lines16());
        KeyFeed::wait_ms(ms);
    }
    // Counts pauses, not distinct messages: a refusal shown during one pause counts once. zl must
    // be a valid screen row.
    int gezeigt(size_t zl, const std::string& text) const {
        int n = 0;
        for (const auto& p : pausen)
            if (p[zl].find(text) != std::string::npos) ++n;
        return n;
    }
};

class DatumZeit : public SeasonTest {
protected:
    // Takes the place of the base fixture's feed, so keys must go into pf.keys; type() and press()
    // would fill the queue that is not in use.
    PauseFeed pf;
    void SetUp() override {
        // The base set-up comes first because it resets DOS and installs its own feed. Setting the
        // backend or the clock before it would be undone.
        SeasonTest::SetUp();
        program_ready();
        plat::set_backend(&pf);
        ASSERT_TRUE(dos::set_date(2008, 5, 10));
        ASSERT_TRUE(dos::set_time(9, 5, 0, 0));
    }
    void TearDown() override {
        // Every dialog must have closed its windows by the end of a test, and this is checked
        // before the base class takes the backend away.
        EXPECT_EQ(open_windows(), 0);
        SeasonTest::TearDown();
    }
    // Digits as typed; n Enter, d Down, u Up, b Backspace, # F5.
    void tippe(const std::string& s) {
        for (char ch : s) {
            switch (ch) {
            case 'n': pf.keys.push_back(ENTER); break;
            case 'd': pf.keys.push_back(DOWN); break;
            case 'u': pf.keys.push_back(UP); break;
            case 'b': pf.keys.push_back(BS); break;
            case '#': pf.keys.push_back(F5); break;
            // The cast through uint8_t keeps a character above 127 from turning into a negative
            // number and so into a different 16-bit key.
            default: pf.keys.push_back(static_cast<uint8_t>(ch));
            }
        }
    }
    // Packs the DOS date into one number that compares and prints easily: 10 May 2008 becomes
    // 20080510. The weekday is fetched only because the call returns it.
    static int datum() {
        int w = 0, j = 0, m = 0, t = 0;
        dos::get_date(w, j, m, t);
        return j * 10000 + m * 100 + t;
    }
    // Packs hour and minute the same way, so 9:05 is 905 and 0:00 is 0; seconds are ignored.
    static int zeit() {
        int h = 0, m = 0, s = 0, hs = 0;
        dos::get_time(h, m, s, hs);
        return h * 100 + m;
    }
};

TEST_F(DatumZeit, DateEntry) {
    struct Case {
        const char* was;
        const char* tasten;
        int datum;
        int refused;
    };
    // After a refusal the cursor is still in the field where F5 was pressed, so "uu" climbs from
    // year to day before all three fields are typed again. The empty case needs no "uu", as it
    // never left the day. In "1n7uub4nb8n2010dd#" the second Up stays on the day, Backspace swaps
    // 1 for 4 and then 7 for 8, and the two Downs stay on the year: 4.8.2010.
    const std::vector<Case> cases = {
        {"29.2.2000", "29n2n2000#", 20000229, 0},
        {"29.2.1992 with Down", "29d02d1992#", 19920229, 0},
        {"1990 refused for 29 February", "29n2n1990#uu1n3n1990#", 19900301, 1},
        {"29.2.2049 refused", "29n2n2049#uu28n2n2049#", 20490228, 1},
        {"a year past 2050 and before 1990", "1n1n2051#uu1n1n1989#uu1n1n2050#", 20500101, 2},
        {"31.4. refused", "31n4n2000#uu30n4n2000#", 20000430, 1},
        {"0 as day, then as month", "0n1n2000#uu1n0n2000#uu1n1n2000#", 20000101, 2},
        {"empty fields", "#1n1n2000#", 20000101, 1},
        {"Up never before the day, Down never past the year", "1n7uub4nb8n2010dd#", 20100804, 0},
        {"digits past a field's end are dropped", "123n456n20101#uu1n1n20109#", 20100101, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.was);
        pf.keys.clear();
        pf.pausen.clear();
        // Clock and act_ values are both put back for each case, since the previous case changed
        // the date and the first screen is expected to show 10.5.2008.
        ASSERT_TRUE(dos::set_date(2008, 5, 10));
        act_tag_zahl = 10, act_monat_zahl = 5, act_jahr_zahl = 2008;
        tippe(c.tasten);
        neu_datum();
        EXPECT_EQ(datum(), c.datum);
        // An empty queue shows that the entry took every key and ended on the last F5; closing too
        // early would leave keys behind.
        EXPECT_TRUE(pf.keys.empty());
        EXPECT_EQ(pf.gezeigt(7, "Falsches Datum"), c.refused);
        // front() on an empty list is undefined, so the test stops here if no pause was recorded.
        ASSERT_FALSE(pf.pausen.empty());
        // The current date first, then the prompt alone.
        const auto& erst = pf.pausen.front();
        EXPECT_NE(erst[7].find("Neues Datum eingeben"), std::string::npos);
        EXPECT_EQ(zellen(erst[9], 34, 2), "10");
        EXPECT_EQ(zellen(erst[10], 34, 2), "5");
        EXPECT_EQ(zellen(erst[11], 34, 4), "2008");
    }
}

TEST_F(DatumZeit, TimeEntry) {
    struct Case {
        const char* was;
        const char* tasten;
        int zeit;
        int refused;
    };
    // With two fields a single "u" leads back to the hour. Empty fields count as 0, which is a
    // valid time although the same input is refused as a date. In "7n3ub9d#" the hour 7 is
    // replaced by 9 while the minute 3 stays, giving 903.
    const std::vector<Case> cases = {
        {"23:59", "23n59#", 2359, 0},
        {"0:0", "0n0#", 0, 0},
        {"24:00 refused", "24n00#u23n0#", 2300, 1},
        {"minute 60 refused", "12n60#u12n1#", 1201, 1},
        {"empty fields are 0:0", "#", 0, 0},
        {"Up back to the hour", "7n3ub9d#", 903, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.was);
        pf.keys.clear();
        pf.pausen.clear();
        ASSERT_TRUE(dos::set_time(9, 5, 0, 0));
        tippe(c.tasten);
        neu_uhrzeit();
        EXPECT_EQ(zeit(), c.zeit);
        EXPECT_TRUE(pf.keys.empty());
        EXPECT_EQ(pf.gezeigt(7, "Falsche Uhrzeit"), c.refused);
        // The entry window shows the minute without a leading zero.
        const auto& erst = pf.pausen.front();
        EXPECT_EQ(zellen(erst[9], 35, 2), "9");
        EXPECT_EQ(zellen(erst[10], 35, 2), "5");
    }
}

// The display window: time with a two-digit minute, weekday and date, redrawn after F5 and F6;
// the DOS clock is set, the host's clock is not.
TEST_F(DatumZeit, DisplayShowsTheNewTimeAndDate) {
    const std::time_t host_vorher = std::time(nullptr);
    // All keys are queued beforehand because lies_uhr_dat() returns only after Esc. F5 has two
    // roles: in the display it opens the time entry, and inside an entry, as the "#", it confirms.
    pf.keys.push_back(F5);
    tippe("7n3#");
    pf.keys.push_back(F6);
    tippe("29n2n2000#");
    pf.keys.push_back('x');  // other keys do nothing
    pf.keys.push_back(ESC);
    lies_uhr_dat();
    EXPECT_EQ(zeit(), 703);
    EXPECT_EQ(datum(), 20000229);
    // The screen before the first key is the untouched display. 10 May 2008 was a Saturday, so the
    // weekday has to be worked out from the date set in SetUp.
    const auto& vor_f5 = pf.vor_taste.front();
    EXPECT_EQ(zellen(vor_f5[3], 58, 4), "9:05");
    EXPECT_NE(vor_f5[5].find("Samstag"), std::string::npos);
    EXPECT_EQ(zellen(vor_f5[7], 56, 2), "10");
    EXPECT_EQ(zellen(vor_f5[8], 56, 1), "5");
    EXPECT_EQ(zellen(vor_f5[9], 56, 4), "2008");
    // By the second recorded pause the display must already read 7:03, so the redraw cannot be
    // left until the display closes.
    const auto& vor_f6 = pf.pausen[1];
    EXPECT_EQ(zellen(vor_f6[3], 58, 4), "7:03");
    // The last key wait is the one answered by Esc, so this screen also shows that the "x" before
    // it changed nothing. 29 February 2000 was a Tuesday.
    const auto& vor_esc = pf.vor_taste.back();
    EXPECT_EQ(zellen(vor_esc[3], 58, 4), "7:03");
    EXPECT_EQ(zellen(vor_esc[5], 56, 10), "Dienstag");
    EXPECT_EQ(zellen(vor_esc[7], 56, 2), "29");
    EXPECT_EQ(zellen(vor_esc[8], 56, 2), "2");
    EXPECT_EQ(zellen(vor_esc[9], 56, 4), "2000");
    const auto ende = plat::screen_lines16();  // the display is closed again
    EXPECT_EQ(ende[3].find("7:03"), std::string::npos);
    EXPECT_LT(std::difftime(std::time(nullptr), host_vorher), 60.0);
}

}  // namespace

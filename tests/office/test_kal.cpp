// Unit tests of the month calendar: Easter, leap years and weekdays against known dates, the month view read from the screen, paging and its ends.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "office/auf_kal.h"
#include "platform/cp437.h"
#include "platform/dos.h"
#include "platform/graphics.h"
#include "platform/screen_text.h"
#include "season/auf_ext3.h"
#include "season/season_fixture.h"
#include "shell/window12.h"

namespace {

using stest::SeasonTest;

using ktest::zellen;

// The key feed takes extended keys through ext(). kal_blaettern is called directly with the bare
// codes 73 and 81.
constexpr uint16_t PGUP = ktest::ext(73), PGDN = ktest::ext(81), ESC = 27;

// Gauss's rule with the century terms M and N worked out for the year: an independent form of
// the Gregorian rule to check every year against.
std::pair<int, int> gauss_ostern(int y, int M, int N) {
    // d leads from 21 March to the spring full moon and e from there to the Sunday, so Easter is
    // 22 + d + e March. For 2000 with M 24 and N 5, a is 5, b is 0 and c is 5. That gives d = 29
    // and e = 3, and 54 March is 23 April.
    const int a = y % 19, b = y % 4, c = y % 7;
    const int d = (19 * a + M) % 30, e = (2 * b + 4 * c + 6 * d + N) % 7;
    int monat = 3, tag = 22 + d + e;
    if (tag > 31) {
        monat = 4;
        tag -= 31;
    }
    // The rule's two exceptions. 1981 comes out as 26 April and moves to the 19th. 2049 comes out
    // as the 25th with d 28, e 6 and a 16, and moves to the 18th. 1943 also gives the 25th but has
    // d 29, so it stays.
    if (monat == 4 && tag == 26) tag = 19;
    if (monat == 4 && tag == 25 && d == 28 && e == 6 && a > 10) tag = 18;
    return {monat, tag};
}
std::pair<int, int> gauss_ostern(int y) {
    // For 2000 to 2099, k is 20, p is 6 and q is 5, which gives M 24 and N 5. For 2100, k is 21
    // and p is 7: M stays 24 but N becomes 6, and Easter moves from 27 to 28 March.
    const int k = y / 100, p = (13 + 8 * k) / 25, q = k / 4;
    return gauss_ostern(y, (15 - p + k - q) % 30, (4 + k - q) % 7);
}

// Turns the two output parameters into a pair of month and day, the same order as gauss_ostern, so
// that the results compare directly.
std::pair<int, int> ostern(int y) {
    int m = 0, t = 0;
    oster_sonntag(y, m, t);
    return {m, t};
}

TEST(Ostern, KnownDatesOnBothSidesOf1900To2099) {
    // The list holds the limits and the exceptions: 22 March (1818, 2285) is the earliest possible
    // date and 25 April (1943, 2038) the latest. 1954, 1981 and 2049 are years in which the plain
    // rule is corrected by a week.
    const std::map<int, std::pair<int, int>> bekannt = {
        {1583, {4, 10}}, {1818, {3, 22}}, {1900, {4, 15}}, {1943, {4, 25}}, {1954, {4, 18}},
        {1981, {4, 19}}, {2000, {4, 23}}, {2008, {3, 23}}, {2018, {4, 1}},  {2019, {4, 21}},
        {2024, {3, 31}}, {2038, {4, 25}}, {2049, {4, 18}}, {2051, {4, 2}},  {2100, {3, 28}},
        {2285, {3, 22}},
    };
    for (const auto& [jahr, datum] : bekannt) EXPECT_EQ(ostern(jahr), datum) << jahr;
}

TEST(Ostern, AgreesWithGaussEveryYear) {
    // ASSERT stops at the first year that differs, so a wrong rule does not report thousands of
    // years.
    for (int y = erstes_kal_jahr; y <= letztes_kal_jahr; ++y) ASSERT_EQ(ostern(y), gauss_ostern(y)) << y;
    // From 1900 to 2099 the century terms are the constants 24 and 5.
    for (int y = 1900; y <= 2099; ++y) ASSERT_EQ(ostern(y), gauss_ostern(y, 24, 5)) << y;
    // ... and outside that range those constants would be wrong.
    EXPECT_NE(ostern(2100), gauss_ostern(2100, 24, 5));
    EXPECT_NE(ostern(1818), gauss_ostern(1818, 24, 5));
}

TEST(Ostern, MovableHolidaysCrossMonthEnds) {
    struct Case {
        int jahr, index, monat, tag;
    };
    // The index picks the entry in f_tage1, counted in days from Easter Sunday: 1 is two days
    // before, 2 the Sunday itself, 3 one day after, 5 is 39 days after, 7 is 50 and 8 is 60.
    // Easter 2038 is 25 April, so entry 7 falls on 14 June and entry 8 on 24 June.
    const std::vector<Case> cases = {
        {2008, 5, 5, 1},   // Ascension on 1 May
        {2008, 8, 5, 22},  {2051, 1, 3, 31}, {2018, 1, 3, 30}, {2049, 3, 4, 19},
        {2285, 1, 3, 20},  {2038, 7, 6, 14}, {2038, 8, 6, 24}, {2100, 2, 3, 28},
        {2100, 5, 5, 6},   // 28 March + 39 in a year whose February has 28 days
    };
    for (const Case& c : cases) {
        ostern_tage(c.jahr);
        const f_eing& f = f_tage1[static_cast<size_t>(c.index)];
        EXPECT_EQ(f.monat, c.monat) << c.jahr << " " << f.f_name.data();
        EXPECT_EQ(f.tag, c.tag) << c.jahr << " " << f.f_name.data();
    }
}

TEST(Kalenderjahr, LeapYearsAndWeekdays) {
    // Century years are leap years just when 400 divides them: 1600, 2000 and 2400 have 29 days,
    // while 1700, 1800, 1900 and 2100 have 28.
    const std::map<int, int> februar = {{1584, 29}, {1600, 29}, {1700, 28}, {1800, 28}, {1900, 28}, {1988, 29},
                                         {2000, 29}, {2049, 28}, {2100, 28}, {2400, 29}, {9996, 29}, {9999, 28}};
    for (const auto& [jahr, tage] : februar) {
        // neue_daten works from the global year, so kal_jahr has to be set first.
        kal_jahr = jahr;
        neue_daten();
        EXPECT_EQ(tag_monat[2], tage) << jahr;
        // 337 is the number of days outside February, so the total is 365 or 366.
        EXPECT_EQ(tagnr_max, 337 + tage) << jahr;
    }
    struct Tag {
        int j, m, t, wtag;
    };
    // Weekdays count from 1 for Monday to 7 for Sunday; 1 June 2008 was a Sunday.
    for (const Tag& d : std::vector<Tag>{{1583, 1, 1, 6}, {2000, 1, 1, 6}, {2000, 2, 29, 2}, {2008, 6, 1, 7},
                                         {2100, 3, 1, 1}, {9999, 12, 31, 5}})
        EXPECT_EQ(jahrtag(d.j, d.m, d.t), d.wtag) << d.j << "-" << d.m << "-" << d.t;
}

// The calendar on the screen: a backend that, once the listed keys are used up, keeps the
// screen as text (8 x 8) with its colours and then leaves with Esc.
class KalFeed : public ktest::KeyFeed {
public:
    std::vector<std::string> text;
    std::vector<uint8_t> bild;
    bool fertig = false;
    void wait_key() override {
        // Empty keys mean that the calendar has handled the whole list and is waiting with the
        // final month drawn. The picture must be taken now, before Esc closes the window. fertig
        // keeps a later wait from taking it again.
        if (keys.empty() && !fertig) {
            fertig = true;
            text = plat::screen_lines8();
            bild.resize(gfx::screen_w * gfx::screen_h);
            for (int y = 0; y < gfx::screen_h; ++y)
                for (int x = 0; x < gfx::screen_w; ++x)
                    bild[static_cast<size_t>(y * gfx::screen_w + x)] = static_cast<uint8_t>(gfx::getpixel(x, y));
            keys.push_back(ESC);
        }
        KeyFeed::wait_key();
    }
    std::string at(int zeile, int sp, size_t n) const {
        return zellen(text[static_cast<size_t>(zeile)], static_cast<size_t>(sp), n);
    }
    // The colour of the glyph drawn in an 8 x 8 cell over the window's cyan.
    int farbe(int zeile, int sp) const {
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 8; ++x) {
                // The first pixel that is not the background colour 3 decides; a blank cell falls
                // through and gives 3. This works just for cells inside the window, where 3 is the
                // background.
                const int c = bild[static_cast<size_t>((8 * zeile + y) * gfx::screen_w + 8 * sp + x)];
                if (c != 3) return c;
            }
        return 3;
    }
};

class Kalender : public SeasonTest {
protected:
    KalFeed kal;
    void SetUp() override {
        SeasonTest::SetUp();
        stest::program_ready();
        // Comes after the base class and the program are set up, so that the keys and the screen
        // capture come from kal during the test itself.
        plat::set_backend(&kal);
    }
    void TearDown() override {
        // The calendar must have closed its window by the time a test ends; this is checked before
        // the base class cleans up.
        EXPECT_EQ(open_windows(), 0);
        SeasonTest::TearDown();
    }
    // The calendar opens on the month of the DOS date, so the date goes in before monat_kal. The
    // call returns once the Esc that kal adds has been read, and fertig proves that the picture
    // was taken and that text and bild may be read.
    void oeffne(int jahr, int monat, int tag, const std::vector<uint16_t>& tasten) {
        ASSERT_TRUE(dos::set_date(jahr, monat, tag));
        for (uint16_t k : tasten) kal.keys.push_back(k);
        monat_kal();
        ASSERT_TRUE(kal.fertig);
    }
    // The holiday list: its three rows from column 10, trailing blanks removed.
    std::vector<std::string> liste() const {
        std::vector<std::string> l;
        // Each row is cut at the window's border first and trimmed afterwards, since the blanks
        // stand in front of the border. Blank rows are left out, so a month without holidays gives
        // an empty list.
        for (int z = 20; z <= 22; ++z) {
            std::string s = zellen(kal.text[static_cast<size_t>(z)], 10, 64);
            const size_t rand = s.find("│");
            if (rand != std::string::npos) s.resize(rand);
            while (!s.empty() && s.back() == ' ') s.pop_back();
            if (!s.empty()) l.push_back(s);
        }
        return l;
    }
};

// A day of the grid: its number, its column (21 Monday ... 39 Sunday), its week row, its colour.
struct Tag {
    // The column is 21 + 3 * (weekday - 1). The week row counts from 0 and lies on screen row 7 +
    // 2 * woche.
    int tag, sp, woche, farbe;
};

TEST_F(Kalender, MonthsOnTheScreen) {
    struct Case {
        const char* was;
        int j, m, t;
        std::vector<uint16_t> tasten;
        const char* jahr;
        const char* monat;
        std::vector<std::string> liste;
        std::vector<Tag> tage;
    };
    // Colour 15 marks Sundays and public holidays, 0 the other days, among them 24 and 31 December
    // although they are in the holiday list. The months are chosen for their shape: June 2008
    // starts on a Sunday, so its 30th falls on a Monday in the sixth week row.
    const std::vector<Case> cases = {
        {"Easter 2051, Good Friday in March, paged past 2050", 2050, 12, 15, {PGDN, PGDN, PGDN}, "2051", "MÄRZ",
         {"31. Karfreitag"}, {{1, 27, 0, 0}, {5, 39, 0, 15}, {31, 33, 4, 15}}},
        {"April 2051", 2050, 12, 15, {PGDN, PGDN, PGDN, PGDN}, "2051", "APRIL",
         {"2. Ostersonntag  3. Ostermontag"}, {{2, 39, 0, 15}, {3, 21, 1, 15}, {4, 24, 1, 0}}},
        {"Easter 2018 on 1 April: a month starting on Sunday", 2018, 4, 10, {}, "2018", "APRIL",
         {"1. Ostersonntag  2. Ostermontag"}, {{1, 39, 0, 15}, {2, 21, 1, 15}, {3, 24, 1, 0}, {30, 21, 5, 0}}},
        {"Good Friday 2018", 2018, 4, 10, {PGUP}, "2018", "MÄRZ", {"30. Karfreitag"}, {{30, 33, 4, 15}}},
        {"Easter 2049 on 18 April, not 25", 2049, 4, 1, {}, "2049", "APRIL",
         {"16. Karfreitag  18. Ostersonntag  19. Ostermontag"}, {{18, 39, 2, 15}, {19, 21, 3, 15}, {24, 36, 3, 0}}},
        {"Easter 2008 in March", 2008, 3, 1, {}, "2008", "MÄRZ", {"21. Karfreitag  23. Ostersonntag  24. Ostermontag"},
         {{21, 33, 3, 15}, {23, 39, 3, 15}}},
        {"May 2008: five entries on two rows", 2008, 3, 1, {PGDN, PGDN}, "2008", "MAI",
         {"1. Maifeiertag  1. Himmelfahrt  11. Pfingstsonntag", "12. Pfingstmontag  22. Fronleichnam"},
         {{1, 30, 0, 15}, {2, 33, 0, 0}, {22, 30, 3, 15}, {31, 36, 4, 0}}},
        {"June 2008 starts on Sunday and needs six week rows", 2008, 6, 20, {}, "2008", "JUNI", {},
         {{1, 39, 0, 15}, {2, 21, 1, 0}, {29, 39, 4, 15}, {30, 21, 5, 0}}},
        {"December: 24 and 31 in black, 25 and 26 in white", 2008, 12, 1, {}, "2008", "DEZEMBER",
         {"24. Heiligabend  25. 1.Weihnachtstag  26. 2.Weihnachtstag", "31. Silvester"},
         {{7, 39, 0, 15}, {24, 27, 3, 0}, {25, 30, 3, 15}, {26, 33, 3, 15}, {31, 27, 4, 0}}},
        {"Page Up from January 2000", 2000, 1, 15, {PGUP}, "1999", "DEZEMBER",
         {"24. Heiligabend  25. 1.Weihnachtstag  26. 2.Weihnachtstag", "31. Silvester"},
         {{1, 27, 0, 0}, {31, 33, 4, 0}}},
        {"February 2000 has 29 days", 2000, 1, 15, {PGDN}, "2000", "FEBRUAR", {}, {{1, 24, 0, 0}, {29, 24, 4, 0}}},
        {"back and forth across a year", 2000, 1, 15, {PGUP, PGUP, PGDN, PGDN, PGDN}, "2000", "FEBRUAR", {},
         {{29, 24, 4, 0}}},
        {"January: New Year", 2011, 1, 5, {}, "2011", "JANUAR", {"1. Neujahr"}, {{1, 36, 0, 15}, {2, 39, 0, 15}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.was);
        // A fresh value clears the keys, the picture and fertig from the case before. The object
        // stays where it is, so the backend pointer given in SetUp still holds.
        kal = KalFeed{};
        oeffne(c.j, c.m, c.t, c.tasten);
        EXPECT_EQ(kal.at(7, 9, 4), c.jahr);
        // Both lengths count UTF-8 bytes, so the comparison also works for MÄRZ, which has four
        // letters but five bytes.
        EXPECT_EQ(kal.at(6, 9, 10).substr(0, std::string(c.monat).size()), c.monat);
        EXPECT_EQ(liste(), c.liste);
        for (const Tag& t : c.tage) {
            const std::string nr = std::to_string(t.tag);
            EXPECT_EQ(kal.at(7 + 2 * t.woche, t.sp, nr.size()), nr) << "day " << t.tag;
            EXPECT_EQ(kal.farbe(7 + 2 * t.woche, t.sp), t.farbe) << "day " << t.tag;
        }
        // Nothing after the month's last day: the next cell of the grid is empty.
        const int nach = m_anf_tag - 1 + tag_monat[static_cast<size_t>(kal_monat)];
        if (nach / 7 < 6) {
            EXPECT_EQ(kal.at(7 + 2 * (nach / 7), 21 + 3 * (nach % 7), 2), "");
        }
    }
}

TEST_F(Kalender, February2100HasTwentyEightDaysAndEaster2100IsInMarch) {
    // Sets up by hand what opening the calendar would: year and month, the tables for that year,
    // the weekday of the 1st, then the drawing. Paging starts from these globals.
    kal_jahr = 2100;
    kal_monat = 1;
    neue_daten();
    m_anf_tag = jahrtag(2100, 1, 1);
    write_m_kal(kal_monat);
    // January 2100 starts on a Friday, weekday 5, and 5 - 1 + 31 = 35 fills whole weeks, so
    // February begins on a Monday.
    ASSERT_EQ(kal_blaettern(81), 1);
    auto text = plat::screen_lines8();
    // 1 February 2100 is a Monday, so 28 ends week row 3 on Sunday and row 4 stays empty.
    EXPECT_EQ(zellen(text[13], 39, 2), "28");
    // Searches the whole week row, seven days of three cells each, because a wrong 29 would stand
    // in its first cell.
    EXPECT_EQ(zellen(text[15], 21, 21).find("29"), std::string::npos) << text[15];
    // February 2100 ends on a Sunday, which leaves no started week.
    EXPECT_EQ(m_end_tag, 0);
    ASSERT_EQ(kal_blaettern(81), 1);
    text = plat::screen_lines8();
    EXPECT_EQ(zellen(text[7], 21, 1), "1");
    EXPECT_NE(text[20].find("26. Karfreitag  28. Ostersonntag  29. Ostermontag"), std::string::npos) << text[20];
}

TEST_F(Kalender, PagingStopsAtTheFirstAndLastYearWithTheBell) {
    struct Case {
        int jahr, monat, taste, ergebnis, jahr_danach, monat_danach, bells;
    };
    // The result is 1 when the month changed and 0 when it did not. The bell sounds just for a
    // page key at the first or last month of the range; another key such as x does nothing and
    // stays silent.
    const std::vector<Case> cases = {
        {1583, 1, 73, 0, 1583, 1, 1},  {1583, 2, 73, 1, 1583, 1, 0},  {1584, 1, 73, 1, 1583, 12, 0},
        {9999, 12, 81, 0, 9999, 12, 1}, {9998, 12, 81, 1, 9999, 1, 0}, {2000, 5, 'x', 0, 2000, 5, 0},
    };
    for (const Case& c : cases) {
        // The cases share one feed, so the count starts again for each of them.
        kal.bells = 0;
        kal_jahr = c.jahr;
        kal_monat = c.monat;
        neue_daten();
        m_anf_tag = jahrtag(c.jahr, c.monat, 1);
        write_m_kal(kal_monat);
        EXPECT_EQ(kal_blaettern(c.taste), c.ergebnis) << c.jahr << "-" << c.monat;
        EXPECT_EQ(kal_jahr, c.jahr_danach);
        EXPECT_EQ(kal_monat, c.monat_danach);
        EXPECT_EQ(kal.bells, c.bells) << c.jahr << "-" << c.monat;
        // Holds after a refused key as well: the weekday of the 1st must still belong to the month
        // that is shown.
        EXPECT_EQ(m_anf_tag, jahrtag(kal_jahr, kal_monat, 1)) << c.jahr << "-" << c.monat;
    }
}

// Paging month by month keeps the first weekday right over centuries, both ways.
TEST_F(Kalender, PagingKeepsWeekdaysOverCenturies) {
    kal_jahr = 2050;
    kal_monat = 6;
    neue_daten();
    m_anf_tag = jahrtag(2050, 6, 1);
    write_m_kal(kal_monat);
    // 120 years forward lead to June 2170, past 2100, which has no leap day. The 300 years back
    // lead to June 1870, past 2000, which has one, and 1900, which has none.
    for (int n = 0; n < 12 * 120; ++n) {
        ASSERT_EQ(kal_blaettern(81), 1);
        // Paging carries m_anf_tag on from month to month, while jahrtag works it out from the
        // date. Comparing at each step names the first month that goes wrong, before later steps
        // could hide the error.
        ASSERT_EQ(m_anf_tag, jahrtag(kal_jahr, kal_monat, 1)) << kal_jahr << "-" << kal_monat;
    }
    EXPECT_EQ(kal_jahr, 2170);
    for (int n = 0; n < 12 * 300; ++n) {
        ASSERT_EQ(kal_blaettern(73), 1);
        ASSERT_EQ(m_anf_tag, jahrtag(kal_jahr, kal_monat, 1)) << kal_jahr << "-" << kal_monat;
    }
    EXPECT_EQ(kal_jahr, 1870);
}

}  // namespace

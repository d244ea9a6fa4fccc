// Scenario tests of the main menu's Z (time and date) and K (month calendar) through korvant-headless.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "support/harness.h"

namespace {

using ktest::run_headless;
using ktest::TempDir;
using ktest::T;
using ktest::T8;
using ktest::shows;
using ktest::bells;

// The clock set with F5 runs on: two minutes after 23:59 the display shows the next day.
TEST(ZeitDatum, SetTimeRunsOnIntoTheNextDay) {
    TempDir d;
    auto r = run_headless(d.path(), " z<F5>23<Enter>59<F5><wait 120000><Esc>z" + T(d, "neu.txt") + "<Esc>",
                          {"--date", "2008-05-10", "--time", "09:05"});
    ASSERT_EQ(r.status, 0) << r.err;
    const auto neu = ktest::read_lines(d / "neu.txt");
    EXPECT_TRUE(shows(neu, "Zeit:    0:01")) << neu[3];
    EXPECT_TRUE(shows(neu, "Heute: Sonntag"));
    EXPECT_TRUE(shows(neu, "Tag:   11"));
    EXPECT_EQ(bells(r.log), 0);
    EXPECT_FALSE(shows(r.screen, "Zeit und Datum"));  // Esc closed the display
}

// A refused date keeps the entry open with its message; a valid one reaches the display.
TEST(ZeitDatum, RefusedDateThenValid) {
    TempDir d;
    auto r = run_headless(d.path(),
                          " z<F6>31<Enter>4<Enter>2000<F5>" + T(d, "falsch.txt") +
                              "<Up><Up>29<Enter>2<Enter>2000<F5>" + T(d, "gut.txt") + "<Esc>",
                          {"--date", "2008-05-10", "--time", "09:05"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(shows(ktest::read_lines(d / "falsch.txt"), "Falsches Datum"));
    const auto gut = ktest::read_lines(d / "gut.txt");
    EXPECT_TRUE(shows(gut, "Heute: Dienstag"));
    EXPECT_TRUE(shows(gut, "Tag:   29"));
    EXPECT_TRUE(shows(gut, "Jahr:  2000"));
}

// A system date the calendar does not accept: "Falsches Datum", the date entry, then the
// calendar on the date set; paging and Esc.
TEST(Kalender, DateOutOfRangeAsksForANewOne) {
    TempDir d;
    auto r = run_headless(d.path(),
                          " k" + T(d, "meldung.txt") + "1<Enter>6<Enter>2008<F5>" + T8(d, "juni.txt") + "<PgUp>" +
                              T8(d, "mai.txt") + "<Esc>",
                          {"--date", "1985-06-01"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(shows(ktest::read_lines(d / "meldung.txt"), "Falsches Datum"));
    EXPECT_EQ(bells(r.log), 1);
    const auto juni = ktest::read_lines(d / "juni.txt");
    EXPECT_TRUE(shows(juni, "│JUNI       ├"));
    EXPECT_TRUE(shows(juni, "│2008       │  │  │  │  │  │  │1 │"));
    const auto mai = ktest::read_lines(d / "mai.txt");
    EXPECT_TRUE(shows(mai, "│ 1. Maifeiertag  1. Himmelfahrt  11. Pfingstsonntag"));
    EXPECT_FALSE(shows(r.screen, "TASTATURBELEGUNG"));
}

// Paging past the year's ends redraws the year; the calendar leaves the main screen as it was.
TEST(Kalender, PagingAcrossYears) {
    TempDir d;
    auto r = run_headless(d.path(),
                          " k<PgUp>" + T8(d, "dez.txt") + "<PgDn><PgDn>" + T8(d, "feb.txt") + "<Esc>" +
                              T(d, "zurueck.txt"),
                          {"--date", "2000-01-15"});
    ASSERT_EQ(r.status, 0) << r.err;
    const auto dez = ktest::read_lines(d / "dez.txt");
    EXPECT_TRUE(shows(dez, "│DEZEMBER   ├"));
    EXPECT_TRUE(shows(dez, "│1999       │  │  │1 │2 │3 │4 │5 │"));
    EXPECT_TRUE(shows(dez, "│ 24. Heiligabend  25. 1.Weihnachtstag  26. 2.Weihnachtstag"));
    const auto feb = ktest::read_lines(d / "feb.txt");
    EXPECT_TRUE(shows(feb, "│2000       │  │1 │2 │3 │4 │5 │6 │"));
    EXPECT_TRUE(shows(feb, "│28│29│  │  │  │  │  │"));
    EXPECT_EQ(bells(r.log), 0);
    auto vorher = run_headless(d.path(), std::string(" ").append(T(d, "vorher.txt")), {"--date", "2000-01-15"});
    ASSERT_EQ(vorher.status, 0);
    EXPECT_EQ(ktest::read_lines(d / "zurueck.txt"), ktest::read_lines(d / "vorher.txt"));
}

}  // namespace

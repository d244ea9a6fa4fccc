// The demo season agrees with itself: weekdays with dates, scorers and substitutions with who is on the pitch, scores with goals, remarks with the match.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/cp437.h"
#include "season/auf_disk.h"
#include "support/harness.h"

namespace {

namespace fs = std::filesystem;

// The demo folder is a sibling of KORVANT_DATA_DIR. With a trailing slash on that macro,
// parent_path() would strip only the slash and the path would point inside the data folder.
const fs::path kDemo = fs::path(KORVANT_DATA_DIR).parent_path() / "demo";
const std::string kClub = "SV Eichenhain";

// A fixed-width text of a record as UTF-8, without its padding.
template <size_t N>
std::string text(const std::array<char, N>& a) {
    // A field may fill all N bytes without a terminating NUL, so the length is bounded by N.
    std::string s(a.data(), strnlen(a.data(), N));
    while (!s.empty() && s.back() == ' ') s.pop_back();
    return cp437::to_utf8(s);
}

// Reads the leading digits only: "45 " gives 45, while a field that is empty or starts with a
// space gives 0.
template <size_t N>
int number(const std::array<char, N>& a) {
    int v = 0;
    for (size_t i = 0; i < N && a[i] >= '0' && a[i] <= '9'; ++i) v = v * 10 + (a[i] - '0');
    return v;
}

std::string weekday_of(const std::string& datum) {  // "TT.MM.JJJJ"
    using namespace std::chrono;
    const year_month_day d{year{std::stoi(datum.substr(6, 4))}, month{static_cast<unsigned>(std::stoi(datum.substr(3, 2)))},
                           day{static_cast<unsigned>(std::stoi(datum.substr(0, 2)))}};
    // A date that does not exist, such as 31.04.2000, gives "?" instead of a weekday name.
    if (!d.ok()) return "?";
    static const std::array<const char*, 7> namen = {"Sonntag",  "Montag",  "Dienstag", "Mittwoch",
                                                     "Donnerstag", "Freitag", "Samstag"};
    // c_encoding() counts from Sunday as 0, so the table has to start with Sonntag: 10.05.2008
    // gives 6, Samstag.
    return namen[weekday{sys_days{d}}.c_encoding()];
}

std::vector<aufstlg_record> lineups() {
    const auto bytes = ktest::read_bytes(kDemo / "EICHEN.AUF");
    // The division drops an incomplete record at the end, and the copy below takes whole records
    // only.
    std::vector<aufstlg_record> out(bytes.size() / sizeof(aufstlg_record));
    std::memcpy(out.data(), bytes.data(), out.size() * sizeof(aufstlg_record));
    return out;
}

TEST(Demo, MatchDaysAgreeWithThemselves) {
    const auto recs = lineups();
    ASSERT_EQ(recs.size(), 12u);
    for (size_t n = 0; n < recs.size(); ++n) {
        const aufstlg_str& a = recs[n].aufstlg;
        const std::string match = text(a.spielbez_v) + " " + text(a.datum_v);
        EXPECT_EQ(text(a.wtag_v), weekday_of(text(a.datum_v))) << match;

        const bool home = text(a.mannr1) == kClub;
        // The club must be one of the two teams, because home decides below which side's scores
        // are compared.
        ASSERT_TRUE(home || text(a.mannr2) == kClub) << match;

        // Who is on the pitch at a minute: the starters until taken off, substitutes after coming on.
        struct Wechsel {
            int minute, ein, aus;
        };
        std::vector<Wechsel> wechsel;
        const std::array<const std::array<char, 4>*, 3> minuten = {&a.minute1, &a.minute2, &a.minute3};
        for (size_t w = 0; w < 3; ++w) {
            // After the eleven starters, splnr holds pairs of player on and player off: 11 and 12,
            // 13 and 14, 15 and 16.
            const uint16_t ein = a.splnr[11 + 2 * w], aus = a.splnr[12 + 2 * w];
            if (ein != splnr_leer) wechsel.push_back({number(*minuten[w]), ein, aus});
        }
        auto on_pitch = [&](int spieler, int minute) {
            bool on = std::any_of(a.splnr.begin(), a.splnr.begin() + 11, [&](uint16_t s) { return s == spieler; });
            for (const Wechsel& w : wechsel) {
                // A substitution counts only for later minutes: with a change at 60, the player
                // taken off is still on at 60 and his substitute is on from 61. Stopping here
                // relies on ascending minutes, which the loop below checks.
                if (w.minute >= minute) break;
                if (w.aus == spieler) on = false;
                if (w.ein == spieler) on = true;
            }
            return on;
        };
        for (size_t w = 0; w < wechsel.size(); ++w) {
            const int minute = wechsel[w].minute;
            if (w > 0) {
                EXPECT_LE(wechsel[w - 1].minute, minute) << match;
            }
            // Both players are judged by the line-up before this minute, so changes in the same
            // minute do not see each other.
            EXPECT_TRUE(on_pitch(wechsel[w].aus, minute)) << match << ": taken off at " << minute << " but not playing";
            EXPECT_FALSE(on_pitch(wechsel[w].ein, minute)) << match << ": comes on at " << minute << " but plays";
        }

        // The club's goals: each scorer plays at its minute, and its score goes up by one.
        int tore = 0, zur_pause = 0;
        for (const torsch_str& t : recs[n].torsch) {
            // An entry with -1 holds no goal; later entries are still read.
            if (t.tor_sch == -1) continue;
            const int minute = number(t.in_minute);
            EXPECT_TRUE(on_pitch(t.tor_sch, minute)) << match << ": scorer of the " << minute << "' goal not playing";
            ++tore;
            if (minute <= 45) ++zur_pause;
            // Entries must be in scoring order: the third goal entry has to show 3 on the club's
            // side. The opponent's score is not compared.
            EXPECT_EQ(home ? number(t.ergbzahl1) : number(t.ergbzahl2), tore) << match << ", " << minute << "'";
        }
        EXPECT_EQ(home ? number(a.end_ergb1) : number(a.end_ergb2), tore) << match;
        EXPECT_EQ(home ? number(a.hzeit_ergb1) : number(a.hzeit_ergb2), zur_pause) << match;

        // The remarks: home and away as the match was, the goals they count as there were.
        for (const auto& zeile : recs[n].bem) {
            const std::string b = text(zeile);
            const bool heim = b.find("Heim") != std::string::npos || b.find("Zu Hause") != std::string::npos;
            const bool auswaerts = b.find("Auswärts") != std::string::npos;
            // A remark naming neither place passes both checks; only the wrong place fails.
            EXPECT_TRUE(home || !heim) << b;
            EXPECT_TRUE(!home || !auswaerts) << b;
            const std::array<const char*, 5> zahlen = {"ein tor", "zwei tore", "drei tore", "vier tore", "fünf tore"};
            std::string klein = b;
            // Only ASCII capitals are lowered, which leaves the UTF-8 bytes of the ü in "Fünf"
            // intact.
            std::transform(klein.begin(), klein.end(), klein.begin(), [](char c) { return c >= 'A' && c <= 'Z' ? c + 32 : c; });
            for (size_t k = 0; k < zahlen.size(); ++k)
                if (klein.find(zahlen[k]) != std::string::npos) {
                    EXPECT_EQ(static_cast<int>(k) + 1, tore) << b;
                }
        }
    }
}

}  // namespace

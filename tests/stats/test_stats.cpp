// Unit tests of the statistics: the counting and minutes rules read from the drawn table, its order and pages, the interval chart, the goal-kind table, the statistics menu and the lineup browser.
#include <cstring>
#include <functional>
#include <utility>

#include "platform/graphics.h"
#include "season/season_fixture.h"
#include "shell/window12.h"
#include "stats/auf_ext2.h"
#include "stats/auf_stat.h"

using namespace stest;

namespace {

// A key word that makes the feed write down the screen text instead of giving a key.
constexpr uint16_t snap = 0xFFFF;
constexpr uint16_t esc = 27;

// Snapshots are taken inside wait_key, so a shot shows the screen at the moment the program stops
// for input. Each shot is appended, oldest first, and a test finds them by the order of the snap
// words it queued.
class SnapFeed : public KeyFeed {
public:
    std::vector<std::vector<std::string>> shots;
    std::function<void()> on_snap;  // runs at each snapshot as well
    void wait_key() override {
        // Several snap words in a row each give a shot. The word is removed before the base class
        // runs, so the base wait meets a real key or an empty queue and does not hand 0xFFFF to
        // the program.
        while (!keys.empty() && keys.front() == snap) {
            shots.push_back(plat::screen_lines16());
            if (on_snap) on_snap();
            keys.pop_front();
        }
        KeyFeed::wait_key();
    }
};

// The cells of a screen line, one UTF-8 character each.
std::vector<std::string> cells(const std::string& line) {
    std::vector<std::string> c;
    for (size_t i = 0; i < line.size();) {
        const auto b = static_cast<unsigned char>(line[i]);
        // The lead byte gives the length of the character: 'ä' starts with 0xC3 and takes 2 bytes,
        // '│' starts with 0xE2 and takes 3. Without this, column numbers would slip on every line
        // with umlauts or frame characters.
        const size_t n = b < 0x80 ? 1 : b < 0xE0 ? 2 : b < 0xF0 ? 3 : 4;
        c.push_back(line.substr(i, n));
        i += n;
    }
    return c;
}
// Columns a to b of a line, trailing blanks removed.
std::string cut(const std::string& line, int a, int b) {
    const auto c = cells(line);
    std::string s;
    // Both a and b are 0-based and inclusive, so a == b reads one cell. Columns past the end of
    // the line are left out, which makes a short line give a shorter or empty text.
    for (int k = a; k <= b && k < static_cast<int>(c.size()); ++k) s += c[static_cast<size_t>(k)];
    while (!s.empty() && s.back() == ' ') s.pop_back();
    return s;
}

using Tabelle = std::vector<std::pair<std::string, std::string>>;

// The table as drawn: name and count of every filled place, left column first.
Tabelle tabelle(const std::vector<std::string>& scr) {
    Tabelle t;
    for (int sp : {einstz_anfsp1, einstz_anfsp2})
        for (int zl = einstz_anfzl; zl <= einstz_endzl; ++zl) {
            // The name takes 20 cells from sp and the count 6 cells from sp + 25; with the left
            // column at 7 that is 7-26 and 32-37. A place without a name is skipped, so the size
            // of the result is the number of players drawn.
            const auto name = cut(scr[static_cast<size_t>(zl)], sp, sp + 19);
            if (!name.empty()) t.emplace_back(name, cut(scr[static_cast<size_t>(zl)], sp + 25, sp + 30));
        }
    return t;
}

// A text into a fixed field, cut to fit with its NUL.
template <size_t N>
void kopie(std::array<char, N>& f, const char* t) {
    // The zero fill comes first so that a shorter text leaves no old bytes behind; with k + 1 < N
    // the last byte stays zero however long t is.
    f.fill(0);
    for (size_t k = 0; k + 1 < N && t[k] != 0; ++k) f[k] = t[k];
}

// A lineup record with every place and scorer entry empty.
struct Satz {
    aufstlg_record r{};
    Satz() {
        for (auto& p : r.aufstlg.splnr) p = splnr_leer;
        // The index is set to the last scorer entry once and tor does not change it, so entries
        // that a test leaves alone are part of the record but hold -1.
        r.torsch_index = max_torsch - 1;
        for (auto& e : r.torsch) {
            e.tor_sch = -1;
            e.torart = -1;
        }
    }
    Satz& elf(std::initializer_list<int> spieler) {
        int k = 0;
        // Places are filled from 0 on and the others keep their value. More than eleven numbers
        // would run into place 11, where the first substitution begins.
        for (int p : spieler) r.aufstlg.splnr[static_cast<size_t>(k++)] = static_cast<uint16_t>(p);
        return *this;
    }
    // Substitution s (1-3): the substitute, the player taken off (-1 none) and the minute text.
    Satz& wechsel(int s, int ein, int aus, const char* minute) {
        // Substitution 1 uses places 11 and 12, 2 uses 13 and 14, 3 uses 15 and 16. A player of -1
        // turns into 0xFFFF in the unsigned field.
        r.aufstlg.splnr[static_cast<size_t>(9 + 2 * s)] = static_cast<uint16_t>(ein);
        r.aufstlg.splnr[static_cast<size_t>(10 + 2 * s)] = static_cast<uint16_t>(aus);
        auto& m = s == 1 ? r.aufstlg.minute1 : s == 2 ? r.aufstlg.minute2 : r.aufstlg.minute3;
        kopie(m, minute);
        return *this;
    }
    // Sets scorer entry k, counted from 0. A player of -1 means no scorer and a kind of -1 no goal
    // kind; the tests use these to check which evaluations skip such entries.
    Satz& tor(int k, int spieler, const char* minute, int art) {
        auto& e = r.torsch[static_cast<size_t>(k)];
        e.tor_sch = static_cast<int16_t>(spieler);
        e.torart = static_cast<int16_t>(art);
        kopie(e.in_minute, minute);
        return *this;
    }
    // The raw memory image of the record, which saison strings together as the .AUF file. Its
    // length is fixed at sizeof r, so cutting the string gives an incomplete record.
    std::string bytes() const { return std::string(reinterpret_cast<const char*>(&r), sizeof r); }
};

// The position is the player number: Anna is 0, Frau is 5. Players with equal counts are expected
// in this order.
const std::vector<std::string> kNamen = {"Anna", "Bert", "Carl", "Dora", "Emil", "Frau"};

class StatsTest : public SeasonTest {
protected:
    SnapFeed snapfeed;
    void SetUp() override {
        SeasonTest::SetUp();
        program_ready();
        // From here on keys, messages and bells go through snapfeed, so tests must queue keys and
        // look up messages there.
        plat::set_backend(&snapfeed);
        del_scr(0, 29, 0, 79, color15);  // the white screen the program runs on
    }
    void keys(std::initializer_list<uint16_t> k) { snapfeed.keys.insert(snapfeed.keys.end(), k); }

    void saison(const std::vector<std::string>& namen, const std::vector<std::string>& saetze) {
        std::string auf;
        for (const auto& s : saetze) auf += s;
        // The counts in the season file are taken from the same lists as the names and records, so
        // the two files agree. The ASSERT needs a function returning void and leaves only this
        // helper when it fails.
        write("SAISON.STL", stl_file("Saison", static_cast<int>(saetze.size()), static_cast<int>(namen.size()), namen,
                                     kTorarten));
        write("SAISON.AUF", auf);
        ASSERT_EQ(load_stfl_path("saison"), 1);
    }
    // Runs an evaluation and returns the screen while it waits for its first key (Esc ends it).
    std::vector<std::string> zeige(const std::function<void()>& auswertung) {
        snapfeed.shots.clear();
        // Exactly one shot and one Esc are queued. The checks after the call show that the
        // evaluation used both and closed its windows. If no shot was taken, 30 empty lines come
        // back, so callers can still index any screen row.
        keys({snap, esc});
        auswertung();
        EXPECT_TRUE(snapfeed.keys.empty());
        EXPECT_EQ(open_windows(), 0);
        return snapfeed.shots.empty() ? std::vector<std::string>(30) : snapfeed.shots.front();
    }
};

std::vector<std::string> namen(int n) {
    std::vector<std::string> v;
    // The names count from 1 but player numbers from 0: "Spieler 40" is player 39.
    for (int k = 0; k < n; ++k) v.push_back("Spieler " + std::to_string(k + 1));
    return v;
}

TEST_F(StatsTest, CountingAndMinutesRulesAsTheTableShowsThem) {
    struct Fall {
        const char* was;
        std::vector<Satz> saetze;
        // A plain function pointer is enough because the lambdas in the table capture nothing;
        // they only fix the argument of splr_einsatz.
        void (*auswertung)();
        Tabelle erwartet;  // first places of the table
    };
    // Minutes add up from 90 per starter. On at 60 and off at 80: Anna keeps 60, Bert gets 80 - 60
    // = 20, Carl 90 - 80 = 10. A minute of 95 is held at 90, so Emil gets 0 and Anna loses
    // nothing. Being taken off at 45 costs 90 - 45 = 45 even without a start, hence Carl's -45,
    // sorted behind the zeros.
    const std::vector<Fall> faelle = {
        {"a starter taken off at 30 has 30, the substitute 60",
         {Satz().elf({0, 1}).wechsel(1, 2, 0, "30")}, splr_einstz_min,
         {{"Bert", "90"}, {"Carl", "60"}, {"Anna", "30"}, {"Dora", "0"}}},
        {"on at 60 and off at 80 is 20",
         {Satz().elf({0}).wechsel(1, 1, 0, "60").wechsel(2, 2, 1, "80")}, splr_einstz_min,
         {{"Anna", "60"}, {"Bert", "20"}, {"Carl", "10"}, {"Dora", "0"}}},
        {"minutes of blanks and zero, empty, letters change nothing; 95 counts as 90",
         {Satz().elf({0}).wechsel(1, 1, 0, "  0").wechsel(2, 2, 0, "").wechsel(3, 3, 0, "ab"),
          Satz().elf({0}).wechsel(1, 4, 0, "95")},
         splr_einstz_min, {{"Anna", "180"}, {"Bert", "0"}, {"Carl", "0"}, {"Dora", "0"}, {"Emil", "0"}}},
        {"a player taken off who never played goes negative",
         {Satz().elf({0}).wechsel(1, -1, 2, "45")}, splr_einstz_min,
         {{"Anna", "90"}, {"Bert", "0"}, {"Dora", "0"}, {"Emil", "0"}, {"Frau", "0"}, {"Carl", "-45"}}},
        {"a substitute for nobody counts in minutes and as substitute, not as appearance",
         {Satz().elf({0}).wechsel(1, 1, -1, "70")}, splr_einstz_min, {{"Anna", "90"}, {"Bert", "20"}}},
        {"", {Satz().elf({0}).wechsel(1, 1, -1, "70")}, splr_ersatz, {{"Bert", "1"}, {"Anna", "0"}}},
        {"", {Satz().elf({0}).wechsel(1, 1, -1, "70")}, [] { splr_einsatz(1); }, {{"Anna", "1"}, {"Bert", "0"}}},
        {"with substitutions counts a completed one in",
         {Satz().elf({0, 1}).wechsel(1, 2, 0, "30"), Satz().elf({2}).wechsel(1, 3, 2, "")},
         [] { splr_einsatz(1); }, {{"Carl", "2"}, {"Anna", "1"}, {"Bert", "1"}, {"Dora", "1"}}},
        {"without substitutions counts starters only",
         {Satz().elf({0, 1}).wechsel(1, 2, 0, "30"), Satz().elf({2}).wechsel(1, 3, 2, "")},
         [] { splr_einsatz(0); }, {{"Anna", "1"}, {"Bert", "1"}, {"Carl", "1"}, {"Dora", "0"}}},
        {"taken off, with or without a substitute",
         {Satz().wechsel(1, 1, 4, "10").wechsel(2, -1, 4, "20").wechsel(3, 2, -1, "30")}, splr_auswlung,
         {{"Emil", "2"}, {"Anna", "0"}}},
        {"a player in several places counts once per place",
         {Satz().elf({3, 3, 3})}, [] { splr_einsatz(0); }, {{"Dora", "3"}, {"Anna", "0"}}},
        {"every goal of a player, any kind or minute",
         {Satz().tor(0, 5, "", 2).tor(1, 5, "12", -1).tor(2, 1, "0", 0).tor(3, -1, "50", 4)}, torsch_liste,
         {{"Frau", "2"}, {"Bert", "1"}, {"Anna", "0"}}},
    };
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.was);
        std::vector<std::string> b;
        for (const auto& s : f.saetze) b.push_back(s.bytes());
        saison(kNamen, b);
        const auto t = tabelle(zeige(f.auswertung));
        // All six players must be listed, those with 0 included. It is an ASSERT because the loop
        // below indexes t; only the places named in the case are compared.
        ASSERT_EQ(t.size(), kNamen.size());
        for (size_t k = 0; k < f.erwartet.size(); ++k) EXPECT_EQ(t[k], f.erwartet[k]) << "place " << k;
    }
}

TEST_F(StatsTest, WithoutSubstitutionsBothAppearanceTablesAgree) {
    saison(kNamen, {Satz().elf({0, 1, 2}).bytes(), Satz().elf({2, 3, 4}).bytes()});
    const auto ohne = zeige([] { splr_einsatz(0); });
    const auto mit = zeige([] { splr_einsatz(1); });
    // Compares names, counts and order over the whole table. Carl is in both lineups and so leads
    // with 2.
    EXPECT_EQ(tabelle(ohne), tabelle(mit));
    EXPECT_EQ(tabelle(ohne).front(), (std::pair<std::string, std::string>{"Carl", "2"}));
    EXPECT_NE(ohne[2].find("Spielereinsätze ohne Einwechslung"), std::string::npos);
    EXPECT_NE(mit[2].find("Spielereinsätze mit Einwechslung"), std::string::npos);
    EXPECT_EQ(cut(ohne[0], 7, 13), "Drucken");
    EXPECT_EQ(cut(ohne[0], 24, 27), "Ende");
}

TEST_F(StatsTest, MinutesAndScorersWriteTheirOwnCaptions) {
    saison(kNamen, {Satz().elf({0}).bytes()});
    EXPECT_EQ(cut(zeige(splr_einstz_min)[4], 30, 36), "MINUTEN");
    const auto scr = zeige(torsch_liste);
    // The caption stands over both halves of the table: 30 and 62 are 32 columns apart, just as
    // the name columns 7 and 39 are.
    EXPECT_EQ(cut(scr[4], 30, 36), "TORE");
    EXPECT_EQ(cut(scr[4], 62, 68), "TORE");
    EXPECT_NE(scr[2].find("Torschützenliste"), std::string::npos);
}

TEST_F(StatsTest, EqualCountsKeepPlayerNumbersAndTheNineteenthOpensTheRightColumn) {
    // Players 19 and 20 played twice, everybody else once.
    Satz a = Satz().elf({0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10});
    // Players 18 and 19 stand twice in this lineup, which gives them their count of 2. Rows 5 to
    // 22 hold 18 places, so after these two the left column takes Spieler 1 to 16, and Spieler 17
    // is the nineteenth place, at the top of the right column.
    Satz b = Satz().elf({11, 12, 13, 14, 15, 16, 17, 18, 19, 18, 19});
    saison(namen(20), {a.bytes(), b.bytes()});
    const auto scr = zeige([] { splr_einsatz(0); });
    EXPECT_EQ(cut(scr[5], 7, 26), "Spieler 19");
    EXPECT_EQ(cut(scr[5], 32, 37), "2");
    EXPECT_EQ(cut(scr[6], 7, 26), "Spieler 20");
    EXPECT_EQ(cut(scr[7], 7, 26), "Spieler 1");
    EXPECT_EQ(cut(scr[22], 7, 26), "Spieler 16");
    EXPECT_EQ(cut(scr[5], 39, 58), "Spieler 17");
    EXPECT_EQ(cut(scr[6], 39, 58), "Spieler 18");
    EXPECT_EQ(cut(scr[7], 39, 58), "");
}

TEST_F(StatsTest, FortyPlayersTurnToASecondPage) {
    saison(namen(40), {Satz().elf({39}).bytes()});
    snapfeed.shots.clear();
    // ext(81) is Page Down and ext(73) Page Up. A page holds 2 x 18 = 36 places: Spieler 40 leads
    // with one appearance, Spieler 1 to 35 fill the rest, and 36 to 39 are left for page two.
    keys({snap, static_cast<uint16_t>(ext(81)), snap, static_cast<uint16_t>(ext(73)), snap, esc});
    splr_einsatz(0);
    ASSERT_EQ(snapfeed.shots.size(), 3u);
    const auto& eins = snapfeed.shots[0];
    const auto& zwei = snapfeed.shots[1];
    EXPECT_EQ(tabelle(eins).size(), 36u);
    EXPECT_EQ(tabelle(eins).front().first, "Spieler 40");
    EXPECT_EQ(tabelle(eins).back().first, "Spieler 35");
    EXPECT_NE(eins[29].find("Seite 1 von 2"), std::string::npos);
    const Tabelle rest = {{"Spieler 36", "0"}, {"Spieler 37", "0"}, {"Spieler 38", "0"}, {"Spieler 39", "0"}};
    EXPECT_EQ(tabelle(zwei), rest);
    EXPECT_NE(zwei[29].find("Seite 2 von 2"), std::string::npos);
    EXPECT_EQ(tabelle(snapfeed.shots[2]), tabelle(eins));
    // The page note on the bottom line must be gone once the table is closed.
    EXPECT_EQ(cut(plat::screen_lines16()[29], 0, 79), "");
}

TEST_F(StatsTest, IntervalsAndBarValues) {
    // Intervals are five minutes long and numbered from 0: minute 5 is still interval 0, minute 6
    // is interval 1. Minutes beyond 90 fall into the last one, 17, and zero or negative minutes
    // give -1.
    const std::vector<std::pair<int, int>> minuten = {{5, 0}, {6, 1}, {90, 17}, {93, 17}, {1, 0}, {0, -1}, {-4, -1}};
    for (auto [m, v] : minuten) EXPECT_EQ(interv_nr(m), v) << m;
    struct Fall {
        std::vector<std::pair<int, int>> zaehler;  // interval, count
        std::vector<int> werte;
    };
    // The largest count gets the full height of 11. The expected heights agree with 1 + count * 10
    // / largest in whole numbers: 1 of 10 gives 2, 2 of 3 gives 1 + 6 = 7.
    for (const Fall& f : std::vector<Fall>{{{{0, 10}, {1, 1}}, {11, 2}}, {{{0, 3}, {5, 2}}, {11, 7}}, {{{3, 1}}, {11}}}) {
        // balken_werte works on global arrays, so the counts of the previous round have to be
        // cleared first.
        anz_eintr_v.fill(0);
        for (auto [n, c] : f.zaehler) anz_eintr_v[static_cast<size_t>(n)] = c;
        balken_werte();
        int leer = 0;
        for (size_t k = 0; k < f.zaehler.size(); ++k)
            EXPECT_EQ(anz_blkn_v[static_cast<size_t>(f.zaehler[k].first)], f.werte[k]);
        // Counting the zero bars proves that no interval outside the case got a height, since each
        // listed one is checked against a value above zero.
        for (int32_t b : anz_blkn_v) leer += b == 0;
        EXPECT_EQ(leer, anz_interv - static_cast<int>(f.zaehler.size()));
    }
    EXPECT_STREQ(min_interv[0].data(), " 1 - 5  Minute");
    EXPECT_STREQ(min_interv[1].data(), " 6 - 10 Minute");
    EXPECT_STREQ(min_interv[17].data(), "86 - 90 Minute");
}

TEST_F(StatsTest, TheChartCountsGoalsWithAMinuteAndDrawsTheirBars) {
    // Minutes 5, 6, 90, 93 and two goals that the chart leaves out (no minute, no scorer).
    saison(kNamen, {Satz().tor(0, 1, "5", 0).tor(1, 2, "6", -1).tor(2, 1, "90", 0).tor(3, 3, "93", 0)
                        .tor(4, 3, "", 1).tor(5, -1, "20", 1).bytes()});
    const auto scr = zeige(tore_in_min);
    // The global arrays still hold the chart's numbers after its window has closed. Minutes 90 and
    // 93 share interval 17, so its 2 gives height 11 and each single goal gives 1 + 10 / 2 = 6.
    EXPECT_EQ((std::vector<int32_t>(anz_eintr_v.begin(), anz_eintr_v.end())),
              (std::vector<int32_t>{1, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 2}));
    EXPECT_EQ((std::vector<int32_t>(anz_blkn_v.begin(), anz_blkn_v.end())),
              (std::vector<int32_t>{6, 6, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 11}));
    // The counts stand on the row of each bar's top edge (so the cell also shows the edge):
    // interval 17 on row 7, the others on row 12; nothing above them.
    for (auto [zl, sp] : std::vector<std::pair<int, int>>{{7, 71}, {12, 3}, {12, 7}}) {
        // Interval n has its count at column 3 + 4 * n, so 17 stands at 71. The row is 18 minus
        // the height: 18 - 11 = 7 and 18 - 6 = 12.
        EXPECT_NE(cut(scr[static_cast<size_t>(zl)], sp, sp), "") << zl << " " << sp;
        EXPECT_EQ(cut(scr[static_cast<size_t>(zl - 1)], sp, sp + 2), "") << zl << " " << sp;
    }
    EXPECT_EQ(cut(scr[13], 0, 1), " │");
    EXPECT_EQ(cut(scr[20], 0, 3), " └──");
    EXPECT_NE(scr[0].find("Tore (Minute)"), std::string::npos);
    EXPECT_NE(scr[2].find("."), std::string::npos);
}

TEST_F(StatsTest, OneGoalGivesTheFullBar) {
    saison(kNamen, {Satz().tor(0, 0, "33", 0).bytes()});
    // Interval 6 (minutes 31-35): the bar from x 216 to 239, value 11, top at y 16 * 8 - 1.
    std::vector<int> px;
    // Pixels must be read during the snapshot, because zeige returns only after the chart has been
    // closed. The lambda appends to the local px, so a second snapshot in this test would add five
    // more values.
    snapfeed.on_snap = [&] {
        for (auto [x, y] : std::vector<std::pair<int, int>>{{228, 126}, {228, 127}, {228, 200}, {216, 200}, {228, 319}})
            px.push_back(gfx::getpixel(x, y));
    };
    const auto scr = zeige(tore_in_min);
    // In order: just above the bar, its top edge, its inside, its left edge at x 216 and its
    // bottom edge at y 319. Only the edges are drawn in color0.
    EXPECT_EQ(px, (std::vector<int>{color15, color0, color15, color0, color0}));
    EXPECT_NE(cut(scr[7], 27, 27), "");
    EXPECT_EQ(cut(scr[6], 0, 79), "");
}

TEST_F(StatsTest, GoalKindTableListsAllSevenKinds) {
    Satz s;
    for (int k = 0; k < 7; ++k) s.tor(k, 1, "10", k);
    // Entry 7 raises kind 3 to 2. The goal without a kind and the one without a scorer must not
    // count, so kind 5 stays at 1. In the second lineup kind 6 has no minute and still counts,
    // unlike in the chart.
    s.tor(7, 2, "11", 3).tor(8, 2, "12", -1).tor(9, -1, "13", 5);
    saison(kNamen, {s.bytes(), Satz().tor(0, 4, "", 6).bytes()});
    const auto scr = zeige(torart_stat);
    const std::vector<std::string> zahl = {"1", "1", "1", "2", "1", "1", "2"};
    for (int n = 0; n < 7; ++n) {
        EXPECT_EQ(cut(scr[static_cast<size_t>(5 + n)], 22, 36), kTorarten[static_cast<size_t>(n)]);
        EXPECT_EQ(cut(scr[static_cast<size_t>(5 + n)], 44, 50), zahl[static_cast<size_t>(n)]);
    }
    EXPECT_NE(scr[0].find("Torartstatistik"), std::string::npos);
}

TEST_F(StatsTest, UnreadableLineupsAreLeftOut) {
    Satz gut = Satz().elf({0});
    Satz index = Satz().elf({1});
    index.r.torsch_index = 13;
    Satz nummer = Satz().elf({2, 45});
    Satz tor = Satz().elf({3}).tor(0, 41, "10", 0);
    // Four records must be refused: scorer index 13, player number 45, scorer number 41 and a
    // record of only 200 bytes. The short one stands last, since in the middle it would shift the
    // start of every record behind it.
    saison(kNamen, {gut.bytes(), index.bytes(), nummer.bytes(), tor.bytes(), Satz().elf({4}).bytes().substr(0, 200)});
    snapfeed.messages.clear();
    const auto t = tabelle(zeige([] { splr_einsatz(0); }));
    EXPECT_EQ(t[0], (std::pair<std::string, std::string>{"Anna", "1"}));
    // The table is sorted by falling count, so a 0 in second place means that none of the starters
    // of the refused records was counted.
    EXPECT_EQ(t[1].second, "0");
    int ungueltig = 0;
    for (const auto& m : snapfeed.messages) ungueltig += m.find("Ungültiges Format") != std::string::npos;
    EXPECT_EQ(ungueltig, 4);
}

TEST_F(StatsTest, NoLineupYet) {
    saison(kNamen, {});
    // The unary plus turns each lambda into a plain function pointer; without it the lambdas would
    // have different types and could not share one list.
    for (auto* f : {+[] { splr_einsatz(0); }, +[] { torsch_liste(); }, +[] { tore_in_min(); }, +[] { torart_stat(); }}) {
        // Cleared in each round, otherwise the message of the evaluation before would satisfy the
        // check.
        snapfeed.messages.clear();
        f();
        EXPECT_TRUE(snapfeed.said("Noch kein Spieltag eingegeben"));
        EXPECT_EQ(open_windows(), 0);
    }
    snapfeed.messages.clear();
    ausw_sptg();
    EXPECT_TRUE(snapfeed.said("Noch keine Aufstellung eingegeben"));
}

TEST_F(StatsTest, HeadingHoldsFortyFiveCharacters) {
    saison(kNamen, {Satz().tor(0, 0, "33", 0).bytes()});
    snapfeed.shots.clear();
    // 50 letters are typed, running on from z to a, and the snapshot comes after them. The last
    // five must be missing both on the screen and in ueb_v.
    for (int k = 0; k < 50; ++k) snapfeed.keys.push_back(static_cast<uint16_t>('a' + k % 26));
    keys({snap, esc});
    tore_in_min();
    ASSERT_EQ(snapfeed.shots.size(), 1u);
    const std::string zeile = cut(snapfeed.shots[0][2], 14, 79);
    EXPECT_EQ(zeile.size(), 45u);
    EXPECT_EQ(zeile.substr(0, 3), "abc");
    EXPECT_EQ(std::string(ueb_v.data()).size(), 45u);
}

TEST_F(StatsTest, MenuIsLeftOnlyThroughZurueck) {
    saison(kNamen, {Satz().elf({0}).bytes()});
    // F1, Esc, Left and Right must all leave the menu open, and Left followed by Right ends on the
    // entry it began with. Then 'o' opens the table without substitutions, Esc returns from it to
    // the menu, and 'z' leaves with 13, the code of Enter.
    keys({static_cast<uint16_t>(ext(59)), esc, static_cast<uint16_t>(ext(75)), static_cast<uint16_t>(ext(77)), snap,
          'o', snap, esc, 'z'});
    EXPECT_EQ(stat_menue(), 13);
    ASSERT_EQ(snapfeed.shots.size(), 2u);
    EXPECT_NE(snapfeed.shots[0][2].find("Spielereinsätze ohne E."), std::string::npos);
    EXPECT_NE(snapfeed.shots[0][29].find("Spielereinsätze ohne Einwechslungen berechnen"), std::string::npos);
    EXPECT_EQ(tabelle(snapfeed.shots[1]).front(), (std::pair<std::string, std::string>{"Anna", "1"}));
    EXPECT_EQ(open_windows(), 0);
    EXPECT_TRUE(snapfeed.keys.empty());

    // With the flag cleared the menu still opens, but choosing an evaluation gives only the
    // message; 'z' is still needed to leave.
    stfl_flag = 0;
    snapfeed.messages.clear();
    keys({'t', 'z'});
    stat_menue();
    EXPECT_TRUE(snapfeed.said("Keine Staffeldatei im Speicher"));
}

TEST_F(StatsTest, BrowserPagesWithoutWrappingAndAsksBeforeEnding) {
    Satz a = Satz().elf({0});
    std::strcpy(a.r.aufstlg.spielbez_v.data(), "Erstes");
    // The goal without scorer or minute must still appear in the scorer window, with an empty name
    // beside its kind. The second has a scorer and a minute but no kind.
    a.tor(0, -1, "", 2).tor(1, 1, "12", -1);
    std::strcpy(a.r.aufstlg.end_ergb1.data(), "3");
    std::strcpy(a.r.aufstlg.end_ergb2.data(), "10");
    std::strcpy(a.r.bem[1].data(), "Regen");
    Satz b = Satz().elf({1});
    std::strcpy(b.r.aufstlg.spielbez_v.data(), "Zweites");
    saison(kNamen, {a.bytes(), b.bytes()});
    // Page Up on the first lineup and the second Page Down on the last must stay where they are.
    // ext(20) and ext(48), Alt+T and Alt+B on a PC keyboard, open the scorers and the remarks,
    // each closed by 'x'. At the closing question 'x' is no answer, 'n' goes back to the same
    // lineup and a capital 'J' ends.
    keys({static_cast<uint16_t>(ext(73)), snap, static_cast<uint16_t>(ext(81)), static_cast<uint16_t>(ext(81)), snap,
          static_cast<uint16_t>(ext(73)), static_cast<uint16_t>(ext(20)), snap, 'x', static_cast<uint16_t>(ext(48)),
          snap, 'x', esc, 'x', snap, 'n', snap, esc, 'J'});
    // Counts from here, so that only bells rung by the browser are compared. One is expected in
    // the whole run, although paging is stopped at both ends and 'x' is typed at the question.
    snapfeed.bells = 0;
    ausw_sptg();
    ASSERT_EQ(snapfeed.shots.size(), 6u);
    EXPECT_NE(snapfeed.shots[0][0].find("Überblick, alle Aufstellungen"), std::string::npos);
    EXPECT_EQ(cut(snapfeed.shots[0][11], 11, 30), "Erstes");
    EXPECT_EQ(cut(snapfeed.shots[1][11], 11, 30), "Zweites");
    const auto& torsch = snapfeed.shots[2];
    EXPECT_EQ(cut(torsch[3], 14, 14), "3");
    EXPECT_EQ(cut(torsch[3], 16, 17), "10");
    EXPECT_EQ(cut(torsch[7], 2, 21), "");
    EXPECT_EQ(cut(torsch[7], 37, 51), "Elfer");
    EXPECT_EQ(cut(torsch[8], 2, 21), "Bert");
    EXPECT_EQ(cut(torsch[8], 25, 27), "12");
    EXPECT_NE(torsch[29].find("<TASTE DRÜCKEN>"), std::string::npos);
    EXPECT_EQ(cut(snapfeed.shots[3][19], 4, 68), "Regen");
    EXPECT_NE(snapfeed.shots[4][29].find("Durchblättern beenden ? (J/N)"), std::string::npos);
    EXPECT_EQ(snapfeed.bells, 1);
    EXPECT_EQ(cut(snapfeed.shots[5][29], 0, 79), "");
    EXPECT_EQ(cut(snapfeed.shots[5][11], 11, 30), "Erstes");
    // Afterwards the current lineup and the season view are empty.
    EXPECT_EQ(aufstlg_inh.splnr[0], splnr_leer);
    EXPECT_EQ(cut(plat::screen_lines16()[11], 11, 30), "");
    EXPECT_EQ(open_windows(), 0);
}

}  // namespace

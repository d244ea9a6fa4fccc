// Unit tests of the lineup mask and its sub-masks: places, the score field, scorer entries and the goal-kind list.
#include <array>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "season/auf_sptg.h"
#include "season/season_fixture.h"
#include "shell/auf_ext1.h"
#include "shell/window12.h"

using namespace stest;

namespace {

constexpr uint16_t ENTER = 13, ESC = 27, TAB = 9, BS = 8;
constexpr uint16_t F4 = ext(62), UP = ext(72), DOWN = ext(80), PGUP = ext(73), PGDN = ext(81), INS = ext(82),
                   STAB = ext(15), ALT_E = ext(18), ALT_L = ext(38), ALT_S = ext(31);
constexpr uint16_t E = 0xFFFF;  // an empty place

// Also notes how many windows are open each time the program waits for a key.
class WindowFeed : public KeyFeed {
public:
    std::vector<int> fenster;
    void wait_key() override {
        fenster.push_back(open_windows());
        KeyFeed::wait_key();
    }
};

class Mask : public SeasonTest {
protected:
    WindowFeed wf;

    void SetUp() override {
        SeasonTest::SetUp();
        program_ready();
        plat::set_backend(&wf);
        load_sample();
        del_aufstlg_daten();
    }
    void TearDown() override {
        EXPECT_EQ(open_windows(), 0);
        SeasonTest::TearDown();
    }
    void keys(std::initializer_list<uint16_t> k) { wf.keys.insert(wf.keys.end(), k); }
    void text(const std::string& s) {
        for (unsigned char c : s) wf.keys.push_back(c);
    }
    std::array<uint16_t, 11> places() const {
        std::array<uint16_t, 11> p{};
        for (size_t k = 0; k < p.size(); ++k) p[k] = aufstlg_inh.splnr[k];
        return p;
    }
    std::vector<int> scorers() const {
        std::vector<int> s;
        for (const auto& e : torsch_inh) s.push_back(e.tor_sch);
        return s;
    }
};

TEST_F(Mask, PlacesWrapAndMoveWithAltEAndAltL) {
    struct Case {
        const char* name;
        std::vector<uint16_t> k;
        std::array<uint16_t, 11> want;
    };
    const std::vector<Case> cases = {
        // Up on place 0 goes to place 10; Insert there stores and wraps to place 0.
        {"up wraps", {UP, INS, PGDN, INS}, {1, E, E, E, E, E, E, E, E, E, 0}},
        {"down wraps", {DOWN, DOWN, DOWN, DOWN, DOWN, DOWN, DOWN, DOWN, DOWN, DOWN, DOWN, INS}, {0, E, E, E, E, E, E, E, E, E, E}},
        {"enter moves on", {ENTER, INS}, {E, 0, E, E, E, E, E, E, E, E, E}},
        {"alt-l closes the gap", {INS, PGDN, INS, PGDN, INS, UP, UP, UP, ALT_L}, {1, 2, E, E, E, E, E, E, E, E, E}},
        {"alt-l on place 10", {UP, INS, UP, ALT_L}, {E, E, E, E, E, E, E, E, E, E, E}},
        {"alt-e opens a place", {INS, PGDN, INS, UP, UP, ALT_E}, {E, 0, 1, E, E, E, E, E, E, E, E}},
        {"alt-e with place 10 used", {UP, INS, ALT_E, DOWN, ALT_E}, {E, E, E, E, E, E, E, E, E, E, 0}},
        // The squad list stops at its ends.
        {"page down stops", {PGDN, PGDN, PGDN, PGDN, INS, PGUP, PGUP, PGUP, PGUP, INS}, {2, 0, E, E, E, E, E, E, E, E, E}},
    };
    for (const Case& c : cases) {
        del_aufstlg_daten();
        wf.keys.assign(c.k.begin(), c.k.end());
        keys({F4, 'j'});
        EXPECT_EQ(spmask(), 1) << c.name;
        EXPECT_EQ(places(), c.want) << c.name;
        EXPECT_EQ(actsplrzl, f_splrzl + pos_nr) << c.name;
    }
    // The screen shows the places as stored (here: the last case).
    EXPECT_EQ(screen()[17].substr(7, 6), "Schulz");
    EXPECT_EQ(screen()[18].substr(7, 5), "Meier");
}

TEST_F(Mask, EscWithNKeepsTheEntriesAndWithJEnds) {
    keys({INS, ESC, 'n', INS, ESC, 'j'});
    EXPECT_EQ(spmask(), 0);
    EXPECT_EQ(aufstlg_inh.splnr[0], 0);
    EXPECT_EQ(aufstlg_inh.splnr[1], 0);
    // The question went and the message line is as before it.
    EXPECT_EQ(screen()[29].find("abbrechen"), std::string::npos);
}

TEST_F(Mask, HeaderFieldsAreBlankPaddedAndTheDesignationHoldsFourteen) {
    keys({ALT_S});
    text("ABCDEFGHIJKLMNOP");  // 16 characters into 14 cells
    keys({TAB});
    text("Mo");
    keys({STAB, STAB, DOWN, DOWN, DOWN, DOWN, DOWN});  // the first and the last field stay
    text("Gast");
    keys({ESC, F4, 'j'});
    ASSERT_EQ(spmask(), 1);
    const auto& a = aufstlg_inh;
    EXPECT_EQ(std::string(a.spielbez_v.data(), 13), "ABCDEFGHIJKLM");
    EXPECT_EQ(a.spielbez_v[14], 0);
    EXPECT_EQ(std::string(a.wtag_v.data(), 11), std::string("Mo        ") + '\0');
    EXPECT_EQ(std::string(a.datum_v.data(), 11), std::string(10, ' ') + '\0');
    EXPECT_EQ(std::string(a.mannr2.data()), "Gast                ");
    EXPECT_EQ(a.mannr1[20], 0);
}

TEST_F(Mask, ScoreFieldDigitRules) {
    struct Case {
        const char* name;
        int feld;              // results field: 0 and 2 first team, 1 and 3 second team
        const char* vorher;
        std::vector<uint16_t> k;
        const char* nachher;
        std::string gezeigt;   // the two cells left of and at the field's column
        int ende;
    };
    const std::vector<Case> cases = {
        {"third digit replaces the second", 0, "45", {'1', '2', '3', ENTER}, "13", "13", ENTER},
        {"one digit ends in the column", 0, "45", {'7', TAB}, "7", " 7", TAB},
        {"second team starts to the left", 1, "45", {'7', TAB}, "7", "7 ", TAB},
        {"backspace empties", 2, "45", {BS, ENTER}, "", "  ", ENTER},
        {"untouched keeps its text", 3, "45", {ENTER}, "45", "", ENTER},
        {"colon and semicolon count", 0, "", {':', ';', ENTER}, ":;", ":;", ENTER},
        {"other characters do nothing", 0, "45", {'x', ENTER}, "45", "", ENTER},
        // An ordinary "H" has the code of Up, which ends the field.
        {"characters count by their code", 0, "45", {'H'}, "45", "", 72},
    };
    for (const Case& c : cases) {
        v_index2 = -1;
        v_index1 = c.feld;
        std::array<char, 3> buf{};
        std::strcpy(buf.data(), c.vorher);
        wf.keys.assign(c.k.begin(), c.k.end());
        const int sp = ergb_tvsp[static_cast<size_t>(c.feld)];
        const char tk[] = {13, 27, 9, 15, 72, 80, 59, 38, 18, 0};
        EXPECT_EQ(ergb_inp(ergb_tvzl, sp, buf.data(), ergb_lgth, tk, color2), c.ende) << c.name;
        EXPECT_STREQ(buf.data(), c.nachher) << c.name;
        EXPECT_EQ(buf[2], 0) << c.name;
        if (!c.gezeigt.empty()) {
            const std::string zeile = screen()[ergb_tvzl] + std::string(80, ' ');
            EXPECT_EQ(zeile.substr(static_cast<size_t>(sp - 1), 2), c.gezeigt) << c.name;
        }
    }
}

TEST_F(Mask, ScorerEntriesAreDeletedAndInserted) {
    struct Case {
        const char* name;
        std::vector<int> vorher;  // scorers of entries 0 on; entry 14 used when 15 are given
        std::vector<uint16_t> k;  // Enter first goes to entry 0
        std::vector<int> nachher;
    };
    std::vector<int> voll(15, 1);
    // n times Enter (the first goes to entry 0), then one more key.
    const auto enter_dann = [](size_t n, uint16_t key) {
        std::vector<uint16_t> k(n, ENTER);
        k.push_back(key);
        return k;
    };
    std::vector<int> voll_nach = voll;
    const std::vector<Case> cases = {
        {"alt-l on entry 0", {0, 1, 2}, {ENTER, ALT_L}, {1, 2}},
        {"alt-l on entry 1", {0, 1, 2}, {ENTER, ENTER, ALT_L}, {0, 2}},
        {"alt-e on entry 0", {0, 1, 2}, {ENTER, ALT_E}, {-1, 0, 1, 2}},
        {"alt-e with entry 14 used", voll, {ENTER, ALT_E}, voll_nach},
        // Enter stops on entry 14; Alt-L there empties it.
        {"alt-l on entry 14", voll, enter_dann(17, ALT_L), std::vector<int>(voll.begin(), voll.end() - 1)},
        {"alt-e on entry 14", {0}, enter_dann(15, ALT_E), {0}},
    };
    for (const Case& c : cases) {
        del_aufstlg_daten();
        int k = 0;
        for (int n : c.vorher) {
            auto& e = torsch_inh[static_cast<size_t>(k)];
            e.tor_sch = static_cast<int16_t>(n);
            e.torart = static_cast<int16_t>(k % anz_torart);
            std::snprintf(e.in_minute.data(), e.in_minute.size(), "%u", static_cast<unsigned>(10 + k) % 1000u);
            std::snprintf(e.ergbzahl1.data(), e.ergbzahl1.size(), "%u", static_cast<unsigned>(k) % 100u);
            ++k;
        }
        const auto alt = torsch_inh;
        wf.keys.assign(c.k.begin(), c.k.end());
        keys({ESC});
        EXPECT_EQ(torsch_inp(), ESC) << c.name;
        std::vector<int> want = c.nachher;
        want.resize(15, -1);
        EXPECT_EQ(scorers(), want) << c.name;
        // Every used entry moved whole: its minute came along with the scorer.
        for (size_t j = 0; j < 15; ++j) {
            const auto& e = torsch_inh[j];
            if (e.tor_sch == -1) {
                EXPECT_EQ(e.torart, -1) << c.name << j;
                EXPECT_EQ(e.in_minute[0], 0) << c.name << j;
                continue;
            }
            bool found = false;
            for (const auto& a : alt) found = found || std::memcmp(&a, &e, sizeof(e)) == 0;
            EXPECT_TRUE(found) << c.name << " entry " << j;
        }
    }
}

TEST_F(Mask, ScorerMaskMovesBetweenRowsAndColumns) {
    // Down in the scorer column goes to the minute column; Up from entry 0 to the final result.
    keys({ENTER, DOWN, '9', UP, '5', ESC});
    torsch_inp();
    EXPECT_STREQ(torsch_inh[0].in_minute.data(), "9  ");
    EXPECT_STREQ(aufstlg_inh.end_ergb1.data(), "5");
    // Insert in the player picker stores the scorer and moves to the minute column.
    del_aufstlg_daten();
    keys({ENTER, PGDN, INS, '4', '4', ESC});
    torsch_inp();
    EXPECT_EQ(torsch_inh[0].tor_sch, 1);
    EXPECT_STREQ(torsch_inh[0].in_minute.data(), "44 ");
    EXPECT_EQ(screen()[torsch_anfzl].substr(2, 5), "Huber");
}

TEST_F(Mask, GoalKindListOpensInItsColumnOnly) {
    // Entry 1: to the goal-kind column, a kind, Insert (the picker stays), Shift-Tab closes the
    // list, Tab opens it, Down does nothing there, Up keeps it open on entry 0, Up to the results
    // row closes it; back down to the column and Esc there.
    keys({ENTER, ENTER, TAB, TAB, TAB, TAB, PGDN, PGDN, INS, STAB, TAB, DOWN, UP, UP, DOWN, TAB, TAB, TAB, TAB, ESC});
    EXPECT_EQ(torsch_inp(), ESC);
    const std::vector<int> want = {0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 0, 1, 1, 1, 0, 0, 0, 0, 0, 1};
    EXPECT_EQ(wf.fenster, want);
    EXPECT_EQ(torsch_inh[1].torart, 2);
    EXPECT_EQ(torsch_inh[0].torart, -1);
    EXPECT_EQ(ausw_flag, 0);
}

TEST_F(Mask, SubstitutionsFillTheirPlacesAndMinutes) {
    keys({INS, PGDN, INS});  // substitute 1, then the player taken off
    text("45");
    keys({ENTER, INS, UP, ALT_L});  // substitute 2, back, Alt-L empties it again
    keys({'x', ext(83)});  // an ordinary character in the picker and Delete after it ring the bell
    keys({UP, UP, UP, UP, DOWN, DOWN, DOWN, DOWN, DOWN, DOWN, DOWN, DOWN, DOWN});  // fields 0 and 8 stop
    text("9");
    keys({ESC});
    EXPECT_EQ(ersatz_inp(), ESC);
    const std::array<uint16_t, 6> want = {0, 1, E, E, E, E};
    for (size_t k = 0; k < want.size(); ++k) EXPECT_EQ(aufstlg_inh.splnr[11 + k], want[k]) << k;
    EXPECT_STREQ(aufstlg_inh.minute1.data(), "45 ");
    EXPECT_STREQ(aufstlg_inh.minute2.data(), "   ");  // passed through, so blank-padded
    EXPECT_STREQ(aufstlg_inh.minute3.data(), "9  ");
    EXPECT_EQ(wf.bells, 2);
    EXPECT_EQ(screen()[ersatz_tvzl[0]].substr(33, 5), "Meier");
    EXPECT_EQ(screen()[ersatz_tvzl[1]].substr(33, 5), "Huber");
}

TEST_F(Mask, RemarkLinesAreBlankPaddedToTheirLengths) {
    VWOPEN(window17, wtxt17);
    text("Hallo");
    keys({DOWN});
    text("Zwei");
    keys({DOWN, DOWN});  // line 3 stays
    text("Drei");
    keys({UP, UP, UP, ESC});
    EXPECT_EQ(bem_inp(), 1);
    VWCLOSE(window17);
    const std::array<std::string, 3> worte = {"Hallo", "Zwei", "Drei"};
    for (size_t k = 0; k < 3; ++k) {
        std::string want = worte[k];
        want.resize(static_cast<size_t>(bem_lgth[k]), ' ');
        want.resize(66, '\0');
        EXPECT_EQ(std::string(bem_v[k].data(), 66), want) << k;
    }
}

}  // namespace

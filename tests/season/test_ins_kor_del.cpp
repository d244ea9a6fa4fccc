// Unit tests of inserting, correcting and deleting lineups: the rewritten files byte for byte, the count in both files, the browse keys, and a load after a stopped rewrite.
#include <cstring>
#include <string>
#include <vector>

#include "season/auf_del.h"
#include "season/auf_ins.h"
#include "season/auf_kor.h"
#include "season/season_fixture.h"
#include "shell/window12.h"

using namespace stest;

namespace {

constexpr uint16_t ESC = 27, F1 = ext(59), F4 = ext(62), PGUP = ext(73), PGDN = ext(81), INS = ext(82),
                   ALT_S = ext(31);
constexpr size_t satz = 547;

// A valid lineup record whose designation is bez and whose first place holds player 0.
std::string record(const std::string& bez) {
    aufstlg_record r{};
    for (auto& p : r.aufstlg.splnr) p = splnr_leer;
    r.aufstlg.splnr[0] = 0;
    std::strncpy(r.aufstlg.spielbez_v.data(), bez.c_str(), 14);
    r.torsch_index = 14;
    for (auto& e : r.torsch) {
        e.tor_sch = -1;
        e.torart = -1;
    }
    std::strncpy(r.bem[0].data(), ("Bemerkung " + bez).c_str(), 54);
    std::string s(satz, '\0');
    std::memcpy(s.data(), &r, satz);
    return s;
}

std::string records(const std::vector<std::string>& bez) {
    std::string s;
    for (const auto& b : bez) s += record(b);
    return s;
}

int count_in(const std::string& stl) { return static_cast<uint8_t>(stl[33]) | (static_cast<uint8_t>(stl[34]) << 8); }

class LineupEdit : public SeasonTest {
protected:
    void SetUp() override {
        SeasonTest::SetUp();
        program_ready();
        torarten = torart_v;
    }
    void TearDown() override {
        EXPECT_EQ(open_windows(), 0);
        torart_v = torarten;  // the goal kinds of a new season, as the other tests expect them
        SeasonTest::TearDown();
    }
    std::array<std::array<char, 16>, anz_torart> torarten{};
    // A season of three players and these lineups, loaded.
    void season(const std::vector<std::string>& bez) {
        write("S.STL", stl_file("Saison", static_cast<int>(bez.size()), 3, {"Meier", "Huber", "Schulz"}, kTorarten));
        write("S.AUF", records(bez));
        ASSERT_EQ(load_stfl_path("s"), 1);
        feed.messages.clear();
    }
    // The current lineup as a new one called bez.
    void current(const std::string& bez) {
        del_aufstlg_daten();
        std::strcpy(aufstlg_inh.spielbez_v.data(), bez.c_str());
    }
    void keys(std::initializer_list<uint16_t> k) { feed.keys.insert(feed.keys.end(), k); }
    void run(void (*flow)()) {
        try {
            flow();
        } catch (const plat::Terminate&) {
            ADD_FAILURE() << "the flow waits for more keys";
        }
    }
    std::string stl() const { return read("S.STL"); }
    std::string auf() const { return read("S.AUF"); }
};

// Each rewrite on its own: the lineup file holds exactly the records expected, in order, and
// both counts follow.
TEST_F(LineupEdit, RewritesGiveTheRecordsInOrderAndTheCount) {
    struct Case {
        const char* what;
        std::vector<std::string> vorher;
        int (*rewrite)(int);
        int nr;
        std::vector<std::string> nachher;
    };
    const std::vector<Case> cases = {
        {"insert before 0", {"A", "B", "C"}, s_ins_aufstlg, 0, {"NEU", "A", "B", "C"}},
        {"insert before the last", {"A", "B", "C"}, s_ins_aufstlg, 2, {"A", "B", "NEU", "C"}},
        {"insert before the only", {"A"}, s_ins_aufstlg, 0, {"NEU", "A"}},
        {"delete 0", {"A", "B", "C"}, del_ausw_sptg, 0, {"B", "C"}},
        {"delete the last", {"A", "B", "C"}, del_ausw_sptg, 2, {"A", "B"}},
        {"delete the only", {"A"}, del_ausw_sptg, 0, {}},
        {"correct 1", {"A", "B", "C"}, save_kor_aufstlg, 1, {"A", "NEU", "C"}},
    };
    for (const Case& c : cases) {
        season(c.vorher);
        const std::string stl_vorher = stl();
        current("NEU");
        if (c.rewrite != del_ausw_sptg) {
            // The current lineup is stored as the mask left it.
            aufstlg_inh.splnr[0] = 0;
            std::strcpy(bem_v[0].data(), "Bemerkung NEU");
            for (size_t k = std::strlen(bem_v[0].data()); k < 55; ++k) bem_v[0][k] = 0;
        }
        EXPECT_EQ(c.rewrite(c.nr), 1) << c.what;
        EXPECT_EQ(auf(), records(c.nachher)) << c.what;
        EXPECT_EQ(anzsptg, static_cast<int>(c.nachher.size())) << c.what;
        EXPECT_EQ(count_in(stl()), anzsptg) << c.what;
        // Only the count of the season file changes.
        std::string s = stl_vorher;
        s[33] = static_cast<char>(anzsptg);
        EXPECT_EQ(stl(), s) << c.what;
        EXPECT_EQ(ktest::entries_besides_backups(tmp.path()), 2) << c.what << ": a file left over";
    }
}

// The flows through their keys: inserting before lineup 0, correcting and deleting.
TEST_F(LineupEdit, InsertBeforeTheFirstThroughTheMask) {
    season({"A", "B"});
    current("");
    keys({PGDN, PGUP, F1, INS, F4, 'j'});  // lineup 0 chosen; player 0 on place 1
    EXPECT_EQ(insert_aufstlg(), 1);
    EXPECT_EQ(auf().size(), 3 * satz);
    EXPECT_EQ(auf().substr(satz), records({"A", "B"}));
    EXPECT_EQ(count_in(stl()), 3);
    EXPECT_EQ(static_cast<uint16_t>(aufstlg_inh.splnr[0]), 0);
    EXPECT_EQ(new_aufstlg_flag, 1);
    EXPECT_TRUE(feed.said("Aufstellung eingefügt"));
    EXPECT_EQ(screen()[0].find("Aufstellung einfügen"), std::string::npos) << "the title row is restored";
}

TEST_F(LineupEdit, CancelsLeaveTheFilesAsTheyWere) {
    struct Case {
        const char* what;
        void (*flow)();
        std::vector<uint16_t> keys;
    };
    const std::vector<Case> cases = {
        {"correction: mask left with Esc and J", korrekt_aufstlg, {PGDN, F1, INS, ESC, 'j'}},
        {"correction: browse left with Esc and J", korrekt_aufstlg, {ESC, 'x', 'n', ESC, 'J'}},
        {"delete: N at the question", delete_aufstlg, {PGDN, F1, 'x', 'n'}},
        {"delete: browse left with Esc and J", delete_aufstlg, {ESC, 'j'}},
        {"insert: browse left with Esc and J", [] { insert_aufstlg(); }, {PGDN, ESC, 'j'}},
        {"insert: mask left with Esc and J", [] { insert_aufstlg(); }, {F1, INS, ESC, 'j'}},
    };
    for (const Case& c : cases) {
        season({"A", "B"});
        const std::string stl_vorher = stl(), auf_vorher = auf();
        feed.keys.assign(c.keys.begin(), c.keys.end());
        run(c.flow);
        EXPECT_TRUE(feed.keys.empty()) << c.what;
        EXPECT_EQ(stl(), stl_vorher) << c.what;
        EXPECT_EQ(auf(), auf_vorher) << c.what;
        EXPECT_EQ(anzsptg, 2) << c.what;
        EXPECT_EQ(aufstlg_inh.spielbez_v[0], 0) << c.what << ": the current lineup is cleared";
        EXPECT_EQ(new_aufstlg_flag, 0) << c.what;
    }
}

TEST_F(LineupEdit, DeletingTheOnlyLineupLeavesAnEmptyFile) {
    season({"A"});
    keys({PGUP, PGDN, F1, 'j'});  // one lineup: the page keys do nothing
    run(delete_aufstlg);
    EXPECT_EQ(auf(), "");
    EXPECT_EQ(count_in(stl()), 0);
    EXPECT_EQ(anzsptg, 0);
    EXPECT_TRUE(feed.said("Aufstellung gelöscht"));
    // And then there is nothing to browse.
    run(delete_aufstlg);
    EXPECT_TRUE(feed.said("Noch keine Aufstellung eingegeben"));
}

TEST_F(LineupEdit, CorrectionStoresTheChosenLineupInItsPlace) {
    season({"A", "B", "C"});
    // Lineup 1 (the page keys stop at the last), its designation typed over.
    keys({PGDN, PGDN, PGDN, PGUP, F1, ALT_S, 'X', ESC, F4, 'j'});
    run(korrekt_aufstlg);
    const std::string a = auf();
    ASSERT_EQ(a.size(), 3 * satz);
    EXPECT_EQ(a.substr(0, satz), record("A"));
    EXPECT_EQ(a.substr(2 * satz), record("C"));
    EXPECT_EQ(a.substr(satz, 15), std::string("X             ") + '\0');
    EXPECT_EQ(a.substr(satz + 15, satz - 15), record("B").substr(15)) << "the rest of the record as it was";
    EXPECT_TRUE(feed.said("Aufstellung korrigiert"));
    EXPECT_EQ(aufstlg_inh.spielbez_v[0], 'X');
    EXPECT_EQ(new_aufstlg_flag, 1);
}

TEST_F(LineupEdit, RefusalsAndMissingFiles) {
    // Fifty lineups: insertion is refused before the browse.
    std::vector<std::string> fuenfzig;
    for (int k = 0; k < max_sptg; ++k) fuenfzig.push_back(std::to_string(k));
    season(fuenfzig);
    EXPECT_EQ(insert_aufstlg(), 0);
    EXPECT_TRUE(feed.said("Eingabe einer weiteren Aufstellung nichtmehr möglich"));
    EXPECT_EQ(auf().size(), max_sptg * satz);

    // The lineup file gone: insert and correct say so, delete is silent; nothing is written.
    season({"A", "B"});
    std::filesystem::remove(tmp / "S.AUF");
    const std::string stl_vorher = stl();
    current("NEU");
    EXPECT_EQ(s_ins_aufstlg(0), 0);
    EXPECT_TRUE(feed.said("Datei nicht gefunden"));
    feed.messages.clear();
    EXPECT_EQ(save_kor_aufstlg(1), 0);
    EXPECT_TRUE(feed.said("Datei nicht gefunden"));
    feed.messages.clear();
    EXPECT_EQ(del_ausw_sptg(1), 0);
    EXPECT_FALSE(feed.said("Datei nicht gefunden"));
    EXPECT_EQ(stl(), stl_vorher);
    EXPECT_FALSE(std::filesystem::exists(tmp / "S.AUF"));
    EXPECT_EQ(anzsptg, 2);

    // A lineup file shorter than its count is not rewritten.
    season({"A", "B"});
    write("S.AUF", records({"A"}) + "kurz");
    EXPECT_EQ(del_ausw_sptg(0), 0);
    EXPECT_TRUE(feed.said("Ungültiges Format"));
    EXPECT_EQ(auf(), records({"A"}) + "kurz");

    // A lineup that cannot be read ends the correction.
    season({"A", "B"});
    std::string kaputt = records({"A", "B"});
    kaputt[satz + 137] = 3;  // the second record's scorer index
    write("S.AUF", kaputt);
    keys({PGDN});
    run(korrekt_aufstlg);
    EXPECT_TRUE(feed.said("Fehler beim Lesen der Daten"));
    EXPECT_EQ(auf(), kaputt);
}

// A rewrite stopped between its two files leaves a lineup file of one record fewer than the
// count; the next load takes the count of the lineup file and writes it. Anything else is left
// to the evaluations, which refuse what they cannot read.
TEST_F(LineupEdit, LoadTakesTheCountOfALineupFileOneRecordShort) {
    struct Case {
        const char* what;
        int count;
        std::string auf;
        int geladen;
    };
    const std::vector<Case> cases = {
        {"insertion stopped after the count", 3, records({"A", "B"}), 2},
        {"deletion stopped before the count", 1, "", 0},
        {"consistent", 2, records({"A", "B"}), 2},
        {"a lineup beyond the count", 1, records({"A", "B"}), 1},
        {"a short record", 3, records({"A", "B"}) + "x", 3},
        {"two records short", 3, records({"A"}), 3},
    };
    for (const Case& c : cases) {
        const std::string vorher = stl_file("Saison", c.count, 3, {"Meier", "Huber", "Schulz"}, kTorarten);
        write("S.STL", vorher);
        write("S.AUF", c.auf);
        ASSERT_EQ(load_stfl_path("s"), 1) << c.what;
        EXPECT_EQ(anzsptg, c.geladen) << c.what;
        EXPECT_EQ(count_in(stl()), c.geladen) << c.what;
        EXPECT_EQ(auf(), c.auf) << c.what;
    }
    // A season whose lineup file is missing keeps its count.
    write("S.STL", stl_file("Saison", 1, 3, {"Meier", "Huber", "Schulz"}, kTorarten));
    std::filesystem::remove(tmp / "S.AUF");
    ASSERT_EQ(load_stfl_path("s"), 1);
    EXPECT_EQ(anzsptg, 1);
}

}  // namespace

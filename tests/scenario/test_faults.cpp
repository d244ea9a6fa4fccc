// Every save path under injected faults: whichever create, write, rename or close fails, or the process is killed there, the files are the old ones or the new ones, with nothing left over.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "office/auf_br1.h"
#include "office/auf_br3.h"
#include "office/auf_ext5.h"
#include "office/auf_tel.h"
#include "print/auf_ext6.h"
#include "print/auf_trb.h"
#include "season/auf_del.h"
#include "season/auf_ins.h"
#include "season/auf_kor.h"
#include "season/auf_stfl.h"
#include "season/season_fixture.h"
#include "support/host.h"

namespace fs = std::filesystem;
using namespace stest;

namespace {

constexpr uint16_t F5 = ext(63);

// The whole drive C:: every file's name and bytes.
using Snapshot = std::map<std::string, std::string>;

std::string describe(const Snapshot& s) {
    std::string out;
    for (const auto& [name, bytes] : s) out += " " + name + "(" + std::to_string(bytes.size()) + ")";
    return out.empty() ? " (empty)" : out;
}

class Faults : public SeasonTest {
public:
    // A drive C: as at the start of a test, with the program set up.
    void fresh() {
        for (const auto& e : fs::directory_iterator(tmp.path())) fs::remove_all(e.path());
        SeasonTest::SetUp();
        program_ready();
        for (auto* l : {&adr_ptr1, &adr_ptr2, &termin_ptr}) l->assign(adr_block, ' ');
        feed.keys.clear();
        feed.messages.clear();
    }
    Snapshot snapshot() const {
        Snapshot s;
        for (const auto& e : fs::directory_iterator(tmp.path()))
            if (e.path().filename() != "SICHER")  // the backups, tested on their own
                s[e.path().filename().string()] = read(e.path().filename().string());
        return s;
    }
    void copy_demo() {
        const fs::path demo = fs::path(KORVANT_DATA_DIR).parent_path() / "demo";
        for (const char* n : {"EICHEN.STL", "EICHEN.AUF"}) fs::copy_file(demo / n, tmp / n);
    }
    void load(const char* name) { ASSERT_EQ(load_stfl_path(name), 1) << name; }
    void key(uint16_t k) { feed.keys.push_back(k); }
    using SeasonTest::press;
    using SeasonTest::type;
    using SeasonTest::write;

protected:
    void SetUp() override { fresh(); }
};

// One save path: the files and memory it starts from, and the save. A new save path joins the
// walk with one entry in kPaths.
struct SavePath {
    const char* name;
    void (*prepare)(Faults&);
    void (*save)();
};

void PrintTo(const SavePath& p, std::ostream* os) { *os << p.name; }

void demo_loaded(Faults& f) {
    f.copy_demo();
    f.load("EICHEN");
}

// The default drivers in the folder and the one "druck.cnf" names loaded, as at start-up.
void drivers_ready(Faults&) {
    copy_default_treiber();
    ASSERT_EQ(load_anf_treiber(), 1);
    codes_to_txt();
}

const SavePath kPaths[] = {
    {"new season (.STL, .AUF)",
     [](Faults& f) {
         f.copy_demo();  // another season in the folder stays as it is
         f.type("Meier\rHuber");
         f.press(F5);
         f.type("jSaison 91\rj");
         f.press(F5);
         f.type("neu\r");
         f.key(27);  // a refused name: cancel the new season
         f.type("j");
     },
     [] { neue_stfldatei(); }},
    {"squad and goal kinds (.STL)",
     [](Faults& f) {
         demo_loaded(f);
         std::memcpy(splrinh[20].feld.data(), "Neu Zugang           ", 20);
         anzsplr = 21;
         std::strcpy(torart_v[6].data(), "Volley");
     },
     [] { s_dat_stfl(); }},
    {"appended lineup (.AUF record, .STL count)",
     [](Faults& f) {
         demo_loaded(f);
         ASSERT_EQ(load_ausw_aufstlg(3), 1);
         std::strcpy(aufstlg_inh.spielbez_v.data(), "13. Spieltag");
         ++anzsptg;  // as the mask does on F4 and J
     },
     [] { save_new_aufstlg(); }},
    {"inserted lineup (.AUF rewritten, .STL count)",
     [](Faults& f) {
         demo_loaded(f);
         ASSERT_EQ(load_ausw_aufstlg(5), 1);
         std::strcpy(aufstlg_inh.spielbez_v.data(), "Nachholspiel");
     },
     [] { s_ins_aufstlg(0); }},
    {"corrected lineup (.AUF rewritten)",
     [](Faults& f) {
         demo_loaded(f);
         ASSERT_EQ(load_ausw_aufstlg(3), 1);
         std::strcpy(aufstlg_inh.mannr2.data(), "FC Korrigiert");
     },
     [] { save_kor_aufstlg(3); }},
    {"deleted lineup (.AUF rewritten, .STL count)", [](Faults& f) { demo_loaded(f); }, [] { del_ausw_sptg(0); }},
    {"address file (.ADR)",
     [](Faults& f) {
         demo_loaded(f);
         std::memcpy(adr_ptr1.data(), "Jonas Brinkmann, Lindenweg 4", 28);
     },
     [] { save_adressen(); }},
    {"cup schedule (.PSP)",
     [](Faults& f) {
         demo_loaded(f);
         std::fill_n(pokal_grid(), sppl_bytes, ' ');
         std::memcpy(pokal_grid() + 3 * 61, "FC Eichenau", 11);
     },
     [] { save_pokal_fr_spiele(1); }},
    {"friendly schedule (.FSP)",
     [](Faults& f) {
         demo_loaded(f);
         std::fill_n(pokal_grid(), sppl_bytes, ' ');
         std::memcpy(pokal_grid() + 2 * 61, "Sommerturnier", 13);
     },
     [] { save_pokal_fr_spiele(2); }},
    {"edited printer driver (.PRN, druck.cnf)",
     [](Faults& f) {
         drivers_ready(f);
         std::strcpy(drck_st_v[trb::fett_ein + 1].data(), "71");  // bold as double strike
         f.key(ext(61));  // F3 ends the description: save
     },
     [] { save_treiber(1); }},
    {"chosen printer driver (druck.cnf)",
     [](Faults& f) {
         drivers_ready(f);
         f.key(13);  // the first driver of the list: LASER
     },
     [] { load_ausw_treiber(); }},
    {"letter (.BRF)",
     [](Faults& f) {
         f.write("BRIEF.BRF", "alter Brief");
         brf_spplatz.assign(brf_bytes, ' ');
         std::memcpy(brf_spplatz.data(), "Sehr geehrte Damen und Herren,", 30);
         std::memcpy(brf_spplatz.data() + 61 * 76, "Seite zwei", 10);
         brf_nameflag = 0;
         f.type("brief\rj");
     },
     [] { save_brf(); }},
};

void run_save(const SavePath& p) {
    try {
        p.save();
    } catch (const plat::Terminate&) {
        // out of keys: a dialog waits after a refused save
    }
}

// SafeWrite's temporary files, which only a kill leaves behind.
Snapshot without_temps(Snapshot s) {
    std::erase_if(s, [](const auto& e) { return e.first.rfind(".korvant-", 0) == 0; });
    return s;
}

class FaultWalk : public Faults, public ::testing::WithParamInterface<SavePath> {
protected:
    // The save once without a fault: the files before and after it, and its fault points.
    struct Clean {
        Snapshot old_files, new_files;
        int points = 0;
    };
    Clean clean_run(const SavePath& p) {
        p.prepare(*this);
        Clean c;
        c.old_files = snapshot();
        dos::inject_fault(0);
        run_save(p);
        c.points = dos::fault_points();
        c.new_files = snapshot();
        return c;
    }
};

TEST_P(FaultWalk, EveryFailedCallLeavesTheOldFilesOrTheNew) {
    const SavePath& p = GetParam();
    const auto [old_files, new_files, points] = clean_run(p);
    ASSERT_NE(old_files, new_files) << p.name << ": the save changes nothing";
    ASSERT_GT(points, 0);

    for (int k = 1; k <= points; ++k) {
        fresh();
        p.prepare(*this);
        ASSERT_EQ(snapshot(), old_files);
        dos::inject_fault(k);
        run_save(p);
        dos::inject_fault(0, dos::FaultAction::fail, 0);
        const Snapshot got = snapshot();
        EXPECT_TRUE(got == old_files || got == new_files)
            << p.name << ", fault at call " << k << " of " << points << ":" << describe(got) << "\n  old:"
            << describe(old_files) << "\n  new:" << describe(new_files);
        if (got == old_files) {
            EXPECT_FALSE(feed.messages.empty()) << p.name << ", call " << k << ": failed without a word";
        }
    }
}

// Each file on its own is its old or its new version (absent where it was absent).
bool each_file_old_or_new(const Snapshot& got, const Snapshot& old_files, const Snapshot& new_files) {
    auto version = [](const Snapshot& s, const std::string& n) {
        return s.count(n) ? std::optional<std::string>(s.at(n)) : std::nullopt;
    };
    Snapshot names = old_files;
    names.insert(new_files.begin(), new_files.end());
    names.insert(got.begin(), got.end());
    for (const auto& [n, unused] : names) {
        const auto v = version(got, n);
        if (v != version(old_files, n) && v != version(new_files, n)) return false;
    }
    return true;
}

// The next start: the driver "druck.cnf" names is loaded, and every season in the folder
// once, as the user would.
void load_every_season(const fs::path& dir) {
    std::vector<std::string> seasons;
    for (const auto& e : fs::directory_iterator(dir))
        if (e.path().extension() == ".STL") seasons.push_back(e.path().stem().string());
    std::sort(seasons.begin(), seasons.end());
    for (const auto& n : seasons) load_stfl_path(n.c_str());
    if (fs::exists(dir / "DRUCK.CNF")) load_anf_treiber();
}

// A kill between the writes of two files leaves one old and one new (a lineup beyond the
// count, an empty lineup file without its season file); a kill inside a rewrite leaves its
// temporary file. Neither may tear a file, and saving again after the next start puts the
// new files there exactly, with nothing left over.
TEST_P(FaultWalk, AKillAtEveryCallLeavesEachFileOldOrNewAndSavingAgainMends) {
    const SavePath& p = GetParam();
    const auto [old_files, new_files, points] = clean_run(p);
    ASSERT_GT(points, 0);

    for (int k = 1; k <= points; ++k) {
        if (ktest::copy_skips_step()) continue;  // each round starts afresh
        fresh();
        p.prepare(*this);
        const int status = ktest::run_in_child([&] {
            dos::inject_fault(k, dos::FaultAction::stop);
            run_save(p);
        });
        ASSERT_EQ(status, dos::fault_stop_status) << p.name << ", call " << k;
        const Snapshot killed = without_temps(snapshot());
        EXPECT_TRUE(each_file_old_or_new(killed, old_files, new_files))
            << p.name << ", killed at call " << k << " of " << points << ":" << describe(killed) << "\n  old:"
            << describe(old_files) << "\n  new:" << describe(new_files);

        // The same save again (this process still holds what was to be saved), then the next start.
        run_save(p);
        load_every_season(tmp.path());
        const Snapshot mended = snapshot();
        EXPECT_EQ(mended, new_files) << p.name << ", killed at call " << k << ", saved again:" << describe(mended)
                                     << "\n  new:" << describe(new_files);
    }
}

// Overwriting a letter on a nearly full disk: the old file's length counts as free, so the
// save goes ahead whenever the letter fits there; the temporary copy of the safe save needs the
// room itself, and where it does not fit the disk's answer is shown and the old letter stays.
TEST_F(Faults, OverwritingALetterOnANearlyFullDisk) {
    const std::string zeile(60, 'x');  // four such lines: 4 x 62 - 1 = 247 bytes
    const struct {
        const char* what;
        size_t alt;      // length of the letter file there
        long long frei;  // free bytes
        int zeilen;      // lines of the new letter
        const char* said;  // nullptr: saved
    } cases[] = {
        {"a short letter, 16 KB free", 11, 16384, 1, nullptr},
        {"fits with the old file's room, the copy too", 200, 300, 4, nullptr},
        {"fits with the old file's room, the copy not", 200, 100, 4, "Ungenügend Speicherplatz"},
        {"does not fit even so", 100, 100, 4, "Nicht mehr genügend Speicherplatz frei"},
    };
    for (const auto& k : cases) {
        fresh();
        const std::string alt(k.alt, 'a');
        write("BRIEF.BRF", alt);
        brf_spplatz.assign(brf_bytes, ' ');
        std::string neu;
        for (int z = 0; z < k.zeilen; ++z) {
            std::memcpy(brf_spplatz.data() + 76 * z, zeile.data(), zeile.size());
            neu += (z ? "\r\n" : "") + zeile;
        }
        brf_nameflag = 0;
        type("brief\rj");
        dos::simulate_free(2, k.frei);
        run_save({"letter", nullptr, [] { save_brf(); }});
        dos::simulate_free(2, -1);
        if (k.said) {
            EXPECT_TRUE(feed.said(k.said)) << k.what;
            EXPECT_EQ(read("BRIEF.BRF"), alt) << k.what;
        } else {
            EXPECT_TRUE(feed.messages.empty()) << k.what;
            EXPECT_EQ(read("BRIEF.BRF"), neu) << k.what;
        }
        EXPECT_EQ(without_temps(snapshot()), snapshot()) << k.what;
    }
}

INSTANTIATE_TEST_SUITE_P(SavePaths, FaultWalk, ::testing::ValuesIn(kPaths), [](const auto& info) {
    std::string n;
    for (const char* c = info.param.name; *c && *c != ' ' && *c != '('; ++c) n += *c;
    return n + std::to_string(info.index);
});

}  // namespace

namespace {

// A pipe named like a season's file is no file, nor a season named like a device (Windows'
// device names are in every folder): the program neither waits on it nor writes over it or to
// the device, and answers as for a file it may not use.
TEST(BadFiles, PipesNamedLikeSeasonFiles) {
    struct Case {
        std::string what;
        std::string pipe;    // made there ("" for none)
        std::string script;  // the message line is taken here,
        std::string then;    // and the script goes on with this
        std::string said;    // on the message line
        std::string file_row;  // the file row at the end
        std::string season;  // a season that must not come to be
    };
    std::vector<Case> cases;
    const std::string new_season = " nMeier<F5>jT<Enter>j<F5>";
    for (const std::string& device : ktest::device_names())
        cases.push_back({"a new season named " + device, "", new_season + device + "<Enter>", "<Esc>j",
                         " Zugriff verweigert", "DATEI:", device});
    if (cases.empty()) {
        cases.push_back({"address file beside a loadable season", "EICHEN.ADR", " l<Enter><Enter>", "", " OK",
                         "DATEI: C:\\EICHEN.STL", ""});
        cases.push_back({"season file of a new season", "X.STL", new_season + "X<Enter>", "<Esc>j",
                         " Zugriff verweigert", "DATEI:", "X"});
    }
    for (const auto& k : cases) {
        ktest::TempDir d;
        const fs::path demo = fs::path(KORVANT_DATA_DIR).parent_path() / "demo";
        for (const char* n : {"EICHEN.STL", "EICHEN.AUF"}) fs::copy_file(demo / n, d / n);
        if (!k.pipe.empty()) {
            ASSERT_TRUE(ktest::make_fifo(d / k.pipe));
        }
        ktest::TempDir out;
        ktest::RunOptions opt;
        opt.timeout_s = 30;
        const std::string script = k.script + "<text " + (out / "m.txt").string() + ">" + k.then;
        const auto r = ktest::run_headless(d.path(), script, opt);
        ASSERT_EQ(r.status, 0) << k.what << ": " << r.err;
        const auto mid = ktest::read_lines(out / "m.txt");
        ASSERT_EQ(mid.size(), 30u) << k.what;
        EXPECT_EQ(mid[29], k.said) << k.what;
        EXPECT_EQ(r.screen[1], k.file_row) << k.what;
        if (!k.pipe.empty()) {
            EXPECT_TRUE(fs::is_fifo(d / k.pipe)) << k.what;
        }
        for (const auto& e : fs::directory_iterator(d.path())) {
            if (e.path().filename() != k.pipe) {
                EXPECT_NE(e.path().stem().string(), k.season) << k.what << ": " << e.path();
            }
        }
    }
}

}  // namespace

// Unit tests of the season and lineup files: record layouts, loading, refusals, rewriting and appending, the address file.
#include <cstring>
#include <filesystem>

#include "office/auf_tel.h"
#include "platform/hostfs.h"
#include "season/season_fixture.h"
#include "shell/auf_ext1.h"
#include "support/held_lock.h"
#include "support/host.h"
#include "support/unprivileged.h"

using namespace stest;

namespace {

std::string lineup_record(int index_word = 14) {
    std::string r(137, '\0');
    std::memcpy(&r[0], "1. Spieltag   ", 14);
    std::memcpy(&r[37], "SV Musterdorf       ", 20);
    for (int k = 0; k < 17; ++k) {
        const int nr = k < 3 ? k : 0xFFFF;
        r[79 + 2 * k] = static_cast<char>(nr & 0xFF);
        r[80 + 2 * k] = static_cast<char>(nr >> 8);
    }
    std::memcpy(&r[113], "60 ", 3);
    put16(r, index_word);
    for (int k = 0; k < 15; ++k) {
        std::string e(14, '\0');
        e[0] = e[1] = e[12] = e[13] = '\xFF';
        if (k == 0) {
            e[0] = 2, e[1] = 0;    // Schulz
            e[12] = 4, e[13] = 0;  // Kopfball
            std::memcpy(&e[8], "17 ", 3);
        }
        r += e;
    }
    r += field("Regen", 66, '\0') + std::string(132, '\0');
    return r;
}

// Whether a second program asking for the file lock on p would be refused it (an open file of
// its own: the lock belongs to the open file, not to the process).
bool held_elsewhere(const std::filesystem::path& p) {
    const std::u8string u8 = p.u8string();
    const int fd = hostfs::open(std::string(u8.begin(), u8.end()), hostfs::rdwr);
    if (fd < 0) return false;
    const bool held = hostfs::lock(fd, true) != hostfs::Lock::held;
    hostfs::close(fd);  // lets go of the lock if it was had
    return held;
}

}  // namespace

TEST_F(SeasonTest, RecordSizesAndAClearedLineup) {
    EXPECT_EQ(bytes_pr_aufstlg, 547);
    del_aufstlg_daten();
    const auto* b = reinterpret_cast<const uint8_t*>(&aufstlg_inh);
    for (int k = 0; k < 137; ++k) EXPECT_EQ(b[k], (k >= 79 && k < 113) ? 0xFF : 0) << k;
    for (const auto& e : torsch_inh) {
        EXPECT_EQ(e.tor_sch, -1);
        EXPECT_EQ(e.torart, -1);
        EXPECT_EQ(e.in_minute[0], 0);
    }
    EXPECT_EQ(std::string(torart_v[1].data()), "Freisto\xE1");
}

TEST_F(SeasonTest, LoadsASeasonFileBuiltByteByByte) {
    write("SAISON.STL", stl_file("Kreisliga 1990/91", 2, 3, {"Meier Hans", "Huber", "Schulz"}, kTorarten));
    std::string adr(3792, 'a');
    adr += std::string(3792, 'b') + std::string(3792, 't');
    write("SAISON.ADR", adr);

    // Another extension and lower case still open the season file of that base name.
    ASSERT_EQ(load_stfl_path("saison.dat"), 1);
    EXPECT_EQ(stfl_flag, 1);
    EXPECT_STREQ(stflname.data(), "C:\\SAISON.STL");
    EXPECT_STREQ(stfldrive.data(), "C:");
    EXPECT_STREQ(stfldir.data(), "\\");
    EXPECT_EQ(alt_version_nr, 200);
    EXPECT_STREQ(stflb_v.data(), "Kreisliga 1990/91");
    EXPECT_EQ(anzsptg, 2);
    EXPECT_EQ(anzsplr, 3);
    EXPECT_EQ(std::string(splrinh[0].feld.data(), 21), field("Meier Hans", 21));
    EXPECT_EQ(std::string(splrinh[3].feld.data(), 21), std::string(21, ' '));
    EXPECT_STREQ(torart_v[2].data(), "Elfer");
    EXPECT_EQ(adr_ptr1[0], 'a');
    EXPECT_EQ(adr_ptr2[3791], 'b');
    EXPECT_EQ(termin_ptr[0], 't');

    const auto s = screen();
    EXPECT_EQ(s[1].substr(7), "C:\\SAISON.STL");
    EXPECT_EQ(s[10].substr(11, 17), "Kreisliga 1990/91");
    EXPECT_EQ(s[10].substr(59), "Meier Hans");
    EXPECT_EQ(s[12].substr(59), "Schulz");
}

TEST_F(SeasonTest, CompletesThePathAsTyped) {
    std::filesystem::create_directories(tmp / "LIGA" / "SAISON90" / "KREIS123");
    const std::string stl = stl_file("T", 0, 0, {}, kTorarten);
    write("LIGA/A.STL", stl);
    write("LIGA/SAISON90/KREIS123/B.STL", stl);
    write("C.STL", stl);
    ASSERT_TRUE(dos::chdir("\\LIGA"));
    struct Case {
        const char* typed;
        const char* name;
        const char* row1;
    };
    const Case cases[] = {
        {"a", "C:\\LIGA\\A.STL", "C:\\LIGA\\A.STL"},       // current drive and directory
        {"C:a.stl", "C:A.STL", "C:A.STL"},                 // a drive alone gets no directory
        {"\\c", "C:\\C.STL", "C:\\C.STL"},                 // a directory gets the drive
        {"\\liga\\saison90\\kreis123\\b.x", "C:\\LIGA\\SAISON90\\KREIS123\\B.STL", "B.STL"},  // 30 or more: base name
    };
    for (const Case& c : cases) {
        ASSERT_EQ(load_stfl_path(c.typed), 1) << c.typed;
        EXPECT_STREQ(stflname.data(), c.name);
        EXPECT_EQ(screen()[1].substr(7), c.row1) << c.typed;
    }
    EXPECT_STREQ(stfldir.data(), "\\LIGA\\SAISON90\\KREIS123\\");
}

TEST_F(SeasonTest, RefusesBrokenSeasonFilesAndLeavesTheSeasonCleared) {
    const std::vector<std::string> three = {"Meier", "Huber", "Schulz"};
    const std::string good = stl_file("Gut", 1, 3, three, kTorarten);
    struct Case {
        const char* what;
        std::string bytes;
        const char* message;
    };
    const std::vector<Case> cases = {
        {"0 bytes", "", "Ungültiges Format"},
        {"header cut", good.substr(0, 30), "Ungültiges Format"},
        {"names cut", good.substr(0, 37 + 50), "Ungültiges Format"},
        {"goal kinds cut", good.substr(0, good.size() - 1), "Ungültiges Format"},
        {"player count -1", stl_file("X", 0, -1, {}, kTorarten), "Ungültiges Format"},
        {"player count 41", stl_file("X", 0, 41, std::vector<std::string>(41, "N"), kTorarten), "Ungültiges Format"},
        {"player count 30000", stl_file("X", 0, 30000, three, kTorarten), "Ungültiges Format"},
        {"lineup count 51", stl_file("X", 51, 3, three, kTorarten), "Ungültiges Format"},
        {"lineup count -1", stl_file("X", -1, 3, three, kTorarten), "Ungültiges Format"},
    };
    for (const Case& c : cases) {
        load_sample();
        adr_ptr1.assign(3792, 'q');
        write("BAD.STL", c.bytes);
        write("BAD.ADR", std::string(11376, 'z'));
        feed.messages.clear();
        EXPECT_EQ(load_stfl_path("BAD.STL"), 0) << c.what;
        EXPECT_TRUE(feed.said(c.message)) << c.what;
        EXPECT_TRUE(season_cleared()) << c.what;
        EXPECT_EQ(stfl_flag, 0) << c.what;  // the old season is gone: none is loaded
        EXPECT_EQ(stflname[0], 0) << c.what;
        EXPECT_EQ(adr_ptr1[0], 'q') << c.what;  // the address file is not read
        EXPECT_EQ(read("BAD.STL"), c.bytes) << c.what;
        EXPECT_EQ(screen()[10].size(), 0u) << c.what;  // title and squad list blank
    }

    feed.messages.clear();
    EXPECT_EQ(load_stfl_path("NONE"), 0);
    EXPECT_TRUE(feed.said("Datei nicht gefunden"));
    feed.messages.clear();
    EXPECT_EQ(load_stfl_path(""), 0);
    EXPECT_TRUE(feed.said("Kein Dateiname"));
}

TEST_F(SeasonTest, ZeroPlayersLoadWithABlankSquadList) {
    write("LEER.STL", stl_file("Leer", 0, 0, {}, kTorarten));
    ASSERT_EQ(load_stfl_path("LEER"), 1);
    EXPECT_EQ(anzsplr, 0);
    EXPECT_EQ(screen()[10].size(), 15u);  // only the title
}

TEST_F(SeasonTest, ReadsLineupsAndRefusesRecordsThatDoNotFit) {
    load_sample();
    std::string auf = lineup_record() + lineup_record();
    auf[547 + 37] = 'X';
    write("SAISON.AUF", auf);

    ASSERT_EQ(load_ausw_aufstlg(1), 1);
    EXPECT_EQ(aufstlg_inh.mannr1[0], 'X');
    EXPECT_EQ(aufstlg_inh.splnr[2], 2);
    EXPECT_EQ(aufstlg_inh.splnr[3], 0xFFFF);
    EXPECT_EQ(torsch_inh[0].torart, 4);
    EXPECT_STREQ(bem_v[0].data(), "Regen");
    const auto s = screen();
    EXPECT_EQ(s[11].substr(11, 14), "1. Spieltag   ");
    EXPECT_EQ(s[17].substr(7, 5), "Meier");
    EXPECT_EQ(s[19].substr(7, 6), "Schulz");
    EXPECT_EQ(s[20].size(), 0u);  // an empty place shows nothing
    EXPECT_EQ(s[17].substr(54, 2), "60");

    ASSERT_EQ(load_splr_aufstlg(0), 1);
    EXPECT_EQ(splr_einstz_torsch[0].tor_sch, 2);
    EXPECT_EQ(splr_einstz_inh.minute1[0], '6');

    struct Case {
        const char* what;
        std::string record;
    };
    auto with = [](size_t off, std::string bytes) {
        std::string r = lineup_record();
        r.replace(off, bytes.size(), bytes);
        return r;
    };
    const std::vector<Case> cases = {
        {"index word 13", lineup_record(13)},
        {"index word 15", lineup_record(15)},
        {"index word -1", lineup_record(-1)},
        {"record cut in the scorers", lineup_record().substr(0, 300)},
        {"player number 40", with(79, std::string("\x28\x00", 2))},
        {"scorer 40", with(139, std::string("\x28\x00", 2))},
        {"goal kind 7", with(139 + 12, std::string("\x07\x00", 2))},
    };
    for (const Case& c : cases) {
        write("SAISON.AUF", lineup_record() + c.record);
        ASSERT_EQ(load_ausw_aufstlg(0), 1);
        feed.messages.clear();
        EXPECT_EQ(load_ausw_aufstlg(1), 0) << c.what;
        EXPECT_TRUE(feed.said("Ungültiges Format")) << c.what;
        EXPECT_EQ(aufstlg_inh.splnr[0], 0xFFFF) << c.what;   // current lineup cleared
        EXPECT_EQ(aufstlg_inh.spielbez_v[0], 0) << c.what;
        EXPECT_EQ(torsch_inh[0].tor_sch, -1) << c.what;
        EXPECT_EQ(max_torsch_eingnr, 14) << c.what;
        EXPECT_EQ(screen()[11].substr(0, 40), std::string(40, ' ')) << c.what;

        ASSERT_EQ(load_splr_aufstlg(0), 1);
        EXPECT_EQ(load_splr_aufstlg(1), 0) << c.what;
        EXPECT_EQ(splr_einstz_torsch[0].tor_sch, 2) << c.what;  // statistics buffer untouched
        EXPECT_EQ(read("SAISON.AUF"), lineup_record() + c.record) << c.what;
    }

    // A record cut in its remarks still serves the statistics, which do not read them.
    write("SAISON.AUF", lineup_record() + lineup_record().substr(0, 546));
    EXPECT_EQ(load_ausw_aufstlg(1), 0);
    EXPECT_EQ(load_splr_aufstlg(1), 1);

    std::filesystem::remove(tmp / "SAISON.AUF");
    feed.messages.clear();
    EXPECT_EQ(load_splr_aufstlg(0), 0);
    EXPECT_TRUE(feed.said("Datei nicht gefunden"));
}

TEST_F(SeasonTest, RewritesTheSeasonFileWholeOrNotAtAll) {
    load_sample();
    std::memcpy(splrinh[3].feld.data(), field("Neu", 21).data(), 21);
    anzsplr = 4;
    ASSERT_EQ(s_dat_stfl(), 1);
    const std::string expect =
        stl_file("Saison 1990/91", 2, 4, {"Meier", "Huber", "Schulz", "Neu"}, kTorarten);
    EXPECT_EQ(read("SAISON.STL").size(), 149u + 21 * 4);
    EXPECT_EQ(read("SAISON.STL"), expect);

    // A disk too full for the new file leaves the old one as it was.
    anzsplr = 5;
    std::memcpy(splrinh[4].feld.data(), "Fuenf               ", 20);
    dos::simulate_free(2, 100);
    feed.messages.clear();
    EXPECT_EQ(s_dat_stfl(), 0);
    EXPECT_TRUE(feed.said("Ungenügend Speicherplatz"));
    EXPECT_EQ(read("SAISON.STL"), expect);
    EXPECT_EQ(ktest::entries_besides_backups(tmp.path()), 2);  // no temporary left
}

// A season kept in a shared folder and linked into the working folder stays one season: its
// saves go to the shared files, and the links stay.
TEST_F(SeasonTest, SavesGoThroughLinksToTheSeasonsFiles) {
    ktest::TempDir shared;
    const std::string stl = stl_file("Saison 1990/91", 0, 3, {"Meier", "Huber", "Schulz"}, kTorarten);
    ktest::write_file(shared / "Saison.stl", stl);
    ktest::write_file(shared / "Saison.auf", "");
    ktest::write_file(shared / "Saison.adr", std::string(3 * 3792, ' '));
    for (const auto& [to, link] : {std::pair{"Saison.stl", "SAISON.STL"}, {"Saison.auf", "SAISON.AUF"},
                                   {"Saison.adr", "SAISON.ADR"}})
        if (const std::string why = ktest::make_symlink(shared / to, tmp / link); !why.empty()) GTEST_SKIP() << why;
    ASSERT_EQ(load_stfl_path("saison"), 1);

    std::memcpy(splrinh[3].feld.data(), field("Neu", 21).data(), 21);
    anzsplr = 4;
    ASSERT_EQ(s_dat_stfl(), 1);
    adr_ptr1[0] = '#';
    save_adressen();

    for (const char* ext : {"STL", "AUF", "ADR"})
        EXPECT_TRUE(ktest::is_symlink(tmp / (std::string("SAISON.") + ext))) << ext;
    EXPECT_EQ(ktest::read_text(shared / "Saison.stl"),
              stl_file("Saison 1990/91", 0, 4, {"Meier", "Huber", "Schulz", "Neu"}, kTorarten));
    EXPECT_EQ(ktest::read_text(shared / "Saison.adr")[0], '#');
    EXPECT_EQ(ktest::entries_besides_backups(shared.path()), 3);  // no temporary left
}

// Two programs on one season would lose the first one's saves: the second is refused the
// season and loads and writes nothing, until the first lets go or dies.
TEST_F(SeasonTest, ASeasonInUseIsRefusedAndNothingIsWritten) {
    const struct {
        const char* what;
        ktest::LockBy by;
    } cases[] = {
        {"a second KORVANT", ktest::LockBy::korvant},
        {"another program's record lock", ktest::LockBy::process},
    };
    for (const auto& k : cases) {
        // A season whose lineup file is one record short of its count (a load would mend the
        // count) and a stopped save's temporary file (a load would remove it).
        write("SAISON.STL", stl_file("Saison 1990/91", 2, 3, {"Meier", "Huber", "Schulz"}, kTorarten));
        write("SAISON.AUF", lineup_record());
        write("ANDERE.STL", stl_file("Andere", 0, 1, {"Zweiter"}, kTorarten));
        ktest::HeldLock lock(tmp / "SAISON.STL", k.by);
        ASSERT_TRUE(lock.held()) << k.what;
        ASSERT_EQ(load_stfl_path("andere"), 1);
        write(".korvant-ABC123", "left over");

        feed.messages.clear();
        EXPECT_EQ(load_stfl_path("saison"), 0) << k.what;
        EXPECT_TRUE(feed.said("Staffeldatei wird schon benutzt")) << k.what;
        EXPECT_EQ(stfl_flag, 0) << k.what;
        EXPECT_TRUE(season_cleared()) << k.what;
        EXPECT_EQ(read("SAISON.STL")[33], 2) << k.what;
        EXPECT_TRUE(std::filesystem::exists(tmp / ".korvant-ABC123")) << k.what;
        EXPECT_FALSE(held_elsewhere(tmp / "ANDERE.STL")) << k.what << ": the season before is gone";

        lock.let_go();
        ASSERT_EQ(load_stfl_path("saison"), 1) << k.what;
        EXPECT_EQ(anzsptg, 1) << k.what;
        EXPECT_TRUE(held_elsewhere(tmp / "SAISON.STL")) << k.what;
        stfl_freigeben();
    }
}

TEST_F(SeasonTest, TheLoadedSeasonStaysLockedUntilAnotherIsLoaded) {
    write("SAISON.STL", stl_file("Saison 1990/91", 2, 3, {"Meier", "Huber", "Schulz"}, kTorarten));
    write("SAISON.AUF", lineup_record() + lineup_record());
    ASSERT_EQ(load_stfl_path("saison"), 1);
    EXPECT_TRUE(held_elsewhere(tmp / "SAISON.STL"));
    // The append opens and closes the season file; the rewrite makes a new one.
    ++anzsptg;
    save_new_aufstlg();
    ASSERT_EQ(read("SAISON.STL")[33], 3);
    EXPECT_TRUE(held_elsewhere(tmp / "SAISON.STL")) << "after an append";
    anzsplr = 2;
    ASSERT_EQ(s_dat_stfl(), 1);
    EXPECT_TRUE(held_elsewhere(tmp / "SAISON.STL")) << "after a rewrite";

    write("ANDERE.STL", stl_file("Andere", 0, 1, {"Zweiter"}, kTorarten));
    ASSERT_EQ(load_stfl_path("andere"), 1);
    EXPECT_FALSE(held_elsewhere(tmp / "SAISON.STL"));
    EXPECT_TRUE(held_elsewhere(tmp / "ANDERE.STL"));
    stfl_freigeben();
    EXPECT_FALSE(held_elsewhere(tmp / "ANDERE.STL"));
}

// Set aside for a copy of the program started anew, the lock is let go; taken back, it is on
// the file the name leads to then, a new one where the copy's save replaced the file.
TEST_F(SeasonTest, ALockSetAsideIsTakenBackOnTheFileTheNameNowLeadsTo) {
    load_sample();
    anzsplr = 2;
    ASSERT_EQ(s_dat_stfl(), 1);  // the lock now on the file the rewrite made
    dos::set_lock_aside();
    EXPECT_FALSE(held_elsewhere(tmp / "SAISON.STL"));
    write("NEU.STL", read("SAISON.STL"));
    ASSERT_TRUE(hostfs::move(host("NEU.STL"), host("SAISON.STL")));
    EXPECT_TRUE(dos::take_lock_back());
    EXPECT_TRUE(held_elsewhere(tmp / "SAISON.STL"));

    // Gone meanwhile: nothing is held, and the failure says why.
    dos::set_lock_aside();
    std::filesystem::remove(tmp / "SAISON.STL");
    EXPECT_FALSE(dos::take_lock_back());
    EXPECT_EQ(dos::last_error(), dos::e_nofile);
    write("SAISON.STL", "");
    EXPECT_FALSE(held_elsewhere(tmp / "SAISON.STL"));

    // Nothing held, nothing set aside: nothing is taken.
    dos::set_lock_aside();
    EXPECT_TRUE(dos::take_lock_back());
    EXPECT_FALSE(held_elsewhere(tmp / "SAISON.STL"));
}

TEST_F(SeasonTest, AReadOnlySeasonFileIsNotRewritten) {
    load_sample();
    const std::string old = read("SAISON.STL");
    std::filesystem::permissions(tmp / "SAISON.STL", std::filesystem::perms::owner_read);
    anzsplr = 1;
    feed.messages.clear();
    EXPECT_EQ(s_dat_stfl(), 0);
    EXPECT_TRUE(feed.said("Zugriff verweigert"));  // reported: the names would look saved
    std::filesystem::permissions(tmp / "SAISON.STL", std::filesystem::perms::owner_all);
    EXPECT_EQ(read("SAISON.STL"), old);
}

// Permissions do not bind root: run as root, the part goes to the user nobody.
TEST_F(SeasonTest, ARewriteInAReadOnlyFolderFailsWithoutHarm) {
    std::string why;
    ktest::as_unprivileged(tmp.path(), [&] {
        load_sample();
        const std::string old = read("SAISON.STL");
        if (why = ktest::forbid_writing_in(tmp.path()); !why.empty()) return;
        anzsplr = 1;
        feed.messages.clear();
        EXPECT_EQ(s_dat_stfl(), 0);
        EXPECT_TRUE(feed.said("Zugriff verweigert"));
        ktest::allow_writing_in(tmp.path());
        EXPECT_EQ(read("SAISON.STL"), old);
    });
    if (!why.empty()) GTEST_SKIP() << "a folder without the right to write in it: " << why;
}

TEST_F(SeasonTest, AppendsALineupAndWritesTheCountInPlace) {
    load_sample();
    write("SAISON.AUF", lineup_record() + lineup_record());
    const std::string stl_before = read("SAISON.STL");

    del_aufstlg_daten();
    std::memcpy(aufstlg_inh.spielbez_v.data(), "3. Spieltag   ", 15);
    aufstlg_inh.splnr[0] = 1;
    torsch_inh[14].tor_sch = 1;
    std::memcpy(bem_v[2].data(), "Ende", 5);
    ++anzsptg;
    save_new_aufstlg();
    EXPECT_EQ(anzsptg, 3);
    const std::string auf = read("SAISON.AUF");
    ASSERT_EQ(auf.size(), 3u * 547);
    EXPECT_EQ(auf.substr(0, 1094), lineup_record() + lineup_record());
    const std::string rec = auf.substr(1094);
    EXPECT_EQ(rec.substr(0, 15), std::string("3. Spieltag   \0", 15));
    EXPECT_EQ(rec.substr(79, 4), std::string("\x01\x00\xFF\xFF", 4));
    EXPECT_EQ(rec.substr(137, 2), std::string("\x0E\x00", 2));
    EXPECT_EQ(rec.substr(139 + 14 * 14, 2), std::string("\x01\x00", 2));
    EXPECT_EQ(rec.substr(349 + 132, 5), std::string("Ende\0", 5));
    std::string stl = stl_before;
    stl[33] = 3;
    EXPECT_EQ(read("SAISON.STL"), stl);

    // Loading again sees the new lineup.
    ASSERT_EQ(load_stfl_path("SAISON"), 1);
    EXPECT_EQ(anzsptg, 3);
    ASSERT_EQ(load_ausw_aufstlg(2), 1);
    EXPECT_EQ(aufstlg_inh.splnr[0], 1);
}

TEST_F(SeasonTest, AFailedAppendRestoresTheCountAndTheFiles) {
    load_sample();
    write("SAISON.AUF", lineup_record() + lineup_record());
    const std::string auf = read("SAISON.AUF"), stl = read("SAISON.STL");
    struct Case {
        const char* what;
        long long free;
        const char* message;
    };
    const Case cases[] = {
        {"546 bytes free", 546, "Nicht mehr genügend Speicherplatz frei"},
        {"no space at all", 0, "Nicht mehr genügend Speicherplatz frei"},
    };
    for (const Case& c : cases) {
        dos::simulate_free(2, c.free);
        feed.messages.clear();
        ++anzsptg;
        save_new_aufstlg();
        EXPECT_EQ(anzsptg, 2) << c.what;
        EXPECT_TRUE(feed.said(c.message)) << c.what;
        EXPECT_EQ(read("SAISON.AUF"), auf) << c.what;
        EXPECT_EQ(read("SAISON.STL"), stl) << c.what;
    }

    std::filesystem::rename(tmp / "SAISON.AUF", tmp / "AUF.BAK");
    dos::simulate_free(2, -1);
    feed.messages.clear();
    ++anzsptg;
    save_new_aufstlg();
    EXPECT_EQ(anzsptg, 2);
    EXPECT_TRUE(feed.said("Datei nicht gefunden"));
    EXPECT_FALSE(std::filesystem::exists(tmp / "SAISON.AUF"));
    std::filesystem::rename(tmp / "AUF.BAK", tmp / "SAISON.AUF");

    // Exactly 547 bytes free still take the lineup, at the place the failed ones were meant for.
    dos::simulate_free(2, 547);
    ++anzsptg;
    save_new_aufstlg();
    EXPECT_EQ(anzsptg, 3);
    EXPECT_EQ(read("SAISON.AUF").size(), 3u * 547);
    EXPECT_EQ(read("SAISON.STL")[33], 3);

    // A 51st lineup is never written: the season file could not be loaded any more.
    dos::simulate_free(2, -1);
    anzsptg = 51;
    save_new_aufstlg();
    EXPECT_EQ(anzsptg, 50);
    EXPECT_EQ(read("SAISON.AUF").size(), 3u * 547);

    // A lineup file shorter than the count says is not written into.
    write("SAISON.AUF", lineup_record());
    feed.messages.clear();
    anzsptg = 4;
    save_new_aufstlg();
    EXPECT_EQ(anzsptg, 3);
    EXPECT_TRUE(feed.said("Ungültiges Format"));
    EXPECT_EQ(read("SAISON.AUF").size(), 547u);

    // An invalid drive.
    std::strcpy(stflname.data(), "Q:\\SAISON.STL");
    feed.messages.clear();
    anzsptg = 4;
    save_new_aufstlg();
    EXPECT_EQ(anzsptg, 3);
    EXPECT_TRUE(feed.said("Laufwerk-Fehler"));
}

TEST_F(SeasonTest, AFaultAtAnyStepOfAnAppendLeavesBothFilesAsTheyWere) {
    load_sample();
    write("SAISON.AUF", lineup_record() + lineup_record());
    const std::string auf = read("SAISON.AUF"), stl = read("SAISON.STL");
    del_aufstlg_daten();
    aufstlg_inh.splnr[0] = 1;
    int nth = 1;
    for (;; ++nth) {
        dos::inject_fault(nth);
        feed.messages.clear();
        ++anzsptg;
        save_new_aufstlg();
        const bool hit = dos::fault_points() >= nth;
        dos::inject_fault(0);
        if (!hit) break;
        EXPECT_EQ(anzsptg, 2) << "fault " << nth;
        EXPECT_FALSE(feed.messages.empty()) << "fault " << nth;  // never a silent failure
        EXPECT_EQ(read("SAISON.AUF"), auf) << "fault " << nth;
        EXPECT_EQ(read("SAISON.STL"), stl) << "fault " << nth;
    }
    EXPECT_GE(nth, 5);  // the record's write and close, the count's write and close
    EXPECT_EQ(anzsptg, 3);
    EXPECT_EQ(read("SAISON.AUF").size(), 3u * 547);
    EXPECT_EQ(read("SAISON.STL")[33], 3);
}

TEST_F(SeasonTest, AnAppendMendsTheLineupFileToItsCount) {
    struct Case {
        const char* what;
        int records;   // in the lineup file before; -1: no lineup file
        int count;     // in the season file
        size_t bytes;  // of the lineup file afterwards
    };
    const Case cases[] = {
        {"a season whose lineup file was never made", -1, 0, 547},
        {"a record beyond the count, from a stopped append", 3, 2, 3 * 547},
        {"two records beyond the count", 4, 2, 3 * 547},
    };
    for (const Case& c : cases) {
        write("SAISON.STL", stl_file("S", c.count, 3, {"Meier", "Huber", "Schulz"}, kTorarten));
        std::filesystem::remove(tmp / "SAISON.AUF");
        std::string auf;
        for (int k = 0; k < c.records; ++k) auf += lineup_record();
        if (c.records >= 0) write("SAISON.AUF", auf);
        ASSERT_EQ(load_stfl_path("SAISON"), 1) << c.what;
        del_aufstlg_daten();
        std::memcpy(aufstlg_inh.spielbez_v.data(), "Neu           ", 15);
        ++anzsptg;
        save_new_aufstlg();
        EXPECT_EQ(anzsptg, c.count + 1) << c.what;
        const std::string now = read("SAISON.AUF");
        EXPECT_EQ(now.size(), c.bytes) << c.what;
        EXPECT_EQ(now.substr(547u * static_cast<size_t>(c.count), 3), "Neu") << c.what;
        EXPECT_EQ(read("SAISON.STL")[33], c.count + 1) << c.what;
    }

    // With lineups counted, a missing lineup file is not made up.
    std::filesystem::remove(tmp / "SAISON.AUF");
    feed.messages.clear();
    ++anzsptg;
    save_new_aufstlg();
    EXPECT_TRUE(feed.said("Datei nicht gefunden"));
    EXPECT_FALSE(std::filesystem::exists(tmp / "SAISON.AUF"));
}

TEST_F(SeasonTest, LoadingRemovesOnlyOurOwnStaleTemporaryFiles) {
    const std::vector<std::string> stale = {".korvant-AbC123", ".korvant-000000"};
    const std::vector<std::string> kept = {".korvant-abc12", ".korvant-ABCDEFG", "korvant-ABCDEF", ".korvant-AB_D12",
                                           ".KORVANT-ABCDEF", "X.korvant-ABCDEF"};
    for (const auto& n : stale) write(n, "old bytes");
    for (const auto& n : kept) write(n, "user's");
    std::filesystem::create_directory(tmp / ".korvant-DIR123");
    if (const std::string why = ktest::make_symlink(tmp / "korvant-ABCDEF", tmp / ".korvant-LNK123"); !why.empty())
        GTEST_SKIP() << why;
    std::filesystem::create_directory(tmp / "SUB");
    write("SUB/.korvant-SUB123", "another folder's");
    load_sample();
    for (const auto& n : stale) EXPECT_FALSE(std::filesystem::exists(tmp / n)) << n;
    for (const auto& n : kept) EXPECT_EQ(read(n), "user's") << n;
    EXPECT_TRUE(std::filesystem::is_directory(tmp / ".korvant-DIR123"));
    EXPECT_TRUE(ktest::is_symlink(tmp / ".korvant-LNK123"));
    EXPECT_TRUE(std::filesystem::exists(tmp / "SUB/.korvant-SUB123"));

    // A refused load removes nothing.
    write(stale[0], "old bytes");
    write("BAD.STL", "");
    EXPECT_EQ(load_stfl_path("BAD"), 0);
    EXPECT_TRUE(std::filesystem::exists(tmp / stale[0]));
}

TEST_F(SeasonTest, DiskFreeReportsBytesOrAnInvalidDrive) {
    long frei = -5;
    dos::simulate_free(2, 12345);
    EXPECT_EQ(diskfree(&frei, 2), 0);
    EXPECT_EQ(frei, 12345);
    EXPECT_EQ(diskfree(&frei, 16), -1);
}

TEST_F(SeasonTest, AddressFileRoundTripAndFailures) {
    load_sample();
    for (int k = 0; k < 3792; ++k) {
        adr_ptr1[k] = static_cast<uint8_t>('A' + k % 26);
        adr_ptr2[k] = static_cast<uint8_t>('0' + k % 10);
        termin_ptr[k] = static_cast<uint8_t>(k % 256);
    }
    save_adressen();
    const std::string adr = read("SAISON.ADR");
    ASSERT_EQ(adr.size(), 11376u);
    EXPECT_EQ(adr.substr(0, 3792), std::string(adr_ptr1.begin(), adr_ptr1.end()));
    EXPECT_EQ(adr.substr(3792, 3792), std::string(adr_ptr2.begin(), adr_ptr2.end()));
    EXPECT_EQ(adr.substr(7584), std::string(termin_ptr.begin(), termin_ptr.end()));

    // A full disk leaves the old address file.
    adr_ptr1[0] = '#';
    dos::simulate_free(2, 5000);
    feed.messages.clear();
    save_adressen();
    EXPECT_TRUE(feed.said("Ungenügend Speicherplatz"));
    EXPECT_EQ(read("SAISON.ADR"), adr);
    dos::simulate_free(2, -1);

    // A short file fills what it holds; the rest keeps its content.
    write("SAISON.ADR", std::string(3792, 'x') + std::string(100, 'y'));
    load_adressen();
    EXPECT_EQ(adr_ptr1[3791], 'x');
    EXPECT_EQ(adr_ptr2[99], 'y');
    EXPECT_EQ(adr_ptr2[100], '0');
    EXPECT_EQ(termin_ptr[5], 5);

    // No address file: nothing changes, nothing is said.
    std::filesystem::remove(tmp / "SAISON.ADR");
    feed.messages.clear();
    load_adressen();
    EXPECT_TRUE(feed.messages.empty());
    EXPECT_EQ(adr_ptr1[0], 'x');
}

TEST_F(SeasonTest, SquadListScrollsBothWays) {
    for (int k = 0; k < 40; ++k) {
        const std::string n = "Spieler " + std::to_string(k);
        std::memcpy(splrinh[k].feld.data(), field(n, 21).data(), 21);
    }
    scroll_bsup(10, 27, 59, 78, 25);
    auto s = screen();
    EXPECT_EQ(s[27].substr(59), "Spieler 25");
    EXPECT_EQ(s[10].substr(59), "Spieler 8");
    scroll_bsdn(10, 27, 59, 78, 30);
    s = screen();
    EXPECT_EQ(s[10].substr(59), "Spieler 30");
    EXPECT_EQ(s[19].substr(59), "Spieler 39");
    EXPECT_EQ(s[20].size(), 0u);  // past the last slot nothing is written
}

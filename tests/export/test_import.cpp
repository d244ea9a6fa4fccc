// korvant-import: a new season from a squad list as the program itself makes one, the rules of
// its squad, last season's squad, and addresses added to the address book.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "export/import.h"
#include "export_run.h"
#include "platform/dos.h"
#include "support/held_lock.h"

namespace fs = std::filesystem;

namespace {

using ktest::TempDir;

using ImportRun = ktest::ProgramRun;
const auto q = ktest::arg;
const auto run_import = ktest::import_run;

// The folder's file names.
// The folder's files, besides the backups' folder that a replaced season's save fills.
std::vector<std::string> listing(const TempDir& d) {
    std::vector<std::string> v;
    for (const auto& e : fs::directory_iterator(d.path()))
        if (e.path().filename() != "SICHER") v.push_back(e.path().filename().string());
    // A directory is read in no fixed order. Sorting goes by byte, so upper case comes before
    // lower case and the expected lists have "NEU.STL" ahead of "liste.csv".
    std::sort(v.begin(), v.end());
    return v;
}

// A season file with its goal kinds' padding made alike: the goal-kind editor pads a kind
// with blanks once the cursor was in it, and the loader reads both alike.
std::vector<uint8_t> ohne_auffuellung(std::vector<uint8_t> stl) {
    // The seven goal kinds are the last 7 * 16 = 112 bytes of the file. A file too short to hold
    // them gives 0, which skips the loop and returns the bytes unchanged.
    const size_t kinds = stl.size() < 7 * 16 ? 0 : stl.size() - 7 * 16;
    for (size_t k = 0; kinds && k < 7; ++k) {
        // Within one 16-byte field e starts at the first zero, or at the field's end if there is
        // none, and moves back over blanks; the rest is zeroed. "Schuss" with four blanks and
        // "Schuss" without any both end as six letters and ten zeros.
        const auto a = stl.begin() + static_cast<long>(kinds + 16 * k);
        auto e = std::find(a, a + 16, 0);
        while (e > a && e[-1] == ' ') --e;
        std::fill(e, a + 16, 0);
    }
    return stl;
}

// The program itself supplies the reference: its own file, made by typing, is what the importer's
// output is compared with, so a change of the file format needs no new expected bytes here.
TEST(Import, ASquadListMakesTheSeasonTheProgramMakesWhenTypedIn) {
    // The season typed into the program's own new-season dialog.
    TempDir prog;
    const auto r = ktest::run_headless(prog.path(), " nJörg Müller<Enter>Meier, Hans<Enter>Udo<F5>jSV Test 2027/28<Enter>j<F5>NEU<Enter>z ej");
    ASSERT_EQ(r.status, 0) << r.err;
    const auto stl = ktest::read_bytes(prog / "NEU.STL");
    // A season takes 149 bytes besides its squad, 112 of them the goal kinds, and 21 bytes for
    // each player: 149 + 21 * 3 = 212.
    ASSERT_EQ(stl.size(), 149u + 21 * 3);

    struct Fall {
        const char* was;
        std::string csv;
        const char* datei;
    };
    // Four spellings of the same squad. They vary the encoding, the separator, quoting, numbering
    // from 0 or from 1, blanks around a name, empty lines at the end, and the case of the target's
    // name, which must come out in capitals each time.
    const std::vector<Fall> faelle = {
        {"kader.csv of korvant-export", "\xEF\xBB\xBFnummer;name\r\n0;J\xC3\xB6rg M\xC3\xBCller\r\n1;\"Meier, Hans\"\r\n2;Udo\r\n", "neu.stl"},
        {"a header with commas, no byte-order mark", "Nr,Name,Position\n1,J\xC3\xB6rg M\xC3\xBCller,Tor\n2,\"Meier, Hans\",\n3,  Udo  ,Sturm\n\n\n", "NEU.STL"},
        {"one name a line, Windows-1252", "J\xF6rg M\xFCller\r\nMeier, Hans\r\n\"Udo\"\r\n\r\n", "Neu.Stl"},
        {"one name a line, UTF-8 with a byte-order mark", "\xEF\xBB\xBFJ\xC3\xB6rg M\xC3\xBCller\nMeier, Hans\nUdo", "NEU.STL"},
    };
    for (const Fall& f : faelle) {
        TempDir d;
        ktest::write_file(d / "liste.csv", f.csv);
        const ImportRun e = run_import({"--squad", q(d / "liste.csv"), "--title", "SV Test 2027/28", q(d / f.datei)});
        ASSERT_EQ(e.status, 0) << f.was << e.err;
        // Apart from the goal kinds' padding the files must agree byte for byte, title and counts
        // included.
        EXPECT_EQ(ohne_auffuellung(ktest::read_bytes(d / "NEU.STL")), ohne_auffuellung(stl)) << f.was;
        // The empty lineup file has to be there as well; the listing below shows that it exists
        // and that nothing else was left behind.
        EXPECT_EQ(ktest::read_bytes(d / "NEU.AUF").size(), 0u) << f.was;
        EXPECT_EQ(listing(d), (std::vector<std::string>{"NEU.AUF", "NEU.STL", "liste.csv"})) << f.was;
        EXPECT_EQ(ktest::read_text(d / "liste.csv"), f.csv) << f.was;
    }

    // It loads in the program as the one made there: the title and the squad list.
    TempDir d;
    ktest::write_file(d / "liste.csv", faelle[0].csv);
    ASSERT_EQ(run_import({"--squad", q(d / "liste.csv"), "--title", "SV Test 2027/28", q(d / "NEU.STL")}).status, 0);
    // With the list gone before the program starts, the names on its screen can come only from the
    // season files.
    fs::remove(d / "liste.csv");
    const auto l = ktest::run_headless(d.path(), " l<Enter><Enter>" + ktest::T(d, "s.txt") + "z");
    ASSERT_EQ(l.status, 0) << l.err;
    const auto screen = ktest::read_lines(d / "s.txt");
    ASSERT_EQ(screen.size(), 30u);
    EXPECT_TRUE(ktest::shows(screen, "SV Test 2027/28"));
    EXPECT_TRUE(ktest::shows(screen, "NEU.STL"));
    for (const char* n : {"Jörg Müller", "Meier, Hans", "Udo"}) EXPECT_TRUE(ktest::shows(screen, n)) << n;
}

// All mistakes of a list are reported in one run, each with its line, so the test checks the
// number of messages as well as their text.
TEST(Import, EveryLineBreakingTheSquadRulesIsReportedAndNothingWritten) {
    std::string vierzig;
    // Two names more than a squad holds, so that the message must appear for each surplus line and
    // not just for the first.
    for (int k = 1; k <= 42; ++k) vierzig += "Spieler " + std::to_string(k) + "\n";
    struct Fall {
        const char* was;
        std::string csv;
        // The messages without the file name before them and the line end after them; the check
        // below adds both.
        std::vector<std::string> meldungen;
    };
    const std::vector<Fall> faelle = {
        {"an empty line before the last name, a long name, a character outside the code page",
         "Anna\n\nEinVielZuLangerNameMitMehr\nZo\xC3\xAB \xE2\x9C\x93\nBerta\n\n",
         {"line 2: empty name", "line 3: name longer than 20 characters (26)", "line 4: character \"\xE2\x9C\x93\" is not in code page 437"}},
        {"42 players", vierzig, {"line 41: more than 40 players", "line 42: more than 40 players"}},
        {"an empty name in the name column", "nummer;name\n0;Anna\n1;\n2;Berta\n", {"line 3: empty name"}},
        {"a tab in a name", "An\tna\n", {"line 1: control character"}},
        {"a name with the separator unquoted", "Nr,Name\n1,Meier, Hans\n2,Udo\n", {"line 2: more fields than the header row (a name with ',' needs quotes)"}},
        {"no names at all", "\n\n", {"line 1: no player names"}},
        {"a name of 21 characters after a quoted line break", "name;x\n\"A\nB\";1\nAbcdefghijKlmnopqrstU;2\n",
         {"line 2: control character", "line 4: name longer than 20 characters (21)"}},
    };
    for (const Fall& f : faelle) {
        TempDir d;
        ktest::write_file(d / "liste.csv", f.csv);
        const ImportRun e = run_import({"--squad", q(d / "liste.csv"), "--title", "T", q(d / "NEU.STL")});
        EXPECT_EQ(e.status, 1) << f.was;
        // The line end belongs to the search, so a message with something extra after it does not
        // pass.
        for (const std::string& m : f.meldungen) EXPECT_NE(e.err.find("liste.csv: " + m + "\n"), std::string::npos) << f.was << "\n" << e.err;
        // One line more than the messages is expected; a mistake reported twice or a consequential
        // error would raise the count.
        EXPECT_EQ(std::count(e.err.begin(), e.err.end(), '\n'), static_cast<long>(f.meldungen.size()) + 1) << f.was << e.err;
        EXPECT_EQ(listing(d), std::vector<std::string>{"liste.csv"}) << f.was;
    }
    // Forty names fill the squad.
    TempDir d;
    // Cutting before "Spieler 41" leaves exactly 40 lines, the largest squad accepted: 149 + 21 *
    // 40 = 989 bytes.
    ktest::write_file(d / "liste.csv", vierzig.substr(0, vierzig.find("Spieler 41")));
    ASSERT_EQ(run_import({"--squad", q(d / "liste.csv"), "--title", "T", q(d / "VOLL.STL")}).status, 0);
    EXPECT_EQ(ktest::read_bytes(d / "VOLL.STL").size(), 149u + 21 * 40);
}

// Here the squad is in order and only the title or the target is wrong, so each refusal must come
// from those and leave nothing but the list in the folder.
TEST(Import, TheTitleAndTheNewFileNameFollowTheProgramsRules) {
    struct Fall {
        const char* was;
        const char* title;
        const char* datei;  // relative to the folder the program runs in
        const char* meldung;
    };
    // Both limits are passed by one: 31 characters for a title of at most 30, nine before the
    // extension where eight are allowed. For the missing folder only the name and the colon are
    // checked, not the reason after it.
    const std::vector<Fall> faelle = {
        {"a title of 31 characters", "1234567890123456789012345678901", "NEU.STL", "--title: longer than 30 characters"},
        {"a title outside the code page", "\xE2\x9C\x93", "NEU.STL", "is not in code page 437"},
        {"a name of nine characters", "T", "NEUNZEHNX.STL", "at most 8 characters and end in .STL"},
        {"another extension", "T", "NEU.TXT", "at most 8 characters and end in .STL"},
        {"a folder that is not there", "T", "fehlt/NEU.STL", "fehlt/NEU.STL: "},
    };
    const fs::path here = fs::current_path();
    for (const Fall& f : faelle) {
        TempDir d;
        ktest::write_file(d / "liste.csv", "Anna\n");
        fs::current_path(d.path());  // the program inherits the folder
        const ImportRun e = run_import({"--squad", "liste.csv", "--title", f.title, f.datei});
        // Restored right after the run, because the temporary folder is removed at the end of this
        // round and the later tests must not start in a folder that is gone.
        fs::current_path(here);
        EXPECT_EQ(e.status, 1) << f.was;
        EXPECT_NE(e.err.find(f.meldung), std::string::npos) << f.was << e.err;
        EXPECT_EQ(listing(d), std::vector<std::string>{"liste.csv"}) << f.was;
    }
}

// Steps that build on each other in one folder: EICHEN27 is made from EICHEN, then serves as the
// squad for replacing EICHEN, so their order matters.
TEST(Import, LastSeasonsSquadAndAnExistingSeasonReplacedOnlyWithForce) {
    TempDir d;
    const fs::path demo = fs::path(KORVANT_DATA_DIR).parent_path() / "demo";
    for (const char* f : {"EICHEN.STL", "EICHEN.AUF"}) fs::copy_file(demo / f, d / f);
    const auto alt_stl = ktest::read_bytes(d / "EICHEN.STL"), alt_auf = ktest::read_bytes(d / "EICHEN.AUF");
    // --squad takes a season file as well as a list. "EICHEN27" has the full eight characters a
    // name may have.
    ASSERT_EQ(run_import({"--squad", q(d / "EICHEN.STL"), "--title", "SV Eichenhain 2027/28", q(d / "EICHEN27.STL")}).status, 0);
    const auto neu = ktest::read_bytes(d / "EICHEN27.STL");
    // Equal sizes follow from equal squads, since lineups are kept in the other file and do not
    // count here.
    ASSERT_EQ(neu.size(), alt_stl.size());
    // The same squad, the new title, no lineups, the goal kinds of a new season.
    EXPECT_TRUE(std::equal(neu.begin() + 35, neu.end() - 7 * 16, alt_stl.begin() + 35));
    // The first goal kind fills 16 bytes, "Schuss" and ten zeros. The length has to be given,
    // because a string made from the literal alone would end at the first zero.
    EXPECT_EQ(std::string(neu.end() - 7 * 16, neu.end() - 6 * 16), std::string("Schuss\0\0\0\0\0\0\0\0\0\0", 16));
    // The title starts at offset 2, and this one is 21 characters long, hence the end at 23.
    EXPECT_EQ(std::string(neu.begin() + 2, neu.begin() + 23), std::string("SV Eichenhain 2027/28"));
    // Offsets 33 and 34 hold the number of lineups; joined by OR they are 0 only if both bytes
    // are.
    EXPECT_EQ(neu[33] | neu[34], 0);
    EXPECT_EQ(ktest::read_bytes(d / "EICHEN27.AUF").size(), 0u);
    EXPECT_EQ(ktest::read_bytes(d / "EICHEN.STL"), alt_stl);

    // The old season again as the new one's name: refused, its files as they were.
    const ImportRun e = run_import({"--squad", q(d / "EICHEN27.STL"), "--title", "X", q(d / "EICHEN.STL")});
    EXPECT_EQ(e.status, 1);
    EXPECT_NE(e.err.find("exists already (--force replaces it)"), std::string::npos) << e.err;
    EXPECT_EQ(ktest::read_bytes(d / "EICHEN.STL"), alt_stl);
    EXPECT_EQ(ktest::read_bytes(d / "EICHEN.AUF"), alt_auf);
    // A lineup file with lineups alone counts as a season too.
    fs::copy_file(d / "EICHEN.AUF", d / "NUR.AUF");
    // NUR.STL itself does not exist; the refusal comes from NUR.AUF alone, whose lineups a new
    // season of that name would lose.
    EXPECT_EQ(run_import({"--squad", q(d / "EICHEN.STL"), "--title", "X", q(d / "NUR.STL")}).status, 1);
    EXPECT_FALSE(fs::exists(d / "NUR.STL"));

    // The new season has the same number of players as the old one, so the size stays, while the
    // lineup file is emptied.
    ASSERT_EQ(run_import({"--squad", q(d / "EICHEN27.STL"), "--title", "X", "--force", q(d / "EICHEN.STL")}).status, 0);
    EXPECT_EQ(ktest::read_bytes(d / "EICHEN.AUF").size(), 0u);
    EXPECT_EQ(ktest::read_bytes(d / "EICHEN.STL").size(), alt_stl.size());

    // A damaged old season: its message, nothing written.
    ktest::write_file(d / "KAPUTT.STL", std::string(20, 'x'));
    const ImportRun k = run_import({"--squad", q(d / "KAPUTT.STL"), "--title", "X", q(d / "AUS.STL")});
    EXPECT_EQ(k.status, 1);
    EXPECT_NE(k.err.find("KAPUTT.STL: not a readable season file"), std::string::npos) << k.err;
    EXPECT_FALSE(fs::exists(d / "AUS.STL"));
}

// Lets the first, second, third and further file call fail in turn, each time on a fresh copy of
// the demo season, until a run has fewer calls than the number asked for.
TEST(Import, AFaultWhileReplacingASeasonLeavesTheOldSeasonAsItWas) {
    const fs::path demo = fs::path(KORVANT_DATA_DIR).parent_path() / "demo";
    int nth = 1;
    for (;; ++nth) {
        TempDir d;
        for (const char* f : {"EICHEN.STL", "EICHEN.AUF"}) fs::copy_file(demo / f, d / f);
        const auto stl = ktest::read_bytes(d / "EICHEN.STL"), auf = ktest::read_bytes(d / "EICHEN.AUF");
        // Cleared before the run so that counting starts anew, and again after it so that the
        // test's own reading below does not meet the fault.
        dos::reset_all();
        dos::inject_fault(nth);
        std::string why;
        // Called directly and not through the program, because the fault is set in this process.
        // The true allows the existing season to be replaced, and why receives the reason for a
        // failure.
        const bool ok = importer::make_season((d / "EICHEN.STL").string(), "Neu", {"Anna", "Berta"}, true, why);
        // False means that the run ended before its nth call and no fault struck; that round must
        // succeed and is the last.
        const bool hit = dos::fault_points() >= nth;
        dos::reset_all();
        // Checked after success and failure alike: a temporary file left over from an interrupted
        // save would show up here.
        EXPECT_EQ(listing(d), (std::vector<std::string>{"EICHEN.AUF", "EICHEN.STL"})) << "fault " << nth;
        // A fault that changes nothing on disk (closing a file only read) lets it succeed.
        if (ok) {
            // Two players make 149 + 2 * 21 = 191 bytes.
            EXPECT_EQ(ktest::read_bytes(d / "EICHEN.STL").size(), 149u + 2 * 21) << "fault " << nth;
            EXPECT_EQ(ktest::read_bytes(d / "EICHEN.AUF").size(), 0u) << "fault " << nth;
        } else {
            // Failure has to bring a reason along and leave both files byte for byte as they were;
            // one old file beside one new one is not enough.
            EXPECT_FALSE(why.empty()) << "fault " << nth;
            EXPECT_EQ(ktest::read_bytes(d / "EICHEN.STL"), stl) << "fault " << nth;
            EXPECT_EQ(ktest::read_bytes(d / "EICHEN.AUF"), auf) << "fault " << nth;
        }
        if (!hit) {
            EXPECT_TRUE(ok) << why;
            break;
        }
    }
    EXPECT_GE(nth, 5);  // the season file's create, writes and rename; the lineup file's create and rename

    // Killed at any of these calls: the old season, or the new season file (its count of 0
    // over the old lineups, which the next lineup saved cuts off), or the new season; never the
    // old season file over an emptied lineup file.
    for (int k = 1; k < nth; ++k) {
        TempDir d;
        for (const char* f : {"EICHEN.STL", "EICHEN.AUF"}) fs::copy_file(demo / f, d / f);
        const auto stl = ktest::read_bytes(d / "EICHEN.STL"), auf = ktest::read_bytes(d / "EICHEN.AUF");
        // The stop action ends the whole process at the call, so the import runs in a child while
        // the test goes on and looks at what is left on disk.
        const int status = ktest::run_in_child([&] {
            dos::reset_all();
            dos::inject_fault(k, dos::FaultAction::stop);
            std::string why;
            importer::make_season(ktest::arg(d / "EICHEN.STL"), "Neu", {"Anna", "Berta"}, true, why);
        });
        ASSERT_GE(status, 0);
        const bool killed = status == dos::fault_stop_status;
        const auto s = ktest::read_bytes(d / "EICHEN.STL"), a = ktest::read_bytes(d / "EICHEN.AUF");
        // The new season file is recognised by its 191 bytes and by the 2 at offset 35, the number
        // of players; the old one by being unchanged.
        const bool alt = s == stl, neu = s.size() == 149u + 2 * 21 && s[35] == 2;
        EXPECT_TRUE((alt && a == auf) || (neu && (a == auf || a.empty()))) << "killed at call " << k << ": " << killed;
    }
}

TEST(Import, ASeasonLoadedInAnotherProgramIsNotWritten) {
    TempDir d;
    ktest::write_season(d.path(), {"Anna"});
    ktest::write_file(d / "liste.csv", "Name\nBerta\n");
    const auto stl = ktest::read_bytes(d / "SAISON.STL");
    // The lock lasts until the end of the test, so both runs below meet it.
    ktest::HeldLock lock(d / "SAISON.STL", ktest::LockBy::process);
    // Without the lock in place the refusals below would prove nothing.
    ASSERT_TRUE(lock.held());
    // The second run writes only SAISON.ADR, which does not exist yet and is not locked itself. It
    // is refused because of the season of the same name beside it.
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"--squad", q(d / "liste.csv"), "--title", "T", "--force", q(d / "SAISON.STL")},
          std::vector<std::string>{"--addresses", q(d / "liste.csv"), "--into", q(d / "SAISON.ADR")}}) {
        const ImportRun e = run_import(args);
        EXPECT_EQ(e.status, 1) << ktest::joined(args);
        EXPECT_NE(e.err.find("the season is in use by another program"), std::string::npos) << e.err;
    }
    EXPECT_EQ(ktest::read_bytes(d / "SAISON.STL"), stl);
    // No SAISON.ADR among the files: the refused address import did not even create it.
    EXPECT_EQ(listing(d), (std::vector<std::string>{"SAISON.AUF", "SAISON.STL", "liste.csv"}));
}

// ---- addresses --------------------------------------------------------------------------------

// An address book entry as the list editor shows it: the four fields at their columns.
std::string eintrag(const std::string& name, const std::string& strasse, const std::string& ort, const std::string& tel) {
    // An entry is 79 bytes, each field followed by one blank: the street has 15 from column 26,
    // the town 20 from 42, the telephone number 15 from 63. Texts must fit their field and be in
    // code page 437, one byte a letter, or the columns after them would be wrong.
    std::string e(79, ' ');
    e.replace(0, name.size(), name);
    e.replace(26, strasse.size(), strasse);
    e.replace(42, ort.size(), ort);
    e.replace(63, tel.size(), tel);
    return e;
}

std::string liste(const std::vector<std::string>& eintraege) {
    std::string l;
    for (const std::string& e : eintraege) l += e;
    // A list has room for 48 entries, 48 * 79 = 3792 bytes, and unused entries are blanks. More
    // than 48 must not be passed in, as the subtraction would wrap around.
    return l + std::string(3792 - l.size(), ' ');
}

// Three files in different formats describe the same two people, so one expected address file
// serves for all of them.
TEST(Import, AddressesGoAfterTheListsEntriesCutToTheFieldsWithAWarning) {
    const std::string alt1 = eintrag("Brinkmann Jonas", "Am Hang 3", "12345 Eichenhain", "0123 4567");
    const std::string sonst = eintrag("Platzwart", "", "", "0170 1");
    const std::string termine = eintrag("12.08.1990", "", "", "");
    struct Fall {
        const char* was;
        const char* datei;
        std::string inhalt;
    };
    // The inputs differ where the result must not: the CSV has an empty row to be skipped; the
    // first vCard file has a second number to be ignored and a street folded as "Weg 1" and "00";
    // the last has a quoted-printable line break inside "Lindenallee", a number with "tel:" before
    // it, and a name given only as "Hans Meier", which must be turned round to "Meier Hans".
    const std::vector<Fall> faelle = {
        {"CSV with a header row", "mitglieder.csv",
         "Vorname;Name;Stra\xC3\x9F" "e;PLZ;Ort;Telefon\r\nJ\xC3\xB6rg;M\xC3\xBCller;Lindenallee 12;12345;Eichenhain;0123 999\r\n"
         ";;;;;\r\nHans;Meier;Ein sehr langer Weg 100;54321;Bad Obernkirchenfeld;+49 170 1234567890\r\n"},
        {"vCard 3.0 with a folded line and escapes", "mitglieder.vcf",
         "BEGIN:VCARD\r\nVERSION:3.0\r\nN:M\xC3\xBCller;J\xC3\xB6rg;;;\r\nFN:J\xC3\xB6rg M\xC3\xBCller\r\n"
         "ADR;TYPE=HOME:;;Lindenallee 12;Eichenhain;;12345;\r\nTEL;TYPE=CELL:0123 999\r\nTEL:0999\r\nEND:VCARD\r\n"
         "BEGIN:VCARD\r\nVERSION:3.0\r\nN:Meier;Hans\r\nADR:;;Ein sehr langer Weg 1\r\n 00;Bad Obernkirchenfeld;;54321;DE\r\n"
         "TEL:+49 170 1234567890\r\nEND:VCARD\r\n"},
        {"vCard 2.1 quoted-printable in Latin-1, vCard 4.0 with only FN", "m.vcf",
         "BEGIN:VCARD\nVERSION:2.1\nN;CHARSET=ISO-8859-1;ENCODING=QUOTED-PRINTABLE:M=FCller;J=F6rg\n"
         "ADR;HOME;QUOTED-PRINTABLE:;;Linden=\nallee 12;Eichenhain;;12345\nTEL;CELL:0123 999\nEND:VCARD\n"
         "BEGIN:VCARD\nVERSION:4.0\nFN:Hans Meier\nADR:;;Ein sehr langer Weg 100;Bad Obernkirchenfeld;;54321;\n"
         "TEL;VALUE=uri:tel:+49 170 1234567890\nEND:VCARD\n"},
    };
    for (const Fall& f : faelle) {
        TempDir d;
        ktest::write_file(d / f.datei, f.inhalt);
        // An address file is three lists in a row. One entry stands in each, so that the test
        // notices if the new ones land in the wrong list or disturb the other two.
        ktest::write_file(d / "EICHEN.ADR", liste({alt1}) + liste({sonst}) + liste({termine}));
        const ImportRun e = run_import({"--addresses", q(d / f.datei), "--into", q(d / "EICHEN.ADR")});
        ASSERT_EQ(e.status, 0) << f.was << e.err;
        const std::string adr = ktest::read_text(d / "EICHEN.ADR");
        // Postal code and town are joined before the cut: "54321 Bad Obernkirchenfeld" has 26
        // characters, and the first 20 are "54321 Bad Obernkirch". The bytes 0x81 and 0x94 are the
        // umlauts u and o in code page 437.
        EXPECT_EQ(adr, liste({alt1, eintrag("M\x81ller J\x94rg", "Lindenallee 12", "12345 Eichenhain", "0123 999"),
                              eintrag("Meier Hans", "Ein sehr langer", "54321 Bad Obernkirch", "+49 170 1234567")}) +
                           liste({sonst}) + liste({termine}))
            << f.was;
        // One warning per cut field, naming it.
        EXPECT_EQ(std::count(e.err.begin(), e.err.end(), '\n'), 3) << f.was << e.err;
        for (const char* w : {"Strasse \"Ein sehr langer Weg 100\" cut to 15", "Wohnort \"54321 Bad Obernkirchenfeld\" cut to 20",
                              "Telefon-Nr. \"+49 170 1234567890\" cut to 15"})
            EXPECT_NE(e.err.find(w), std::string::npos) << f.was << e.err;
        EXPECT_EQ(ktest::read_text(d / f.datei), f.inhalt);
        // One look at the screen is enough, since the comparison above has shown that all the
        // cases give the same bytes. Comparing addresses works because f is a reference into
        // faelle.
        if (&f != &faelle.front()) continue;

        // The address book shows them after the entry there, as typed in.
        TempDir s;
        ktest::write_season(s.path(), {"Anna"});
        fs::copy_file(d / "EICHEN.ADR", s / "SAISON.ADR");
        const auto r = ktest::run_headless(s.path(), " l<Enter><Enter>aa" + ktest::T(s, "a.txt"));
        ASSERT_EQ(r.status, 0) << r.err;
        const auto screen = ktest::read_lines(s / "a.txt");
        ASSERT_EQ(screen.size(), 30u);
        EXPECT_NE(screen[4].find("Brinkmann Jonas"), std::string::npos) << screen[4];
        // The columns on the screen are those of eintrag(): the name's 11 characters and 15 blanks
        // lead to the street at column 26.
        EXPECT_NE(screen[5].find("Müller Jörg               Lindenallee 12  12345 Eichenhain     0123 999"), std::string::npos) << screen[5];
        EXPECT_NE(screen[6].find("Meier Hans                Ein sehr langer 54321 Bad Obernkirch +49 170 1234567"), std::string::npos)
            << screen[6];
    }
}

// The first part fills a list nearly to the end; the table after it spoils the input or the
// address file. In both, a refusal must leave the address file as it was.
TEST(Import, AddressesThatDoNotFitOrADamagedAddressFileWriteNothing) {
    TempDir d;
    std::vector<std::string> volle;
    // Of the 48 places 46 are taken, which leaves two for three new addresses. The import must
    // then refuse all three and not add the two that would fit.
    for (int k = 0; k < 46; ++k) volle.push_back(eintrag("Name " + std::to_string(k), "", "", ""));
    const std::string adr = liste(volle) + liste({}) + liste({});
    ktest::write_file(d / "A.ADR", adr);
    ktest::write_file(d / "drei.csv", "Name\nA\nB\nC\n");
    ImportRun e = run_import({"--addresses", q(d / "drei.csv"), "--into", q(d / "A.ADR")});
    EXPECT_EQ(e.status, 1);
    EXPECT_NE(e.err.find("3 addresses do not fit: the list has room for 2"), std::string::npos) << e.err;
    EXPECT_EQ(ktest::read_text(d / "A.ADR"), adr);
    // The other list has room, and a missing address file is made.
    ASSERT_EQ(run_import({"--addresses", q(d / "drei.csv"), "--into", q(d / "A.ADR"), "--list", "others"}).status, 0);
    // The second list takes them from its start because it was empty, while the full first list
    // and the third stay unchanged.
    EXPECT_EQ(ktest::read_text(d / "A.ADR"), liste(volle) + liste({eintrag("A", "", "", ""), eintrag("B", "", "", ""), eintrag("C", "", "", "")}) + liste({}));
    ASSERT_EQ(run_import({"--addresses", q(d / "drei.csv"), "--into", q(d / "NEU.ADR")}).status, 0);
    // A newly made address file has all three lists, 3 * 3792 = 11376 bytes, although only the
    // first has entries.
    EXPECT_EQ(ktest::read_text(d / "NEU.ADR").size(), 3u * 3792);

    struct Fall {
        const char* was;
        std::string csv;
        std::string adr;
        const char* meldung;
    };
    // The vCard case is stored as in.csv too, so its message also shows that the kind of file is
    // recognised by its content and not by its extension. In the last case the row holds a
    // separator but no text and so counts as no address.
    const std::vector<Fall> faelle = {
        {"a short address file", "Name\nA\n", adr.substr(0, 5000), "not an address file (5000 bytes, 11376 expected)"},
        {"no column Name", "Vorname;Ort\nA;B\n", adr, "line 1: the header row has no column \"Name\""},
        {"a vCard without its end", "BEGIN:VCARD\nN:A;B\n", adr, "line 1: vCard without END:VCARD"},
        {"no addresses", "Name;Ort\n;\n", adr, "in.csv: no addresses in it; nothing written"},
    };
    for (const Fall& f : faelle) {
        TempDir t;
        ktest::write_file(t / "in.csv", f.csv);
        ktest::write_file(t / "B.ADR", f.adr);
        e = run_import({"--addresses", q(t / "in.csv"), "--into", q(t / "B.ADR")});
        EXPECT_EQ(e.status, 1) << f.was;
        EXPECT_NE(e.err.find(f.meldung), std::string::npos) << f.was << e.err;
        EXPECT_EQ(ktest::read_text(t / "B.ADR"), f.adr) << f.was;
        // A failed run may leave neither a temporary file nor a second version of the address
        // file.
        EXPECT_EQ(listing(t), (std::vector<std::string>{"B.ADR", "in.csv"})) << f.was;
    }
}

TEST(Import, OptionsThatDoNotGoTogetherAreRefusedBeforeAnythingIsRead) {
    // None of the files named here exists. A program that read its input before checking the
    // options would complain about a missing file instead of printing its usage.
    for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
             {},
             {"--squad", "a.csv", "NEU.STL"},
             {"--squad", "a.csv", "--title", "T"},
             {"--squad", "a.csv", "--addresses", "b.vcf", "--title", "T", "NEU.STL"},
             {"--squad", "a.csv", "--title", "T", "--list", "others", "NEU.STL"},
             {"--addresses", "b.vcf"},
             {"--addresses", "b.vcf", "--into", "A.ADR", "--list", "alle"},
             {"--addresses", "b.vcf", "--into", "A.ADR", "--force"},
             {"--sep", ",", "NEU.STL"}}) {
        const ImportRun e = run_import(args);
        // Status 2 stands for a wrong command line, as opposed to the 1 that the tests above
        // expect for bad data or a refused file.
        EXPECT_EQ(e.status, 2) << ktest::joined(args);
        EXPECT_NE(e.err.find("usage: korvant-import"), std::string::npos) << ktest::joined(args);
    }
    // Help that was asked for is a success and goes to standard output, whereas the usage after a
    // mistake goes to the error output.
    const ImportRun help = run_import({"--help"});
    ASSERT_EQ(help.status, 0);
    EXPECT_NE(help.out.find("replaced only with --force"), std::string::npos);
}

// ---- the readers ------------------------------------------------------------------------------

TEST(ImportReaders, EncodingAndSeparatorAreFoundByThemselves) {
    // Input bytes and the UTF-8 expected from them.
    struct Fall {
        std::string bytes, utf8;
    };
    // A byte-order mark is dropped, and valid UTF-8 stays as it is. Anything else is read as
    // Windows-1252 byte by byte, so 0x80 becomes the euro sign and the overlong pair C0 AF becomes
    // two characters instead of a slash.
    for (const Fall& f : {Fall{"\xEF\xBB\xBFS\xC3\xBC\xC3\x9F", "S\xC3\xBC\xC3\x9F"}, Fall{"S\xC3\xBC\xC3\x9F", "S\xC3\xBC\xC3\x9F"},
                          Fall{"S\xFC\xDF \x80", "S\xC3\xBC\xC3\x9F \xE2\x82\xAC"},
                          // An overlong form and a lone surrogate are no UTF-8.
                          Fall{"\xC0\xAF", "\xC3\x80\xC2\xAF"}, Fall{"\xED\xA0\x80", "\xC3\xAD\xC2\xA0\xE2\x82\xAC"}})
        EXPECT_EQ(importer::to_utf8(f.bytes), f.utf8);
    // Only the first line decides, and separators inside quotes do not count. With both signs in
    // it the semicolon wins, and so it does when the line has neither, even if a comma follows on
    // the next line.
    EXPECT_EQ(importer::find_separator("a,b;c\n"), ';');
    EXPECT_EQ(importer::find_separator("\"a;b\",c\nx;y"), ',');
    EXPECT_EQ(importer::find_separator("abc\nx,y"), ';');

    const auto rows = importer::read_csv("a;\"b\"\"c\r\nd\";e\r\n\r\nf", ';');
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0].fields, (std::vector<std::string>{"a", "b\"c\r\nd", "e"}));
    // An empty line is kept as a row with its number; this lets the squad rules tell an empty name
    // in the middle from blank lines at the end.
    EXPECT_EQ(rows[1].line, 3);
    EXPECT_EQ(rows[2].line, 4);
    EXPECT_EQ(rows[2].fields, std::vector<std::string>{"f"});
}

}  // namespace

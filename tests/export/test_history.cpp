// korvant-export --history: the seasons of a folder in file-name order, the club's results from
// its side of each match day, players matched by their trimmed name, unreadable seasons skipped.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "export_run.h"

namespace fs = std::filesystem;

namespace {

using ktest::set_text;
using ktest::TempDir;

using ktest::torarten;

// One match day as the tests write it. Scores are text because the record holds them as text,
// which allows half a score. startelf and tore hold places in the squad counted from 0; a scorer
// stands in tore once for each goal.
struct Tag {
    const char* heim;
    const char* gast;
    const char* ende_heim;  // "" for nothing entered
    const char* ende_gast;
    std::vector<uint16_t> startelf;
    std::vector<int16_t> tore;  // the scorers' places in the squad
};

// Writes the pair datei.STL and datei.AUF, datei being the name without its ending. The counts in
// the season file come from the two lists, so they agree with the lineups written. Names in kader
// go in as code page 437 bytes.
void saison(const fs::path& dir, const std::string& datei, const std::string& titel,
            const std::vector<std::string>& kader, const std::vector<Tag>& tage) {
    ktest::write_file(dir / (datei + ".STL"), ktest::stl_file(titel, static_cast<int>(tage.size()),
                                                              static_cast<int>(kader.size()), kader, torarten));
    std::string auf;
    for (const Tag& t : tage) {
        // A fresh empty lineup for each day, so nothing of the day before stays in fields this one
        // leaves out.
        aufstlg_record r = ktest::empty_lineup();
        set_text(r.aufstlg.mannr1, t.heim);
        set_text(r.aufstlg.mannr2, t.gast);
        set_text(r.aufstlg.end_ergb1, t.ende_heim);
        set_text(r.aufstlg.end_ergb2, t.ende_gast);
        // At most eleven: a twelfth would land in splnr[11], where the substitutions begin.
        for (size_t k = 0; k < t.startelf.size(); ++k) r.aufstlg.splnr[k] = t.startelf[k];
        for (size_t k = 0; k < t.tore.size(); ++k) r.torsch[k].tor_sch = t.tore[k];
        auf += ktest::record_bytes(r);
    }
    ktest::write_file(dir / (datei + ".AUF"), auf);
}

// Two readable seasons, a damaged one sorted before them, and files that are no seasons.
void chronik(const TempDir& d) {
    // For SV Test the three finished games are 2:1, 0:3 and 2:2 from its own side: one win, one
    // loss, one draw, goals 2 + 0 + 2 = 4 to 1 + 3 + 2 = 6. The other two days count only among
    // the five match days. Udo, place 0, starts four of them and scores twice.
    saison(d.path(), "2024", "Saison 24/25", {"Udo", "Kalle", std::string("J\x94rg")},
           {{"SV Test", "FC A", "2", "1", {0, 1}, {0, 0}},  // won at home
            {"FC B", "SV Test", "3", "0", {0}, {}},         // lost away
            {"SV Test", "FC C", "", "", {0}, {}},           // no final score: a match day only
            {"FC D", "SV Test", "1", "", {}, {}},           // half a final score: the same
            {"FC E", "SV Test", "2", "2", {0}, {}}});       // a draw
    // The squad has another order and Udo a blank before his name, so only the trimmed name joins
    // his two seasons; going by place would give his start and goal to Kalle.
    saison(d.path(), "2025", "Saison 25/26", {"Kalle", " Udo", "Neu"}, {{"SV Test", "FC A", "1", "0", {1}, {1}}});
    // 30 bytes end before the number of players at byte 35. Sorted first, this file shows that an
    // unreadable season does not stop the ones after it.
    ktest::write_file(d / "2023.STL", ktest::stl_file("Kaputt", 0, 2, {"A", "B"}, torarten).substr(0, 30));
    ktest::write_file(d / "notiz.txt", "keine Saison");
    // A name the program's files cannot have (more than 8 characters, a blank).
    fs::copy_file(d / "2025.STL", d / "Lange Saison.STL");
    // Readable copies in a subfolder: a search that went down into it would count the season 2024
    // twice.
    fs::create_directory(d / "SICHER");
    fs::copy_file(d / "2024.STL", d / "SICHER" / "2024.STL");
    fs::copy_file(d / "2024.AUF", d / "SICHER" / "2024.AUF");
}

TEST(ExportHistory, SeasonsInNameOrderWithTheClubsResultsAndEachPlayersCareer) {
    TempDir d;
    chronik(d);
    // The history only reads the seasons; compared again at the end.
    const auto before = ktest::read_bytes(d / "2024.AUF");
    const auto e =
        ktest::export_run({"--history", ktest::arg(d.path()), "--json", ktest::arg(d / "h.json")});
    ASSERT_EQ(e.status, 0) << e.err;
    EXPECT_NE(e.err.find("2023.STL: season skipped: not a readable season file"), std::string::npos) << e.err;
    const std::string j = ktest::read_text(d / "h.json");
    // SV Test is not named to the program: it stands in all six match days, any other club in two
    // at most. Udo's line is 4 + 1 starts, 5 * 90 = 450 minutes and 2 + 1 goals. "seasons" counts
    // those a player took part in: Kalle is in both squads but started only in 2024, so he has 1,
    // and Neu, who never played, is listed with 0.
    const std::string erwartet =
        "{\n  \"club\": \"SV Test\",\n  \"seasons\": [\n"
        "    {\"file\": \"2024.STL\", \"title\": \"Saison 24/25\", \"match_days\": 5, \"wins\": 1, \"draws\": 1, "
        "\"losses\": 1, \"goals_for\": 4, \"goals_against\": 6},\n"
        "    {\"file\": \"2025.STL\", \"title\": \"Saison 25/26\", \"match_days\": 1, \"wins\": 1, \"draws\": 0, "
        "\"losses\": 0, \"goals_for\": 1, \"goals_against\": 0}\n  ],\n  \"players\": [\n"
        "    {\"name\": \"Udo\", \"seasons\": 2, \"starts\": 5, \"appearances\": 5, \"minutes\": 450, \"goals\": 3},\n"
        "    {\"name\": \"Kalle\", \"seasons\": 1, \"starts\": 1, \"appearances\": 1, \"minutes\": 90, \"goals\": 0},\n"
        "    {\"name\": \"J\xC3\xB6rg\", \"seasons\": 0, \"starts\": 0, \"appearances\": 0, \"minutes\": 0, \"goals\": "
        "0},\n"
        "    {\"name\": \"Neu\", \"seasons\": 0, \"starts\": 0, \"appearances\": 0, \"minutes\": 0, \"goals\": 0}\n  "
        "],\n"
        "  \"skipped\": [{\"file\": \"2023.STL\", \"reason\": \"not a readable season file (";
    // Compared up to the bracket after the first reason; the detail inside it is left open, and
    // the end of the file is checked by itself below.
    EXPECT_EQ(j.substr(0, erwartet.size()), erwartet) << j;
    EXPECT_TRUE(
        j.ends_with(")\"}, {\"file\": \"Lange Saison.STL\", \"reason\": \"not a file name of the program's "
                    "kind (8 characters, a dot and 3)\"}]\n}\n"))
        << j;
    EXPECT_EQ(ktest::read_bytes(d / "2024.AUF"), before);
}

// The club named decides whose side of each match day is counted. Blanks around the name are
// dropped, and a name found in no match day brings a warning, not a failure.
TEST(ExportHistory, TheClubCanBeNamed) {
    struct Fall {
        const char* club;  // the option's value, "" for none
        const char* erwartet;
        bool warnung = false;  // a club named in no match day is said on standard error
    };
    const std::vector<Fall> faelle = {
        {"", "\"club\": \"SV Test\""},
        {" SV Test ", "\"club\": \"SV Test\""},
        // FC B's side of the same match days: the one game it played, won 3:0 at home.
        {"FC B",
         "\"club\": \"FC B\",\n  \"seasons\": [\n    {\"file\": \"2024.STL\", \"title\": \"Saison 24/25\", "
         "\"match_days\": 5, \"wins\": 1, \"draws\": 0, \"losses\": 0, \"goals_for\": 3, \"goals_against\": 0}"},
        {"SV Tset", "\"club\": \"SV Tset\"", true},
    };
    for (const Fall& f : faelle) {
        TempDir d;
        chronik(d);
        std::vector<std::string> args = {"--history", ktest::arg(d.path()), "--json", ktest::arg(d / "h.json")};
        // Left out for the empty case, so that one runs with the club the program finds itself.
        if (f.club[0]) args.insert(args.end(), {"--club", f.club});
        const auto e = ktest::export_run(args);
        ASSERT_EQ(e.status, 0) << f.club << e.err;
        const std::string j = ktest::read_text(d / "h.json");
        EXPECT_NE(j.find(f.erwartet), std::string::npos) << f.club << '\n' << j;
        // Works both ways: the misspelt club must be warned about, and the three other runs must
        // be without that message.
        EXPECT_EQ(e.err.find("SV Tset: named in no match day") != std::string::npos, f.warnung) << f.club << e.err;
    }
}

// The club's name is in no match day and holds characters HTML has to escape. So the results are
// all 0 while the match days, 5 and 1, and the players' figures stay, as those do not depend on
// the club.
TEST(ExportHistory, CsvFilesAndAPage) {
    TempDir d;
    chronik(d);
    const auto e =
        ktest::export_run({"--history", ktest::arg(d.path()), "--club", "<Test & Co>", "--csv",
                              ktest::arg(d / "csv"), "--sep", ",", "--html", ktest::arg(d / "h.html")});
    ASSERT_EQ(e.status, 0) << e.err;
    EXPECT_EQ(ktest::read_text(d / "csv" / "saisons.csv"),
              "\xEF\xBB\xBF"
              "datei,titel,spieltage,siege,unentschieden,niederlagen,tore,gegentore\r\n"
              "2024.STL,Saison 24/25,5,0,0,0,0,0\r\n2025.STL,Saison 25/26,1,0,0,0,0,0\r\n");
    // Only the head and the first row are compared, found as one piece so that Udo's row has to
    // follow the header directly.
    EXPECT_NE(ktest::read_text(d / "csv" / "spieler.csv")
                  .find("\xEF\xBB\xBF"
                        "name,saisons,startelf,einsaetze,minuten,tore\r\nUdo,2,5,5,450,3\r\n"),
              std::string::npos);
    const std::string page = ktest::read_text(d / "h.html");
    EXPECT_NE(page.find("<h1>Vereinschronik &lt;Test &amp; Co&gt;</h1>"), std::string::npos);
    // The page has to stand by itself: no script, no style sheet or picture from elsewhere, no
    // link. "//" catches an address in whatever attribute it stands.
    for (const char* fremd : {"<script", "<link", "src=", "href=", "url(", "@import", "//"})
        EXPECT_EQ(page.find(fremd), std::string::npos) << fremd;
    EXPECT_NE(page.find("<td>2024.STL</td><td>Saison 24/25</td><td class=\"z\">5</td>"), std::string::npos);
    EXPECT_NE(page.find("Nicht lesbar und nicht gezählt: 2023.STL (not a readable season file"), std::string::npos);
    // The reasons go through the same escaping as the club's name: the apostrophe in "program's"
    // becomes &#39;.
    EXPECT_NE(page.find("; Lange Saison.STL (not a file name of the program&#39;s kind"), std::string::npos);
    EXPECT_NE(page.find("<td class=\"z\">1.</td><td>Udo</td>"), std::string::npos);
}

// Status 2 is for arguments that do not go together, 1 for a run that fails on its folder or its
// output. Either way there must be a message and no file.
TEST(ExportHistory, WrongUseAndAFolderWithoutSeasonsWriteNothing) {
    struct Fall {
        std::vector<std::string> args;
        int status;
    };
    TempDir d;
    // A readable season without match days, so the cases that use this folder fail for their
    // arguments or output and not for what is in it.
    saison(d.path(), "EINS", "Eins", {"A"}, {});
    fs::create_directory(d / "leer");
    // A lineup file alone does not make a season.
    ktest::write_file(d / "leer" / "EINS.AUF", "");
    // The cases with status 2 are, in order, a season file together with --history, --club without
    // --history, and --history without an output.
    const std::vector<Fall> faelle = {
        {{"--history", ktest::arg(d / "fehlt"), "--json", ktest::arg(d / "x.json")}, 1},
        // A folder without a season file is a wrong folder, not a club without a history.
        {{"--history", ktest::arg(d / "leer"), "--json", ktest::arg(d / "x.json")}, 1},
        {{ktest::arg(d / "EINS.STL"), "--history", ktest::arg(d.path()), "--json", ktest::arg(d / "x.json")}, 2},
        {{ktest::arg(d / "EINS.STL"), "--club", "A", "--json", ktest::arg(d / "x.json")}, 2},
        {{"--history", ktest::arg(d.path())}, 2},
        {{"--history", ktest::arg(d.path()), "--json", ktest::arg(d / "fehlt" / "x.json")}, 1},
    };
    // All cases share the folder d, so an x.json left by one would show in the ones after it too.
    for (const Fall& f : faelle) {
        const auto e = ktest::export_run(f.args);
        EXPECT_EQ(e.status, f.status) << ktest::joined(f.args) << e.err;
        EXPECT_FALSE(e.err.empty()) << ktest::joined(f.args);
        EXPECT_FALSE(fs::exists(d / "x.json")) << ktest::joined(f.args);
        // "fehlt" is the missing folder of the first and the last case, once as input and once for
        // the output; neither may create it.
        EXPECT_FALSE(fs::exists(d / "fehlt")) << ktest::joined(f.args);
    }
}

}  // namespace

// Scenario tests of letters and the manual through korvant-headless: a letter typed, saved and loaded back byte for byte, the editor's edges, a printout, and the manual viewer's pages and block changes read from the screen.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "support/harness.h"

namespace {

using ktest::run_headless;
using ktest::TempDir;
using ktest::T;
using ktest::bells;

std::vector<std::string> lines(const TempDir& d, const std::string& name) { return ktest::read_lines(d / name); }
std::string crlf(int n) {
    std::string s;
    for (int i = 0; i < n; ++i) s += "\r\n";
    return s;
}
std::string rep(const std::string& key, int n) {
    std::string s;
    for (int i = 0; i < n; ++i) s += key;
    return s;
}

// Line 0: insert and overwrite and a character in the last column; line 1: bold marks around a
// word, "<" and ">" refused; line 2: an underline mark by its hot letter; line 3: Backspace
// and Del; page 2: one line.
const std::string brief_tippen =
    " bHallo Welt<Home><Ins>Ein <Ins><End>!"
    "<Enter><F7><Down><Down><Enter><Right>fett<F7><Enter><Right><lt>>x"
    "<Enter>f<F7>u"
    "<Enter>abcdef<Left><Left><BS><Del>"
    "<Alt-2>Seite zwei";
const std::string brief_bytes = "Ein Hallo Welt" + std::string(61, ' ') + "!\r\n" + "\x04" "fett\x04x\r\n" +
                                "f\x03\r\n" + "abcf" + crlf(58) + "Seite zwei";

TEST(Letters, TypedSavedAndLoadedBackByteForByte) {
    TempDir d;
    auto r = run_headless(d.path(), brief_tippen + T(d, "brief.txt") + "<F3>brief1<Enter>" + T(d, "nach.txt"));
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(ktest::read_text(d / "BRIEF1.BRF"), brief_bytes);
    EXPECT_EQ(bells(r.log), 2);  // "<" and ">"
    const auto b = lines(d, "brief.txt");
    EXPECT_NE(b[1].find("Seite 2"), std::string::npos);
    EXPECT_EQ(b[9], "  Seite zwei");
    EXPECT_EQ(lines(d, "nach.txt")[29], "");  // the message row as it was

    // Loaded back with page 2 shown: the view shows page 2 from its first line, the name
    // stands in row 1; saving under the loaded name (N) writes the same bytes.
    r = run_headless(d.path(),
                     " b<Alt-2><F2><Enter><Enter>" + T(d, "geladen.txt") + "<Alt-1>" + T(d, "seite1.txt") +
                         "X<F3>n" + T(d, "gespeichert.txt"));
    ASSERT_EQ(r.status, 0) << r.err;
    const auto g = lines(d, "geladen.txt");
    EXPECT_NE(g[1].find("C:\\BRIEF1.BRF"), std::string::npos) << g[1];
    EXPECT_EQ(g[9], "  Seite zwei");
    const auto s = lines(d, "seite1.txt");
    EXPECT_EQ(s[9], "  Ein Hallo Welt                                                             !");
    EXPECT_EQ(s[10], "  FfettFx");  // each mark shows its letter on a green cell
    EXPECT_EQ(ktest::read_text(d / "BRIEF1.BRF"), "X" + brief_bytes.substr(1));
    EXPECT_EQ(bells(r.log), 0);
}

TEST(Letters, EditorEdges) {
    TempDir d;
    const std::string achtzig = rep("0123456789", 8);
    // 80 characters in overwrite mode; insert into the full line beeps; the last line of page
    // 1 moved to page 2 by Alt-E; page 2 paged to its end; Alt-E refused on a full letter.
    const std::string script = " b" + achtzig + "<Ins>x<Ins>" + "<PgDn><PgDn>" + T(d, "pgdn2.txt") + "<PgDn>" +
                               T(d, "ende1.txt") + "<Home>L60<Alt-E><Alt-2>" + T(d, "seite2.txt") + "<PgDn><PgDn><PgDn>" +
                               T(d, "ende2.txt") + "Z<Alt-E><F3>kante<Enter>";
    const auto r = run_headless(d.path(), script);
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(bells(r.log), 1);
    EXPECT_EQ(ktest::read_text(d / "KANTE.BRF"),
              achtzig.substr(0, 75) + "9" + crlf(61) + "L60" + crlf(60) + "Z");
    // PgDn moves 17 lines: from line 0 to 17 and 34 with the cursor row kept; then the last 18
    // lines of the page (43-60), the cursor on line 60 in row 26.
    EXPECT_EQ(lines(d, "pgdn2.txt")[9], "");
    EXPECT_EQ(lines(d, "ende1.txt")[26], "");
    EXPECT_EQ(lines(d, "seite2.txt")[9], "  L60");
    EXPECT_NE(lines(d, "seite2.txt")[1].find("Seite 2"), std::string::npos);
    EXPECT_EQ(lines(d, "ende2.txt")[26], "");
}

TEST(Letters, LinesInsertedAndDeleted) {
    TempDir d;
    // Alt-E on line 0 moves the text down; Alt-L on line 0 moves it back up; Alt-L on the last
    // line holding text blanks it. A mark placed on a character replaces it; Del removes a mark.
    const auto r = run_headless(d.path(), " bEins<Enter>Zwei<Up><Alt-E><F3>a<Enter><Alt-L><F3>b<Enter>"
                                          "<Down><Alt-L><Home><F7><Enter><F3>c<Enter><Del><Up><F7><Enter><F3>e<Enter>");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(ktest::read_text(d / "A.BRF"), "\r\nEins\r\nZwei");
    EXPECT_EQ(ktest::read_text(d / "B.BRF"), "Eins\r\nZwei");
    EXPECT_EQ(ktest::read_text(d / "C.BRF"), "Eins\r\n\x07");
    EXPECT_EQ(ktest::read_text(d / "E.BRF"), "\x07ins");
}

TEST(Letters, RefusedAndCancelledCommands) {
    TempDir d;
    ktest::write_file(d / "ZULANG.BRF", std::string(100, 'q'));
    // An empty letter is neither saved nor printed; Esc at the name keeps everything; a file
    // with a line too long for the letter is refused and the letter stays.
    const auto r = run_headless(d.path(),
                                " b<F3>x<Enter>" + T(d, "leer.txt") + "<Alt-D>" + T(d, "druck.txt") + "Text<F3><Esc>" +
                                    "<F2><Enter><Enter>" + T(d, "zulang.txt") + "<F3><Enter>" + T(d, "ohne.txt"));
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(lines(d, "leer.txt")[29].find("Keine Daten abzuspeichern"), std::string::npos);
    EXPECT_NE(lines(d, "druck.txt")[29].find("Keine Daten zum Drucken"), std::string::npos);
    const auto z = lines(d, "zulang.txt");
    EXPECT_NE(z[29].find("Falsches Dateiformat"), std::string::npos) << z[29];
    EXPECT_EQ(z[9], "  Text");
    EXPECT_NE(lines(d, "ohne.txt")[29].find("Kein Dateiname"), std::string::npos);
    EXPECT_FALSE(std::filesystem::exists(d / "X.BRF"));
}

TEST(Letters, PrintedInTwoCopiesOfPageOne) {
    TempDir d;
    const auto r = run_headless(d.path(), " bHallo<Alt-2>Zwei<Alt-D>2<Enter>" + T(d, "seiten.txt") + "<F6>",
                                {"--printer-out", (d / "lpt.out").string()});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(lines(d, "seiten.txt")[29].find("=Seite 1+2"), std::string::npos);
    const std::string out = ktest::read_text(d / "lpt.out");
    const std::string seite = "\r\nHallo\n\r\f";
    ASSERT_GT(out.size(), 2 * seite.size());
    EXPECT_EQ(out.substr(out.size() - 2 * seite.size()), seite + seite);
    EXPECT_EQ(out.find("Zwei"), std::string::npos);
    EXPECT_EQ(out.find("Hallo"), out.size() - 2 * seite.size() + 2);
}

// ---- the manual ------------------------------------------------------------------------------

std::string handbuch(int n, const std::string& lang = "") {
    std::string s;
    for (int i = 0; i < n; ++i) s += "Zeile " + std::to_string(i) + (i == 3 ? lang : "") + "\r\n";
    return s;
}

// The file line shown on screen row 1 + i for each i, -1 for a blank row.
std::vector<int> gezeigt(const std::vector<std::string>& screen) {
    std::vector<int> v;
    for (int zl = 1; zl <= 25; ++zl) {
        const std::string& l = screen[static_cast<size_t>(zl)];
        v.push_back(l.rfind("Zeile ", 0) == 0 ? std::stoi(l.substr(6)) : -1);
    }
    return v;
}
std::vector<int> ab(int erste) {
    std::vector<int> v;
    for (int i = 0; i < 25; ++i) v.push_back(erste + i);
    return v;
}

TEST(Manual, PagesLinesAndBlockChangesBothWays) {
    TempDir d;
    ktest::write_file(d / "handbuch.txt", handbuch(958));
    const std::string script = " h" + T(d, "erste.txt") + "<PgDn>" + T(d, "pg1.txt") + "<PgDn>" + T(d, "pg2.txt") +
                               "<PgUp><PgUp>" + rep("<Down>", 225) + T(d, "d225.txt") + "<Down>" + T(d, "d226.txt") +
                               rep("<Up>", 27) + T(d, "u27.txt") + "<Up>" + T(d, "u28.txt") + "P" + T(d, "p.txt") +
                               rep("<PgDn>", 45) + T(d, "letzte.txt") + "<Down>" + T(d, "letzte2.txt") + "<PgUp>" +
                               T(d, "zurueck.txt") + "<Esc>" + T(d, "zu.txt");
    const auto r = run_headless(d.path(), script);
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(gezeigt(lines(d, "erste.txt")), ab(0));
    EXPECT_NE(lines(d, "erste.txt")[27].find("Zeile zurück"), std::string::npos);
    EXPECT_EQ(gezeigt(lines(d, "pg1.txt")), ab(24));
    EXPECT_EQ(gezeigt(lines(d, "pg2.txt")), ab(48));
    EXPECT_EQ(gezeigt(lines(d, "d225.txt")), ab(225));
    EXPECT_EQ(gezeigt(lines(d, "d226.txt")), ab(226));  // block 199-448 read
    EXPECT_EQ(gezeigt(lines(d, "u27.txt")), ab(199));
    EXPECT_EQ(gezeigt(lines(d, "u28.txt")), ab(198));   // block 0-249 read again
    EXPECT_EQ(gezeigt(lines(d, "p.txt")), ab(199));     // the capital P acts as Down
    EXPECT_EQ(gezeigt(lines(d, "letzte.txt")), ab(933));
    EXPECT_EQ(gezeigt(lines(d, "letzte2.txt")), ab(933));
    EXPECT_EQ(gezeigt(lines(d, "zurueck.txt")), ab(908));
    EXPECT_EQ(lines(d, "zu.txt")[0].find("Zeile"), std::string::npos);  // the screen as before
}

TEST(Manual, AShortManualShowsBlankLinesAndLongLinesAreCut) {
    TempDir d;
    ktest::write_file(d / "handbuch.txt", handbuch(300, std::string(100, 'x')) + std::string(500, 'y'));
    const auto r = run_headless(d.path(), " h" + T(d, "erste.txt") + rep("<PgDn>", 45) + T(d, "ende.txt") +
                                              rep("<PgUp>", 45) + T(d, "wieder.txt"));
    ASSERT_EQ(r.status, 0) << r.err;
    const auto e = lines(d, "erste.txt");
    EXPECT_EQ(e[4], "Zeile 3" + std::string(73, 'x'));
    EXPECT_EQ(e[5], "Zeile 4");
    EXPECT_EQ(gezeigt(lines(d, "ende.txt")), std::vector<int>(25, -1));
    EXPECT_EQ(gezeigt(lines(d, "wieder.txt")), ab(0));
}

TEST(Manual, TheProgramsOwnManualHasItsLinesFromFirstToLast) {
    TempDir d;
    const auto r = run_headless(d.path(), " h" + T(d, "erste.txt") + rep("<PgDn>", 45) + T(d, "letzte.txt"));
    ASSERT_EQ(r.status, 0) << r.err;
    const auto src = ktest::read_lines(std::filesystem::path(KORVANT_SOURCE_DIR) / "data" / "handbuch.txt");
    ASSERT_EQ(src.size(), 958u);
    auto ohne_rechts = [](std::string s) {
        while (!s.empty() && s.back() == ' ') s.pop_back();
        return s;
    };
    const auto e = lines(d, "erste.txt"), l = lines(d, "letzte.txt");
    for (int i = 0; i < 25; ++i) {
        EXPECT_EQ(e[static_cast<size_t>(1 + i)], ohne_rechts(src[static_cast<size_t>(i)])) << i;
        EXPECT_EQ(l[static_cast<size_t>(1 + i)], ohne_rechts(src[static_cast<size_t>(933 + i)])) << 933 + i;
    }
}

}  // namespace

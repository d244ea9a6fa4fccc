// Scenario tests of the printer drivers through korvant-headless: the defaults of a fresh folder,
// choosing a driver (R, F5), editing it (F6) and creating a new one (F7).
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/harness.h"

namespace {

using ktest::run_headless;
using ktest::TempDir;
using ktest::T;
using ktest::T8;
using ktest::shows;

std::string bytes(const std::filesystem::path& p) {
    auto b = ktest::read_bytes(p);
    return std::string(b.begin(), b.end());
}
std::string built(const std::string& name) { return bytes(std::filesystem::path(KORVANT_DATA_DIR) / name); }
std::string cnf(const std::string& base) {
    std::string s = base;
    s.resize(9, '\0');
    return s;
}

TEST(Drivers, AFreshFolderGetsTheDefaultsAndTheChoiceIsRecorded) {
    TempDir d;
    // R, F5: the list sorted, the first current with its description; Down, Enter takes NADEL24,
    // then a click on " CR " takes the first, LASER.
    auto r = run_headless(d.path(), " r<F5><Down>" + T(d, "list.txt") + "<Enter>" + T(d, "one.txt") +
                                        "r<F5><click 50 312>" + T(d, "two.txt"));
    ASSERT_EQ(r.status, 0) << r.err;
    for (const char* n : {"NADEL9.PRN", "NADEL24.PRN", "LASER.PRN"})
        EXPECT_EQ(bytes(d / n), built(n)) << n;
    const auto list = ktest::read_lines(d / "list.txt");
    ASSERT_EQ(list.size(), 30u);
    EXPECT_NE(list[7].find("LASER.PRN"), std::string::npos) << list[7];
    EXPECT_NE(list[8].find("NADEL24.PRN"), std::string::npos) << list[8];
    EXPECT_NE(list[9].find("NADEL9.PRN"), std::string::npos) << list[9];
    EXPECT_NE(list[13].find("24-Nadel ESC/P (LQ)"), std::string::npos) << list[13];
    EXPECT_EQ(bytes(d / "DRUCK.CNF"), cnf("LASER"));
    EXPECT_FALSE(shows(ktest::read_lines(d / "one.txt"), "Druckertreiber"));  // both windows closed
    for (const char* w : {"N_SPPL1", "N_SPPL2", "N_SPPL3"}) EXPECT_FALSE(std::filesystem::exists(d / w));
}

TEST(Drivers, EditingAndSavingTheActiveDriverKeepsItByteForByte) {
    TempDir d;
    auto r = run_headless(d.path(), " r<F6>" + T8(d, "page1.txt") + "<PgDn><PgDn>" + T8(d, "page3.txt") +
                                        "<F3>" + T(d, "type.txt") + "b<F3>");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(bytes(d / "NADEL24.PRN"), built("NADEL24.PRN"));
    EXPECT_EQ(bytes(d / "DRUCK.CNF"), cnf("NADEL24"));
    const auto p1 = ktest::read_lines(d / "page1.txt");
    const auto p3 = ktest::read_lines(d / "page3.txt");
    ASSERT_EQ(p1.size(), 60u);
    ASSERT_EQ(p3.size(), 60u);
    EXPECT_NE(p1[1].find("│ Treiber -Datei: NADEL24.PRN"), std::string::npos) << p1[1];
    EXPECT_NE(p1[2].find("│ Treiber -Name:  24-Nadel ESC/P (LQ)"), std::string::npos) << p1[2];
    // The current field carries the cursor after its text.
    EXPECT_NE(p1[4].find("│ Drucker -Reset:                │27▄│64 │   │   │   │   │"), std::string::npos) << p1[4];
    EXPECT_NE(p1[18].find("LQ/NLQ aus"), std::string::npos) << p1[18];
    EXPECT_NE(p3[12].find("Grafikdaten an Drucker senden: │27 │42 │39 │   │"), std::string::npos) << p3[12];
    EXPECT_NE(p3[13].find("Seitenlänge (Endlosp. DIN A4)  │72 │"), std::string::npos) << p3[13];
    EXPECT_NE(p3[21].find("Seite zurück"), std::string::npos) << p3[21];
    const auto t = ktest::read_lines(d / "type.txt");
    EXPECT_TRUE(shows(t, "Druckertyp"));
    EXPECT_TRUE(shows(t, "24 Nadeln"));
    EXPECT_FALSE(shows(r.screen, "Seite zur"));  // the editor is gone
}

TEST(Drivers, ANewDriverIsWrittenButTheNextStartLoadsTheOldOne) {
    TempDir d;
    auto r = run_headless(d.path(), " r<F7>27<Down>69<F3>cneu<F3>Eigener<F3>");
    ASSERT_EQ(r.status, 0) << r.err;
    const std::string prn = bytes(d / "NEU.PRN");
    ASSERT_EQ(prn.size(), 509u);
    EXPECT_EQ(std::string(prn.data()), "Eigener");
    EXPECT_EQ(prn.substr(31, 6), std::string("\x1B\0\x45\0\xE8\x03", 6));
    EXPECT_EQ(prn.substr(499, 2), std::string("\x48\0", 2));  // page values kept: 72
    EXPECT_EQ(prn.substr(507, 2), std::string("\x03\0", 2));
    EXPECT_EQ(bytes(d / "DRUCK.CNF"), cnf("NADEL24"));
    auto again = run_headless(d.path(), " r<F6>" + T8(d, "again.txt") + "<F3>b<F3>");
    ASSERT_EQ(again.status, 0) << again.err;
    EXPECT_NE(ktest::read_lines(d / "again.txt")[1].find("NADEL24.PRN"), std::string::npos);
}

TEST(Drivers, StartUpTellsAMissingDriverAndGoesOn) {
    struct Case {
        std::string cnf_bytes;
        const char* says;
    };
    for (const Case& c : {Case{std::string("KEINER\0\0\0", 9), "Druckertreiber nicht gefunden"},
                          Case{"KURZ", "Fehler beim Laden der Daten"}}) {
        TempDir d;
        ktest::write_file(d / "DRUCK.CNF", c.cnf_bytes);
        auto r = run_headless(d.path(), T(d, "start.txt") + " r<F5><Esc>");
        ASSERT_EQ(r.status, 0) << r.err;
        const auto s = ktest::read_lines(d / "start.txt");
        ASSERT_EQ(s.size(), 30u);
        EXPECT_NE(s[29].find(c.says), std::string::npos) << s[29];
        // A folder with its own "druck.cnf" gets no default drivers: the picker finds none.
        EXPECT_FALSE(std::filesystem::exists(d / "NADEL24.PRN"));
        EXPECT_EQ(r.screen[0].find("Druckertreiber"), std::string::npos);
    }

    // The driver named stays the active one: editing and saving writes that driver, and
    // "druck.cnf" keeps its name.
    TempDir d;
    ktest::write_file(d / "DRUCK.CNF", cnf("FEHLT"));
    ktest::write_file(d / "IBM.PRN", built("NADEL9.PRN"));
    auto r = run_headless(d.path(), " r<F6><F3>a<F3>");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(bytes(d / "IBM.PRN"), built("NADEL9.PRN"));
    EXPECT_EQ(bytes(d / "DRUCK.CNF"), cnf("FEHLT"));
    const std::string prn = bytes(d / "FEHLT.PRN");
    ASSERT_EQ(prn.size(), 509u);
    EXPECT_EQ(prn.substr(507, 2), std::string("\x01\0", 2));
}

}  // namespace

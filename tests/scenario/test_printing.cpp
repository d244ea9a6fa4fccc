// Scenario tests of printing through korvant-headless: the lineup print dialog and its printout, the printer's faults, a printout while one is pending, and the screen hardcopy.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "support/harness.h"

namespace {

using ktest::run_headless;
using ktest::TempDir;
using ktest::T;
using ktest::shows;

void make_season(const TempDir& d) { ktest::write_season(d.path(), {"Anna Alt", "Bert Berg", "Carl Cord"}); }

// Loads the season, enters a lineup of two players and goes back to the main menu.
const std::string neue_aufstellung =
    " l<Enter><Enter>sg<Ins><PgDn><Ins><Alt-S>1. Spieltag<Tab>Sonntag<Tab>12.04.2026<Tab>FC Heim<Tab>SV Gast<Esc>"
    "<F4>jz";

std::vector<std::string> lines(const TempDir& d, const std::string& name) { return ktest::read_lines(d / name); }

struct Druck {
    int status;
    std::string out;
    int bells;
};

Druck drucken(const TempDir& d, const std::string& script, std::vector<std::string> args = {}) {
    args.insert(args.end(), {"--printer-out", (d / "lpt.out").string()});
    auto r = run_headless(d.path(), script, args);
    EXPECT_EQ(r.status, 0) << r.err;
    return {r.status, ktest::read_text(d / "lpt.out"), ktest::bells(r.log)};
}

// The printout of the lineup entered above, printed on continuous paper.
std::string referenz_druck() {
    static const std::string ref = [] {
        TempDir d;
        make_season(d);
        return drucken(d, neue_aufstellung + "d<F3>").out;
    }();
    return ref;
}

TEST(Printing, DialogChoosesThePaperAndTheFormGoesToThePrinter) {
    TempDir d;
    make_season(d);
    const Druck p = drucken(d, neue_aufstellung + "d" + T(d, "dlg.txt") + "<Enter>" + T(d, "einzel.txt") + "<F3>" +
                                   T(d, "nach.txt"));
    const auto dlg = lines(d, "dlg.txt");
    EXPECT_TRUE(shows(dlg, "PAPIER: ENDLOSPAPIER")) << dlg[3];
    EXPECT_TRUE(shows(dlg, "Aufstellung drucken"));
    EXPECT_TRUE(shows(lines(d, "einzel.txt"), "PAPIER: DIN A4 -EINZELBLATT"));
    EXPECT_FALSE(shows(lines(d, "nach.txt"), "PAPIER:"));  // the dialog closed

    // The default driver (24 pins, ESC/P): the page length for single sheets, 66 lines.
    const std::string& out = p.out;
    ASSERT_FALSE(out.empty());
    EXPECT_NE(out.find("\x1B" "C" "\x42"), std::string::npos);
    EXPECT_NE(out.find("MANNSCHAFTSAUFSTELLUNG"), std::string::npos);
    EXPECT_NE(out.find("SPIELBEZ.: 1. Spieltag"), std::string::npos);
    EXPECT_NE(out.find("\xBA\xB0\xB0   1   Anna Alt "), std::string::npos);
    EXPECT_EQ(std::count(out.begin(), out.end(), '\n'), 30);  // no scorers: 30 form lines
    EXPECT_EQ(out.back(), '\f');

    // The paper choice stays for the next dialog; continuous paper prints 72 lines a page.
    const std::string ref = referenz_druck();
    EXPECT_NE(ref.find("\x1B" "C" "\x48"), std::string::npos);
    EXPECT_EQ(ref.size(), out.size());
}

TEST(Printing, PrinterFaultsAtTheStart) {
    for (const char* state : {"offline", "error", "paperout"}) {
        TempDir d;
        make_season(d);
        const Druck p = drucken(d, neue_aufstellung + "d<F3>" + T(d, "mldg.txt"), {"--printer", state});
        EXPECT_TRUE(lines(d, "mldg.txt")[29].find("Drucker nicht einsatzbereit") != std::string::npos) << state;
        EXPECT_TRUE(p.out.empty()) << state;
    }
}

TEST(Printing, ASecondPrintoutWhileSendingIsRefusedAndTheExitQuestionWarns) {
    TempDir d;
    make_season(d);
    // The exit question while the printout is pending, and again once it is out.
    const Druck p = drucken(d, neue_aufstellung + "d<F3>d<F3>" + T(d, "zweit.txt") + "e" + T(d, "warnung.txt") +
                                   "n<wait 20000>e" + T(d, "frage.txt") + "n");
    EXPECT_NE(lines(d, "zweit.txt")[29].find("Drucker ist beschäftigt"), std::string::npos);
    // The question is written in the stroked font, which the screen text does not read: the
    // two-line warning shows as a difference in rows 11 and 12 only.
    const auto warnung = lines(d, "warnung.txt");
    const auto frage = lines(d, "frage.txt");
    ASSERT_EQ(warnung.size(), frage.size());
    for (size_t zl = 0; zl < warnung.size(); ++zl) {
        if (zl == 11 || zl == 12) EXPECT_NE(warnung[zl], frage[zl]) << zl;
        else EXPECT_EQ(warnung[zl], frage[zl]) << zl;
    }
    EXPECT_EQ(p.out, referenz_druck());  // exactly one printout, sent while the user went on
}

// A hardcopy asked for while the lineup is still being sent is refused, as a second printout
// is, and leaves the lineup's printout whole.
TEST(Printing, AHardcopyWhileSendingIsRefused) {
    TempDir d;
    make_season(d);
    const Druck p = drucken(d, neue_aufstellung + "d<F3><key 16>" + T(d, "hc.txt"));
    EXPECT_NE(lines(d, "hc.txt")[29].find("Drucker ist beschäftigt"), std::string::npos) << lines(d, "hc.txt")[29];
    EXPECT_EQ(p.out, referenz_druck());
}

// A hardcopy to a printer that is busy and stays so ends with its message (and its bell) and
// no form feed; one that is busy only for a while gets the whole hardcopy.
TEST(Printing, HardcopyToABusyPrinter) {
    TempDir d;
    const Druck immer = drucken(d, "<Esc><printer busy><key 16>");
    EXPECT_TRUE(immer.out.empty());
    EXPECT_EQ(immer.bells, 1);

    const Druck ganz = drucken(d, "<Esc><key 16>");
    const Druck kurz = drucken(d, "<Esc><printer busy><key 16><wait 3000><printer ready>");
    EXPECT_EQ(kurz.bells, 0);
    EXPECT_EQ(kurz.out, ganz.out);
}

TEST(Printing, PaperOutInTheMiddleResumesWithTheRefusedByte) {
    TempDir d;
    make_season(d);
    const Druck p = drucken(d, neue_aufstellung + "d<F3><wait 1000><printer paperout><wait 200>" + T(d, "papier.txt") +
                                   "<wait 2500>" + T(d, "spaeter.txt") + "<wait 5000>" + "<printer ready>");
    EXPECT_NE(lines(d, "papier.txt")[29].find("Drucker hat kein Papier mehr"), std::string::npos);
    EXPECT_EQ(lines(d, "spaeter.txt")[29], "");  // shown once, for its time
    EXPECT_EQ(p.out, referenz_druck());
}

TEST(Printing, OffLineInTheMiddleAbortsThePrintout) {
    TempDir d;
    make_season(d);
    const Druck p = drucken(d, neue_aufstellung + "d<F3><wait 1000><printer offline><wait 100>" + T(d, "ab.txt") +
                                   "<printer ready>");
    EXPECT_NE(lines(d, "ab.txt")[29].find("Druck abgebrochen"), std::string::npos);
    EXPECT_FALSE(p.out.empty());
    EXPECT_LT(p.out.size(), referenz_druck().size());
    EXPECT_EQ(p.out, referenz_druck().substr(0, p.out.size()));
}

TEST(Printing, HardcopyOfTheScheduleAreaThroughTheTestKey) {
    TempDir d;
    const Druck p = drucken(d, "<Esc><key 16>");
    // The 24-pin driver: 432 rows are 18 bands of 958 columns, each with its header.
    const std::string kopf = "\x1B*\x27\xBE\x03";
    size_t n = 0;
    for (size_t pos = p.out.find(kopf); pos != std::string::npos; pos = p.out.find(kopf, pos + 1)) ++n;
    EXPECT_EQ(n, 18u);
    ASSERT_GE(p.out.size(), 2u);
    EXPECT_EQ(p.out.substr(p.out.size() - 2), "\r\f");
}

}  // namespace

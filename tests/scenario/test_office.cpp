// Scenario tests of the address book and the schedules through korvant-headless: typed lists and forms reach their files byte for byte, the list printout and the form's hardcopy reach the printer, and the commands need a season.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "support/harness.h"

namespace {

using ktest::run_headless;
using ktest::TempDir;

// Checks typed addresses, appointments and schedules by key script, comparing the files they
// leave, the screen text and the bytes sent to the printer. A test makes a season in its own
// temporary folder, runs a script that begins with laden to load it, and then reads the results
// back. The files are fixed grids of blanks without line ends, so expected contents are built by
// overwriting stretches of a blank string at computed offsets. The last test leaves the season out
// on purpose, to see the commands refused.
void make_season(const TempDir& d) { ktest::write_season(d.path(), {"Anna Alt"}); }

std::string bytes(const TempDir& d, const std::string& name) {
    const auto b = ktest::read_bytes(d / name);
    return std::string(b.begin(), b.end());
}

// Builds one 79-character record by overwriting blanks at the given columns. A part must end by
// column 79: replace would lengthen the string beyond that and shift every record after it.
std::string entry(std::initializer_list<std::pair<int, std::string>> parts) {
    std::string e(79, ' ');
    for (const auto& [at, text] : parts) e.replace(static_cast<size_t>(at), text.size(), text);
    return e;
}

// The blank leaves the start window, l opens the picker, and the two Enters take its folder and
// then its first file.
const std::string laden = " l<Enter><Enter>";

TEST(Office, AddressesAndAppointmentsTypedReachTheAddressFile) {
    TempDir d;
    make_season(d);
    const auto r = run_headless(d.path(), laden +
                                              "Ab" "Huber, Eva<Tab>Ringstraße 3<Tab>München<Tab>089 77<Esc>"
                                              "t<Enter>01.08.2026<Tab>15:30<Tab>Sportplatz<Tab>Pokal 1. Runde<Esc>");
    ASSERT_EQ(r.status, 0) << r.err;
    // The file is three blocks of 48 records, 48 * 79 = 3792 bytes each. The first stays blank
    // here, the address goes to the start of the second, and the appointments fill the third.
    std::string want(3792, ' ');
    // Text is stored in code page 437: \xE1 is ß and \x81 is ü. The literal is split after \xE1
    // because the following e would otherwise be read as another hex digit.
    want += entry({{0, "Huber, Eva"}, {26, "Ringstra\xE1" "e 3"}, {42, "M\x81nchen"}, {63, "089 77"}});
    want += std::string(47 * 79, ' ');
    // The Enter after t moves down one record, so the first appointment record stays blank and the
    // typed one is the second.
    want += std::string(79, ' ') + entry({{0, "01.08.2026"}, {19, "15:30"}, {26, "Sportplatz"}, {48, "Pokal 1. Runde"}});
    want += std::string(46 * 79, ' ');
    EXPECT_EQ(bytes(d, "SAISON.ADR"), want);
}

TEST(Office, AddressListPrintoutReachesThePrinter) {
    TempDir d;
    make_season(d);
    std::string adr(11376, ' ');
    adr.replace(7584, 79, entry({{0, "24.12.2026"}, {48, "Weihnachtsfeier"}}));
    // Record 40 of the third block, far from record 0, so that the printout has a long run of
    // blank records to pass over.
    adr.replace(7584 + 40 * 79, 79, entry({{0, "31.12.2026"}, {48, "Silvester"}}));
    ktest::write_file(d / "SAISON.ADR", adr);
    const auto r = run_headless(d.path(), laden + "t<F3><wait 3000><Esc>", {"--printer-out", (d / "lpt.out").string()});
    ASSERT_EQ(r.status, 0) << r.err;
    const std::string out = bytes(d, "lpt.out");
    // The headings stand at columns 0, 19, 26 and 48, the same offsets as the fields of an
    // appointment record.
    const std::string kopf = "DATUM              ZEIT   ORT                   TERMIN                          \n\n\r";
    const size_t k = out.find(kopf);
    ASSERT_NE(k, std::string::npos) << out;
    const std::string rest = out.substr(k + kopf.size());
    // The two filled records follow each other directly: the 39 blank ones between them print
    // nothing, and a form feed ends the page.
    const std::string list = adr.substr(7584, 79) + "\n\r" + adr.substr(7584 + 40 * 79, 79) + "\n\r\f";
    EXPECT_EQ(rest.substr(0, list.size()), list);
    EXPECT_EQ(bytes(d, "SAISON.ADR"), adr);  // nothing changed: the same file again
}

TEST(Office, SchedulesTypedAreWrittenReadBackAndPrinted) {
    TempDir d;
    make_season(d);
    const auto r = run_headless(d.path(), laden +
                                              "p<Tab>Kreispokal 2026<Enter><Enter>1. Runde, 01.08.<Enter>FC Eichenau<Tab>TSV Neuhaus"
                                              "<Tab>12<Tab>3<Esc>f<Down><Down>Sommerturnier<Esc>",
                                {"--printer-out", (d / "lpt.out").string()});
    ASSERT_EQ(r.status, 0) << r.err;
    // A schedule is 25 rows of 61 characters, 25 * 61 = 1525 bytes, so row r, column c lies at r *
    // 61 + c.
    std::string psp(1525, ' ');
    psp.replace(21, 15, "Kreispokal 2026");
    psp.replace(2 * 61, 16, "1. Runde, 01.08.");
    psp.replace(3 * 61, 11, "FC Eichenau");
    psp.replace(3 * 61 + 23, 11, "TSV Neuhaus");
    // 228 is row 3, column 45 (3 * 61 + 45). The single digit of the other score goes to column 49
    // with a blank before it, which the screen later shows as "12: 3".
    psp.replace(228, 2, "12");
    psp[3 * 61 + 49] = '3';
    EXPECT_EQ(bytes(d, "SAISON.PSP"), psp);
    std::string fsp(1525, ' ');
    fsp.replace(2 * 61, 13, "Sommerturnier");
    EXPECT_EQ(bytes(d, "SAISON.FSP"), fsp);

    // Opened again: shown, printed, and written back unchanged.
    const auto r2 = run_headless(d.path(), laden + "p<F3><text " + (d / "p.txt").string() + "><Esc>",
                                 {"--printer-out", (d / "lpt.out").string()});
    ASSERT_EQ(r2.status, 0) << r2.err;
    const auto s = ktest::read_lines(d / "p.txt");
    ASSERT_GE(s.size(), 4u);
    EXPECT_NE(s[0].find("Pokalspiele          Kreispokal 2026"), std::string::npos) << s[0];
    EXPECT_NE(s[3].find("FC Eichenau          - TSV Neuhaus           12: 3"), std::string::npos) << s[3];
    EXPECT_EQ(bytes(d, "SAISON.PSP"), psp);
    EXPECT_GT(bytes(d, "lpt.out").size(), 10000u);  // the hardcopy's bit images
}

// A click on a screen that has no mouse zones gives no key: over the place of a main-menu icon
// it used to type that icon's letter into the field being edited.
TEST(Office, ClicksInTheEditorsTypeNothing) {
    struct Case {
        const char* keys;
        const char* file;
        size_t at;
        // Each expected text ends in a blank, so a letter typed by a click is caught inside the
        // word and also directly behind it.
        const char* want;
    };
    const Case cases[] = {
        {"Ab" "Hu<click 160 50>ber<click 580 110><Esc>", "SAISON.ADR", 3792, "Huber "},
        {"t<Enter>01.08.2026<Tab>15:30<Tab>Sport<click 160 50>platz<Esc>", "SAISON.ADR", 7584 + 79 + 26, "Sportplatz "},
        {"p<Tab>Kreis<click 160 50>pokal<Esc>", "SAISON.PSP", 21, "Kreispokal "},
        {"f<Down><Down>Sommer<click 160 50>turnier<Esc>", "SAISON.FSP", 2 * 61, "Sommerturnier "},
    };
    for (const Case& c : cases) {
        TempDir d;
        make_season(d);
        const auto r = run_headless(d.path(), laden + c.keys);
        ASSERT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(bytes(d, c.file).substr(c.at, std::string(c.want).size()), c.want) << c.keys;
    }
    // The letter editor keeps its own icons: a click on "Ende" leaves it.
    TempDir d;
    const auto r = run_headless(d.path(), " bHallo<click 380 50><text " + (d / "m.txt").string() + ">");
    ASSERT_EQ(r.status, 0) << r.err;
    // Row 1 of the main screen begins with "DATEI:", so finding it there shows that the editor was
    // left.
    EXPECT_NE(ktest::read_lines(d / "m.txt").at(1).find("DATEI:"), std::string::npos);
}

TEST(Office, CommandsNeedASeason) {
    TempDir d;
    for (const char* key : {"a", "p", "f", "t"}) {
        const auto r = run_headless(d.path(), std::string(" ") + key + "<text " + (d / "m.txt").string() + ">");
        ASSERT_EQ(r.status, 0) << r.err;
        const auto s = ktest::read_lines(d / "m.txt");
        // Row 29 is the message line; the size is asserted first because the next line indexes it.
        ASSERT_EQ(s.size(), 30u);
        EXPECT_NE(s[29].find("Keine Staffeldatei im Speicher"), std::string::npos) << key << ": " << s[29];
    }
}

}  // namespace

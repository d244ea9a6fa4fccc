// korvant-export --html: the page holds every text of the season escaped, names nothing outside
// itself, and prints on A4 with its texts (headless Chromium, where it is installed).
#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "export_run.h"

namespace fs = std::filesystem;

namespace {

using ktest::set_text;
using ktest::TempDir;

using ktest::torarten;

// Texts that would break a page unescaped, in every kind of field the page shows; lineup 1 damaged.
void boese(const TempDir& d) {
    // The byte 0x94 is the o-umlaut of code page 437, as the season file stores it; the page must
    // show the same letter as the UTF-8 bytes C3 B6.
    const std::vector<std::string> namen = {"<script>x", "Kalle & \"K\"", std::string("J\x94rg 'J'")};
    // The 2 and the 3 agree with the two lineup records and the three names written here; change
    // them together with the data.
    ktest::write_file(d / "BOESE.STL", ktest::stl_file("A&B <Saison>", 2, 3, namen, torarten));
    aufstlg_record a = ktest::empty_lineup();
    set_text(a.aufstlg.spielbez_v, "Pokal<1>");
    set_text(a.aufstlg.mannr1, "O'Brien <FC>");
    set_text(a.aufstlg.mannr2, "Gast & Co");
    set_text(a.aufstlg.end_ergb1, "2");
    set_text(a.aufstlg.end_ergb2, "1");
    // Players are numbered from 0, so the scorer 0 entered below comes out on the page as the
    // first name, "<script>x", with its minute 12.
    a.aufstlg.splnr[0] = 0;
    a.aufstlg.splnr[1] = 1;
    a.torsch[0].tor_sch = 0;
    set_text(a.torsch[0].in_minute, "12");
    a.torsch[0].torart = 2;
    a.torsch[1].tor_sch = 1;
    set_text(a.bem[0], "a<b & c>d");
    // A torsch_index of 3 in an otherwise empty lineup is what makes this record unreadable. It is
    // the second record, index 1 here, and the page calls it "Aufstellung 2" because it counts
    // from 1.
    aufstlg_record kaputt = ktest::empty_lineup();
    kaputt.torsch_index = 3;
    // The lineup file is the bare records one after the other, so the damaged one has to come
    // second to leave the first one's position alone.
    ktest::write_file(d / "BOESE.AUF", ktest::record_bytes(a) + ktest::record_bytes(kaputt));
}

// Runs the exporter on the files boese() writes and searches the finished page as plain text,
// without parsing the HTML.
TEST(ExportHtml, EveryTextIsEscaped) {
    TempDir d;
    boese(d);
    const auto e = ktest::export_run({ktest::arg(d / "BOESE.STL"), "--html", ktest::arg(d / "b.html")});
    ASSERT_EQ(e.status, 0) << e.err;
    const std::string page = ktest::read_text(d / "b.html");
    // One text as it was entered and as the page must hold it, both in UTF-8.
    struct Fall {
        const char* roh;
        const char* escaped;
    };
    // The season title is looked for with its tags because it stands in both title and h1; a
    // search for the text alone would be content with one of them.
    const std::vector<Fall> faelle = {
        {"<title>A&B <Saison></title>", "<title>A&amp;B &lt;Saison&gt;</title>"},
        {"<h1>A&B <Saison></h1>", "<h1>A&amp;B &lt;Saison&gt;</h1>"},
        {"<script>x", "&lt;script&gt;x"},
        {"Kalle & \"K\"", "Kalle &amp; &quot;K&quot;"},
        {"J\xC3\xB6rg 'J'", "J\xC3\xB6rg &#39;J&#39;"},
        {"Pokal<1>", "Pokal&lt;1&gt;"},
        {"O'Brien <FC>", "O&#39;Brien &lt;FC&gt;"},
        {"Gast & Co", "Gast &amp; Co"},
        {"a<b & c>d", "a&lt;b &amp; c&gt;d"},
    };
    // Both searches are needed: the raw text is also absent when a field is left out altogether,
    // and the escaped text is also found when a second place still shows it raw.
    for (const Fall& f : faelle) {
        EXPECT_EQ(page.find(f.roh), std::string::npos) << f.roh;
        EXPECT_NE(page.find(f.escaped), std::string::npos) << f.escaped;
    }
    // The scorer's name is escaped in the match day's row and in the minutes chart alike.
    EXPECT_NE(page.find("&lt;script&gt;x <span class=\"min\">12.</span>"), std::string::npos);
    // Chart labels are anchored at their end, which tells this occurrence from the one in the
    // match day's row; balken() below finds its labels by the same mark.
    EXPECT_NE(page.find("text-anchor=\"end\">&lt;script&gt;x</text>"), std::string::npos);
    // The damaged lineup is named and not counted.
    EXPECT_NE(page.find("Nicht lesbar und nicht gezählt: Aufstellung 2"), std::string::npos);
    // The season file announces two lineups, yet one match day is counted, since the damaged
    // lineup drops out.
    EXPECT_NE(page.find("<p class=\"unter\">1 Spieltag, 3 Spieler im Kader</p>"), std::string::npos);
}

// The export has to fail before it touches its target: a page from an earlier run must survive a
// season that cannot be read.
TEST(ExportHtml, ADamagedSeasonWritesNoPage) {
    TempDir d;
    // Thirty bytes break off before the squad, so the reader cannot get a complete season out of
    // them.
    ktest::write_file(d / "KAPUTT.STL", ktest::stl_file("Test", 0, 2, {"A", "B"}, torarten).substr(0, 30));
    ktest::write_file(d / "alt.html", "old");
    const auto e = ktest::export_run({ktest::arg(d / "KAPUTT.STL"), "--html", ktest::arg(d / "alt.html")});
    EXPECT_EQ(e.status, 1);
    EXPECT_NE(e.err.find("KAPUTT.STL: not a readable season file"), std::string::npos) << e.err;
    EXPECT_EQ(ktest::read_text(d / "alt.html"), "old");
    // Counting the folder's entries also catches a half-written or temporary file that the failed
    // run might leave behind.
    EXPECT_EQ(std::distance(fs::directory_iterator(d.path()), fs::directory_iterator()), 2);  // STL, old page
}

// The first half checks the page's text and runs everywhere; the second half needs a browser and
// the PDF tools and is skipped where one is missing, after the first half has already counted.
TEST(ExportHtml, DemoSeasonIsSelfContainedAndPrintsOnA4) {
    TempDir d;
    const fs::path demo = fs::path(KORVANT_DATA_DIR).parent_path() / "demo";
    // The export works on copies, so the demo season in the source tree stays as it is.
    for (const char* f : {"EICHEN.STL", "EICHEN.AUF"}) fs::copy_file(demo / f, d / f);
    const auto e =
        ktest::export_run({ktest::arg(d / "EICHEN.STL"), "--html", ktest::arg(d / "eichen.html")});
    ASSERT_EQ(e.status, 0) << e.err;
    const std::string page = ktest::read_text(d / "eichen.html");
    // Nothing the browser would fetch: no scripts, links, sources, style imports or addresses.
    for (const char* fremd : {"<script", "<link", "src=", "href=", "url(", "@import", "//"})
        EXPECT_EQ(page.find(fremd), std::string::npos) << fremd;
    EXPECT_NE(page.find("<meta charset=\"utf-8\">"), std::string::npos);
    EXPECT_NE(page.find("@page{size:A4"), std::string::npos);
    // Each caption must be followed directly by an inline svg, which shows that the chart is drawn
    // in the page and not fetched as an image.
    for (const char* grafik : {"Tore je Spieltag", "Tore nach Torart", "Einsatzminuten je Spieler"})
        EXPECT_NE(page.find("<figcaption>" + std::string(grafik) + "</figcaption>\n<svg "), std::string::npos)
            << grafik;

    // The page printed by a browser, read back from the PDF with poppler's tools.
    for (const auto& [tool, paket] :
         {std::pair{"chromium", "chromium"}, {"pdfinfo", "poppler-utils"}, {"pdftotext", "poppler-utils"}})
        if (const std::string why = ktest::tool_missing(tool, paket); !why.empty()) GTEST_SKIP() << why;
    const std::string pdf = ktest::tool_arg(d / "eichen.pdf");
    // The profile folder lies in the test's own folder, so no running browser's profile is used
    // and it goes with the test. Without --no-pdf-header-footer Chromium prints the page title and
    // address in the margins, and the search for the season title below could be satisfied by
    // that.
    const auto druck =
        ktest::tool_run("chromium", {"--headless", "--no-sandbox", "--disable-gpu", "--no-pdf-header-footer",
                                     "--user-data-dir=" + ktest::tool_arg(d / "chromium"), "--print-to-pdf=" + pdf,
                                     ktest::tool_arg(d / "eichen.html")});
    ASSERT_EQ(druck.status, 0) << druck.err;
    // With a page range pdfinfo prints one size line for each page, such as "Page 1 size: ...
    // (A4)", instead of a single one for the document.
    const auto info = ktest::tool_run("pdfinfo", {"-f", "1", "-l", "99", pdf});
    ASSERT_EQ(info.status, 0) << info.err;
    int seiten = 0;
    for (const std::string& l : ktest::lines_of(info.out))
        if (l.rfind("Page ", 0) == 0 && l.find(" size:") != std::string::npos) {
            // The blank after "Page" keeps the line "Pages:" out, and " size:" keeps out the other
            // lines pdfinfo prints for a page.
            ++seiten;
            EXPECT_NE(l.find("(A4)"), std::string::npos) << l;
        }
    // Also fails when no size line was recognised, in which case the A4 check above would never
    // have run.
    EXPECT_GE(seiten, 2);
    // The dash makes pdftotext write to standard output instead of a file beside the PDF.
    const auto text_run = ktest::tool_run("pdftotext", {pdf, "-"});
    ASSERT_EQ(text_run.status, 0) << text_run.err;
    const std::string& text = text_run.out;
    for (const char* t : {"SV Eichenhain 2026/27", "Spieltage", "Torschützen", "Patrick Öztürk", "16.08.2026",
                          "Tore je Spieltag", "Tore nach Torart", "Einsatzminuten je Spieler", "Elfmeter"})
        EXPECT_NE(text.find(t), std::string::npos) << t;
}

// The value a bar chart of the page shows beside a label, or -1.
long balken(const std::string& page, const std::string& grafik, const std::string& label) {
    // A missing caption gives npos, and a search starting there finds nothing, so the test below
    // returns -1 for it.
    const size_t g = page.find("<figcaption>" + grafik + "</figcaption>");
    const size_t l = page.find("text-anchor=\"end\">" + label + "</text>", g);
    const size_t ende = page.find("</svg>", g);
    // A label found behind this chart's closing tag belongs to a later chart and must not be taken
    // for this one.
    if (g == std::string::npos || l == std::string::npos || l > ende) return -1;
    // The value is the next text element after the label: for "<text x=...>12</text>" v points at
    // the 1, the text up to the next '<' is "12", and the result is 12.
    const size_t t = page.find("<text ", l + 1);
    const size_t v = page.find('>', t) + 1;
    return std::stol(page.substr(v, page.find('<', v) - v));
}

// The same copied season goes through the program and through the exporter, and the numbers of
// both are compared, so no expected totals are written down here.
TEST(ExportHtml, TheChartsShowWhatTheStatisticsScreensShow) {
    TempDir d;
    const fs::path demo = fs::path(KORVANT_DATA_DIR).parent_path() / "demo";
    for (const char* f : {"EICHEN.STL", "EICHEN.AUF"}) fs::copy_file(demo / f, d / f);
    const auto r = ktest::run_headless(
        d.path(), " l<Enter><Enter>is" + ktest::T(d, "torart.txt") + "<Esc>i" + ktest::T(d, "minuten.txt") + "<Esc>z");
    ASSERT_EQ(r.status, 0) << r.err;
    const auto e = ktest::export_run({ktest::arg(d / "EICHEN.STL"), "--html", ktest::arg(d / "e.html")});
    ASSERT_EQ(e.status, 0) << e.err;
    const std::string page = ktest::read_text(d / "e.html");

    // The number a screen shows after a name (the screen's text, graphics cells aside), or -1.
    const auto auf_dem_schirm = [](const std::vector<std::string>& schirm, const std::string& name) {
        // Lines where the name is not followed by a number are passed over. For "Elfmeter   4" the
        // search skips the name and the blanks and returns 4.
        for (const std::string& l : schirm)
            if (const size_t p = l.find(name + ' '); p != std::string::npos) {
                const size_t z = l.find_first_not_of(' ', p + name.size());
                if (z != std::string::npos && std::isdigit(static_cast<unsigned char>(l[z])))
                    return std::stol(l.substr(z));
            }
        // The suffix matters: a lambda has one deduced return type, and std::stol returns long.
        return -1L;
    };
    // Goals by kind: the table of the statistics menu's item 8, all seven kinds.
    const auto torart = ktest::read_lines(d / "torart.txt");
    const std::string kopf = "<figcaption>Tore nach Torart</figcaption>";
    const size_t ende = page.find("</svg>", page.find(kopf));
    int arten = 0;
    // The labels come from the page itself. The loop ends at the first label behind the chart's
    // closing tag, or when there is none left, as npos is not below ende.
    for (size_t p = page.find(kopf); (p = page.find("text-anchor=\"end\">", p + 1)) < ende; ++arten) {
        const size_t a = page.find('>', p) + 1;
        const std::string name = page.substr(a, page.find('<', a) - a);
        // A kind that the page shows and the screen lacks gives -1 on the screen's side and fails
        // here.
        EXPECT_EQ(balken(page, "Tore nach Torart", name), auf_dem_schirm(torart, name)) << name;
    }
    // Guards the loop above, which would pass without comparing anything if no label were found.
    EXPECT_EQ(arten, 7);
    // Minutes per player: the table of item 5 for a few players.
    const auto minuten = ktest::read_lines(d / "minuten.txt");
    for (const char* name : {"Lukas Feldhaus", "Patrick Öztürk", "Florian Baumgärtel"})
        EXPECT_EQ(balken(page, "Einsatzminuten je Spieler", name), auf_dem_schirm(minuten, name)) << name;
}

}  // namespace

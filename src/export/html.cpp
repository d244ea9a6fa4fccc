// korvant-export --html: a season as one web page, its figures counted by the statistics' rules.
#include "export/html.h"

#include <algorithm>
#include <numeric>

#include "stats/auf_ext2.h"

namespace exporter {

namespace {

// A missing number becomes an empty text, so it can be told apart from an entered 0.
std::string zahl_text(std::optional<int> v) { return v ? std::to_string(*v) : ""; }

// A score "h:g", or a dash when nothing was entered.
std::string ergebnis(const std::array<char, 3>& h, const std::array<char, 3>& g) {
    const auto a = zahl(h.data(), h.size()), b = zahl(g.data(), g.size());
    // The dash needs both sides missing. With only one entered the gap stays visible: 2 and
    // nothing give "2:".
    if (!a && !b) return "–";
    return zahl_text(a) + ":" + zahl_text(b);
}

// The number may come straight from a stored goal, so it is checked against the squad size before
// it is used as an index; anything outside shows as "?".
std::string spieler_name(const Season& s, int k) {
    if (k < 0 || k >= s.file.anzsplr) return "?";
    return feld(s.file.splr[static_cast<size_t>(k)].feld);
}

// The statistics' scorer count over the given lineups, per squad player.
std::vector<int32_t> tore_je_spieler(const std::vector<const MatchDay*>& tage, int n) {
    // splr_einstz_v is shared with the statistics and must be cleared before each count, or the
    // last one would carry over. The figures are copied out because the next count overwrites
    // them.
    splr_einstz_v.fill(0);
    for (const MatchDay* t : tage) zaehle_tore(t->rec.torsch);
    return {splr_einstz_v.begin(), splr_einstz_v.begin() + n};
}

// Escapes its text, so it takes plain text only. Cells that hold markup of their own are put
// together by hand in spieltage.
std::string zelle(const std::string& v, bool zahl_spalte = false) {
    return std::string(zahl_spalte ? "<td class=\"z\">" : "<td>") + html(v) + "</td>";
}

// The headings go in unescaped, which suits the fixed texts passed here. The flag gives a number
// column the same class z that zelle sets on its cells.
std::string kopf(std::initializer_list<std::pair<const char*, bool>> spalten) {
    std::string o = "<thead><tr>";
    for (const auto& [t, z] : spalten) o += std::string(z ? "<th class=\"z\">" : "<th>") + t + "</th>";
    return o + "</tr></thead>\n";
}

std::string spieltage(const Season& s) {
    std::string o = "<section><h2>Spieltage</h2>\n";
    if (s.days.empty()) return o + "<p>Noch kein Spieltag eingegeben.</p></section>\n";
    // Nine columns; the remarks row below has to fill the same width.
    o += "<table class=\"spieltage\">" + kopf({{"Nr.", true},
                                               {"Spiel", false},
                                               {"Tag", false},
                                               {"Datum", false},
                                               {"Heim", false},
                                               {"Gast", false},
                                               {"Halbzeit", true},
                                               {"Ende", true},
                                               {"Torschützen", false}});
    for (const MatchDay& t : s.days) {
        const aufstlg_str& a = t.rec.aufstlg;
        // Collects finished markup with the names already escaped, so it is later inserted without
        // zelle, which would escape it a second time.
        std::string tore;
        for (const torsch_str& g : t.rec.torsch) {
            if (g.tor_sch == -1) continue;  // the scorer list counts only goals that name a player
            // A goal without an entered minute is still listed, just without the minute.
            const auto m = zahl(g.in_minute.data(), g.in_minute.size());
            tore += std::string(tore.empty() ? "" : ", ") + "<span class=\"tor\">" + html(spieler_name(s, g.tor_sch)) +
                    (m ? " <span class=\"min\">" + std::to_string(*m) + ".</span>" : "") + "</span>";
        }
        // Each match day gets a tbody of its own, so that the style in html_seite can stripe by
        // day and keep the remarks on the same printed page. The number is the place in the lineup
        // file: if the second lineup was skipped, the days read 1, 3.
        o += "<tbody><tr>" + zelle(std::to_string(t.index + 1), true) + "<td class=\"nw\">" + html(feld(a.spielbez_v)) +
             "</td>" + zelle(feld(a.wtag_v)) + "<td class=\"nw\">" + html(feld(a.datum_v)) + "</td>" +
             zelle(feld(a.mannr1)) + zelle(feld(a.mannr2)) + zelle(ergebnis(a.hzeit_ergb1, a.hzeit_ergb2), true) +
             "<td class=\"z erg\">" + html(ergebnis(a.end_ergb1, a.end_ergb2)) + "</td><td>" + tore + "</td></tr>";
        // Filled only when the remarks were read with the lineup. Blank remark lines are dropped,
        // so no separator stands without a text.
        std::string bem;
        if (t.remarks)
            for (const auto& b : t.rec.bem)
                if (const std::string z = feld(b); !z.empty()) bem += (bem.empty() ? "" : " · ") + html(z);
        // One empty cell and a cell across 8 make up the nine columns.
        if (!bem.empty()) o += "<tr class=\"bem\"><td></td><td colspan=\"8\">" + bem + "</td></tr>";
        o += "</tbody>\n";
    }
    o += "</table>\n";
    if (!s.skipped.empty()) {
        o += "<p class=\"hinweis\">Nicht lesbar und nicht gezählt:";
        for (const Skipped& k : s.skipped)
            o += " Aufstellung " + std::to_string(k.index + 1) + " (" + html(k.reason) + ")";
        o += "</p>\n";
    }
    return o + "</section>\n";
}

// Lists the squad in its stored order, including players who never took part.
std::string spielertabelle(const Season& s) {
    std::string o = "<section><h2>Spieler</h2>\n<table class=\"spieler\">" + kopf({{"Name", false},
                                                                                   {"Startelf", true},
                                                                                   {"Einsätze", true},
                                                                                   {"Eingewechselt", true},
                                                                                   {"Ausgewechselt", true},
                                                                                   {"Minuten", true},
                                                                                   {"Tore", true}});
    o += "<tbody>\n";
    for (size_t k = 0; k < s.players.size(); ++k) {
        const Figures& f = s.players[k];
        o += "<tr>" + zelle(spieler_name(s, static_cast<int>(k)));
        // The order must follow the headings above. All six have one type, which the braced list
        // needs for its element type to be deduced.
        for (const int32_t v : {f.starts, f.appearances, f.substitute, f.taken_off, f.minutes, f.goals})
            o += zelle(std::to_string(v), true);
        o += "</tr>\n";
    }
    return o + "</tbody></table></section>\n";
}

// The squad players in the order of the statistics' tables: most first, equal counts by number.
std::vector<size_t> reihenfolge(const std::vector<long>& werte) {
    std::vector<size_t> r(werte.size());
    // Starts with the places 0, 1, 2 and so on; the stable sort keeps that order among equals, so
    // the values 3, 5, 5 give 1, 2, 0.
    std::iota(r.begin(), r.end(), size_t{0});
    std::stable_sort(r.begin(), r.end(), [&](size_t a, size_t b) { return werte[a] > werte[b]; });
    return r;
}

std::string torschuetzen(const Season& s) {
    std::vector<long> tore;
    for (const Figures& f : s.players) tore.push_back(f.goals);
    std::string o = "<section><h2>Torschützen</h2>\n";
    // none_of is also true for an empty squad, so that case ends here too.
    if (std::none_of(tore.begin(), tore.end(), [](long t) { return t > 0; }))
        return o + "<p>Noch kein Tor eingetragen.</p></section>\n";
    o += "<table class=\"torschuetzen\">" + kopf({{"Platz", true}, {"Name", false}, {"Tore", true}}) + "<tbody>\n";
    long platz = 0, vorher = -1;
    size_t n = 0;
    // n counts the rows passed, so equal goals share a place and the next one skips: 5, 5, 3 give
    // the places 1, 1, 3.
    for (const size_t k : reihenfolge(tore)) {
        ++n;
        // The values fall from row to row, so everyone after the first 0 has none either.
        if (tore[k] == 0) break;
        if (tore[k] != vorher) platz = static_cast<long>(n);
        vorher = tore[k];
        o += "<tr>" + zelle(std::to_string(platz) + ".", true) + zelle(spieler_name(s, static_cast<int>(k))) +
             zelle(std::to_string(tore[k]), true) + "</tr>\n";
    }
    return o + "</tbody></table></section>\n";
}

std::string grafiken(const Season& s) {
    const int n = s.file.anzsplr;
    std::vector<Balken> je_tag;
    for (const MatchDay& t : s.days) {
        // Counts one lineup at a time through the same rules as the scorer list. The start value
        // 0L makes the sum a long, the type the charts work with.
        const auto t_sp = tore_je_spieler({&t}, n);
        je_tag.push_back({std::to_string(t.index + 1), std::accumulate(t_sp.begin(), t_sp.end(), 0L)});
    }
    // The same shared array now counts kinds of goals instead of players, so it must be cleared
    // again after the loop above and read before another count begins.
    splr_einstz_v.fill(0);
    for (const MatchDay& t : s.days) zaehle_torarten(t.rec.torsch);
    std::vector<Balken> je_art;
    // Kinds without a goal are kept with a 0, so the chart has the same rows for every season file
    // with the same kinds.
    for (size_t k = 0; k < s.file.torart.size(); ++k) je_art.push_back({feld(s.file.torart[k]), splr_einstz_v[k]});

    std::vector<long> minuten;
    for (const Figures& f : s.players) minuten.push_back(f.minutes);
    std::vector<Balken> je_spieler;
    for (const size_t k : reihenfolge(minuten))
        je_spieler.push_back({spieler_name(s, static_cast<int>(k)), minuten[k]});

    std::string o = "<section class=\"grafiken\"><h2>Grafiken</h2>\n";
    // Without match days or players the chart is left out. The chart by kind of goal has a fixed
    // number of rows and is always drawn.
    if (!je_tag.empty()) o += svg_saeulen("Tore je Spieltag", je_tag);
    o += svg_balken("Tore nach Torart", je_art);
    if (!je_spieler.empty()) o += svg_balken("Einsatzminuten je Spieler", je_spieler);
    return o + "</section>\n";
}

// The same green stands written out in the style of html_seite, so both have to be changed
// together.
constexpr const char* kFarbe = "#2e6b3a";

}  // namespace

// Covers both quote signs as well, since the result is also used inside attributes such as
// aria-label. The text is passed over once, so the inserted ampersands are not escaped again;
// calling it twice would do that. UTF-8 letters pass through, as their bytes match none of the
// cases.
std::string html(std::string_view v) {
    std::string o;
    o.reserve(v.size());
    for (const char c : v) {
        switch (c) {
        case '&': o += "&amp;"; break;
        case '<': o += "&lt;"; break;
        case '>': o += "&gt;"; break;
        case '"': o += "&quot;"; break;
        case '\'': o += "&#39;"; break;
        default: o += c;
        }
    }
    return o;
}

std::string svg_saeulen(const std::string& titel, const std::vector<Balken>& b) {
    // Starting at 1 avoids a division by zero when each value is 0.
    long max = 1;
    for (const Balken& x : b) max = std::max(max, x.wert);
    // As wide as the bar charts, so that the texts of all charts have one size on the page.
    constexpr int w = 670, hoehe = 160, oben = 30, links = 10;
    // The 650 units between the margins are shared out, with 40 as the upper limit: 10 columns get
    // 40 each, 20 get 32. The inner max covers an empty list. From 37 columns on the width falls
    // below 18 and the smaller font is used.
    const int breite = std::min(40, (w - 2 * links) / std::max(1, static_cast<int>(b.size())));
    const int h = oben + hoehe + 24;
    std::string o = "<figure class=\"grafik\"><figcaption>" + html(titel) + "</figcaption>\n<svg viewBox=\"0 0 " +
                    std::to_string(w) + " " + std::to_string(h) + "\" role=\"img\" aria-label=\"" + html(titel) +
                    "\" font-size=\"" + (breite < 18 ? "9" : "11") + "\" text-anchor=\"middle\">\n";
    for (size_t i = 0; i < b.size(); ++i) {
        const int x = links + breite * static_cast<int>(i);
        // Multiplied before dividing, as whole numbers would otherwise lose nearly everything: 3
        // of at most 7 gives 480 / 7 = 68, and y = 190 - 68 = 122. The tallest column reaches y =
        // 30, leaving the top margin for its number.
        const int bh = static_cast<int>(b[i].wert * hoehe / max);
        const int y = oben + hoehe - bh;
        const std::string mitte = std::to_string(x + breite / 2);
        // A height of 0 draws no column, but the number is still written just above the base line.
        if (bh > 0)
            o += "<rect x=\"" + std::to_string(x + breite / 8) + "\" y=\"" + std::to_string(y) + "\" width=\"" +
                 std::to_string(breite - breite / 4) + "\" height=\"" + std::to_string(bh) + "\" fill=\"" + kFarbe +
                 "\"/>";
        o += "<text x=\"" + mitte + "\" y=\"" + std::to_string(y - 4) + "\">" + std::to_string(b[i].wert) + "</text>";
        o += "<text x=\"" + mitte + "\" y=\"" + std::to_string(oben + hoehe + 16) + "\" fill=\"#555\">" +
             html(b[i].label) + "</text>\n";
    }
    // Drawn last so that it lies over the feet of the columns.
    o += "<line x1=\"" + std::to_string(links) + "\" y1=\"" + std::to_string(oben + hoehe) + "\" x2=\"" +
         std::to_string(links + breite * static_cast<int>(b.size())) + "\" y2=\"" + std::to_string(oben + hoehe) +
         "\" stroke=\"#333\"/>\n";
    return o + "</svg></figure>\n";
}

std::string svg_balken(const std::string& titel, const std::vector<Balken>& b) {
    long max = 1;
    for (const Balken& x : b) max = std::max(max, x.wert);
    // name, laenge and the 60 added below for the numbers make 670, the width fixed in
    // svg_saeulen. Changing one of them changes the text size of these charts against the others.
    constexpr int zeile = 18, name = 190, laenge = 420, rand = 4;
    // The height grows with the rows: 25 bars need 8 + 450 = 458.
    const int h = rand * 2 + zeile * static_cast<int>(b.size());
    std::string o = "<figure class=\"grafik\"><figcaption>" + html(titel) + "</figcaption>\n<svg viewBox=\"0 0 " +
                    std::to_string(name + laenge + 60) + " " + std::to_string(h) + "\" role=\"img\" aria-label=\"" +
                    html(titel) + "\" font-size=\"11\">\n";
    for (size_t i = 0; i < b.size(); ++i) {
        const int y = rand + zeile * static_cast<int>(i);
        // The longest bar takes the full 420, so its number starts at 190 + 420 + 5 = 615 and has
        // 55 units left.
        const int bw = static_cast<int>(b[i].wert * laenge / max);
        // The base line of the text within the row: the first row starts at 4, its text sits at 17
        // and its bar runs from 7 to 19.
        const std::string schrift = std::to_string(y + zeile - 5);
        o += "<text x=\"" + std::to_string(name - 8) + "\" y=\"" + schrift + "\" text-anchor=\"end\">" +
             html(b[i].label) + "</text>";
        if (bw > 0)
            o += "<rect x=\"" + std::to_string(name) + "\" y=\"" + std::to_string(y + 3) + "\" width=\"" +
                 std::to_string(bw) + "\" height=\"" + std::to_string(zeile - 6) + "\" fill=\"" + kFarbe + "\"/>";
        o += "<text x=\"" + std::to_string(name + bw + 5) + "\" y=\"" + schrift + "\">" + std::to_string(b[i].wert) +
             "</text>\n";
    }
    o += "<line x1=\"" + std::to_string(name) + "\" y1=\"" + std::to_string(rand) + "\" x2=\"" + std::to_string(name) +
         "\" y2=\"" + std::to_string(h - rand) + "\" stroke=\"#333\"/>\n";
    return o + "</svg></figure>\n";
}

// The title is plain text and is escaped here for both of its places; body is inserted as it is,
// so its builders must have escaped their texts. The style is part of the page, which therefore
// needs no second file. Its class names have to match those written by the builders here and in
// history_html.
std::string html_seite(const std::string& titel, const std::string& body) {
    return std::string("<!DOCTYPE html>\n<html lang=\"de\">\n<head>\n<meta charset=\"utf-8\">\n") +
           "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n<title>" + html(titel) +
           "</title>\n" +
           "<style>\n"
           "body{font-family:\"DejaVu Sans\",Verdana,Arial,sans-serif;color:#1a1a1a;max-width:62em;margin:1.5em auto;"
           "padding:0 1em;line-height:1.35}\n"
           "h1{color:#2e6b3a;border-bottom:3px solid #2e6b3a;padding-bottom:.2em;margin-bottom:.3em}\n"
           "h2{color:#2e6b3a;margin:1.6em 0 .5em}\n"
           "p.unter{color:#555;margin-top:0}\n"
           "table{border-collapse:collapse;width:100%;font-size:.88em}\n"
           "th,td{padding:.25em .45em;border-bottom:1px solid #d4d4d4;text-align:left;vertical-align:top}\n"
           "th{background:#e6efe8;border-bottom:2px solid #2e6b3a}\n"
           ".z{text-align:right;font-variant-numeric:tabular-nums;white-space:nowrap}\n"
           "td.erg{font-weight:bold}\n"
           "td.nw{white-space:nowrap}\n"
           "table.torschuetzen{width:auto;min-width:50%}\n"
           "tr.bem td{font-style:italic;color:#555;padding-top:0;overflow-wrap:anywhere}\n"
           "tbody tr:nth-child(even){background:#f6f8f6}\n"
           ".spieltage tbody tr{background:none}\n"
           ".spieltage tbody:nth-of-type(even){background:#f6f8f6}\n"
           "span.min{color:#666}\n"
           "span.tor{white-space:nowrap}\n"
           "p.hinweis{color:#8a1c1c}\n"
           "figure.grafik{margin:1.2em 0}\n"
           "figcaption{font-weight:bold;margin-bottom:.4em}\n"
           "svg{width:100%;height:auto;font-family:\"DejaVu Sans\",Verdana,Arial,sans-serif}\n"
           "@page{size:A4;margin:14mm 12mm}\n"
           "@media print{\n"
           "body{max-width:none;margin:0;padding:0;font-size:9.5pt}\n"
           "h1,h2,figcaption{break-after:avoid;page-break-after:avoid}\n"
           "tr,.spieltage tbody,figure.grafik{break-inside:avoid;page-break-inside:avoid}\n"
           "thead{display:table-header-group}\n"
           "section.grafiken{break-before:page;page-break-before:always}\n"
           "th,tbody,tr,svg rect{-webkit-print-color-adjust:exact;print-color-adjust:exact}\n"
           "}\n"
           "</style>\n</head>\n<body>\n<h1>" +
           html(titel) + "</h1>\n" + body + "</body>\n</html>\n";
}

std::string to_html(const Season& s) {
    const std::string titel = text(s.file.titel.data(), s.file.titel.size());
    const std::string unter = "<p class=\"unter\">" + std::to_string(s.days.size()) +
                              (s.days.size() == 1 ? " Spieltag, " : " Spieltage, ") + std::to_string(s.file.anzsplr) +
                              " Spieler im Kader</p>\n";
    // Of the four section builders only grafiken counts through splr_einstz_v; the others use
    // figures already in s. The order in which the calls are evaluated therefore does not matter,
    // only the order in which they are joined.
    return html_seite(titel.empty() ? "Saison" : titel,
                      unter + spieltage(s) + spielertabelle(s) + torschuetzen(s) + grafiken(s));
}

}  // namespace exporter

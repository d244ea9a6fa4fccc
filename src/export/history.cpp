// korvant-export --history: the seasons of a folder summed up as the club's history.
#include "export/history.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <map>

#include "export/export.h"
#include "export/html.h"
#include "platform/host.h"

namespace exporter {

namespace {

// Strips blanks at both ends only: for "  FC A " the first letter is at 2 and the last at 5, so 5
// - 2 + 1 = 4 characters remain. An all-blank text leaves early, because the two searches would
// both give npos.
std::string trimmed(const std::string& v) {
    const size_t a = v.find_first_not_of(' ');
    if (a == std::string::npos) return "";
    return v.substr(a, v.find_last_not_of(' ') - a + 1);
}

// The extension is compared in capitals, so "x.stl" counts as well. toupper is undefined for
// negative values, hence the step through unsigned char.
bool ist_saison(const std::filesystem::path& p) {
    std::string ext = p.extension().string();
    for (char& c : ext) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return ext == ".STL";
}

// The team named in most match days, as host or guest; equal counts: the one named first.
std::string verein(const std::vector<Season>& saisons) {
    // The order of first naming is kept because the map itself runs by name and could not settle
    // equal counts.
    std::map<std::string, std::pair<int, int>> zahl;  // name: days named, order of first naming
    int reihe = 0;
    for (const Season& s : saisons)
        for (const MatchDay& t : s.days) {
            const std::string heim = feld(t.rec.aufstlg.mannr1), gast = feld(t.rec.aufstlg.mannr2);
            const auto nenne = [&](const std::string& n) {
                if (n.empty()) return;
                // reihe++ is evaluated even when the name is already there, so the order numbers
                // have gaps. They still grow with each new name, and try_emplace leaves an old
                // entry's number alone.
                ++zahl.try_emplace(n, 0, reihe++).first->second.first;
            };
            nenne(heim);
            // A day with the same name in both fields counts once for that team.
            if (gast != heim) nenne(gast);
        }
    // Each stored name has a count of at least 1, so the first one always replaces the start
    // value. Without any named team the result is empty.
    std::string best;
    std::pair<int, int> bw{0, 0};
    for (const auto& [n, w] : zahl)
        if (w.first > bw.first || (w.first == bw.first && w.second < bw.second)) {
            best = n;
            bw = w;
        }
    return best;
}

// The season's results from the club's side; named counts the match days that name the club.
SeasonResults ergebnisse(const std::string& datei, const Season& s, const std::string& club, int& named) {
    // named is added to and not reset here, so one counter can run through all seasons.
    SeasonResults r;
    r.file = datei;
    r.title = feld(s.file.titel);
    for (const MatchDay& t : s.days) {
        const aufstlg_str& a = t.rec.aufstlg;
        // Counted before the result is looked at, so wins, draws and losses together can be fewer
        // than match_days.
        ++r.match_days;
        const auto heim = zahl(a.end_ergb1.data(), a.end_ergb1.size());
        const auto gast = zahl(a.end_ergb2.data(), a.end_ergb2.size());
        // An empty club must not match, or a lineup with a blank team field would count for it.
        // The guest test excludes the host case, so a day is taken from one side only.
        const bool ist_heim = !club.empty() && feld(a.mannr1) == club;
        const bool ist_gast = !ist_heim && !club.empty() && feld(a.mannr2) == club;
        if (ist_heim || ist_gast) ++named;
        // A match day of two other teams has no result for the club.
        if (!heim || !gast || !(ist_heim || ist_gast)) continue;
        // Turns the score to the club's side: a 1:3 away gives fuer 3 and gegen 1, a win.
        const int fuer = ist_heim ? *heim : *gast, gegen = ist_heim ? *gast : *heim;
        r.goals_for += fuer;
        r.goals_against += gegen;
        if (fuer > gegen) ++r.wins;
        else if (fuer == gegen) ++r.draws;
        else ++r.losses;
    }
    return r;
}

// A table row: the first texte cells texts, the others numbers (aligned right).
std::string zeile(const std::vector<std::string>& felder, size_t texte) {
    // Cells are escaped here, so callers pass plain text. With texte 2 the cells 0 and 1 are
    // texts, and those from 2 on get the class z.
    std::string o = "<tr>";
    for (size_t k = 0; k < felder.size(); ++k)
        o += std::string(k >= texte ? "<td class=\"z\">" : "<td>") + html(felder[k]) + "</td>";
    return o + "</tr>\n";
}

}  // namespace

// Works in two passes: first all seasons are read, then they are summed. The club can be found
// only in between, because verein compares the names of all seasons, while ergebnisse needs the
// club already settled.
bool read_history(const std::string& folder, const std::string& club, History& h, std::string& why) {
    namespace fs = std::filesystem;
    std::error_code ec;
    std::vector<fs::path> dateien;
    // With ec given, a folder that cannot be opened yields the end iterator instead of an
    // exception; the test after the loop turns that into why.
    for (fs::directory_iterator it(host::fs_path(folder), ec), end; !ec && it != end; it.increment(ec))
        if (it->is_regular_file(ec) && ist_saison(it->path())) dateien.push_back(it->path());
    if (ec) {
        why = folder + ": " + ec.message();
        return false;
    }
    if (dateien.empty()) {
        why = folder + ": no season file (*.STL) in it";
        return false;
    }
    // A directory is listed in no fixed order. Sorting makes the output repeatable and also
    // decides which team verein takes as the one named first. The comparison is by bytes, so
    // capitals come before small letters.
    std::sort(dateien.begin(), dateien.end(),
              [](const fs::path& a, const fs::path& b) { return host::utf8(a.filename()) < host::utf8(b.filename()); });

    std::vector<Season> saisons;
    std::vector<std::string> namen;
    // Reset only after the folder checks, so h is unchanged when the function returns false.
    h = History{};
    for (const fs::path& p : dateien) {
        const std::string datei = host::utf8(p.filename()), pfad = host::utf8(p);
        Season s;
        std::string grund;
        if (!read_season(pfad, s, grund)) {
            // The reason without the path that read_season puts before it.
            if (grund.rfind(pfad + ": ", 0) == 0) grund.erase(0, pfad.size() + 2);
            // The file is entered as skipped without adding to saisons or namen, which keeps those
            // two in step: namen[i] belongs to saisons[i].
            h.skipped.push_back({datei, -1, grund});
            continue;
        }
        // The lineups left out of a readable season must be taken over before s is moved away in
        // the next step.
        for (const Skipped& k : s.skipped) h.skipped.push_back({datei, k.index, k.reason});
        saisons.push_back(std::move(s));
        namen.push_back(datei);
    }

    // Team names come trimmed out of feld, so a club given with blanks around it has to be trimmed
    // too in order to match them.
    h.club = club.empty() ? verein(saisons) : trimmed(club);
    // Maps a name to its place in h.players. A place stays valid when the vector grows, where a
    // pointer or reference would not.
    std::map<std::string, size_t> wer;
    for (size_t i = 0; i < saisons.size(); ++i) {
        const Season& s = saisons[i];
        h.seasons.push_back(ergebnisse(namen[i], s, h.club, h.club_named));
        std::vector<size_t> diese;  // the careers counted in this season already
        for (size_t k = 0; k < s.players.size(); ++k) {
            // Careers are joined across seasons by the exact name, so two spellings make two
            // players. Squad places without a name are left out.
            const std::string n = feld(s.file.splr[k].feld);
            if (n.empty()) continue;
            // The present size is the place the new entry gets from the push_back below, so
            // nothing may be appended in between.
            auto [it, neu] = wer.try_emplace(n, h.players.size());
            if (neu) h.players.push_back({n});
            // Taken after the push_back, which may move the whole vector.
            CareerFigures& c = h.players[it->second];
            const Figures& f = s.players[k];
            c.starts += f.starts;
            c.appearances += f.appearances;
            c.minutes += f.minutes;
            c.goals += f.goals;
            // A name twice in one squad is one player who played that season once.
            if (f.appearances > 0 && std::find(diese.begin(), diese.end(), it->second) == diese.end()) {
                ++c.seasons;
                diese.push_back(it->second);
            }
        }
    }
    // Names are unique here, so the order is complete and needs no stable sort. The places held in
    // wer no longer fit afterwards. history_html relies on the top scorer being in front.
    std::sort(h.players.begin(), h.players.end(), [](const CareerFigures& a, const CareerFigures& b) {
        if (a.goals != b.goals) return a.goals > b.goals;
        if (a.appearances != b.appearances) return a.appearances > b.appearances;
        return a.name < b.name;
    });
    return true;
}

// The separator is written before each entry except the first, so no list ends in a comma. Texts
// pass through js; numbers go in as they are.
std::string history_json(const History& h) {
    std::string o = "{\n  \"club\": " + js(h.club) + ",\n  \"seasons\": [";
    for (size_t k = 0; k < h.seasons.size(); ++k) {
        const SeasonResults& s = h.seasons[k];
        o += std::string(k ? "," : "") + "\n    {\"file\": " + js(s.file) + ", \"title\": " + js(s.title) +
             ", \"match_days\": " + std::to_string(s.match_days) + ", \"wins\": " + std::to_string(s.wins) +
             ", \"draws\": " + std::to_string(s.draws) + ", \"losses\": " + std::to_string(s.losses) +
             ", \"goals_for\": " + std::to_string(s.goals_for) +
             ", \"goals_against\": " + std::to_string(s.goals_against) + "}";
    }
    o += "\n  ],\n  \"players\": [";
    for (size_t k = 0; k < h.players.size(); ++k) {
        const CareerFigures& p = h.players[k];
        o += std::string(k ? "," : "") + "\n    {\"name\": " + js(p.name) +
             ", \"seasons\": " + std::to_string(p.seasons) + ", \"starts\": " + std::to_string(p.starts) +
             ", \"appearances\": " + std::to_string(p.appearances) + ", \"minutes\": " + std::to_string(p.minutes) +
             ", \"goals\": " + std::to_string(p.goals) + "}";
    }
    o += "\n  ],\n  \"skipped\": [";
    for (size_t k = 0; k < h.skipped.size(); ++k) {
        const SkippedFile& s = h.skipped[k];
        // The lineup key appears only for a single lineup of a season that was read, and counts
        // from 0.
        o += std::string(k ? ", " : "") + "{\"file\": " + js(s.file) +
             (s.lineup >= 0 ? ", \"lineup\": " + std::to_string(s.lineup) : "") + ", \"reason\": " + js(s.reason) + "}";
    }
    return o + "]\n}\n";
}

std::vector<std::pair<std::string, std::string>> history_csv(const History& h, char sep) {
    // Only sep is given; out keeps its default, the byte-order mark, so rows are appended after
    // it.
    Csv saisons{sep}, spieler{sep};
    saisons.row({"datei", "titel", "spieltage", "siege", "unentschieden", "niederlagen", "tore", "gegentore"});
    for (const SeasonResults& s : h.seasons)
        saisons.row({s.file, s.title, std::to_string(s.match_days), std::to_string(s.wins), std::to_string(s.draws),
                     std::to_string(s.losses), std::to_string(s.goals_for), std::to_string(s.goals_against)});
    // The fields of the rows below must keep the order of these headings, since nothing checks one
    // against the other.
    spieler.row({"name", "saisons", "startelf", "einsaetze", "minuten", "tore"});
    for (const CareerFigures& p : h.players)
        spieler.row({p.name, std::to_string(p.seasons), std::to_string(p.starts), std::to_string(p.appearances),
                     std::to_string(p.minutes), std::to_string(p.goals)});
    return {{"saisons.csv", saisons.out}, {"spieler.csv", spieler.out}};
}

std::string history_html(const History& h) {
    std::string o = "<p class=\"unter\">" + std::to_string(h.seasons.size()) +
                    (h.seasons.size() == 1 ? " Saison, " : " Saisons, ") + std::to_string(h.players.size()) +
                    " Spieler</p>\n";

    o += "<section><h2>Saisons</h2>\n<table class=\"saisons\"><thead><tr><th>Datei</th><th>Saison</th>"
         "<th class=\"z\">Spiele</th><th class=\"z\">Siege</th><th class=\"z\">Unentschieden</th>"
         "<th class=\"z\">Niederlagen</th><th class=\"z\">Tore</th></tr></thead>\n<tbody>\n";
    // Serves only as a running total; its file and title stay empty.
    SeasonResults summe;
    for (const SeasonResults& s : h.seasons) {
        o += zeile({s.file, s.title, std::to_string(s.match_days), std::to_string(s.wins), std::to_string(s.draws),
                    std::to_string(s.losses), std::to_string(s.goals_for) + ":" + std::to_string(s.goals_against)},
                   2);
        summe.match_days += s.match_days;
        summe.wins += s.wins;
        summe.draws += s.draws;
        summe.losses += s.losses;
        summe.goals_for += s.goals_for;
        summe.goals_against += s.goals_against;
    }
    o += "</tbody>\n<tfoot>" +
         zeile({"", "Alle Saisons", std::to_string(summe.match_days), std::to_string(summe.wins),
                std::to_string(summe.draws), std::to_string(summe.losses),
                std::to_string(summe.goals_for) + ":" + std::to_string(summe.goals_against)},
               2) +
         "</tfoot></table>\n";
    // Lineups are shown counting from 1 here, so index 0 reads "Aufstellung 1", while the JSON
    // keeps the 0.
    if (!h.skipped.empty()) {
        o += "<p class=\"hinweis\">Nicht lesbar und nicht gezählt:";
        for (size_t k = 0; k < h.skipped.size(); ++k) {
            const SkippedFile& f = h.skipped[k];
            o += std::string(k ? "; " : " ") + html(f.file) +
                 (f.lineup >= 0 ? ", Aufstellung " + std::to_string(f.lineup + 1) : "") + " (" + html(f.reason) + ")";
        }
        o += "</p>\n";
    }
    o += "</section>\n";

    // Sorts places instead of players, since h is const and the scorer list below needs its order
    // by goals. The sort is stable, so players with equal appearances stay ordered by goals and
    // then by name.
    std::vector<size_t> nach_einsatz(h.players.size());
    for (size_t k = 0; k < nach_einsatz.size(); ++k) nach_einsatz[k] = k;
    std::stable_sort(nach_einsatz.begin(), nach_einsatz.end(),
                     [&](size_t a, size_t b) { return h.players[a].appearances > h.players[b].appearances; });

    o += "<section><h2>Ewige Torschützenliste</h2>\n";
    // The players are sorted by goals, so a first player without any means nobody has scored. The
    // test for an empty list must come first, as front() needs an entry.
    if (h.players.empty() || h.players.front().goals == 0) o += "<p>Noch kein Tor eingetragen.</p>\n";
    else {
        o += "<table class=\"torschuetzen\"><thead><tr><th class=\"z\">Platz</th><th>Name</th><th "
             "class=\"z\">Saisons</th>"
             "<th class=\"z\">Einsätze</th><th class=\"z\">Tore</th></tr></thead>\n<tbody>\n";
        // Equal goals share a place and the next place skips: goals 9, 7, 7, 4 give places 1, 2,
        // 2, 4. The start value -1 matches no goal count in the loop.
        long platz = 0, vorher = -1;
        for (size_t k = 0; k < h.players.size() && h.players[k].goals > 0; ++k) {
            const CareerFigures& p = h.players[k];
            if (p.goals != vorher) platz = static_cast<long>(k) + 1;
            vorher = p.goals;
            o += "<tr><td class=\"z\">" + std::to_string(platz) + ".</td><td>" + html(p.name) +
                 "</td><td class=\"z\">" + std::to_string(p.seasons) + "</td><td class=\"z\">" +
                 std::to_string(p.appearances) + "</td><td class=\"z\">" + std::to_string(p.goals) + "</td></tr>\n";
        }
        o += "</tbody></table>\n";
    }
    o += "</section>\n";

    o += "<section><h2>Spieler</h2>\n<table class=\"spieler\"><thead><tr><th>Name</th><th class=\"z\">Saisons</th>"
         "<th class=\"z\">Startelf</th><th class=\"z\">Einsätze</th><th class=\"z\">Minuten</th><th "
         "class=\"z\">Tore</th>"
         "</tr></thead>\n<tbody>\n";
    for (const size_t k : nach_einsatz) {
        const CareerFigures& p = h.players[k];
        o += zeile({p.name, std::to_string(p.seasons), std::to_string(p.starts), std::to_string(p.appearances),
                    std::to_string(p.minutes), std::to_string(p.goals)},
                   1);
    }
    o += "</tbody></table></section>\n";

    std::vector<Balken> tore, siege;
    // A season without a title is labelled with its file name, so that no bar stands unnamed.
    for (const SeasonResults& s : h.seasons) {
        tore.push_back({s.title.empty() ? s.file : s.title, s.goals_for});
        siege.push_back({s.title.empty() ? s.file : s.title, s.wins});
    }
    std::vector<Balken> einsaetze;
    // The chart stops at 25 players to stay readable in height; the table above holds them all.
    for (size_t i = 0; i < nach_einsatz.size() && i < 25; ++i)
        einsaetze.push_back({h.players[nach_einsatz[i]].name, h.players[nach_einsatz[i]].appearances});
    o += "<section class=\"grafiken\"><h2>Grafiken</h2>\n";
    // There may be no seasons at all, because read_history also succeeds when each file it found
    // had to be skipped.
    if (!h.seasons.empty()) {
        o += svg_balken("Tore je Saison", tore);
        o += svg_balken("Siege je Saison", siege);
    }
    if (!einsaetze.empty()) o += svg_balken("Die meisten Einsätze", einsaetze);
    o += "</section>\n";

    // The club goes in unescaped, because html_seite escapes the title itself.
    return html_seite(h.club.empty() ? "Vereinschronik" : "Vereinschronik " + h.club, o);
}

}  // namespace exporter

// korvant-export: a season read through the program's loaders, its players' figures counted by
// the statistics' own rules, and written out as JSON or as CSV files.
#include "export/export.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <filesystem>

#include "platform/cp437.h"
#include "platform/dos.h"
#include "platform/host.h"
#include "shell/auf_ext1.h"
#include "stats/auf_ext2.h"

namespace exporter {

namespace {

// Each substitution takes two places in splnr behind the starting lineup; ein, aus and to_json
// count on this number.
constexpr int anz_wechsel = 3;

}  // namespace

std::string dos_meldung(int err) {
    // Any code outside the table gets its last message, so the lookups below stay within meldung.
    if (err < 0 || err > max_mldgnr) err = max_mldgnr;
    return text(meldung[static_cast<size_t>(err)], std::strlen(meldung[static_cast<size_t>(err)]));
}

namespace {

template <size_t N>
std::optional<int> zahl(const std::array<char, N>& a) {
    // The array's size goes along as the limit, so a field filled to its last byte needs no
    // closing zero.
    return exporter::zahl(a.data(), N);
}

// A record's number field where -1 means nothing entered.
std::optional<int> gesetzt(int16_t v) {
    std::optional<int> o;
    if (v != -1) o.emplace(v);
    return o;
}

std::optional<int> spieler(uint16_t p) {
    // A free place becomes nullopt; any other number is passed on without a look at the squad's
    // size.
    if (p == splnr_leer) return std::nullopt;
    return p;
}

// Substitution s: the substitute's place and the place of the player taken off.
uint16_t ein(const aufstlg_str& a, int s) { return a.splnr[static_cast<size_t>(max_splnr + 1 + 2 * s)]; }
// Substitution 0 uses places max_splnr + 1 (on) and + 2 (off), substitution 2 places + 5 and + 6.
uint16_t aus(const aufstlg_str& a, int s) { return a.splnr[static_cast<size_t>(max_splnr + 2 + 2 * s)]; }

// One of the three entries is enough, so a half-filled substitution is exported with null for what
// is missing.
bool wechsel_da(const aufstlg_str& a, int s) {
    return ein(a, s) != splnr_leer || aus(a, s) != splnr_leer || zahl(wechsel_minute(a, s)).has_value();
}

// The scorer or the kind makes a goal; a minute alone does not.
bool tor_da(const torsch_str& t) { return t.tor_sch != -1 || t.torart != -1; }

// The statistics' count of one rule over the lineups given, for the squad players.
template <typename Regel>
std::vector<int32_t> zaehle(const std::vector<const MatchDay*>& tage, int anzahl, Regel regel) {
    // The statistics' rules add to this shared array instead of returning a result. Without the
    // reset, each count would include the one before it.
    splr_einstz_v.fill(0);
    for (const MatchDay* t : tage) regel(t->rec);
    // Copied out because the next count overwrites the array. The index is the squad number, and
    // anzahl must not exceed the array's size.
    return {splr_einstz_v.begin(), splr_einstz_v.begin() + anzahl};
}

// One vector for each figure, indexed by squad number; read_season turns them round into one
// Figures for each player.
struct Figuren {
    std::vector<int32_t> starts, appearances, substitute, taken_off, minutes, goals;
};

Figuren zaehle_alle(const std::vector<const MatchDay*>& tage, int n) {
    Figuren f;
    // The second argument of zaehle_einsatz tells starts (0) from all appearances (1).
    f.starts = zaehle(tage, n, [](const aufstlg_record& r) { zaehle_einsatz(r.aufstlg, 0); });
    f.appearances = zaehle(tage, n, [](const aufstlg_record& r) { zaehle_einsatz(r.aufstlg, 1); });
    f.substitute = zaehle(tage, n, [](const aufstlg_record& r) { zaehle_ersatz(r.aufstlg); });
    f.taken_off = zaehle(tage, n, [](const aufstlg_record& r) { zaehle_auswlung(r.aufstlg); });
    f.minutes = zaehle(tage, n, [](const aufstlg_record& r) { zaehle_minuten(r.aufstlg); });
    f.goals = zaehle(tage, n, [](const aufstlg_record& r) { zaehle_tore(r.torsch); });
    return f;
}

// ---- JSON ----------------------------------------------------------------------------------

std::string js(std::optional<int> v) { return v ? std::to_string(*v) : "null"; }

std::string paar(const std::array<char, 3>& h, const std::array<char, 3>& g) {
    const auto a = zahl(h), b = zahl(g);
    // null only when neither side has a result. A half-entered one keeps its shape: a 2 for the
    // host alone gives [2, null].
    if (!a && !b) return "null";
    std::string o = "[";
    o += js(a);
    o += ", ";
    o += js(b);
    o += ']';
    return o;
}

std::vector<std::string> bemerkungen(const MatchDay& t) {
    std::vector<std::string> v;
    // Empty both when the remarks could not be read and when none were typed.
    if (!t.remarks) return v;
    // Blank remarks between filled ones stay, so each keeps its position; only those at the end
    // are dropped.
    for (const auto& b : t.rec.bem) v.push_back(feld(b));
    while (!v.empty() && v.back().empty()) v.pop_back();
    return v;
}

// k must be a squad number from 0 to anzsplr - 1; it is not checked here.
std::string squad_name(const Season& s, int k) { return feld(s.file.splr[static_cast<size_t>(k)].feld); }

// ---- CSV -----------------------------------------------------------------------------------

std::string opt(std::optional<int> v) { return v ? std::to_string(*v) : ""; }

std::string name_of(const Season& s, std::optional<int> p) {
    // A lineup may name a number that the squad does not have: the name is then empty, while the
    // number itself is still written.
    return p && *p >= 0 && *p < s.file.anzsplr ? squad_name(s, *p) : "";
}

}  // namespace

std::string js(const std::string& v) {
    std::string o = "\"";
    for (const char c : v) {
        const auto u = static_cast<unsigned char>(c);
        if (c == '"') o += "\\\"";
        else if (c == '\\') o += "\\\\";
        else if (u < 0x20) {
            static constexpr char hex[] = "0123456789abcdef";
            o += "\\u00";
            o += hex[u >> 4];
            o += hex[u & 15];
        } else o += c;
    }
    return o + '"';
}

std::optional<int> zahl(const char* s, size_t n) {
    const size_t l = strnlen(s, n);
    // A field that is blank or begins with a zero byte has no number, as all_of is true for an
    // empty range. This keeps a goalless "0" apart from a result not entered.
    if (std::all_of(s, s + l, [](char c) { return c == ' '; })) return std::nullopt;
    return minute_wert(s, static_cast<int>(l));
}

std::string text(const char* cp, size_t n) {
    // Reading ends at the first zero byte or after n bytes. The blanks are trimmed before the
    // conversion, while each character is still one byte.
    std::string_view v(cp, strnlen(cp, n));
    while (!v.empty() && v.back() == ' ') v.remove_suffix(1);
    while (!v.empty() && v.front() == ' ') v.remove_prefix(1);
    return cp437::to_utf8(v);
}

std::string csv_field(const std::string& v, char sep) {
    // The separator in use decides: "1,5" is quoted in a file with commas but not in one with
    // semicolons. A quote inside is doubled, and a line break may stay because the field is
    // quoted.
    if (v.find_first_of(std::string{sep, '"', '\r', '\n'}) == std::string::npos) return v;
    std::string o = "\"";
    for (const char c : v) {
        if (c == '"') o += '"';
        o += c;
    }
    return o + '"';
}

void Csv::row(std::initializer_list<std::string> fields) {
    // The row needs its own flag, as out already holds the rows before it.
    bool first = true;
    for (const std::string& f : fields) {
        if (!first) out += sep;
        out += csv_field(f, sep);
        first = false;
    }
    out += "\r\n";
}

// Besides building the name this points drive C: at the file's folder and makes it current.
// Loaders called afterwards find neighbouring files there, and a second call moves the drive away
// from the first file.
bool dos_path_of(const std::string& host_path, std::string& dos_name, std::string& why) {
    namespace fs = std::filesystem;
    std::error_code ec;
    const fs::path p = fs::absolute(host::fs_path(host_path), ec);
    if (ec || !fs::is_regular_file(p, ec)) {
        why = host_path + ": " + dos_meldung(dos::e_nofile);
        return false;
    }
    // The file's folder is drive C: for the program's loaders.
    dos::set_drive('C', host::utf8(p.parent_path()));
    // Drives count from 0 for A:, so 2 is C:.
    dos::setdisk(2);
    std::string name = host::utf8(p.filename());
    for (char& c : name) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    dos_name = "C:\\" + name;
    // The name must leave one byte of stflname free for its closing zero, because read_season
    // copies it there without a further check.
    if (dos_name.size() >= stflname.size()) {
        why = host_path + ": " + dos_meldung(dos::e_nopath);
        return false;
    }
    return true;
}

bool read_season(const std::string& host_path, Season& s, std::string& why) {
    std::string dos_name;
    if (!dos_path_of(host_path, dos_name, why)) return false;

    dos::File f;
    int err = 0;
    if (!f.open(dos_name.c_str(), dos::o_rdonly | dos::o_binary)) {
        // The file is there: a file not found is a name that no DOS path can hold.
        const int e = dos::last_error();
        why = host_path + ": " +
              (e == dos::e_nofile ? "not a file name of the program's kind (8 characters, a dot and 3)" : dos_meldung(e));
        return false;
    }
    // Failure is told by ok, the reason by err; dos::last_error() is asked only when the opening
    // itself fails.
    const bool ok = lies_stfl(f, s.file, err);
    f.close();
    if (!ok) {
        why = host_path + ": not a readable season file (" + dos_meldung(err) + ")";
        return false;
    }

    // make_sptgname takes no argument and goes by this global name, so it has to be set first. The
    // zeros end the name and clear what a longer one left behind.
    stflname.fill(0);
    std::copy(dos_name.begin(), dos_name.end(), stflname.begin());
    if (!make_sptgname()) {
        why = host_path + ": " + dos_meldung(dos::e_nopath);
        return false;
    }

    s.days.clear();
    s.skipped.clear();
    // A day that cannot be read is put in skipped and the loop goes on. The others keep their own
    // number in index, so days[d] is not always match day d.
    for (int i = 0; i < s.file.anzsptg; ++i) {
        MatchDay t;
        t.index = i;
        // The statistics read a lineup without its remarks (load_splr_aufstlg): the same rule
        // decides what counts; the remarks come with it where they can be read.
        if (!lies_aufstlg(sptgname.data(), i, t.rec, false, err)) {
            s.skipped.push_back({i, dos_meldung(err)});
            continue;
        }
        // Read into a record of its own, so that a failure halfway through the remarks leaves the
        // lineup already in t.rec untouched.
        aufstlg_record mit{};
        if (lies_aufstlg(sptgname.data(), i, mit, true, err)) {
            t.rec = mit;
            t.remarks = true;
        }
        s.days.push_back(t);
    }

    const int n = s.file.anzsplr;
    // These are pointers into s.days, so they are gathered only after the loop above, when the
    // vector no longer grows and moves its elements.
    std::vector<const MatchDay*> alle;
    for (const MatchDay& t : s.days) alle.push_back(&t);
    // Skipped days are missing from these sums.
    const Figuren f6 = zaehle_alle(alle, n);
    s.players.assign(static_cast<size_t>(n), {});
    for (size_t k = 0; k < s.players.size(); ++k)
        s.players[k] = {f6.starts[k], f6.appearances[k], f6.substitute[k], f6.taken_off[k], f6.minutes[k], f6.goals[k]};

    s.einsatz.clear();
    // The same rules are run again over one day at a time. einsatz[d] belongs to days[d], not to
    // the match day numbered d, and to_csv depends on that.
    for (const MatchDay& t : s.days) {
        const std::vector<const MatchDay*> einer = {&t};
        const auto min = zaehle(einer, n, [](const aufstlg_record& r) { zaehle_minuten(r.aufstlg); });
        const auto da = zaehle(einer, n, [](const aufstlg_record& r) { zaehle_einsatz(r.aufstlg, 1); });
        std::vector<std::pair<int32_t, bool>> zeile;
        // The flag is kept beside the minutes because 0 minutes need not mean that the player was
        // not on the field.
        for (size_t k = 0; k < static_cast<size_t>(n); ++k) zeile.emplace_back(min[k], da[k] > 0);
        s.einsatz.push_back(std::move(zeile));
    }
    return true;
}

std::string to_json(const Season& s) {
    std::string o = "{\n  \"title\": " + js(feld(s.file.titel)) + ",\n  \"goal_kinds\": [";
    // A goal's "kind" is the position in this list, counted from 0.
    for (size_t k = 0; k < s.file.torart.size(); ++k) o += (k ? ", " : "") + js(feld(s.file.torart[k]));
    o += "],\n  \"squad\": [";
    // "number" counts from 0 and is the key by which lineups, substitutions and goals refer to a
    // player.
    for (int k = 0; k < s.file.anzsplr; ++k)
        o += std::string(k ? "," : "") + "\n    {\"number\": " + std::to_string(k) + ", \"name\": " + js(squad_name(s, k)) + "}";
    o += "\n  ],\n  \"match_days\": [";
    for (size_t d = 0; d < s.days.size(); ++d) {
        const MatchDay& t = s.days[d];
        const aufstlg_str& a = t.rec.aufstlg;
        o += std::string(d ? "," : "") + "\n    {\"index\": " + std::to_string(t.index) +
             ", \"designation\": " + js(feld(a.spielbez_v)) + ", \"weekday\": " + js(feld(a.wtag_v)) +
             ", \"date\": " + js(feld(a.datum_v)) + ", \"host\": " + js(feld(a.mannr1)) +
             ", \"guest\": " + js(feld(a.mannr2)) + ",\n     \"half_time\": " + paar(a.hzeit_ergb1, a.hzeit_ergb2) +
             ", \"final\": " + paar(a.end_ergb1, a.end_ergb2) + ",\n     \"starting\": [";
        // Free places are written as null, so the list has max_splnr + 1 elements on every day.
        for (int k = 0; k <= max_splnr; ++k) o += (k ? ", " : "") + js(spieler(a.splnr[static_cast<size_t>(k)]));
        o += "],\n     \"substitutions\": [";
        // The comma cannot go by w, since slots may be passed over: with slot 0 empty and slot 1
        // filled, it would come before the first object.
        bool erst = true;
        for (int w = 0; w < anz_wechsel; ++w) {
            if (!wechsel_da(a, w)) continue;
            o += std::string(erst ? "" : ", ") + "{\"on\": " + js(spieler(ein(a, w))) + ", \"off\": " + js(spieler(aus(a, w))) +
                 ", \"minute\": " + js(zahl(wechsel_minute(a, w))) + "}";
            erst = false;
        }
        o += "],\n     \"goals\": [";
        erst = true;
        for (const torsch_str& g : t.rec.torsch) {
            if (!tor_da(g)) continue;
            // The kind is given as entered, even if goal_kinds has no such position; to_csv leaves
            // the text empty in that case.
            const std::optional<int> p = gesetzt(g.tor_sch), kind = gesetzt(g.torart);
            o += std::string(erst ? "" : ", ") + "{\"player\": " + js(p) + ", \"minute\": " + js(zahl(g.in_minute)) +
                 ", \"kind\": " + js(kind) + "}";
            erst = false;
        }
        o += "],\n     \"remarks\": [";
        const auto b = bemerkungen(t);
        for (size_t k = 0; k < b.size(); ++k) o += (k ? ", " : "") + js(b[k]);
        o += "]}";
    }
    o += "\n  ],\n  \"players\": [";
    for (size_t k = 0; k < s.players.size(); ++k) {
        const Figures& f = s.players[k];
        o += std::string(k ? "," : "") + "\n    {\"number\": " + std::to_string(k) +
             ", \"name\": " + js(squad_name(s, static_cast<int>(k))) + ", \"starts\": " + std::to_string(f.starts) +
             ", \"appearances\": " + std::to_string(f.appearances) + ", \"substitute\": " + std::to_string(f.substitute) +
             ", \"taken_off\": " + std::to_string(f.taken_off) + ", \"minutes\": " + std::to_string(f.minutes) +
             ", \"goals\": " + std::to_string(f.goals) + "}";
    }
    o += "\n  ],\n  \"skipped\": [";
    // The days left out are listed with their reasons, so a reader can tell a gap in match_days
    // from a season with fewer days.
    for (size_t k = 0; k < s.skipped.size(); ++k)
        o += std::string(k ? ", " : "") + "{\"index\": " + std::to_string(s.skipped[k].index) +
             ", \"reason\": " + js(s.skipped[k].reason) + "}";
    return o + "]\n}\n";
}

std::vector<std::pair<std::string, std::string>> to_csv(const Season& s, char sep) {
    // The tables are filled side by side, and their headings are written first, so a season
    // without goals still gives a tore.csv with its heading.
    Csv kader{sep}, tage{sep}, einsaetze{sep}, tore{sep}, spieler_csv{sep};
    kader.row({"nummer", "name"});
    for (int k = 0; k < s.file.anzsplr; ++k) kader.row({std::to_string(k), squad_name(s, k)});

    tage.row({"spieltag", "bezeichnung", "wochentag", "datum", "heim", "gast", "halbzeit_heim", "halbzeit_gast",
              "ende_heim", "ende_gast", "bemerkungen"});
    einsaetze.row({"spieltag", "nummer", "name", "startelf", "minuten"});
    tore.row({"spieltag", "nummer", "name", "minute", "torart"});
    for (size_t d = 0; d < s.days.size(); ++d) {
        const MatchDay& t = s.days[d];
        const aufstlg_str& a = t.rec.aufstlg;
        std::string bem;
        // The remarks share one field, divided by line breaks, which csv_field then quotes. "A",
        // "", "B" keeps the empty line between them, while blank remarks before the first filled
        // one add nothing.
        for (const std::string& b : bemerkungen(t)) bem += (bem.empty() ? "" : "\n") + b;
        const std::string tag = std::to_string(t.index);
        tage.row({tag, feld(a.spielbez_v), feld(a.wtag_v), feld(a.datum_v), feld(a.mannr1), feld(a.mannr2),
                  opt(zahl(a.hzeit_ergb1)), opt(zahl(a.hzeit_ergb2)), opt(zahl(a.end_ergb1)), opt(zahl(a.end_ergb2)), bem});
        for (size_t k = 0; k < s.einsatz[d].size(); ++k) {
            // Only players who appeared that day get a row.
            if (!s.einsatz[d][k].second) continue;
            // Only the first max_splnr + 1 places are searched; a player found just in a
            // substitution place gets "0".
            const bool start = std::any_of(a.splnr.begin(), a.splnr.begin() + max_splnr + 1,
                                           [k](uint16_t p) { return p == k; });
            einsaetze.row({tag, std::to_string(k), squad_name(s, static_cast<int>(k)), start ? "1" : "0",
                           std::to_string(s.einsatz[d][k].first)});
        }
        for (const torsch_str& g : t.rec.torsch) {
            if (!tor_da(g)) continue;
            const std::optional<int> p = g.tor_sch == -1 ? std::nullopt : std::optional<int>(g.tor_sch);
            // The kind's number comes from the file and is checked against the table before it is
            // used as an index.
            const std::string art = g.torart >= 0 && g.torart < anz_torart ? feld(s.file.torart[static_cast<size_t>(g.torart)]) : "";
            tore.row({tag, opt(p), name_of(s, p), opt(zahl(g.in_minute)), art});
        }
    }
    spieler_csv.row({"nummer", "name", "startelf", "einsaetze", "ersatz", "ausgewechselt", "minuten", "tore"});
    for (size_t k = 0; k < s.players.size(); ++k) {
        const Figures& f = s.players[k];
        spieler_csv.row({std::to_string(k), squad_name(s, static_cast<int>(k)), std::to_string(f.starts),
                         std::to_string(f.appearances), std::to_string(f.substitute), std::to_string(f.taken_off),
                         std::to_string(f.minutes), std::to_string(f.goals)});
    }
    return {{"kader.csv", kader.out},
            {"spieltage.csv", tage.out},
            {"einsaetze.csv", einsaetze.out},
            {"tore.csv", tore.out},
            {"spieler.csv", spieler_csv.out}};
}

bool write_file(const std::string& host_path, const std::string& contents, std::string& why) {
    dos::SafeWrite w;
    // The steps run in this order and stop at the first that fails; the data counts as written
    // only once commit has succeeded.
    if (!w.begin_host(host_path, dos::SafeWrite::Access::oeffentlich) ||
        !w.write_all(contents.data(), static_cast<unsigned>(contents.size())) || !w.commit()) {
        // The error is read before abandon, so that nothing done there can replace it.
        why = host_path + ": " + dos_meldung(dos::last_error());
        w.abandon();
        return false;
    }
    return true;
}

}  // namespace exporter

// Lineup browser and statistics: the browser with its scorer and remark views, the player statistics, the scorer list, the goals per interval and per goal kind.
#include "stats/auf_ext2.h"

#include <algorithm>
#include <charconv>
#include <cstring>

#include "platform/cp437.h"
#include "platform/graphics.h"
#include "print/auf_drck.h"
#include "print/auf_graf.h"
#include "season/auf_sptg.h"
#include "season/auf_stfl.h"
#include "shell/auf_bdos.h"
#include "shell/auf_ext1.h"
#include "shell/auf_in2.h"
#include "shell/auf_maus.h"
#include "shell/aufstlg.h"
#include "shell/window12.h"

// Evaluates the stored lineups of the season and shows the results in text windows and one chart.
// The evaluations walk sptgnr over all matchdays, load each lineup and let a counting rule add
// into splr_einstz_v, or into anz_eintr_v for the interval chart. The rules only add, so the
// counters have to be cleared before a run. view_tab then sorts the squad by those counters and
// draws one page of the table. The browser uses sptgnr as its position, shows the current lineup
// and clears it on leaving.
int sptgnr = 0;
std::array<int32_t, max_splr + 1> splr_einstz_v{};
std::array<int16_t, max_splr + 1> splr_sort_v{};
int einstz_seite_nr = 0;
std::array<int32_t, anz_interv> anz_eintr_v{};
std::array<int32_t, anz_interv> anz_blkn_v{};
std::array<char, ueb_lgth + 1> ueb_v{};

namespace {

// Key codes as InChar reports them.
constexpr int k_esc = 27, k_alt_t = 20, k_alt_b = 48, k_f1 = 59, k_f3 = 61, k_pgup = 73, k_pgdn = 81;

// A substitution noted later than this is treated as made in this minute, so it moves no playing
// time.
constexpr int match_min = 90;
constexpr char ueb_tkey[] = {k_f3, k_esc, 0};

// Substitution s (0-2): the substitute's place, the place of the player taken off.
constexpr std::array<int, 3> ein_platz = {11, 13, 15};
// Index s pairs this table with ein_platz: substitution 1 brings on place 13 and takes off place
// 14.
constexpr std::array<int, 3> aus_platz = {12, 14, 16};

// " 1 - 5  Minute" ... "86 - 90 Minute".
constexpr std::array<std::array<char, 15>, anz_interv> make_interv() {
    std::array<std::array<char, 15>, anz_interv> v{};
    for (int n = 0; n < anz_interv; ++n) {
        auto& s = v[static_cast<size_t>(n)];
        const int a = 5 * n + 1, b = 5 * n + 5;
        s[0] = a >= 10 ? static_cast<char>('0' + a / 10) : ' ';
        s[1] = static_cast<char>('0' + a % 10);
        s[2] = ' ';
        s[3] = '-';
        s[4] = ' ';
        // A one-digit end is followed by a blank, so the word starts at index 8 in each label: n =
        // 0 gives " 1 - 5  Minute", n = 1 gives " 6 - 10 Minute".
        s[5] = b >= 10 ? static_cast<char>('0' + b / 10) : static_cast<char>('0' + b);
        s[6] = b >= 10 ? static_cast<char>('0' + b % 10) : ' ';
        s[7] = ' ';
        const char* w = "Minute";
        for (int k = 0; k < 6; ++k) s[static_cast<size_t>(8 + k)] = w[k];
        s[14] = 0;
    }
    return v;
}

// Character 219 is the solid block of code page 437, so n of them in one colour wipe the cells to
// that colour.
void blank(int zl, int sp, int n, int color = color15) { wr_char(zl, sp, 219, color, n); }

// A number as decimal text, a minus sign for negative numbers.
struct zahl_text {
    std::array<char, 12> s{};
    // std::to_chars writes no terminator. The array starts zeroed and its last byte is kept out of
    // the range, which ends the text. The 11 characters left hold any 32-bit value with its sign.
    explicit zahl_text(long v) { std::to_chars(s.data(), s.data() + s.size() - 1, v); }
    const char* c_str() const { return s.data(); }
    int lgth() const { return static_cast<int>(std::strlen(s.data())); }
};

void put_zahl(int zl, int sp, long v) {
    const zahl_text z(v);
    wr_str(zl, sp, z.lgth() - 1, color0, z.c_str());
}

// A text written so that its last character is in column sp.
void rechts(int zl, int sp, const char* s, int n) {
    // The field may fill all n bytes without a terminator, hence strnlen. "12" with sp = 20 starts
    // in column 19; an empty field writes nothing.
    const int l = static_cast<int>(strnlen(s, static_cast<size_t>(n)));
    if (l > 0) wr_str(zl, sp + 1 - l, l - 1, color0, s);
}

// The player of a place, or -1 for an empty one.
int platz(const aufstlg_str& a, int k) {
    // Numbers above splr_maxnr count as empty too, so a bad number in a stored lineup never
    // becomes an index.
    const uint16_t p = a.splnr[static_cast<size_t>(k)];
    return p == splnr_leer || p > splr_maxnr ? -1 : p;
}

void zaehle_fuer(int p, int32_t d) {
    // The -1 of an empty place is dropped here, which lets the counting rules pass the result of
    // platz on unchecked.
    if (p >= 0 && p < static_cast<int>(splr_einstz_v.size())) splr_einstz_v[static_cast<size_t>(p)] += d;
}

// Keeps the table loops inside splr_sort_v and splr_einstz_v whatever value anzsplr holds.
int squad_size() { return std::clamp(anzsplr, 0, max_splr); }

// The hint on the message line while the table has a second page.
void seiten_hinweis() {
    if (squad_size() <= einstz_seite) return;
    blank(mldg_zl, 1, 79);
    wr_str(mldg_zl, 1, 78, color0,
           einstz_seite_nr == 0 ? "Seite 1 von 2   Pg_Down: weitere Spieler"
                                : "Seite 2 von 2   Pg_Up: erste Seite");
}

// The title row of the statistics, their key buttons at x1 and x2.
// F3: the rectangle printed as a hardcopy, "Bei der Arbeit..." on the message line meanwhile
// (from column sp).
void drucke_bild(int x1, int y1, int x2, int y2, int sp = 1) {
    wr_str(mldg_zl, sp, 79, color0, "Bei der Arbeit...");
    printmetafile(x1, y1, x2, y2, 15, 10, 0);
    // This wipes the whole message line, the page hint included, so stat_rahmen writes the hint
    // again after printing.
    blank(mldg_zl, 0, 80);
}

void titel_zeile(const char* text, int x1, int x2) {
    // Row 0 is saved before it is overwritten; the caller has to end with load_zl0 to bring it
    // back.
    save_zl0();
    blank(0, 0, 80, color2);
    wr_str(0, 0, 79, color0, text);
    write_button8(x1, 15, "F3", 1);
    write_button8(x2, 15, "Esc", 1);
}

// The frame the six table evaluations share: counting over every readable lineup, the title
// row, window28 with the captions and the title, the table, and the key loop.
template <typename Regel>
void stat_rahmen(Regel regel, const char* titel, const char* caption) {
    // Leaves before row 0 is saved or a window is opened, so nothing has to be undone.
    if (anzsptg == 0) {
        pr_message("Noch kein Spieltag eingegeben");
        return;
    }
    sptgnr = 0;
    // The counters still hold the previous evaluation, possibly goal kinds instead of players, and
    // the rules only add to them.
    splr_einstz_v.fill(0);
    wr_str(mldg_zl, 1, 79, color0, "Moment bitte...");
    // The global sptgnr is the loop counter itself. A lineup whose load does not return 1 is left
    // out of the counts without a message.
    for (sptgnr = 0; sptgnr < anzsptg; ++sptgnr)
        if (load_splr_aufstlg(sptgnr) == 1) regel();

    titel_zeile("       Drucken          Ende     ", 16, 144);
    blank(mldg_zl, 1, 20);
    VWOPEN(window28, wtxt28);
    // Only the evaluations that do not count matches replace the captions; both table columns
    // carry one, hence the two positions.
    if (caption != nullptr) {
        for (int sp : {30, 62}) {
            blank(4, sp, 7);
            wr_str(4, sp, 6, color0, caption);
        }
    }
    wr_str(2, einstz_anfsp1, 79, color0, titel);
    // The page number is global and survives the last evaluation, so it must go back to the first
    // page before view_tab reads it.
    einstz_seite_nr = 0;
    view_tab();
    seiten_hinweis();

    int code = 0;
    for (;;) {
        if (InChar(code) == 1) continue;
        if (code == k_esc) break;
        if (code == k_f3) {
            drucke_bild(40, 16, 559, 415);
            seiten_hinweis();
        } else if ((code == k_pgdn || code == k_pgup) && squad_size() > einstz_seite) {
            const int seite = code == k_pgdn ? 1 : 0;
            // Pressing the key of the page already shown redraws nothing.
            if (seite != einstz_seite_nr) {
                einstz_seite_nr = seite;
                view_tab();
                seiten_hinweis();
            }
        }
    }
    // The hint was written only for a squad of more than one page, so only then is there something
    // to clear.
    if (squad_size() > einstz_seite) blank(mldg_zl, 1, 79);
    VWCLOSE(window28);
    load_zl0();
}

// Waits for a key under "<TASTE DRÜCKEN>" and clears the prompt.
void taste_abwarten() {
    wr_str(mldg_zl, 1, 79, color0, "<TASTE DRÜCKEN>"_cp);
    int code = 0;
    InChar(code);
    blank(mldg_zl, 1, datlgth + 10);
}

// The browser's key help.
void browser_hilfe() {
    struct taste {
        const char* name;
        int unten;
    };
    constexpr std::array<taste, 6> tasten = {{
        {"PG_Up", 95}, {"Pg_Down", 111}, {"Alt-T", 143}, {"Alt-B", 175}, {"F3", 207}, {"Esc", 239}}};
    VWOPEN(window6, wtxt6);
    for (const taste& t : tasten) write_button8(56, t.unten, t.name, 1);
    int code = 0;
    // The key that closes the help is dropped; the browser does not act on it.
    InChar(code);
    VWCLOSE(window6);
}

}  // namespace

const std::array<std::array<char, 15>, anz_interv> min_interv = make_interv();

// ---- counting rules ------------------------------------------------------------------------

int minute_wert(const char* s, int n) {
    // Leading white space and one sign are skipped, then digits are read up to the first other
    // character: "45+2" gives 45, an empty or wordy text gives 0.
    int i = 0;
    while (i < n && (s[i] == ' ' || (s[i] >= '\t' && s[i] <= '\r'))) ++i;
    bool neg = false;
    if (i < n && (s[i] == '+' || s[i] == '-')) neg = s[i++] == '-';
    long v = 0;
    // Reading stops once the value has reached 100000, so it stays below 1000000 and cannot
    // overflow: "1234567" gives 123456.
    for (; i < n && s[i] >= '0' && s[i] <= '9' && v < 100000; ++i) v = v * 10 + (s[i] - '0');
    return static_cast<int>(neg ? -v : v);
}

// Places 0 to max_splnr count one match each. Only einw_flag 1 adds the players who came on.
void zaehle_einsatz(const aufstlg_str& a, int einw_flag) {
    for (int k = 0; k <= max_splnr; ++k) zaehle_fuer(platz(a, k), 1);
    if (einw_flag != 1) return;
    for (size_t s = 0; s < ein_platz.size(); ++s) {
        const int ein = platz(a, ein_platz[s]), aus = platz(a, aus_platz[s]);
        // A substitution counts only when both its places are filled. zaehle_ersatz is looser and
        // counts a substitute with no partner.
        if (ein != -1 && aus != -1) zaehle_fuer(ein, 1);
    }
}

void zaehle_ersatz(const aufstlg_str& a) {
    // Counts whoever is named in a substitute's place, whether or not the place of the player
    // taken off is filled.
    for (int k : ein_platz) zaehle_fuer(platz(a, k), 1);
}

void zaehle_auswlung(const aufstlg_str& a) {
    for (int k : aus_platz) zaehle_fuer(platz(a, k), 1);
}

void zaehle_minuten(const aufstlg_str& a) {
    // Everyone in places 0 to max_splnr first gets the full 90 minutes; the substitutions below
    // then move the rest of the match from one player to the other. A change in minute 60 gives
    // the newcomer 30 and leaves the other 60. Someone who comes on in minute 46 and goes off in
    // minute 70 gets 44 - 20 = 24.
    for (int k = 0; k <= max_splnr; ++k) zaehle_fuer(platz(a, k), match_min);
    for (size_t s = 0; s < ein_platz.size(); ++s) {
        const auto& t = wechsel_minute(a, static_cast<int>(s));
        const int m = std::min(minute_wert(t.data(), static_cast<int>(strnlen(t.data(), t.size()))), match_min);
        // Without a readable minute the substitution is skipped. Counting it as minute 0 would
        // give the newcomer all 90 minutes and leave the other player none.
        if (m <= 0) continue;
        zaehle_fuer(platz(a, ein_platz[s]), match_min - m);
        zaehle_fuer(platz(a, aus_platz[s]), -(match_min - m));
    }
}

void zaehle_tore(const std::array<torsch_str, max_torsch>& t) {
    // Every entry with a scorer adds one goal to him, whatever its goal kind.
    for (const torsch_str& e : t)
        if (e.tor_sch != -1) zaehle_fuer(e.tor_sch, 1);
}

void zaehle_torarten(const std::array<torsch_str, max_torsch>& t) {
    // Here splr_einstz_v is indexed by goal kind, not by player. An entry with a kind but no
    // scorer is not counted.
    for (const torsch_str& e : t)
        if (e.torart != -1 && e.tor_sch != -1 && e.torart >= 0 && e.torart < anz_torart)
            splr_einstz_v[static_cast<size_t>(e.torart)] += 1;
}

int interv_nr(int minute) {
    if (minute <= 0) return -1;
    // Minutes 1 to 5 give 0, minute 6 gives 1, minute 45 gives 8 and minute 90 gives 17. Later
    // minutes such as 93 would give 18 and are held in the last interval.
    return std::min((minute - 1) / 5, anz_interv - 1);
}

void balken_werte() {
    const int32_t max = *std::max_element(anz_eintr_v.begin(), anz_eintr_v.end());
    for (int n = 0; n < anz_interv; ++n) {
        const int32_t c = anz_eintr_v[static_cast<size_t>(n)];
        // With a maximum of 7, a count of 7 gives 11, 3 gives 5 and 1 gives 2, so any goal at all
        // shows as a bar. When there are no goals each count takes the first branch, and the
        // division by a maximum of 0 is never reached.
        anz_blkn_v[static_cast<size_t>(n)] = c <= 0 ? 0 : c * 10 / max + 1;
    }
}

// ---- the table ---------------------------------------------------------------------------

void view_tab() {
    const int n = squad_size();
    // The order is rebuilt from the player numbers on each call. The sort relies on this start for
    // its order among equal counts.
    for (int k = 0; k < n; ++k) splr_sort_v[static_cast<size_t>(k)] = static_cast<int16_t>(k);
    // Bubble sort: each pass carries the smallest remaining count to position i. Only a strictly
    // smaller left neighbour is swapped, so players with equal counts keep their ascending
    // numbers.
    for (int i = n - 1; i >= 1; --i)
        for (int j = 1; j <= i; ++j) {
            auto& a = splr_sort_v[static_cast<size_t>(j - 1)];
            auto& b = splr_sort_v[static_cast<size_t>(j)];
            if (splr_einstz_v[static_cast<size_t>(a)] < splr_einstz_v[static_cast<size_t>(b)]) std::swap(a, b);
        }

    // The two areas are cleared separately so that column 38 between them stays as the window drew
    // it.
    del_scr(einstz_anfzl, einstz_endzl, einstz_anfsp1, einstz_anfsp2 - 2, color15);
    del_scr(einstz_anfzl, einstz_endzl, einstz_anfsp2, einstz_zahlsp2 + 4, color15);
    // The second page is honoured only when the squad overflows the first; otherwise the table
    // starts at player 0 of the order.
    const int anf = einstz_seite_nr == 1 && n > einstz_seite ? einstz_seite : 0;
    for (int k = anf; k < n && k < anf + einstz_seite; ++k) {
        // Position on the page: 0 to 17 fill the left half, 18 to 35 the right. Position 20 lands
        // in the right half in row 5 + 2 = 7; on the second page k = 36 is position 0 again.
        const int platz_nr = k - anf;
        const bool rechte = platz_nr >= einstz_zeilen;
        const int zl = einstz_anfzl + platz_nr % einstz_zeilen;
        const auto p = static_cast<size_t>(splr_sort_v[static_cast<size_t>(k)]);
        wr_str(zl, rechte ? einstz_anfsp2 : einstz_anfsp1, splrlength - 1, color0, splrinh[p].feld.data());
        put_zahl(zl, rechte ? einstz_zahlsp2 : einstz_zahlsp1, splr_einstz_v[p]);
    }
}

// ---- the six table evaluations -------------------------------------------------------------

void splr_einsatz(int einw_flag) {
    // The rule reads splr_einstz_inh when stat_rahmen calls it, after each successful load, not
    // when the lambda is made.
    stat_rahmen([einw_flag] { zaehle_einsatz(splr_einstz_inh, einw_flag); },
                einw_flag == 1 ? " Spielereinsätze mit Einwechslung"_cp : " Spielereinsätze ohne Einwechslung"_cp,
                nullptr);
}

void splr_ersatz() {
    stat_rahmen([] { zaehle_ersatz(splr_einstz_inh); }, " Wieviel Spiele war welcher Spieler Ersatz", nullptr);
}

void splr_auswlung() {
    stat_rahmen([] { zaehle_auswlung(splr_einstz_inh); }, " Wievielmal wurde welcher Spieler ausgewechselt",
                nullptr);
}

void splr_einstz_min() {
    stat_rahmen([] { zaehle_minuten(splr_einstz_inh); }, " Einsatz der Spieler in Minuten", "MINUTEN");
}

void torsch_liste() {
    stat_rahmen([] { zaehle_tore(splr_einstz_torsch); }, " Torschützenliste"_cp, "TORE  ");
}

// ---- goals per interval ------------------------------------------------------------------

void tore_in_min() {
    if (anzsptg == 0) {
        pr_message("Noch kein Spieltag eingegeben");
        return;
    }
    blank(mldg_zl, 0, 80);
    wr_str(mldg_zl, 1, 79, color0, "Moment bitte...");
    anz_eintr_v.fill(0);
    int wtag = 0, jahr = 0, monat = 0, tag = 0;
    lies_datum(wtag, jahr, monat, tag);
    for (sptgnr = 0; sptgnr < anzsptg; ++sptgnr) {
        if (load_splr_aufstlg(sptgnr) != 1) continue;
        for (const torsch_str& e : splr_einstz_torsch) {
            // A goal without a usable minute yields -1 and is left out, so the bars can add up to
            // fewer goals than the scorer list.
            const int v = interv_nr(minute_wert(e.in_minute.data(), static_cast<int>(strnlen(e.in_minute.data(), e.in_minute.size()))));
            if (e.tor_sch != -1 && v >= 0) ++anz_eintr_v[static_cast<size_t>(v)];
        }
    }
    blank(mldg_zl, 1, 20);
    balken_werte();

    // The chart takes over the whole screen; load_scr at the end restores what stood there.
    save_scr();
    del_scr(0, 29, 0, 79, color15);

    // Interval labels, vertical, from the bottom up.
    gfx::settextstyle(gfx::DEFAULT_FONT, gfx::VERT_DIR, 1);
    gfx::setcolor(color0);
    // Text cells are 8 by 16 pixels and the intervals lie four columns apart: label 2 starts at
    // column 13, x = 104, y = 336.
    for (int n = 0; n < anz_interv; ++n)
        gfx::outtextxy((in_min_anfsp + 4 * n) * 8, in_min_anfzl * 16, min_interv[static_cast<size_t>(n)].data());
    // The text style is global to the graphics library, so it is set back to horizontal for
    // whatever is drawn next.
    gfx::settextstyle(gfx::DEFAULT_FONT, gfx::HORIZ_DIR, 1);

    // Axes: character 179 in column 1 of rows 8-19, the corner, the line and the arrow in row 20.
    std::array<char, 81> achse{};
    std::fill_n(achse.begin(), 80, ' ');
    achse[1] = static_cast<char>(179);
    for (int zl = 8; zl <= 19; ++zl) wr_str(zl, 0, 79, color0, achse.data());
    achse[1] = static_cast<char>(192);
    // The 75 line characters fill columns 2 to 76, just up to the arrow in column 77. Byte 80 of
    // the array stays zero and ends the text.
    std::fill_n(achse.begin() + 2, 75, static_cast<char>(196));
    achse[77] = '>';
    wr_str(20, 0, 79, color0, achse.data());

    wr_char(0, 0, 219, color2, 80);
    wr_str(0, 0, 79, color0, " Tore (Minute)   (Erster bis letzter Spieltag)        Drucken          Ende     ");
    write_button8(384, 15, "F3", 1);
    write_button8(512, 15, "Esc", 1);
    blank(mldg_zl, 1, 20);

    // Today's date: day.month.year without leading zeros.
    const std::array<int, 3> datum = {tag, monat, jahr};
    int sp = 2;
    for (size_t k = 0; k < datum.size(); ++k) {
        const zahl_text t(datum[k]);
        wr_str(2, sp, t.lgth() - 1, color0, t.c_str());
        // The column moves on by the digits written. A full date such as 12.10.1990 takes columns
        // 2 to 11 and stays clear of the heading field at 14.
        sp += t.lgth();
        if (k + 1 < datum.size()) wr_char(2, sp++, '.', color0, 1);
    }

    // Bars standing on row 19, their counts above them.
    gfx::setfillstyle(gfx::SOLID_FILL, color15);
    gfx::setcolor(color0);
    for (int n = 0; n < anz_interv; ++n) {
        const int c = balken2_anfsp + 4 * n;
        const int b = anz_blkn_v[static_cast<size_t>(n)];
        // A bar of value b is b + 1 rows high: 1 covers rows 18 and 19, the highest value 11
        // covers rows 8 to 19. The count goes in the row above, 18 - b, so row 7 for the highest
        // bar.
        if (b > 0) {
            const int l = 8 * c, r = 8 * (c + 3) - 1;
            gfx::bar3d(l, 16 * (balken2_anfzl + 1 - b) - 1, r, 16 * (balken2_anfzl + 2) - 1, (r - l) / 4, 1);
        }
        if (anz_eintr_v[static_cast<size_t>(n)] > 0) put_zahl(balken2_anfzl - b, c, anz_eintr_v[static_cast<size_t>(n)]);
    }

    // The heading, typed in a cyan field; F3 prints the chart with it as plain text.
    blank(2, 14, ueb_lgth, color3);
    ueb_v.fill(0);
    for (;;) {
        // string_inp edits ueb_v in place, so the heading typed so far is kept when the loop comes
        // round after a print.
        const int code = string_inp(2, 14, ueb_v.data(), ueb_lgth, 0, ueb_tkey, color3);
        if (code == k_esc) break;
        if (code != k_f3) continue;
        // For the print the field is redrawn on the plain background, and afterwards in cyan again
        // for typing.
        blank(2, 14, ueb_lgth);
        wr_str(2, 14, ueb_lgth - 1, color0, ueb_v.data());
        drucke_bild(0, 32, 631, 463, 0);
        blank(2, 14, ueb_lgth, color3);
        wr_str(2, 14, ueb_lgth - 1, color0, ueb_v.data());
    }
    load_scr();
}

// ---- goals per goal kind -----------------------------------------------------------------

void torart_stat() {
    if (anzsptg == 0) {
        pr_message("Noch kein Spieltag eingegeben");
        return;
    }
    // Only the first anz_torart counters are cleared; the rest may still hold player counts, but
    // neither the rule nor the output below touches them.
    std::fill_n(splr_einstz_v.begin(), anz_torart, 0);
    wr_str(mldg_zl, 1, 79, color0, "Moment bitte...");
    for (sptgnr = 0; sptgnr < anzsptg; ++sptgnr)
        if (load_splr_aufstlg(sptgnr) == 1) zaehle_torarten(splr_einstz_torsch);

    titel_zeile(" Torartstatistik  (Erster bis letzter Spieltag)       Drucken          Ende     ", 392, 520);
    blank(mldg_zl, 1, 20);
    VWOPEN(window33, wtxt33);
    for (int n = 0; n < anz_torart; ++n) {
        wr_str(torart_anfzl + n, torart_anfsp, torart_lgth - 1, color0, torart_v[static_cast<size_t>(n)].data());
        put_zahl(torart_anfzl + n, torart_anfsp + 22, splr_einstz_v[static_cast<size_t>(n)]);
    }
    int code = 0;
    for (;;) {
        if (InChar(code) == 1) continue;
        if (code == k_esc) break;
        if (code == k_f3) {
            drucke_bild(160, 16, 455, 223);
        }
    }
    VWCLOSE(window33);
    load_zl0();
}

// ---- lineup browser and views ------------------------------------------------------------

void view_torsch() {
    VWOPEN(window16, wtxt16);
    // The first number of a result ends at a fixed column and the second starts at one, so results
    // of one and two digits line up.
    rechts(ergb_tvzl, ergb_tvsp[0], aufstlg_inh.end_ergb1.data(), ergb_lgth);
    wr_str(ergb_tvzl, ergb_tvsp[1] - 1, ergb_lgth - 1, color0, aufstlg_inh.end_ergb2.data());
    rechts(ergb_tvzl, ergb_tvsp[2], aufstlg_inh.hzeit_ergb1.data(), ergb_lgth);
    wr_str(ergb_tvzl, ergb_tvsp[3] - 1, ergb_lgth - 1, color0, aufstlg_inh.hzeit_ergb2.data());
    for (int k = 0; k < max_torsch; ++k) {
        const torsch_str& e = torsch_inh[static_cast<size_t>(k)];
        // An entry is skipped only when scorer and goal kind are both missing. Entry k keeps row
        // k, so a gap in the list stays visible.
        if (e.tor_sch == -1 && e.torart == -1) continue;
        const int zl = torsch_anfzl + k;
        // The scorer number is checked before it indexes splrinh; the rest of the entry is written
        // even without a name.
        if (e.tor_sch >= 0 && e.tor_sch < max_splr)
            wr_str(zl, torsch_tvsp[0], torsch_lgth[0] - 1, color0, splrinh[static_cast<size_t>(e.tor_sch)].feld.data());
        wr_str(zl, torsch_tvsp[1], torsch_lgth[1] - 1, color0, e.in_minute.data());
        rechts(zl, torsch_tvsp[2], e.ergbzahl1.data(), torsch_lgth[2]);
        wr_str(zl, torsch_tvsp[3] - 1, torsch_lgth[3] - 1, color0, e.ergbzahl2.data());
        if (e.torart >= 0 && e.torart < anz_torart)
            wr_str(zl, torsch_tvsp[4], torsch_lgth[4] - 1, color0, torart_v[static_cast<size_t>(e.torart)].data());
    }
    taste_abwarten();
    VWCLOSE(window16);
}

void view_bem() {
    VWOPEN(window17, wtxt17);
    for (int k = 0; k < bem_zeilen; ++k)
        wr_str(bem_anfzl[static_cast<size_t>(k)], bem_sp[static_cast<size_t>(k)], bem_lgth[static_cast<size_t>(k)] - 1,
               color0, bem_v[static_cast<size_t>(k)].data());
    taste_abwarten();
    VWCLOSE(window17);
}

void ausw_sptg() {
    // With at least one matchday the load of index 0 below is valid, and so are the bounds used
    // for paging.
    if (anzsptg == 0) {
        pr_message("Noch keine Aufstellung eingegeben");
        return;
    }
    save_zl0();
    blank(0, 0, 80, color2);
    wr_str(0, 0, 79, color0,
           "   Überblick, alle Aufstellungen der Staffeldatei                HILFE          "_cp);
    write_button8(472, 15, "F1", 1);
    sptgnr = 0;
    load_ausw_aufstlg(sptgnr);

    int code = 0;
    for (;;) {
        if (InChar(code) == 1) continue;
        if (code == k_pgup) {
            // sptgnr changes only when there is a lineup to go to, so it stays within 0 to anzsptg
            // - 1 and the keys do nothing at either end.
            if (sptgnr > 0) load_ausw_aufstlg(--sptgnr);
        } else if (code == k_pgdn) {
            if (sptgnr < anzsptg - 1) load_ausw_aufstlg(++sptgnr);
        } else if (code == k_alt_t) {
            view_torsch();
        } else if (code == k_alt_b) {
            view_bem();
        } else if (code == k_f3) {
            drck_aufstlg();
        } else if (code == k_f1) {
            browser_hilfe();
        } else if (code == k_esc) {
            // Any answer other than yes returns to the key loop with the same lineup still
            // current.
            if (ja_nein("Durchblättern beenden ? (J/N)"_cp) == 1) break;
        }
    }
    aufstlg_inh = aufstlg_str{};
    del_aufstlg_daten();
    load_zl0();
}

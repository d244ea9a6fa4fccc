// Month calendar: the holiday table, Easter, day counting and the month view with its paging.
#include "office/auf_kal.h"

#include <cstring>
#include <string>

#include "platform/cp437.h"
#include "platform/graphics.h"
#include "season/auf_ext3.h"
#include "shell/auf_bdos.h"
#include "shell/auf_ext1.h"
#include "shell/auf_in2.h"
#include "shell/auf_maus.h"
#include "shell/aufstlg.h"
#include "shell/window12.h"

namespace {

// Shows one month at a time with its holidays marked in the day grid and listed below it, and
// pages through the years. monat_kal reads the date, draws the frame and hands keys to
// kal_blaettern, which moves kal_monat or kal_jahr, works out the weekday of the first in
// m_anf_tag and calls write_m_kal. Drawing leaves m_end_tag behind, and paging forward within a
// year relies on it. After a change of kal_jahr neue_daten must run before a month is drawn,
// because the length of February and the Easter-based dates in f_tage1 belong to one year at a
// time.
constexpr f_eing feiertag(int tag, int monat, const char* name) {
    f_eing f{static_cast<int16_t>(tag), static_cast<int16_t>(monat), {}, 1};
    for (size_t i = 0; i + 1 < f.f_name.size() && name[i] != 0; ++i) f.f_name[i] = name[i];
    return f;
}

// The Easter-based holidays: their index in f_tage1 and their distance from Easter Sunday.
struct oster_abstand {
    int index, tage;
};
// The indexes depend on the order of f_tage1, so a record inserted there shifts them. Index 4 is
// left out because Maifeiertag has a fixed date.
constexpr std::array<oster_abstand, 7> oster_feiertage = {{
    {1, -2}, {2, 0}, {3, 1}, {5, 39}, {6, 49}, {7, 50}, {8, 60},
}};

constexpr int taste_esc = 27, taste_pgup = 73, taste_pgdn = 81;

// The frame around grid, keys and holiday list, in the 8 x 8 font at x = 64.
constexpr int rahmen_px = 64;
struct rahmen_zeile {
    int y;
    const char* text;
};
constexpr const char* r_oben = "┌───────────┬──┬──┬──┬──┬──┬──┬──┬─────────────────────────────────┐"_cp;
constexpr const char* r_kopf = "│           │MO│DI│MI│DO│FR│SA│SO│          TASTATURBELEGUNG       │"_cp;
constexpr const char* r_linie = "│           ├──┼──┼──┼──┼──┼──┼──┤                                 │"_cp;
constexpr const char* r_woche = "│           │  │  │  │  │  │  │  │                                 │"_cp;
constexpr const char* r_fuss = "│           └──┴──┴──┴──┴──┴──┴──┘                                 │"_cp;
constexpr const char* r_leer = "│                                                                  │"_cp;
constexpr const char* r_unten = "└──────────────────────────────────────────────────────────────────┘"_cp;
constexpr std::array<rahmen_zeile, 21> rahmen = {{
    {32, r_oben},   {40, r_kopf},   {48, r_linie},  {56, r_woche},  {64, r_linie},  {72, r_woche},
    {80, r_linie},  {88, r_woche},  {96, r_linie},  {104, r_woche}, {112, r_linie}, {120, r_woche},
    {128, r_linie}, {136, r_woche}, {144, r_fuss},  {152, r_leer},  {160, r_leer},  {168, r_leer},
    {176, r_leer},  {184, r_leer},  {192, r_unten},
}};

// The day grid: columns 21, 24, ... 39 (Monday to Sunday), week rows from y = 56, 16 apart.
constexpr int erste_spalte = 21, letzte_spalte = 39, spalten_abstand = 3;
// Six week rows cover the longest case: a month of 31 days starting on Sunday needs 6 + 31 = 37 of
// the 42 cells.
constexpr int grid_y = 56, wochen_abstand = 16, anz_wochen = 6;
// The holiday list: rows y = 160, 168, 176 from column 10 to column 74.
constexpr int liste_y = 160, liste_zeilen = 3, liste_sp = 10, liste_ende = 74, liste_breite = 63;
// Month name and year at column 9.
constexpr int name_x = 72, name_y = 48, jahr_y = 56;

void text8(int x, int y, int color, const char* s) {
    gfx::setcolor(color);
    gfx::outtextxy(x, y, s);
}

void bloecke8(int x, int y, int n) {
    std::string s(static_cast<size_t>(n), static_cast<char>(219));
    text8(x, y, color3, s.c_str());
}

void zahl8(int x, int y, int color, int wert) { text8(x, y, color, std::to_string(wert).c_str()); }

// The blocks in text row 3 cover y 48-63 and so also the start of the month name at y 48;
// write_m_kal has to follow to put the name back.
void schreibe_jahr() {
    wr_char(3, 9, 219, color3, 4);
    gfx::settextstyle(gfx::DEFAULT_FONT, gfx::HORIZ_DIR, 1);
    zahl8(name_x, jahr_y, color0, kal_jahr);
}

// Reads the current date; a year the entry would not accept is set anew first.
void anf_daten() {
    int wtag = 0;
    lies_datum(wtag, act_jahr_zahl, act_monat_zahl, act_tag_zahl);
    kal_jahr = act_jahr_zahl;
    if (kal_jahr < min_kal_jahr || kal_jahr > max_kal_jahr) {
        pr_message("Falsches Datum");
        neu_datum();
        kal_jahr = act_jahr_zahl;
    }
    neue_daten();
}

}  // namespace

// Records with date 0, 0 wait for ostern_tage; until then they match no day, since the days drawn
// start at 1. The closing -1 record ends the search in write_m_kal.
std::array<f_eing, anz_feiertage + 1> f_tage1 = {{
    feiertag(1, 1, "Neujahr"),
    feiertag(0, 0, "Karfreitag"),
    feiertag(0, 0, "Ostersonntag"),
    feiertag(0, 0, "Ostermontag"),
    feiertag(1, 5, "Maifeiertag"),
    feiertag(0, 0, "Himmelfahrt"),
    feiertag(0, 0, "Pfingstsonntag"),
    feiertag(0, 0, "Pfingstmontag"),
    feiertag(0, 0, "Fronleichnam"),
    feiertag(3, 10, "Tag der Einheit"),
    feiertag(24, 12, "Heiligabend"),
    feiertag(25, 12, "1.Weihnachtstag"),
    feiertag(26, 12, "2.Weihnachtstag"),
    feiertag(31, 12, "Silvester"),
    {-1, -1, {}, 0},
}};

const std::array<const char*, 13> monat_name = {
    "      ", "JANUAR", "FEBRUAR", "MÄRZ"_cp, "APRIL", "MAI", "JUNI", "JULI", "AUGUST", "SEPTEMPER",
    "OKTOBER", "NOVEMBER", "DEZEMBER",
};

std::array<int, 13> tag_monat = {0, 31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};

int kal_jahr = 0, kal_monat = 1, tagnr_max = 365, m_anf_tag = 1, m_end_tag = 0;

int jahrtag(int j_zahl, int m_zahl, int t_zahl) {
    int32_t tage_im_jahr = t_zahl;
    for (int m = 1; m < m_zahl; ++m) tage_im_jahr += monatslaenge(j_zahl, m);
    const int32_t j = j_zahl - 1;
    // Days in the full years before j_zahl, with one extra for each leap year. For 1 January 2000:
    // 729635 + 499 - 19 + 4 = 730119, plus day 1 makes 730120, remainder 6, a Saturday. Remainder
    // 0 is a Sunday and becomes 7.
    const int32_t tage_bis_jahr = 365 * j + j / 4 - j / 100 + j / 400;
    const int32_t w = (tage_bis_jahr + tage_im_jahr) % 7;
    return w == 0 ? 7 : w;
}

// The Gregorian Easter rule in full (the century terms included), so that every year paging
// reaches is right, not only 1900-2099.
void oster_sonntag(int j_zahl, int& monat, int& tag) {
    const int a = j_zahl % 19, b = j_zahl / 100, c = j_zahl % 100;
    const int d = b / 4, e = b % 4, f = (b + 8) / 25, g = (b - f + 1) / 3;
    const int h = (19 * a + b - d - g + 15) % 30;
    const int i = c / 4, k = c % 4;
    // The 32 keeps the dividend from going negative, as h is at most 29 and k at most 3; a
    // negative remainder would put Easter on a wrong day.
    const int l = (32 + 2 * e + 2 * i - h - k) % 7;
    const int m = (a + 11 * h + 22 * l) / 451;
    // n packs the date as 31 * month + day - 1. For 2000, h = 29, l = 3 and m = 0 give 146, which
    // is month 4 and day 22 + 1 = 23. The smallest value, 114, is 22 March.
    const int n = h + l - 7 * m + 114;
    monat = n / 31;
    tag = n % 31 + 1;
}

void ostern_tage(int j_zahl) {
    int monat = 0, tag = 0;
    oster_sonntag(j_zahl, monat, tag);
    for (const oster_abstand& o : oster_feiertage) {
        // The day may leave its month and is then carried over: Easter on 23 April plus 39 is 62,
        // less 30 is 32 in May, less 31 is 1 June. Going back, 1 April minus 2 is -1, plus 31 is
        // 30 March.
        int mo = monat, t = tag + o.tage;
        while (t < 1) {
            --mo;
            t += monatslaenge(j_zahl, mo);
        }
        while (t > monatslaenge(j_zahl, mo)) {
            t -= monatslaenge(j_zahl, mo);
            ++mo;
        }
        f_eing& f = f_tage1[static_cast<size_t>(o.index)];
        f.tag = static_cast<int16_t>(t);
        f.monat = static_cast<int16_t>(mo);
    }
}

void neue_daten() {
    const bool schalt = ist_schaltjahr(kal_jahr);
    tag_monat[2] = schalt ? 29 : 28;
    tagnr_max = schalt ? 366 : 365;
    ostern_tage(kal_jahr);
    int wtag = 0;
    lies_datum(wtag, act_jahr_zahl, act_monat_zahl, act_tag_zahl);
}

void write_m_kal(int m_zahl) {
    gfx::settextstyle(gfx::DEFAULT_FONT, gfx::HORIZ_DIR, 1);
    // Old numbers are painted over two columns at a time, which spares the vertical frame lines
    // between the days.
    for (int r = 0; r < anz_wochen; ++r)
        for (int col = erste_spalte; col <= letzte_spalte; col += spalten_abstand)
            bloecke8(8 * col, grid_y + wochen_abstand * r, 2);
    bloecke8(name_x, name_y, 10);
    for (int r = 0; r < liste_zeilen; ++r) bloecke8(8 * liste_sp, liste_y + 8 * r, liste_breite);
    text8(name_x, name_y, color0, monat_name[static_cast<size_t>(m_zahl)]);

    int col = erste_spalte - spalten_abstand + spalten_abstand * m_anf_tag;
    int y = grid_y;
    int l_sp = liste_sp, l_y = liste_y;
    for (int tag = 1; tag <= tag_monat[static_cast<size_t>(m_zahl)]; ++tag) {
        zahl8(8 * col, y, col == letzte_spalte ? color15 : color0, tag);
        for (const f_eing& f : f_tage1) {
            if (f.tag == -1) break;
            if (f.tag != tag || f.monat != m_zahl || f.flag != 1) continue;
            // 24 and 31 December keep the dark colour of a working day, even on a Sunday, but
            // still appear in the list.
            const bool abend = f.monat == 12 && (f.tag == 24 || f.tag == 31);
            zahl8(8 * col, y, abend ? color0 : color15, tag);
            if (l_y >= liste_y + 8 * liste_zeilen) continue;  // the list holds three rows
            const std::string nr = std::to_string(tag);
            zahl8(8 * l_sp, l_y, color0, tag);
            l_sp += static_cast<int>(nr.size());
            text8(8 * l_sp, l_y, color0, ".");
            l_sp += 2;
            text8(8 * l_sp, l_y, color0, f.f_name.data());
            l_sp += static_cast<int>(strnlen(f.f_name.data(), f.f_name.size()));
            // Keeps room for another entry with a name of full length, or else starts a new row.
            // In December "24. Heiligabend" ends at 25 and "25. 1.Weihnachtstag" at 46, both with
            // room left; after the 26th the position is 67, 67 + 25 exceeds 74, and Silvester goes
            // to the second row.
            if (l_sp + feiertag_lgth + 5 > liste_ende) {
                l_sp = liste_sp;
                l_y += 8;
            } else {
                l_sp += 2;
            }
        }
        col += spalten_abstand;
        if (col > letzte_spalte) {
            col = erste_spalte;
            y += wochen_abstand;
        }
    }
    // col already stands on the day after the last one: if the month ends on a Wednesday it is 30,
    // giving 3, and the next month starts on 3 + 1 = 4, Thursday. After a Sunday it has wrapped to
    // 21, giving 0.
    m_end_tag = (col - erste_spalte) / spalten_abstand;
}

int kal_blaettern(int code) {
    if (code == taste_pgdn) {
        if (kal_monat < 12) {
            ++kal_monat;
            m_anf_tag = m_end_tag + 1;
        } else if (kal_jahr < letztes_kal_jahr) {
            kal_monat = 1;
            ++kal_jahr;
            neue_daten();
            m_anf_tag = jahrtag(kal_jahr, 1, 1);
            schreibe_jahr();
        } else {
            trill();
            return 0;
        }
    } else if (code == taste_pgup) {
        if (kal_monat > 1) {
            --kal_monat;
            int letzter = m_anf_tag - 1;
            if (letzter == 0) letzter = 7;
            // Counts back from the weekday of the earlier month's last day. If May starts on
            // Monday, April ends on 7, and 7 - 30 % 7 + 1 = 6 is Saturday. The raw result can run
            // from -1 to 8, hence both corrections.
            int erster = letzter - tag_monat[static_cast<size_t>(kal_monat)] % 7 + 1;
            if (erster < 1) erster += 7;
            if (erster > 7) erster -= 7;
            m_anf_tag = erster;
        } else if (kal_jahr > erstes_kal_jahr) {
            kal_monat = 12;
            --kal_jahr;
            neue_daten();
            m_anf_tag = jahrtag(kal_jahr, 12, 1);
            schreibe_jahr();
        } else {
            trill();
            return 0;
        }
    } else {
        return 0;
    }
    write_m_kal(kal_monat);
    return 1;
}

void monat_kal() {
    anf_daten();
    VWOPEN(window29, wtxt29);
    gfx::settextstyle(gfx::DEFAULT_FONT, gfx::HORIZ_DIR, 1);
    for (const rahmen_zeile& z : rahmen) text8(rahmen_px, z.y, color0, z.text);
    write_button8(352, 80, "Pg_Up", 1);
    write_button8(352, 112, "Pg_Down", 1);
    write_button8(352, 144, "Esc", 1);

    kal_monat = act_monat_zahl;
    m_anf_tag = jahrtag(kal_jahr, kal_monat, 1);
    Def_Cur(-1, -1);
    gfx::settextstyle(gfx::DEFAULT_FONT, gfx::HORIZ_DIR, 1);
    zahl8(name_x, jahr_y, color0, kal_jahr);
    write_m_kal(kal_monat);

    for (;;) {
        int code = 0;
        // Typed characters are dropped before the codes are looked at; otherwise the letters I
        // (73) and Q (81) would page like Page Up and Page Down.
        if (InChar(code) == 1) continue;
        if (code == taste_esc) break;
        kal_blaettern(code);
    }
    VWCLOSE(window29);
}

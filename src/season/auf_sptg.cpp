// Match-day entry: the new-lineup flow, the lineup mask, the player picker, the match header, and the scorer, substitution and remark masks.
#include "season/auf_sptg.h"

#include <cstring>

#include "platform/cp437.h"
#include "season/auf_stfl.h"
#include "shell/auf_bdos.h"
#include "shell/auf_ext1.h"
#include "shell/auf_in2.h"
#include "shell/auf_inp.h"
#include "shell/auf_maus.h"
#include "shell/aufstlg.h"
#include "shell/window12.h"

// Index of the current starting place, 0 to max_splnr. actsplrzl is the screen row that goes with
// it, f_splrzl + pos_nr, and goto_place changes the two together.
int pos_nr = 0;
int actsplrzl = f_splrzl;
// Column of the current field in the scorer mask: 0 to 3 on the results row, 0 to 4 on a scorer
// row.
int v_index1 = 0;
// Row of the scorer mask: -1 is the results row, 0 to max_torsch - 1 an entry of torsch_inh.
int v_index2 = -1;
// Highlighted line of the goal-kind list. torart_tvzl is its screen row and must move in step with
// it, or the highlight and the text drawn would part.
int v_index3 = 0;
int torart_tvzl = torart_minzl;
// 1 while window10 with the goal-kind list is open, so that it is opened and closed once and not
// at each step.
int ausw_flag = 0;

namespace {

// Key codes as InChar reports them.
constexpr int k_bs = 8, k_tab = 9, k_enter = 13, k_esc = 27;
// These codes overlap those of ordinary characters: 48 is also '0' and 59 is also ';'. Where both
// kinds of key matter, the class returned by InChar has to be tested as well.
constexpr int k_stab = 15, k_alt_e = 18, k_alt_t = 20, k_alt_p = 25, k_alt_s = 31, k_alt_l = 38, k_alt_b = 48,
              k_f1 = 59, k_f4 = 62, k_up = 72, k_pgup = 73, k_down = 80, k_pgdn = 81, k_ins = 82, k_del = 83;

// End-key sets of the masks.
constexpr char spmask_tk[] = {k_enter, k_esc, k_alt_l, k_alt_e, k_alt_t, k_alt_s, k_alt_p,
                              k_alt_b, k_f4,    k_f1,    k_up,    k_down,  0};
// Each set ends with 0 and lists the keys that make an input routine return to its mask. A key
// that the mask's switch handles has to be in the set handed to the input routine.
constexpr char vorsp_tk[] = {k_enter, k_esc, k_up, k_down, k_tab, k_stab, 0};
constexpr char torsch_tk[] = {k_enter, k_esc, k_tab, k_stab, k_up, k_down, k_f1, k_alt_l, k_alt_e, 0};
constexpr char ersatz_tk1[] = {k_enter, k_esc, k_up, k_down, k_del, k_alt_l, 0};
constexpr char ersatz_tk2[] = {k_enter, k_esc, k_up, k_down, 0};
constexpr char bem_tk[] = {k_enter, k_esc, k_up, k_down, 0};

// Characters of the five header fields (the buffers hold one more for the NUL).
constexpr std::array<int, 5> vorsp_zeichen = {14, 10, 10, 20, 20};
constexpr int min_lgth = 3;  // characters of a minute field

// The left and bottom edge of a button, in pixels, as write_button8 takes them.
struct knopf {
    int16_t x, y;
    const char* text;
};

// Key buttons of the lineup mask's key overview (window9).
constexpr std::array<knopf, 16> knoepfe9 = {{{56, 79, "Pg_Up"},
                                             {56, 95, "Pg_Down"},
                                             {56, 111, "Einfg"},
                                             {376, 63, "Esc"},
                                             {375, 95, "F4"},
                                             {56, 143, "Alt-P"},
                                             {56, 159, "Alt-B"},
                                             {56, 175, "Alt-S"},
                                             {56, 191, "Alt-T"},
                                             {56, 223, "Tab"},
                                             {56, 239, "Tab_back"},
                                             {56, 255, "CR"},
                                             {56, 287, "Up"},
                                             {56, 303, "Down"},
                                             {336, 287, "Alt-E"},
                                             {336, 303, "Alt-L"}}};
// Keys of the goal-kind list (window10).
constexpr std::array<knopf, 3> knoepfe10 = {{{528, 271, "Up"}, {568, 271, "Down"}, {568, 287, "Einfg"}}};
// Keys of the scorer mask's key overview (window19), after its two paging buttons.
constexpr int knopf19_x = 176;
constexpr std::array<knopf, 9> knoepfe19 = {{{knopf19_x, 79, "Einfg"},
                                             {knopf19_x, 111, "Up"},
                                             {knopf19_x, 127, "Down"},
                                             {knopf19_x, 143, "CR"},
                                             {knopf19_x, 191, "Tab"},
                                             {knopf19_x, 207, "Tab_back"},
                                             {knopf19_x, 239, "Alt-E"},
                                             {knopf19_x, 255, "Alt-L"},
                                             {knopf19_x, 287, "Esc"}}};

template <size_t N>
void write_knoepfe(const std::array<knopf, N>& k) {
    for (const knopf& b : k) write_button8(b.x, b.y, b.text, 1);
}

void leere_mldg(int n = 61) { wr_char(mldg_zl, 1, 219, color15, n); }

// A hint on the message line with the Esc button in front of it.
void esc_hinweis(const char* text) {
    leere_mldg();
    wr_str(mldg_zl, 1, 78, color0, text);
    // Drawn after the text, which starts with blanks to leave room for the button.
    write_button8(8, 479, "Esc", 1);
}

// The place marker left of a field, and the season view's green where it was.
void set_marker(int zl, int sp) { wr_char(zl, sp, '>', color0, 1); }
void del_marker(int zl, int sp) { wr_char(zl, sp, 219, color2, 1); }

void put_splr(int zl, int sp, int nr) { wr_str(zl, sp, splrlength, color0, splr_name(nr).data()); }

// The highlighted squad entry: white on black while highlighted, black on white otherwise.
void squad_mark(bool on) {
    // Character 219 is the solid block, so writing it in a colour paints the field before the name
    // goes on top.
    wr_char(splractzl, splr_minsp, 219, on ? color0 : color15, splrlength);
    wr_str(splractzl, splr_minsp, splrlength - 1, on ? color15 : color0, splr_name(splrzahl).data());
}

// Browses the squad and gives the chosen player's index to platz; T is the unsigned type of a
// lineup place or the signed one of a scorer. splrzahl and splractzl keep the highlight between
// calls, so the next field starts at the same player. When an end key is pressed, platz keeps its
// old value.
template <typename T>
int splr_pick(int zl, int sp, le16<T>& platz, const char* tkey, int color) {
    squad_mark(true);
    int code = 0;
    for (;;) {
        if (InChar(code) == 1) {
            trill();
            continue;
        }
        if (is_tkey(tkey, code)) return code;
        if (code == k_pgup && splrzahl > 0) {
            // The highlight is removed before the index and row change, because squad_mark draws
            // at whatever they hold now.
            squad_mark(false);
            --splrzahl;
            // On the top row the list moves and the row stays. With player 5 on splr_minzl, Pg_Up
            // makes splrzahl 4 and scrolls that player into the same row.
            if (splractzl == splr_minzl) scroll_bsdn(splr_minzl, splr_maxzl, splr_minsp, splr_maxsp, splrzahl);
            else --splractzl;
            squad_mark(true);
        } else if (code == k_pgdn && splrzahl < anzsplr - 1) {
            squad_mark(false);
            ++splrzahl;
            if (splractzl == splr_maxzl) scroll_bsup(splr_minzl, splr_maxzl, splr_minsp, splr_maxsp, splrzahl);
            else ++splractzl;
            squad_mark(true);
        } else if (code == k_ins) {
            // An empty squad has no player to give.
            if (anzsplr <= 0) {
                trill();
                continue;
            }
            // The index is stored, the old name painted over and the new one drawn. Returning
            // Down, whatever tkey holds, lets the calling mask move on as if the user had pressed
            // that key.
            platz = static_cast<T>(splrzahl);
            wr_char(zl, sp, 219, color, splrlength);
            put_splr(zl, sp, splrzahl);
            return k_down;
        }
    }
}

// ---- lineup mask ----------------------------------------------------------------------------

void place_marker(bool on) { on ? set_marker(actsplrzl, splrsp - 1) : del_marker(actsplrzl, splrsp - 1); }

// The marker must go before actsplrzl changes, since place_marker finds its row there.
void goto_place(int nr) {
    place_marker(false);
    pos_nr = nr;
    actsplrzl = f_splrzl + pos_nr;
    place_marker(true);
}

// Redraws the starting places from place nr to the last.
void redraw_places(int nr) {
    // The loop stops at max_splnr, so the substitutes stored behind the starting places are left
    // alone. Each row is painted first; an empty place stays blank and no rest of a longer name
    // remains.
    for (int k = nr; k <= max_splnr; ++k) {
        const int zl = f_splrzl + k;
        wr_char(zl, splrsp, 219, color15, splrlength);
        const uint16_t p = aufstlg_inh.splnr[static_cast<size_t>(k)];
        if (p != splnr_leer) put_splr(zl, splrsp, p);
    }
}

void mask_hilfe() {
    VWOPEN(window9, wtxt9);
    write_knoepfe(knoepfe9);
    // One key of whatever kind closes the help, and it is not passed on to the mask.
    int code = 0;
    InChar(code);
    VWCLOSE(window9);
}

// The end of the mask: marker and squad highlight go (the message line was restored by the
// question).
int mask_ende(int r) {
    place_marker(false);
    squad_mark(false);
    return r;
}

// ---- score field and scorer mask ------------------------------------------------------------

// Draws a score text: a first-team score ends in column sp, a second-team score starts one
// column to the left of it.
void ergb_zeigen(int zl, int sp, const char* buf, bool erste, int color) {
    wr_char(zl, sp - 1, 219, color, 2);
    // A single "3" of the first team goes into column sp, and a "12" fills sp - 1 and sp. The
    // second team's "3" stands in sp - 1, so both scores lie next to what separates them.
    if (erste && strnlen(buf, 2) == 1) wr_char(zl, sp, static_cast<uint8_t>(buf[0]), color0, 1);
    else wr_str(zl, sp - 1, 1, color0, buf);
}

// The score field being edited belongs to the first team: results fields 0 and 2, scorer
// column 2.
bool erste_mannschaft() { return v_index2 < 0 ? v_index1 % 2 == 0 : v_index1 == 2; }

// The order matches ergb_tvsp and v_index1: end score, then half-time score, first team before
// second. Even indexes are therefore the first team, which erste_mannschaft and torsch_inp rely
// on.
std::array<char*, 4> ergb_felder() {
    return {aufstlg_inh.end_ergb1.data(), aufstlg_inh.end_ergb2.data(), aufstlg_inh.hzeit_ergb1.data(),
            aufstlg_inh.hzeit_ergb2.data()};
}

void torart_mark(bool on) {
    wr_char(torart_tvzl, torart_sp, 219, on ? color15 : color3, torart_lgth);
    wr_str(torart_tvzl, torart_sp, torart_lgth - 1, color0, torart_v[static_cast<size_t>(v_index3)].data());
}

void torart_schliessen() {
    // torsch_inp calls this after nearly each step, so it must do nothing when the list is not
    // open.
    if (!ausw_flag) return;
    VWCLOSE(window10);
    ausw_flag = 0;
}

void eintrag_zeigen(int k) {
    const int zl = torsch_anfzl + k;
    const torsch_str& e = torsch_inh[static_cast<size_t>(k)];
    // -1 marks an entry without a scorer, and nothing is drawn for it. The goal kind is
    // range-checked below for the same reason, before it indexes torart_v.
    if (e.tor_sch != -1) put_splr(zl, torsch_tvsp[0], e.tor_sch);
    wr_str(zl, torsch_tvsp[1], min_lgth - 1, color0, e.in_minute.data());
    ergb_zeigen(zl, torsch_tvsp[2], e.ergbzahl1.data(), true, color2);
    ergb_zeigen(zl, torsch_tvsp[3], e.ergbzahl2.data(), false, color2);
    if (e.torart >= 0 && e.torart < anz_torart)
        wr_str(zl, torsch_tvsp[4], torart_lgth - 1, color0, torart_v[static_cast<size_t>(e.torart)].data());
}

// Clears the entries from k on and writes them again.
void eintraege_ab(int k) {
    struct spalten {
        int l, r;
    };
    // First and last screen column of the five fields; 25 to 27, for example, are the three
    // characters of the minute. Only these are cleared, so whatever stands between the columns
    // stays.
    constexpr std::array<spalten, 5> rechteck = {{{2, 21}, {25, 27}, {30, 31}, {33, 34}, {37, 51}}};
    for (const spalten& s : rechteck) del_scr(torsch_anfzl + k, torsch_endzl, s.l, s.r, color2);
    for (int j = k; j < max_torsch; ++j) eintrag_zeigen(j);
}

torsch_str leerer_eintrag() {
    // The braces set the minute and score texts to empty strings. Scorer and goal kind need -1,
    // because 0 is a valid index for both.
    torsch_str e{};
    e.tor_sch = -1;
    e.torart = -1;
    return e;
}

void eintrag_loeschen(int k) {
    // The entries behind k move up one: with k = 2, entry 3 becomes entry 2. For the last entry
    // the range is empty and only the clearing below takes effect.
    std::copy(torsch_inh.begin() + k + 1, torsch_inh.end(), torsch_inh.begin() + k);
    torsch_inh.back() = leerer_eintrag();
    eintraege_ab(k);
}

void eintrag_einfuegen(int k) {
    // Inserting pushes the last entry out, so it is done only while that entry has no scorer. On
    // the last row there is nothing to move, and the key has no effect.
    if (k >= max_torsch - 1 || torsch_inh.back().tor_sch != -1) return;
    // The ranges overlap and the entries move towards the end, so the copy has to start from the
    // back.
    std::copy_backward(torsch_inh.begin() + k, torsch_inh.end() - 1, torsch_inh.end());
    torsch_inh[static_cast<size_t>(k)] = leerer_eintrag();
    eintraege_ab(k);
}

void torsch_hilfe() {
    VWOPEN(window19, wtxt19);
    if (v_index2 < 0) {
        write_button8(knopf19_x, 47, "Pg_Down", 1);
        write_button8(knopf19_x, 63, "Pg_Up", 1);
    } else {
        write_button8(knopf19_x, 47, "Pg_Up", 1);
        write_button8(knopf19_x, 63, "Pg_down", 1);
    }
    write_knoepfe(knoepfe19);
    int code = 0;
    InChar(code);
    VWCLOSE(window19);
}

// One step on the results row; false at the end of the mask.
bool ergebnis_schritt() {
    // v_index1 picks both the screen column and the buffer. ergb_inp also reads it through
    // erste_mannschaft to align the digits.
    const int code = ergb_inp(ergb_tvzl, ergb_tvsp[static_cast<size_t>(v_index1)],
                              ergb_felder()[static_cast<size_t>(v_index1)], ergb_lgth, torsch_tk, color2);
    switch (code) {
    case k_tab:
        if (v_index1 < 3) ++v_index1;
        break;
    case k_stab:
        if (v_index1 > 0) --v_index1;
        break;
    case k_enter:
        v_index2 = 0;
        v_index1 = 0;
        break;
    case k_down:
        // Down keeps the column, so results field 2 leads to column 2 of the first entry, while
        // Enter starts at its scorer. Fields 0 to 3 are all valid columns there.
        v_index2 = 0;
        break;
    case k_f1:
        torsch_hilfe();
        break;
    case k_esc:
        return false;
    default:
        break;
    }
    return true;
}

// One step on a scorer row; false at the end of the mask.
bool torsch_schritt() {
    const int k = v_index2;
    const int zl = torsch_anfzl + k;
    torsch_str& e = torsch_inh[static_cast<size_t>(k)];
    const auto sp = torsch_tvsp[static_cast<size_t>(v_index1)];
    int code = 0;
    // The column's type chooses the editor: player picker, minute, score of either team or, by
    // default, the goal-kind list. Each returns a key that the second switch turns into a move.
    switch (torsch_type[static_cast<size_t>(v_index1)]) {
    case 2:
        set_marker(zl, sp - 1);
        code = splr_ausw(zl, sp, e.tor_sch, torsch_tk, color2);
        del_marker(zl, sp - 1);
        break;
    case 6:
        code = m_input(zl, sp, e.in_minute.data(), min_lgth, 1, torsch_tk, color2);
        break;
    case 4:
        code = ergb_inp(zl, sp, e.ergbzahl1.data(), ergb_lgth, torsch_tk, color2);
        break;
    case 5:
        code = ergb_inp(zl, sp, e.ergbzahl2.data(), ergb_lgth, torsch_tk, color2);
        break;
    default:
        set_marker(zl, sp - 1);
        code = torart_ausw(zl, sp, e.torart, torsch_tk, color2);
        del_marker(zl, sp - 1);
        break;
    }
    // The pickers end with Down after Insert: it moves on to the next column.
    if ((v_index1 == 0 || v_index1 == 4) && code == k_down) code = k_tab;
    switch (code) {
    case k_tab:
        if (v_index1 < 4) ++v_index1;
        break;
    case k_stab:
        if (v_index1 > 0) --v_index1;
        break;
    case k_enter:
        // Enter starts the next entry at its scorer. On the last row it changes nothing, which
        // keeps v_index2 inside torsch_inh.
        if (k < max_torsch - 1) {
            ++v_index2;
            v_index1 = 0;
        }
        break;
    case k_down:
        if (k < max_torsch - 1) ++v_index2;
        break;
    case k_up:
        if (k > 0) {
            --v_index2;
        } else {
            // Up from the first entry leads to the results row. The column goes back to 0 because
            // that row has only four fields, and column 4 would index past them.
            v_index2 = -1;
            v_index1 = 0;
        }
        break;
    case k_alt_l:
        eintrag_loeschen(k);
        break;
    case k_alt_e:
        eintrag_einfuegen(k);
        break;
    case k_f1:
        torsch_hilfe();
        break;
    case k_esc:
        return false;
    default:
        trill();
        break;
    }
    return true;
}

}  // namespace

// Lineup places are unsigned and use splnr_leer for empty; the scorer of the overload below is
// signed and uses -1. Both share the one template.
int splr_ausw(int zl, int sp, le_u16& platz, const char* tkey, int color) {
    return splr_pick(zl, sp, platz, tkey, color);
}

int splr_ausw(int zl, int sp, le_i16& platz, const char* tkey, int color) {
    return splr_pick(zl, sp, platz, tkey, color);
}

void sptgwork() {
    save_zl0();
    wr_char(0, 0, 219, color2, 80);
    wr_str(0, 0, 79, color0, "     Neue Aufstellung eingeben                      Beenden             Hilfe   ");
    write_button8(368, 15, "F4", 1);
    write_button8(528, 15, "F1", 1);
    // The mask edits the current lineup as it finds it, so a new one has to start from cleared
    // data.
    del_aufstlg_daten();
    if (spmask() == 1) {
        new_aufstlg_flag = 1;
        ++anzsptg;
        // A failed append takes the count back and has told the user why.
        save_new_aufstlg();
    } else {
        del_aufstlg_daten();
        new_aufstlg_flag = 0;
    }
    load_zl0();
}

// Edits the current lineup directly and returns 1 when the user ends with F4 and 0 after Esc, each
// once confirmed. It writes no file: the caller saves after 1 and clears the data after 0.
int spmask() {
    pos_nr = 0;
    // Unscrolled, the row's offset equals the player's index. Player 30 on offset 10 means the
    // list starts at player 20, so it is brought back to 0 before index and row are reset.
    if (splractzl - splr_minzl < splrzahl) scroll_bsdn(splr_minzl, splr_maxzl, splr_minsp, splr_maxsp, 0);
    splrzahl = 0;
    splractzl = splr_minzl;
    actsplrzl = f_splrzl;
    place_marker(true);
    for (;;) {
        auto& platz = aufstlg_inh.splnr[static_cast<size_t>(pos_nr)];
        const int code = splr_ausw(actsplrzl, splrsp, platz, spmask_tk, color15);
        switch (code) {
        case k_enter:
        case k_down:
            // The places form a ring: after max_splnr comes 0. Insert in the picker also arrives
            // here as Down, so a whole lineup can be filled without moving by hand.
            goto_place(pos_nr == max_splnr ? 0 : pos_nr + 1);
            break;
        case k_up:
            goto_place(pos_nr == 0 ? max_splnr : pos_nr - 1);
            break;
        case k_alt_l: {
            auto& p = aufstlg_inh.splnr;
            // Closes the gap among the starting places: at place 3, place 4 moves to 3 and so on,
            // and the last becomes empty. The end of the range keeps the substitutes from moving
            // in.
            std::copy(p.begin() + pos_nr + 1, p.begin() + max_splnr + 1, p.begin() + pos_nr);
            p[max_splnr] = splnr_leer;
            redraw_places(pos_nr);
            break;
        }
        case k_alt_e: {
            auto& p = aufstlg_inh.splnr;
            // The last starting place must be empty, or its player would be pushed out. At the
            // last place itself there is nothing to shift.
            if (pos_nr < max_splnr && p[max_splnr] == splnr_leer) {
                std::copy_backward(p.begin() + pos_nr, p.begin() + max_splnr, p.begin() + max_splnr + 1);
                p[static_cast<size_t>(pos_nr)] = splnr_leer;
                redraw_places(pos_nr);
            }
            break;
        }
        case k_alt_s:
            esc_hinweis("      = 'Spielbegegnung eingeben' beenden");
            vorspann_inp();
            leere_mldg();
            break;
        case k_alt_p:
            esc_hinweis("      =Eingabe 'Ersatzspieler' beenden");
            ersatz_inp();
            leere_mldg();
            break;
        case k_alt_t:
            // The window opens before the mask runs, because torsch_inp draws its results and
            // entries on top of it.
            VWOPEN(window16, wtxt16);
            esc_hinweis("      =Eingabe 'Torschützen eingeben' beenden"_cp);
            torsch_inp();
            leere_mldg();
            VWCLOSE(window16);
            break;
        case k_alt_b:
            VWOPEN(window17, wtxt17);
            esc_hinweis("      =Eingabe 'Bemerkung' beenden");
            bem_inp();
            leere_mldg();
            VWCLOSE(window17);
            break;
        case k_f1:
            mask_hilfe();
            break;
        case k_f4:
            // Any answer but 1 returns to the same place with all entries kept.
            if (ja_nein("Eingabe beenden und Aufstellung abspeichern ? (J/N)") == 1) return mask_ende(1);
            break;
        case k_esc:
            if (ja_nein("Eingabe abbrechen ? (J/N)") == 1) return mask_ende(0);
            break;
        default:
            break;
        }
    }
}

int vorspann_inp() {
    // The five pointers go with vorsp_tvzl, vorsp_tvsp and vorsp_zeichen by index, so a change of
    // order must be made in all four. The input goes straight into the current lineup.
    const std::array<char*, 5> feld = {aufstlg_inh.spielbez_v.data(), aufstlg_inh.wtag_v.data(),
                                       aufstlg_inh.datum_v.data(), aufstlg_inh.mannr1.data(),
                                       aufstlg_inh.mannr2.data()};
    size_t n = 0;
    for (;;) {
        const int code = m_input(vorsp_tvzl[n], vorsp_tvsp[n], feld[n], vorsp_zeichen[n], 0, vorsp_tk, color15);
        switch (code) {
        case k_tab:
        case k_enter:
        case k_down:
            // Unlike the starting places, the header fields do not wrap: the first and the last
            // field hold the cursor, and only Esc leaves.
            if (n < feld.size() - 1) ++n;
            break;
        case k_stab:
        case k_up:
            if (n > 0) --n;
            break;
        case k_esc:
            return 1;
        default:
            break;
        }
    }
}

// Edits one score in place and returns the key that ended it. buf needs room for len + 1
// characters and for at least the 3 bytes cleared here.
int ergb_inp(int zl, int sp, char* buf, int len, const char* tkey, int color) {
    // The team comes from v_index1 and v_index2, not from a parameter, so the caller must have set
    // them for this field.
    const bool erste = erste_mannschaft();
    int pos = 0;
    bool erstes_zeichen = true;
    set_cursor(zl, sp);
    int code = 0;
    for (;;) {
        const int cls = InChar(code);
        // The class test keeps '0', code 48, apart from Alt-B, and ';', code 59, apart from F1,
        // which share these numbers.
        if (cls == 1 && code >= 0x30 && code <= 0x3B) {
            del_cursor(zl, sp);
            // The first digit replaces the old score; leaving with an end key before typing keeps
            // it.
            if (erstes_zeichen) {
                std::memset(buf, 0, 3);
                wr_char(zl, sp, 219, color, 1);
                erstes_zeichen = false;
            }
            buf[pos] = static_cast<char>(code);
            // The position stops at the last character. With len 2, typing 1, 2, 3 gives "1", "12"
            // and then "13".
            if (pos < len - 1) ++pos;
            ergb_zeigen(zl, sp, buf, erste, color);
            set_cursor(zl, sp);
            continue;
        }
        // Other ordinary characters count by their code, like the extended keys.
        if (is_tkey(tkey, code)) break;
        // Both keys clear the whole score, not just one digit, and typing starts again at the
        // front.
        if (code == k_bs || code == k_del) {
            del_cursor(zl, sp);
            std::memset(buf, 0, 3);
            pos = 0;
            wr_char(zl, sp - 1, 219, color, 2);
            set_cursor(zl, sp);
        }
    }
    del_cursor(zl, sp);
    buf[len] = 0;
    return code;
}

int torart_ausw(int zl, int sp, le_i16& platz, const char* tkey, int color) {
    // The list stays open from one call to the next, and the highlight stays where v_index3 left
    // it. torsch_inp closes it once the goal-kind column is left.
    if (!ausw_flag) {
        VWOPEN(window10, wtxt10);
        write_knoepfe(knoepfe10);
        for (int k = 0; k < anz_torart; ++k)
            wr_str(torart_minzl + k, torart_sp, torart_lgth - 1, color0, torart_v[static_cast<size_t>(k)].data());
        ausw_flag = 1;
    }
    torart_mark(true);
    int code = 0;
    for (;;) {
        if (InChar(code) == 1) {
            trill();
            continue;
        }
        if (is_tkey(tkey, code)) return code;
        if (code == k_pgup && v_index3 > 0) {
            torart_mark(false);
            --v_index3;
            --torart_tvzl;
            torart_mark(true);
        } else if (code == k_pgdn && v_index3 < anz_torart - 1) {
            torart_mark(false);
            ++v_index3;
            ++torart_tvzl;
            torart_mark(true);
        } else if (code == k_ins) {
            // The choice is stored and drawn while the loop goes on, so another kind can replace
            // it until an end key is pressed.
            platz = static_cast<int16_t>(v_index3);
            wr_char(zl, sp, 219, color, torart_lgth);
            wr_str(zl, sp, torart_lgth - 1, color0, torart_v[static_cast<size_t>(v_index3)].data());
        }
    }
}

int torsch_inp() {
    const auto felder = ergb_felder();
    // All stored values are shown first, since the editors below work on one field at a time.
    for (size_t f = 0; f < felder.size(); ++f) ergb_zeigen(ergb_tvzl, ergb_tvsp[f], felder[f], f % 2 == 0, color2);
    for (int k = 0; k < max_torsch; ++k) eintrag_zeigen(k);

    // These globals survive from the last run of the mask, so each run sets them back to the first
    // results field and the top of the goal-kind list.
    v_index2 = -1;
    v_index1 = 0;
    v_index3 = 0;
    torart_tvzl = torart_minzl;
    ausw_flag = 0;
    for (bool weiter = true; weiter;) {
        weiter = v_index2 < 0 ? ergebnis_schritt() : torsch_schritt();
        // The goal-kind list belongs to the goal-kind column only.
        if (v_index2 < 0 || v_index1 != 4) torart_schliessen();
    }
    // After Esc in the goal-kind column the test in the loop does not close the list. It has to go
    // here, before spmask closes window16 beneath it.
    torart_schliessen();
    return k_esc;
}

int ersatz_inp() {
    const std::array<char*, 3> minuten = {aufstlg_inh.minute1.data(), aufstlg_inh.minute2.data(),
                                          aufstlg_inh.minute3.data()};
    size_t n = 0;
    for (;;) {
        const int zl = ersatz_tvzl[n], sp = ersatz_tvsp[n];
        const int typ = ersatz_type[n];
        // Types up to 12 are players and those from 13 on are minutes. Type 7 gives index
        // max_splnr + 1, the first place behind the starting ones; type 13 gives the first minute
        // text.
        const bool spieler = typ <= 12;
        int code = 0;
        if (spieler) {
            set_marker(zl, sp - 1);
            // Insert returns Down here too, so the cursor goes on to the next field in the order
            // of the ersatz tables.
            code = splr_ausw(zl, sp, aufstlg_inh.splnr[static_cast<size_t>(max_splnr + 1 + typ - 7)], ersatz_tk1,
                             color15);
            del_marker(zl, sp - 1);
        } else {
            code = m_input(zl, sp, minuten[static_cast<size_t>(typ - 13)], min_lgth, 1, ersatz_tk2, color15);
        }
        switch (code) {
        case k_enter:
        case k_down:
            if (n < ersatz_type.size() - 1) ++n;
            break;
        case k_up:
            if (n > 0) --n;
            break;
        case k_alt_l:
            if (spieler) {
                // Only this field is emptied. The other substitutes do not move up, so each stays
                // with the fields it was entered in.
                aufstlg_inh.splnr[static_cast<size_t>(max_splnr + 1 + typ - 7)] = splnr_leer;
                wr_char(zl, sp, 219, color15, splrlength);
            }
            break;
        case k_esc:
            return code;
        default:
            trill();
            break;
        }
    }
}

int bem_inp() {
    // Shows all stored remark lines before the first is edited, as m_input is given only one line
    // at a time.
    for (size_t k = 0; k < bem_v.size(); ++k)
        wr_str(bem_anfzl[k], bem_sp[k], bem_lgth[k] - 1, color0, bem_v[k].data());
    size_t n = 0;
    for (;;) {
        const int code = m_input(bem_anfzl[n], bem_sp[n], bem_v[n].data(), bem_lgth[n], 0, bem_tk, color2);
        switch (code) {
        case k_enter:
        case k_down:
            if (n < bem_v.size() - 1) ++n;
            break;
        case k_up:
            if (n > 0) --n;
            break;
        // Esc is the only way out, and it discards nothing: the text has been entered directly
        // into bem_v.
        case k_esc:
            return 1;
        default:
            break;
        }
    }
}

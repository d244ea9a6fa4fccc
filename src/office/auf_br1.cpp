// Letter editor: the letter buffer of two pages, the editor state, the line editor, the attribute menu and the editor's screen.
#include "office/auf_br1.h"

#include <algorithm>
#include <cstring>

#include "office/auf_br2.h"
#include "office/auf_br3.h"
#include "platform/cp437.h"
#include "platform/graphics.h"
#include "print/auf_trb.h"
#include "shell/auf_bdos.h"
#include "shell/auf_ext1.h"
#include "shell/auf_in2.h"
#include "shell/auf_maus.h"
#include "shell/window12.h"

namespace {

// Edits the letter in place in brf_spplatz, a buffer of brf_zln lines of brf_zl_bytes bytes, where
// bytes below 30 are drawn as print marks. schreibe_brf builds the screen and empties the buffer;
// brf_bearbeiten then loops over brf_ausw_inp, which edits one line until a command key comes
// back. The cursor is held twice, as a place in the text (brf_str_zeile, brf_str_spalte) and on
// the screen (brf_bszeile, brf_bsspalte), and brf_o_strzl and brf_u_strzl bound the lines in view.
// Code that moves one of these must keep the others in step.
constexpr int16_t laenge(const char* s) {
    int16_t n = 0;
    while (s[n] != 0) ++n;
    return n;
}

// Builds a menu row at compile time, with the text length counted and the hot letter stored in
// both cases: 'D' is 68 and gives 100, 'd'. A hot letter that is already lower case is stored
// twice unchanged.
constexpr u_ch item(char key, const char* text, int16_t row, int16_t bssp, char hot) {
    const int16_t lower = (hot >= 'A' && hot <= 'Z') ? static_cast<int16_t>(hot + 32) : hot;
    return {key, text, laenge(text), row, 22, 1, bssp, hot, lower};
}

// A mark: its menu key, the code stored and the letter shown on its cell.
struct mark_def {
    char key;
    uint8_t code;
    uint8_t glyph;
};
// The one table behind both art_code and mark_glyph. The keys follow the ASCII order, where ':',
// ';' and '<' come right after '9', and they must match those of art_ausw1. Code 0 cannot be used
// for a mark, because art_code returns it for an unknown key.
constexpr std::array<mark_def, 12> marks = {{
    {'1', mk_doppel, 'D'}, {'2', mk_nlq, 'L'},    {'3', mk_fett, 'F'},   {'4', mk_umriss, 'R'},
    {'5', mk_ustr, 'U'},   {'6', mk_hoch, 'H'},   {'7', mk_tief, 'T'},   {'8', mk_breit, 'B'},
    {'9', mk_dhoch, 'P'},  {':', mk_elite, 'E'},  {';', mk_mikro, 'M'},  {'<', mk_schmal, 'S'},
}};

// Keys that end the line editor for the command loop: Up, Down, Enter, PgUp, PgDn, Alt-E,
// Alt-L, Alt-D, Alt-1, Alt-2, F1, F2, F3, Esc.
constexpr char brf_tkeys[] = {72, 80, 13, 73, 81, 18, 38, 32, 120, 121, 59, 60, 61, 27, 0};

// These numbers overlap with typed characters: 72 is Up as a key but 'H' as a character. They hold
// only after the class returned by InChar has been checked, as brf_ausw_inp does.
constexpr int taste_up = 72, taste_down = 80, taste_enter = 13, taste_pgup = 73, taste_pgdn = 81,
              taste_alt_e = 18, taste_alt_l = 38, taste_alt_d = 32, taste_alt_1 = 120,
              taste_alt_2 = 121, taste_f1 = 59, taste_f2 = 60, taste_f3 = 61, taste_esc = 27,
              taste_f7 = 65, taste_bs = 8, taste_del = 83, taste_left = 75, taste_right = 77,
              taste_home = 71, taste_end = 79, taste_ins = 82;

// The pointer's last place, saved by maus_weg and put back by maus_setup, so it does not jump when
// a command's window closes.
int maus_x = 16, maus_y = 32;

// MAUS_FLAG is set even without a mouse; the rest is skipped then. The limits come before mput, so
// the pointer is placed with them already in force.
void maus_setup() {
    MAUS_FLAG = 5;
    if (!maus_status) return;
    mhlimit(8, 632);
    mvlimit(48, 70);
    mput(maus_x, maus_y);
    mshow();
}

// Before a command that opens a window of its own: keep the pointer's place, hide it.
void maus_weg() {
    // mpos also delivers the button state, which is not needed here.
    int bt = 0;
    mpos(bt, maus_x, maus_y);
    mhide();
}

// Runs a command that opens its own windows, with the pointer put away and set up again.
template <class F>
void mit_maus_weg(F&& f) {
    // maus_weg saves the place that maus_setup restores, so the two belong together around f. If f
    // throws, the pointer stays hidden.
    maus_weg();
    f();
    maus_setup();
}

// Enter passes true and starts the next line at column 0; Down passes false and keeps the column.
// On the last line of the page nothing happens, not even the return to column 0.
void zeile_vor(bool spalte_null) {
    if (brf_str_zeile >= brf_str_zeile_max) return;
    ++brf_str_zeile;
    brf_ptr = brf_zeile(brf_str_zeile);
    if (spalte_null) {
        brf_str_spalte = 0;
        brf_bsspalte = brf_bsspalte_min;
    }
    // Above the bottom row only the cursor moves. On the bottom row the view scrolls by one line
    // instead, and the screen row stays.
    if (brf_bszeile < brf_bszeile_max) {
        ++brf_bszeile;
        return;
    }
    // Both bounds move together, which keeps the height of the view.
    ++brf_o_strzl;
    ++brf_u_strzl;
    brf_wr_daten(brf_o_strzl, brf_u_strzl, brf_str_spalte_min, brf_str_spalte_max, brf_bszeile_min, brf_bsspalte_min);
}

// The counterpart of zeile_vor: on the top row of the screen the view scrolls back by one line.
// The column is kept.
void zeile_zurueck() {
    if (brf_str_zeile <= brf_str_zeile_min) return;
    --brf_str_zeile;
    brf_ptr = brf_zeile(brf_str_zeile);
    if (brf_bszeile > brf_bszeile_min) {
        --brf_bszeile;
        return;
    }
    --brf_o_strzl;
    --brf_u_strzl;
    brf_wr_daten(brf_o_strzl, brf_u_strzl, brf_str_spalte_min, brf_str_spalte_max, brf_bszeile_min, brf_bsspalte_min);
}

// Draws the state as it stands and points brf_ptr at the cursor's line, so callers must have set
// lines, rows and bounds beforehand.
void sicht_neu() {
    del_scr(brf_bszeile_min, brf_bszeile_max, brf_bsspalte_min, brf_bsspalte_max, color15);
    brf_wr_daten(brf_o_strzl, brf_u_strzl, brf_str_spalte_min, brf_str_spalte_max, brf_bszeile_min, brf_bsspalte_min);
    brf_ptr = brf_zeile(brf_str_zeile);
}

void seite_vor() {
    if (brf_u_strzl >= brf_str_zeile_max) return;
    // The old bottom line becomes the new top line, so pages overlap by one line: a view of 20
    // lines showing 0 to 19 goes on to 19 to 38.
    brf_o_strzl = brf_u_strzl;
    brf_u_strzl = brf_o_strzl + brf_sicht_zln - 1;
    // Past the end of the page the view is moved back so that it ends on the last line, and the
    // cursor goes there, on the bottom row.
    if (brf_u_strzl > brf_str_zeile_max) {
        brf_u_strzl = brf_str_zeile_max;
        brf_o_strzl = brf_u_strzl - (brf_sicht_zln - 1);
        brf_str_zeile = brf_str_zeile_max;
        brf_bszeile = brf_bszeile_max;
    } else {
        // The cursor moves as far as the view does, so its screen row needs no change.
        brf_str_zeile += brf_sicht_zln - 1;
    }
    sicht_neu();
}

void seite_zurueck() {
    if (brf_o_strzl <= brf_str_zeile_min) return;
    brf_o_strzl = std::max(brf_o_strzl - (brf_sicht_zln - 1), brf_str_zeile_min);
    brf_u_strzl = brf_o_strzl + brf_sicht_zln - 1;
    brf_str_zeile = std::max(brf_str_zeile - (brf_sicht_zln - 1), brf_str_zeile_min);
    // The view may have been stopped at the page start and have moved less than the cursor, so the
    // row is worked out anew. With 20 lines in view, a page starting at 0, the view at 5 and the
    // cursor on 22, the view goes to 0 and the cursor to 3, three rows below the top.
    brf_bszeile = brf_bszeile_min + (brf_str_zeile - brf_o_strzl);
    sicht_neu();
}

void tasten_hilfe() {
    VWOPEN(window40, wtxt40);
    struct knopf {
        int16_t left, bottom;
        const char* text;
    };
    static constexpr std::array<knopf, 13> knoepfe = {{
        {96, 63, "Alt-E"}, {96, 79, "Alt-L"}, {96, 95, "Pos1"}, {96, 111, "Ende"}, {96, 143, "F7"},
        {360, 63, "F2"}, {360, 79, "F3"}, {360, 95, "Alt-1"}, {360, 111, "Alt-2"},
        {144, 191, "Pg_Up"}, {208, 191, "Pg_Down"}, {288, 191, "Entf"}, {344, 191, "Cursortasten"},
    }};
    for (const knopf& k : knoepfe) write_button8(k.left, k.bottom, k.text, 1);
    int code = 0;
    // Waits for a key, whichever it is, and drops it; then the help closes.
    InChar(code);
    VWCLOSE(window40);
}

// At the last column the cursor stays, so further typing in overwrite mode replaces the last
// character.
void cursor_rechts() {
    if (brf_str_spalte >= brf_str_spalte_max) return;
    ++brf_str_spalte;
    ++brf_bsspalte;
}

void cursor_links() {
    if (brf_str_spalte <= brf_str_spalte_min) return;
    --brf_str_spalte;
    --brf_bsspalte;
}

void zeichen_zeigen(uint8_t ch) {
    // 219 is the full block of code page 437. Drawn in the background colour, it wipes the cell
    // before the character is put on it.
    wr_char(brf_bszeile, brf_bsspalte, 219, color15, 1);
    wr_char(brf_bszeile, brf_bsspalte, ch, color0, 1);
}

// A character typed at the cursor, as the mode says.
void zeichen_eingabe(uint8_t* str_buf, uint8_t ch) {
    // Codes below 32 are kept out of the text because the buffer uses low bytes for marks.
    if (ch == '<' || ch == '>' || ch < 32) return trill();
    if (ins_flag == 0) {
        zeichen_zeigen(ch);
        str_buf[brf_str_spalte] = ch;
        cursor_rechts();
        return;
    }
    // Inserting shifts the rest of the line right by one, so it is refused while the last column
    // holds something that would be pushed out.
    if (str_buf[brf_str_spalte_max] != ' ') return trill();
    // At the last column there is nothing to shift, and the cursor has nowhere to go.
    if (brf_str_spalte == brf_str_spalte_max) {
        zeichen_zeigen(ch);
        str_buf[brf_str_spalte] = ch;
        return;
    }
    // The ranges overlap, hence memmove. With the cursor at 10 and a last column of 79, the 69
    // bytes at 10 to 78 move to 11 to 79.
    std::memmove(str_buf + brf_str_spalte + 1, str_buf + brf_str_spalte,
                 static_cast<size_t>(brf_str_spalte_max - brf_str_spalte));
    str_buf[brf_str_spalte] = ch;
    brf_wr_daten(brf_str_zeile, brf_str_zeile, brf_str_spalte, brf_str_spalte_max, brf_bszeile, brf_bsspalte);
    cursor_rechts();
}

// The attribute menu: the mark chosen replaces the byte at the cursor.
void schriftart(uint8_t* str_buf, char& menue) {
    // menue carries the last choice in and the new one out, so that the menu can open on the mark
    // used before.
    maus_weg();
    VWOPEN(window38, wtxt38);
    write_button8(184, 319, "Up", 1);
    write_button8(232, 319, "Down", 1);
    write_button8(288, 319, "CR", 1);
    // The third argument is the last index, 11 for the 12 entries; the help texts have no
    // counterpart to the zero row that closes art_ausw1.
    const int code = ausw_menue2(art_ausw1.data(), menue, static_cast<int>(h_ausw1.size()) - 1, h_ausw1.data());
    VWCLOSE(window38);
    maus_setup();
    if (code == taste_esc) return;
    const uint8_t mk = art_code(menue);
    if (mk == 0) return;
    // The mark takes a place in the line of its own and overwrites what stood there. The cursor
    // does not move on, so in overwrite mode the next character typed replaces the mark.
    write_stzchn(brf_bszeile, brf_bsspalte, mk);
    str_buf[brf_str_spalte] = mk;
}

}  // namespace

// The fifth value is the screen column of the hot letter: texts begin at 22, so the 'r' of
// "Umriss", two letters in, is at 24. The keys must agree with those in marks, and the zero row
// closes the list.
const std::array<u_ch, 13> art_ausw1 = {{
    item('1', "Doppeldruck ein/aus", 4, 22, 'D'),
    item('2', "LQ/NLQ ein/aus", 5, 22, 'L'),
    item('3', "Fettschrift ein/aus", 6, 22, 'F'),
    item('4', "Umriss/Schattendruck ein/aus", 7, 24, 'r'),
    item('5', "Unterstreichen ein/aus", 8, 22, 'U'),
    item('6', "Hochgestellt ein/aus", 10, 22, 'H'),
    item('7', "Tiefgestellt ein/aus", 11, 22, 'T'),
    item('8', "Breitschrift ein/aus", 13, 22, 'B'),
    item('9', "Doppelt hoch/breit ein/aus", 14, 24, 'p'),
    item(':', "Elite ein/aus", 15, 22, 'E'),
    item(';', "Mikrodruck ein/aus", 16, 22, 'M'),
    item('<', "Schmalschrift ein/aus", 17, 22, 'S'),
    {0, "", 0, 0, 0, 0, 0, 0, 0},
}};

// Goes by the index of art_ausw1: entry 1 belongs to key '2' and entry 9 to ':'. A row added or
// moved there has to be added or moved here too.
const std::array<const char*, 12> h_ausw1 = {
    "", "Schönschrift"_cp, "", "", "", "", "", "", "", "12 Zeichen pro Zoll", "", "",
};

// Gives 0 for a key without a mark, which schriftart takes as nothing to insert.
uint8_t art_code(char key) {
    for (const mark_def& m : marks)
        if (m.key == key) return m.code;
    return 0;
}

// A code that is not in the table comes back unchanged and is drawn as the character it is.
uint8_t mark_glyph(uint8_t zcode) {
    for (const mark_def& m : marks)
        if (m.code == zcode) return m.glyph;
    return zcode;
}

// First and last line of the current page, both inclusive. schreibe_brf and brf_seite set them
// from brf_ostrzl_v and brf_ustrzl_v.
int brf_str_zeile_min = 0, brf_str_zeile_max = 60;
int brf_str_zeile = 0, brf_str_spalte = 0;
int brf_bszeile = brf_bszeile_min, brf_bsspalte = brf_bsspalte_min;
int brf_o_strzl = 0, brf_u_strzl = brf_sicht_zln - 1;
int brf_txtstr_lgth = brf_zl_bytes;
// Points into brf_spplatz and is null until a line is chosen. It has to be set again after each
// change of line.
uint8_t* brf_ptr = nullptr;

// Grows the buffer once and fills the new part with blanks. Later calls find it large enough and
// do not resize, so pointers from brf_zeile stay valid across them.
void brf_puffer() {
    if (brf_spplatz.size() < brf_bytes) brf_spplatz.resize(brf_bytes, ' ');
}

uint8_t* brf_zeile(int z) {
    brf_puffer();
    z = std::clamp(z, 0, brf_zln - 1);
    return brf_spplatz.data() + static_cast<size_t>(z) * brf_zl_bytes;
}

// A line with nothing but a mark counts as text, since only blanks and zero bytes are passed over.
bool brf_hat_text(const uint8_t* zl) {
    return std::any_of(zl, zl + brf_zl_bytes, [](uint8_t b) { return b != ' ' && b != 0; });
}

// Searches upward from end, with both bounds included, and gives -1 when the range holds no text.
int brf_letzte_zeile(int anf, int end) {
    for (int z = end; z >= anf; --z)
        if (brf_hat_text(brf_zeile(z))) return z;
    return -1;
}

// Wipes the cell in color2 rather than the text background, which sets a mark's letter apart from
// the same letter typed as text.
void write_stzchn(int bszl, int bssp, uint8_t zcode) {
    wr_char(bszl, bssp, 219, color2, 1);
    wr_char(bszl, bssp, mark_glyph(zcode), color0, 1);
}

// Copies lines ozl to uzl and columns lsp to rsp of the buffer to the screen, with the upper left
// corner at row tvzl, column tvsp. The area is cleared first, so blanks need no drawing.
void brf_wr_daten(int ozl, int uzl, int lsp, int rsp, int tvzl, int tvsp) {
    del_scr(tvzl, tvzl + uzl - ozl, tvsp, tvsp + rsp - lsp, color15);
    for (int z = std::max(ozl, 0); z <= uzl && z < brf_zln; ++z) {
        const uint8_t* zl = brf_zeile(z);
        for (int s = std::max(lsp, 0); s <= rsp && s < brf_zl_bytes; ++s) {
            const uint8_t b = zl[s];
            const int zeile = tvzl + z - ozl, spalte = tvsp + s - lsp;
            if (b < 30) write_stzchn(zeile, spalte, b);
            else if (b != ' ') wr_char(zeile, spalte, b, color0, 1);
        }
    }
}

// Puts the cursor on the first line of the page and switches to overwrite mode. The page bounds
// must be set before the call, because the view is derived from them.
void init_brf_var() {
    brf_str_zeile = brf_str_zeile_min;
    brf_str_spalte = 0;
    brf_txtstr_lgth = brf_str_spalte_max + 1;
    brf_o_strzl = brf_str_zeile_min;
    brf_u_strzl = std::min(brf_str_zeile_min + brf_sicht_zln - 1, brf_str_zeile_max);
    brf_bszeile = brf_bszeile_min;
    brf_bsspalte = brf_bsspalte_min;
    brf_ptr = brf_zeile(brf_str_zeile);
    sicht_neu();
    ins_flag = 0;
}

// 1 selects the second page and every other value the first. Both pages lie in the same buffer, so
// changing the page moves only the bounds, the cursor and the view, and no text.
void brf_seite(int seite) {
    seite = seite == 1 ? 1 : 0;
    // The label starts at column 70, so its digit is at 76. That cell is wiped first, or the new
    // digit would be drawn over the old one.
    wr_char(1, 76, 219, color6, 1);
    wr_str(1, 70, 79, color0, seite == 0 ? "Seite 1" : "Seite 2");
    brf_str_zeile_min = brf_ostrzl_v[static_cast<size_t>(seite)];
    brf_str_zeile_max = brf_ustrzl_v[static_cast<size_t>(seite)];
    brf_str_zeile = brf_str_zeile_min;
    brf_str_spalte = 0;
    brf_bszeile = brf_bszeile_min;
    brf_bsspalte = brf_bsspalte_min;
    brf_o_strzl = brf_str_zeile_min;
    brf_u_strzl = brf_str_zeile_min + brf_sicht_zln - 1;
    sicht_neu();
}

// Closes the gap from the right: with the cursor at 10 and a last column of 79, bytes 11 to 79
// move to 10 to 78 and 79 becomes blank. At the last column no bytes move and only the blank is
// set.
void del_zchn(uint8_t* str_buf) {
    std::memmove(str_buf + brf_str_spalte, str_buf + brf_str_spalte + 1,
                 static_cast<size_t>(brf_str_spalte_max - brf_str_spalte));
    str_buf[brf_str_spalte_max] = ' ';
    brf_wr_daten(brf_str_zeile, brf_str_zeile, brf_str_spalte, brf_str_spalte_max, brf_bszeile, brf_bsspalte);
}

// Works on the whole buffer and not just on the page shown, so lines at the end of the first page
// move on into the second.
void brf_z_insert() {
    const int letzte = brf_letzte_zeile(0, brf_zln - 1);
    // Refused when the last line of the buffer is in use, since its text would be lost, and
    // skipped when there is no text from the cursor's line on that could move.
    if (letzte == brf_zln - 1 || letzte < 0 || letzte < brf_str_zeile) return;
    // Runs from the bottom up, so each line is copied before the one above overwrites it.
    for (int z = letzte; z >= brf_str_zeile; --z) std::memcpy(brf_zeile(z + 1), brf_zeile(z), brf_zl_bytes);
    std::fill_n(brf_zeile(brf_str_zeile), brf_zl_bytes, ' ');
    brf_wr_daten(brf_str_zeile, brf_u_strzl, brf_str_spalte_min, brf_str_spalte_max, brf_bszeile, brf_bsspalte_min);
}

// Pulls up the lines below, across the page limit as well. Nothing happens when the cursor stands
// below the last text.
void brf_z_delete() {
    const int letzte = brf_letzte_zeile(0, brf_zln - 1);
    if (letzte < 0 || letzte < brf_str_zeile) return;
    // Runs from the top down, the reverse of inserting. On the last line with text the loop does
    // nothing, and the line is only blanked.
    for (int z = brf_str_zeile; z < letzte; ++z) std::memcpy(brf_zeile(z), brf_zeile(z + 1), brf_zl_bytes);
    std::fill_n(brf_zeile(letzte), brf_zl_bytes, ' ');
    brf_wr_daten(brf_str_zeile, brf_u_strzl, brf_str_spalte_min, brf_str_spalte_max, brf_bszeile, brf_bsspalte_min);
}

// str_buf must be the line brf_str_zeile names, because the helpers change str_buf but redraw from
// the buffer by line number. Returns only with a key listed in tkey; the other editing keys are
// handled here.
int brf_ausw_inp(uint8_t* str_buf, const char* tkey) {
    char menue = '1';
    int code = 0;
    for (;;) {
        set_cursor(brf_bszeile, brf_bsspalte);
        SetPos(brf_bszeile, brf_bsspalte);
        const int cls = InChar(code);
        // The cursor is taken off before the key is acted on, while the row and column are still
        // those it was drawn at.
        del_cursor(brf_bszeile, brf_bsspalte);
        if (cls == 1) {
            zeichen_eingabe(str_buf, static_cast<uint8_t>(code));
            continue;
        }
        // Tested ahead of the switch, so a key listed in tkey goes back to the caller even if it
        // also has a case below.
        if (is_tkey(tkey, code)) return code;
        switch (code) {
        case taste_bs:
            if (brf_str_spalte > brf_str_spalte_min) {
                // Backspace is a step to the left followed by a delete there; at the first column
                // it does nothing and does not join lines.
                cursor_links();
                del_zchn(str_buf);
            }
            break;
        case taste_del: del_zchn(str_buf); break;
        case taste_left: cursor_links(); break;
        case taste_right: cursor_rechts(); break;
        case taste_home:
            brf_str_spalte = brf_str_spalte_min;
            brf_bsspalte = brf_bsspalte_min;
            break;
        case taste_end:
            brf_str_spalte = brf_str_spalte_max;
            brf_bsspalte = brf_bsspalte_min + brf_str_spalte_max;
            break;
        case taste_ins: ins_flag = ins_flag == 0 ? 1 : 0; break;
        case taste_f7: schriftart(str_buf, menue); break;
        default: break;
        }
    }
}

// The command loop: the line editor hands back a key, the matching command changes the state, and
// the next round edits the line that is then current. Only Esc leaves it.
int brf_bearbeiten() {
    for (;;) {
        const int code = brf_ausw_inp(brf_ptr, brf_tkeys);
        switch (code) {
        case taste_enter: zeile_vor(true); break;
        case taste_down: zeile_vor(false); break;
        case taste_up: zeile_zurueck(); break;
        case taste_pgdn: seite_vor(); break;
        case taste_pgup: seite_zurueck(); break;
        case taste_alt_e: brf_z_insert(); break;
        case taste_alt_l: brf_z_delete(); break;
        case taste_alt_1: brf_seite(0); break;
        case taste_alt_2: brf_seite(1); break;
        // Commands with windows of their own run through mit_maus_weg, so the pointer is not left
        // showing while their windows are drawn.
        case taste_f1: mit_maus_weg(tasten_hilfe); break;
        case taste_f2: mit_maus_weg(load_brf); break;
        case taste_f3: mit_maus_weg(save_brf); break;
        case taste_alt_d: mit_maus_weg(drck_dina4_brf); break;
        case taste_esc:
            mhide();
            MAUS_FLAG = 0;
            // Closes the window that schreibe_brf opened, so the caller must not close it again.
            VWCLOSE(window39);
            return code;
        default: break;
        }
        // Commands can change the line, the page or the text, so the pointer is taken afresh
        // before the next round.
        brf_ptr = brf_zeile(brf_str_zeile);
    }
}

void schreibe_brf() {
    VWOPEN(window39, wtxt39);
    gfx::setfillstyle(gfx::SOLID_FILL, color2);
    gfx::bar(0, 0, 639, 15);
    wr_str(0, 1, 79, color0, "Brief/Mitteilung");
    write_button8(536, 14, "F1", 1);
    wr_str(0, 73, 79, color0, "Hilfe");
    gfx::setlinestyle(gfx::SOLID_LINE, 0, gfx::NORM_WIDTH);
    gfx::setcolor(color0);
    gfx::line(0, 15, 639, 15);
    gfx::setfillstyle(gfx::SOLID_FILL, color6);
    gfx::bar(0, 16, 639, 31);
    wr_str(1, 1, 79, color0, "Pfad/Datei");
    write_icon(70, 16, 0);
    write_icon(70, 80, 0);
    write_icon(70, 160, 6);
    write_icon(70, 240, 15);
    write_icon(70, 320, 16);
    write_icon(70, 368, 14);
    gfx::settextstyle(gfx::DEFAULT_FONT, gfx::HORIZ_DIR, 1);
    gfx::setcolor(color0);
    gfx::outtextxy(8, 75, "laden  speichern  drucken  Schriftart  Hilfe  Ende");
    gfx::setfillstyle(gfx::SOLID_FILL, color6);
    gfx::bar(0, 96, 639, 111);

    // The bounds of the first page have to be in place before init_brf_var, which takes the cursor
    // and the view from them.
    brf_str_zeile_min = brf_ostrzl_v[0];
    brf_str_zeile_max = brf_ustrzl_v[0];
    brf_puffer();
    // Each start of the editor begins with an empty letter on both pages; text left from before is
    // blanked, as are the file names below.
    std::fill_n(brf_spplatz.begin(), brf_bytes, ' ');
    brf_ptr = brf_zeile(0);
    brf_nameflag = 0;
    brf_datname1.fill(0);
    brf_datname2.fill(0);
    init_brf_var();
    wr_str(1, 70, 79, color0, "Seite 1");
    // Resets the saved pointer place, which may still be that of an earlier session, before
    // maus_setup uses it.
    maus_x = 16;
    maus_y = 32;
    maus_setup();
    brf_bearbeiten();
}

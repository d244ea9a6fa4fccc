// Manual viewer: "handbuch.txt" shown 25 lines at a time from a block of 250 lines in memory, read again around the window when the user moves past either end of the block.
#include "office/auf_ext4.h"

#include <algorithm>
#include <array>
#include <vector>

#include "platform/cp437.h"
#include "platform/dos.h"
#include "platform/graphics.h"
#include "platform/timer.h"
#include "shell/auf_bdos.h"
#include "shell/auf_ext1.h"
#include "shell/auf_in2.h"
#include "shell/auf_maus.h"
#include "shell/aufstlg.h"

// Shows a long text through two nested ranges: a block of manual lines held in handb_sppl_ptr, and
// a window of 25 lines inside that block. The movement functions shift the window while it fits;
// at an edge they note the manual line wanted, load a neighbouring block and place the window
// again around that line. load_handb_txt finds a block's place in the file by adding up the byte
// counts in handb_z_przl, so the lines before a block must have been read earlier. handb_anfang
// therefore starts at the top, and neighbouring blocks overlap.
int abschn_str_zeile_min = 0, abschn_str_zeile_max = abschn_str_zln - 1;
// Counted from the start of the block, not of the manual: the top line shown is manual line
// abschn_str_zeile_min + scr_o_strzl.
int scr_o_strzl = 0, scr_u_strzl = handb_fenster - 1;
// The line zeile_in draws. It points into the block buffer, so it is set after a block is loaded
// and before scrolling.
const uint8_t* handb_dat_ptr = nullptr;

namespace {

constexpr int abschn_max = abschn_str_zln - 1;  // last block line
constexpr int ueberlappung = 50;                // lines a new block shares with the old one
constexpr unsigned block_bytes = abschn_str_zln * handb_txtstr_lgth;
// A line of full width with its CR LF.
constexpr int lies_stueck = handb_txtstr_lgth + 2;

// The buffers may have been borrowed by another dialog: they get their sizes back here.
void puffer() {
    if (handb_sppl_ptr.size() < block_bytes) handb_sppl_ptr.resize(block_bytes, ' ');
    // resize keeps the counts already gathered, which load_handb_txt needs to find the start of a
    // block.
    if (handb_z_przl.size() < handb_max_zln) handb_z_przl.resize(handb_max_zln, 0);
}

void meldung_kurz(const char* text) {
    s_scrinh();
    trill();
    wr_str(mldg_zl, 1, 79, color0, text);
    timer::delay(1000);
    p_scrinh();
}

// Places the window so that it lies in the block, 25 lines long.
void fenster(int o) {
    // With a block of 250 lines the top stays within 0-225, so the bottom never passes 249.
    scr_o_strzl = std::clamp(o, 0, abschn_max - (handb_fenster - 1));
    scr_u_strzl = scr_o_strzl + handb_fenster - 1;
}

// The blocks around the present one: the next starts 50 lines before its end, the previous
// ends 50 lines after its start; neither passes the ends of the manual.
void block_vor() {
    // From block 0-249 the next is 199-448. At the end of the manual the block is moved back
    // rather than shortened, so it keeps its full length and the overlap grows.
    abschn_str_zeile_min = abschn_str_zeile_max - ueberlappung;
    abschn_str_zeile_max = abschn_str_zeile_min + abschn_max;
    if (abschn_str_zeile_max > handb_str_zeile_max) {
        abschn_str_zeile_max = handb_str_zeile_max;
        abschn_str_zeile_min = handb_str_zeile_max - abschn_max;
    }
    load_handb_txt();
}

void block_zurueck() {
    // The way back from 199-448: the end becomes 199 + 50 = 249 and the start 0. At the start of
    // the manual the block is moved forward to keep its length.
    abschn_str_zeile_max = abschn_str_zeile_min + ueberlappung;
    abschn_str_zeile_min = abschn_str_zeile_max - abschn_max;
    if (abschn_str_zeile_min < handb_str_zeile_min) {
        abschn_str_zeile_min = handb_str_zeile_min;
        abschn_str_zeile_max = handb_str_zeile_min + abschn_max;
    }
    load_handb_txt();
}

void text_neu() {
    gfx::setfillstyle(gfx::SOLID_FILL, color15);
    gfx::bar(0, 16 * handb_bszeile_min, 639, 16 * handb_bszeile_max + 15);
    wr_handb_daten(scr_o_strzl, scr_u_strzl, handb_str_spalte_min, handb_str_spalte_max, handb_bszeile_min,
                   handb_bsspalte_min);
}

// Clears the row, then draws the line at handb_dat_ptr; without one the row stays empty.
void zeile_in(int bszl) {
    gfx::setfillstyle(gfx::SOLID_FILL, color15);
    gfx::bar(0, 16 * bszl, 639, 16 * bszl + 15);
    for (int s = 0; s < handb_txtstr_lgth && handb_dat_ptr; ++s)
        if (handb_dat_ptr[s] != ' ') wr_char(bszl, handb_bsspalte_min + s, handb_dat_ptr[s], color0, 1);
}

// Moves screen rows ozl..uzl by one row (dir -1 up, +1 down) in one image copy.
void verschiebe(int ozl, int uzl, int lsp, int rsp, int dir) {
    if (uzl <= ozl) return;
    static std::vector<uint8_t> bild;
    const int l = 8 * lsp, r = 8 * rsp + 7;
    // The rows that stay visible. Moving rows 1-25 up copies rows 2-25 to 1-24, moving them down
    // copies 1-24 to 2-25; the row left over is drawn by zeile_in.
    const int von = dir < 0 ? ozl + 1 : ozl, bis = dir < 0 ? uzl : uzl - 1;
    bild.resize(gfx::imagesize(l, 16 * von, r, 16 * bis + 15));
    gfx::getimage(l, 16 * von, r, 16 * bis + 15, bild);
    gfx::putimage(l, 16 * (von + dir), bild, gfx::COPY_PUT);
}

}  // namespace

const uint8_t* handb_zeile(int k) {
    puffer();
    // An index outside the block gives its first or last line, so the pointer always has a whole
    // line behind it.
    k = std::clamp(k, 0, abschn_max);
    return handb_sppl_ptr.data() + static_cast<size_t>(k) * handb_txtstr_lgth;
}

int load_handb_txt() {
    puffer();
    // Blanking first leaves short lines padded and lines past the end of the file empty.
    std::fill_n(handb_sppl_ptr.begin(), block_bytes, ' ');
    dos::File f;
    if (!f.adopt(dos::open_data(handb_name))) {
        meldung_kurz("Datei nicht gefunden      ");
        return 0;
    }
    s_scrinh();
    // The block starts after the bytes of every line before it, as they were read.
    long start = 0;
    // This sum is right only if every earlier line has its count. Blocks move by less than their
    // own length, so no line is passed over.
    for (int z = 0; z < abschn_str_zeile_min && z < static_cast<int>(handb_max_zln); ++z) start += handb_z_przl[static_cast<size_t>(z)];
    int ergebnis = 1;
    if (f.seek(start) < 0) ergebnis = 0;

    // Each line's entry counts the bytes it takes in the file, its line end included; a line
    // is cut at 80 characters, and lines past the end of the file take none.
    int zl = 0, sp = 0;
    long zl_bytes = 0;
    bool ende = false;
    // Closes the current line: stores its byte count under its manual line number and starts the
    // next. Also used to give the lines past the end of the file a count of 0.
    auto zeile_fertig = [&] {
        const int nr = abschn_str_zeile_min + zl;
        if (nr >= 0 && nr < static_cast<int>(handb_max_zln))
            handb_z_przl[static_cast<size_t>(nr)] = static_cast<uint16_t>(std::min<long>(zl_bytes, 0xFFFF));
        ++zl;
        sp = 0;
        zl_bytes = 0;
    };
    std::array<uint8_t, lies_stueck> stueck{};
    while (ergebnis == 1 && !ende && zl < abschn_str_zln) {
        const int n = f.read(stueck.data(), lies_stueck);
        if (n < 0) {
            ergebnis = 0;
            break;
        }
        if (n == 0) break;
        for (int i = 0; i < n && zl < abschn_str_zln; ++i) {
            const uint8_t b = stueck[static_cast<size_t>(i)];
            // Ctrl-Z is not counted, so a later block that starts here meets it again at once and
            // stays blank.
            if (b == 26) {
                ende = true;
                break;
            }
            // Counted before the byte is sorted out: CR, LF and characters cut off belong to the
            // line's length in the file. "Hallo" with CR LF fills 5 cells but counts 7.
            ++zl_bytes;
            if (b == 10) {
                zeile_fertig();
            } else if (b != 13 && sp < handb_txtstr_lgth) {
                handb_sppl_ptr[static_cast<size_t>(zl) * handb_txtstr_lgth + static_cast<size_t>(sp++)] = b;
            }
        }
    }
    if (zl < abschn_str_zln && zl_bytes > 0) zeile_fertig();  // the last line, without its line end
    while (zl < abschn_str_zln) zeile_fertig();
    f.close();
    // Done before the error message, which saves and restores the message line itself.
    p_scrinh();
    if (ergebnis == 0) meldung_kurz("Lesefehler      ");
    return ergebnis;
}

// Blanks are not drawn, so the caller must have cleared the area, as text_neu does.
void wr_handb_daten(int ozl, int uzl, int lsp, int rsp, int tvzl, int tvsp) {
    for (int k = std::max(ozl, 0); k <= uzl && k <= abschn_max; ++k) {
        const uint8_t* zl = handb_zeile(k);
        for (int s = std::max(lsp, 0); s <= rsp && s < handb_txtstr_lgth; ++s)
            if (zl[s] != ' ') wr_char(tvzl + k - ozl, tvsp + s - lsp, zl[s], color0, 1);
    }
}

// handb_dat_ptr must already point to the line that appears at the bottom, in scroll_scr_dn to the
// one at the top.
void scroll_scr_up(int ozl, int uzl, int lsp, int rsp) {
    verschiebe(ozl, uzl, lsp, rsp, -1);
    zeile_in(uzl);
}

void scroll_scr_dn(int ozl, int uzl, int lsp, int rsp) {
    verschiebe(ozl, uzl, lsp, rsp, 1);
    zeile_in(ozl);
}

// The ranges are global and keep their values after the viewer closes, so they are set back before
// loading.
int handb_anfang() {
    abschn_str_zeile_min = handb_str_zeile_min;
    abschn_str_zeile_max = handb_str_zeile_min + abschn_max;
    fenster(0);
    return load_handb_txt();
}

void handb_zeile_vor() {
    if (scr_u_strzl < abschn_max) {
        fenster(scr_o_strzl + 1);
    } else if (abschn_str_zeile_max < handb_str_zeile_max) {
        const int naechste = abschn_str_zeile_min + scr_u_strzl + 1;
        block_vor();
        fenster(naechste - abschn_str_zeile_min - (handb_fenster - 1));
    } else {
        return;
    }
    handb_dat_ptr = handb_zeile(scr_u_strzl);
    scroll_scr_up(handb_bszeile_min, handb_bszeile_max, handb_bsspalte_min, handb_bsspalte_max);
}

void handb_zeile_zurueck() {
    if (scr_o_strzl > 0) {
        fenster(scr_o_strzl - 1);
    } else if (abschn_str_zeile_min > handb_str_zeile_min) {
        const int vorige = abschn_str_zeile_min + scr_o_strzl - 1;
        block_zurueck();
        fenster(vorige - abschn_str_zeile_min);
    } else {
        return;
    }
    handb_dat_ptr = handb_zeile(scr_o_strzl);
    scroll_scr_dn(handb_bszeile_min, handb_bszeile_max, handb_bsspalte_min, handb_bsspalte_max);
}

void handb_seite_vor() {
    // The old bottom line becomes the new top line, so one line stays for reading on: 0-24 is
    // followed by 24-48.
    if (scr_u_strzl + handb_fenster < abschn_max) {
        fenster(scr_u_strzl);
    } else if (abschn_str_zeile_max < handb_str_zeile_max) {
        const int erste = abschn_str_zeile_min + scr_u_strzl;
        block_vor();
        fenster(erste - abschn_str_zeile_min);
    } else {
        // No further block: the window goes to the last 25 lines.
        fenster(abschn_max - (handb_fenster - 1));
    }
    text_neu();
}

void handb_seite_zurueck() {
    // Inside the block the window moves back a full 25 lines. Across a block edge it moves 24, the
    // old top line becoming the new bottom line.
    if (scr_o_strzl > handb_fenster) {
        fenster(scr_o_strzl - handb_fenster);
    } else if (abschn_str_zeile_min > handb_str_zeile_min) {
        const int letzte = abschn_str_zeile_min + scr_o_strzl;
        block_zurueck();
        fenster(letzte - abschn_str_zeile_min - (handb_fenster - 1));
    } else {
        fenster(0);
    }
    text_neu();
}

void view_handbuch() {
    save_scr();
    gfx::setfillstyle(gfx::SOLID_FILL, color2);
    gfx::bar(0, 0, 639, 15);
    gfx::bar(0, 416, 639, 479);
    gfx::setfillstyle(gfx::SOLID_FILL, color15);
    gfx::bar(0, 16, 639, 415);
    // load_handb_txt has already shown its message when this gives 0; only the saved screen has to
    // be put back.
    if (handb_anfang() == 0) {
        load_scr();
        return;
    }
    wr_handb_daten(scr_o_strzl, scr_u_strzl, handb_str_spalte_min, handb_str_spalte_max, handb_bszeile_min,
                   handb_bsspalte_min);
    // left and bottom are pixels, zl and sp a text cell of 8 by 16 pixels: bottom 444 lies in row
    // 27, which covers 432-447. Moving a button means changing both.
    struct knopf {
        int16_t left, bottom;
        const char* text;
        int16_t zl, sp;
        const char* label;
    };
    static const std::array<knopf, 5> knoepfe = {{
        {8, 444, "Up", 27, 6, "Zeile zurück"_cp},
        {152, 444, "Down", 27, 26, "Zeile weiter"},
        {480, 444, "Esc", 27, 66, "Ende"},
        {8, 476, "Pg_Up", 29, 9, "Seite zurück"_cp},
        {176, 476, "Pg_Down", 29, 32, "Seite weiter"},
    }};
    for (const knopf& k : knoepfe) {
        write_button8(k.left, k.bottom, k.text, 1);
        wr_str(k.zl, k.sp, 79, color0, k.label);
    }
    int code = 0;
    for (;;) {
        InChar(code);
        switch (code) {
        case 27: load_scr(); return;
        case 80: handb_zeile_vor(); break;
        case 72: handb_zeile_zurueck(); break;
        case 81: handb_seite_vor(); break;
        case 73: handb_seite_zurueck(); break;
        default: break;
        }
    }
}

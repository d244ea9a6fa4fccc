// Address book: the address file (".ADR") with the players' addresses, the other addresses and the appointments, and the list editor over them.
#include "office/auf_tel.h"

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "platform/cp437.h"
#include "platform/dos.h"
#include "platform/graphics.h"
#include "print/auf_drck.h"
#include "print/auf_trb.h"
#include "season/auf_disk.h"
#include "shell/auf_bdos.h"
#include "shell/auf_ext1.h"
#include "shell/auf_in2.h"
#include "shell/auf_maus.h"
#include "shell/aufstlg.h"
#include "shell/window12.h"

namespace {

// Keeps three lists of fixed-length text lines in one file named after the season file and lets
// the user edit them in place. telnr_inp picks a list, draws its first page and loops over
// ausw_inp, which handles typing and moves within a line and returns when a key from tkeys asks
// for something larger: another line, inserting or deleting a line, help or printing. Edits go
// straight into the list in memory, and the file is written when the editor is left. eintr_nr,
// bszeile and dat_ptr describe the same line and must move together, as must bsspalte, str_spalte
// and buf_nr for the cursor.
std::string adr_name() {
    std::string drive, dir, base, ext;
    dos::fnsplit(stflname.data(), drive, dir, base, ext);
    return dos::fnmerge(drive, dir, base, adr_ext);
}

// The three lists in the order of the file.
std::array<std::vector<uint8_t>*, 3> listen() { return {&adr_ptr1, &adr_ptr2, &termin_ptr}; }

}  // namespace

// Returns 0 if the file can't be opened, -1 on a read error and 1 otherwise. A file that ends
// early is no error: the lists or bytes it doesn't reach keep their former contents.
int lies_adressen(const char* path, const std::array<std::vector<uint8_t>*, 3>& lists) {
    dos::File f;
    if (!f.open(path, dos::o_rdonly | dos::o_binary)) return 0;
    for (std::vector<uint8_t>* l : lists) {
        const auto n = static_cast<unsigned>(std::min<size_t>(l->size(), adr_block));
        const int r = f.read(l->data(), n);
        if (r < 0) return -1;
        if (r < static_cast<int>(n)) return 1;  // the file ends here
    }
    return 1;
}

bool adressen_lesen(int& err) {
    // A file that can't be opened gives 0 and passes as success here, so a season without
    // addresses raises no message; err is set just for a failed read.
    if (lies_adressen(adr_name().c_str(), listen()) >= 0) return true;
    err = dos::last_error();
    return false;
}

void load_adressen() {
    int err = 0;
    if (!adressen_lesen(err)) check_error();
}

bool adressen_schreiben(int& err) {
    dos::SafeWrite w;
    if (!w.begin(adr_name().c_str())) {
        err = dos::last_error();
        return false;
    }
    bool ok = true;
    for (std::vector<uint8_t>* l : listen()) {
        // A list not allocated (it never is in the program) is written as blanks.
        std::array<uint8_t, adr_block> block;
        block.fill(' ');
        std::copy_n(l->begin(), std::min<size_t>(l->size(), adr_block), block.begin());
        ok = ok && w.write_all(block.data(), adr_block);
    }
    if (!ok || !w.commit()) {
        // The error is saved before abandon(), which may do file work of its own, and is set again
        // so that callers asking for the last error get the cause of the failure.
        err = dos::last_error();
        w.abandon();
        dos::set_last_error(err);
        return false;
    }
    return true;
}

void save_adressen() {
    int err = 0;
    if (!adressen_schreiben(err)) check_error();
}

// ---- the list editor -----------------------------------------------------------------------------

const char feldname_v1[81] = "NAME/VORNAME              STRASSE         WOHNORT              TELEFON-NR.      ";
const char feldname_v2[81] = "DATUM              ZEIT   ORT                   TERMIN                          ";

namespace {

constexpr std::array<const char*, 3> titel_v = {
    "                ADRESSEN DER SPIELER                                   Seite 1  ",
    "                SONSTIGE ADRESSEN                                      Seite 1  ",
    "                       TERMINE                                         Seite 1  ",
};
constexpr const char* kopf_adr = " Name/Vorname              Strasse         Wohnort              Telefon-Nr.     ";
constexpr const char* kopf_termin = " Datum              Zeit   Ort                   Termin                         ";
constexpr const char* fuss_v = "       Daten drucken                                Hilfe                       ";

// Keys that end the line editor: Up, Down, Enter, Alt-E, Alt-L, F1, F3, Esc.
constexpr char tkeys[] = {72, 80, 13, 18, 38, 59, 61, 27, 0};
constexpr int taste_bs = 8, taste_tab = 9, taste_enter = 13, taste_esc = 27, taste_stab = 15,
              taste_pos1 = 71, taste_up = 72, taste_left = 75, taste_right = 77, taste_ende = 79,
              taste_down = 80, taste_ins = 82, taste_del = 83, taste_alt_e = 18, taste_alt_l = 38,
              taste_f1 = 59, taste_f3 = 61;

// Editor state, set afresh on every entry to the editor.
const std::array<str_pos, 4>* tpos = &tpos1;
const char* feldname_v = feldname_v1;
uint8_t* tel_ptr = nullptr;
uint8_t* dat_ptr = nullptr;
// Invariants of the cursor: bsspalte is the field's tvminsp + str_spalte, and buf_nr, the offset
// within the line, is bsspalte - 1 because lines are drawn from screen column 1.
int eintr_nr = 0, bszeile = bszeile_min, act_nr = 0, str_spmax = 0, bsspalte = 1, str_spalte = 0, buf_nr = 0;
int ins_flag = 0;
int act_bsnr = 1;
char act_bscode = '1';

// Help window buttons: label, left, bottom.
struct hilfe_knopf {
    const char* text;
    int16_t left, bottom;
};
constexpr std::array<hilfe_knopf, 11> hilfe_knoepfe = {{{"Tab", 176, 79},
                                                        {"Tab_back", 176, 95},
                                                        {"Pos1", 176, 127},
                                                        {"Ende", 176, 143},
                                                        {"Alt-E", 176, 175},
                                                        {"Alt-L", 176, 191},
                                                        {"Esc", 176, 239},
                                                        {"Einfg", 232, 271},
                                                        {"Entf", 296, 271},
                                                        {"BS", 352, 271},
                                                        {"Cursortasten", 232, 287}}};

uint8_t* eintrag(int nr) { return tel_ptr + static_cast<ptrdiff_t>(nr) * txtstr_lgth; }

// The 79 bytes of an entry on screen columns 1-79 of a row (byte for byte: any byte is a glyph).
void wr_eintrag(int zl, const uint8_t* e) {
    for (int i = 0; i < txtstr_lgth; ++i) wr_char(zl, 1 + i, e[i], color0, 1);
}

// Fills the cells of one field: from column sp for spmax + 1 cells.
void set_attr(int zl, int sp, int spmax, int colour) {
    // spmax is the last offset, not the width: sp 1 with spmax 24 fills 25 cells, x 8 to 207.
    gfx::setfillstyle(gfx::SOLID_FILL, colour);
    gfx::bar(sp * 8, zl * 16, (sp + spmax) * 8 + 7, zl * 16 + 15);
}

// The field's text from cursor offset von to its end.
void wr_feld(const uint8_t* e, int von) {
    const str_pos& p = (*tpos)[static_cast<size_t>(act_nr)];
    for (int o = von; o <= p.strspmax; ++o) wr_char(bszeile, p.tvminsp + o, e[p.tvminsp - 1 + o], color0, 1);
}

// The current field highlighted (color3) or plain (color15), with its text.
void zeige_feld(int colour) {
    const str_pos& p = (*tpos)[static_cast<size_t>(act_nr)];
    // The bar has to come before the text, which it would otherwise cover.
    set_attr(bszeile, p.tvminsp, p.strspmax, colour);
    wr_feld(dat_ptr, 0);
}

// Makes field nr current with the cursor at its first column.
void gehe_feld(int nr) {
    // The old field is repainted first because zeige_feld works on act_nr; once that has changed,
    // the highlight of the old field would stay on the screen.
    zeige_feld(color15);
    act_nr = nr;
    const str_pos& p = (*tpos)[static_cast<size_t>(act_nr)];
    str_spmax = p.strspmax;
    bsspalte = p.tvminsp;
    str_spalte = 0;
    buf_nr = p.tvminsp - 1;
    zeige_feld(color3);
}

void setze_seite(int nr) {
    act_bsnr = nr;
    // Gives a single digit, so nr has to lie between 1 and 9.
    act_bscode = static_cast<char>('0' + nr);
    wr_char(1, bsnr_sp, 219, color2, 1);
    wr_char(1, bsnr_sp, static_cast<uint8_t>(act_bscode), color0, 1);
}

// Deletes the character at the cursor within the current field of e.
void loesche_zchn(uint8_t* e) {
    // tvmaxsp is a screen column; less 1 it is the offset of the field's last byte. The bytes
    // after the cursor move left up to there and a blank fills the end, so the neighbouring field
    // isn't disturbed.
    const int ende = (*tpos)[static_cast<size_t>(act_nr)].tvmaxsp - 1;
    std::copy(e + buf_nr + 1, e + ende + 1, e + buf_nr);
    e[ende] = ' ';
    set_attr(bszeile, bsspalte, str_spmax - str_spalte, color3);
    wr_feld(e, str_spalte);
}

// Types ch at the cursor of the current field of e.
void tippe_zchn(uint8_t* e, uint8_t ch) {
    const int ende = (*tpos)[static_cast<size_t>(act_nr)].tvmaxsp - 1;
    // Inserting needs a blank last cell, so the shift pushes no text out of the field. On the last
    // cell itself there is nothing to shift, and the next branch simply writes the character.
    if (ins_flag == 1 && e[ende] == ' ' && str_spalte < str_spmax) {
        std::copy_backward(e + buf_nr, e + ende, e + ende + 1);
        e[buf_nr] = ch;
        set_attr(bszeile, bsspalte, str_spmax - str_spalte, color3);
        wr_feld(e, str_spalte);
    } else if (ins_flag == 0 || e[ende] == ' ') {
        wr_char(bszeile, bsspalte, 219, color3, 1);
        wr_char(bszeile, bsspalte, ch, color0, 1);
        e[buf_nr] = ch;
        if (str_spalte == str_spmax) return;  // the next character replaces the last one
    } else {
        trill();  // insert mode, the field is full
        return;
    }
    ++bsspalte;
    ++str_spalte;
    ++buf_nr;
}

// Clears rows bszeile-27 and writes the entries from the current one to the end of the page.
void zeige_rest_der_seite() {
    del_scr(bszeile, bszeile_max, 0, 79, color15);
    // Line numbers count from 0 and pages from 1, so the last line of page p is p * eintr_seite -
    // 1.
    const int letzter = act_bsnr * eintr_seite - 1;
    for (int nr = eintr_nr, zl = bszeile; nr <= letzter && zl <= bszeile_max; ++nr, ++zl) wr_eintrag(zl, eintrag(nr));
    zeige_feld(color3);
}

bool ist_leer(const uint8_t* e) {
    // A line counts as empty just when it consists of blanks; a zero byte makes it a used line for
    // inserting and printing.
    return std::all_of(e, e + txtstr_lgth, [](uint8_t c) { return c == ' '; });
}

void naechster_eintrag() {
    ++eintr_nr;
    ++bszeile;
    dat_ptr += txtstr_lgth;
    if (bszeile > bszeile_max) {
        bszeile = bszeile_min;
        // b_snr_weiter takes eintr_nr as the top line of the new page, so the number must have
        // been advanced before. The end of the list isn't checked here; telnr_inp does that.
        b_snr_weiter();
    }
}

void voriger_eintrag() {
    --eintr_nr;
    --bszeile;
    dat_ptr -= txtstr_lgth;
    if (bszeile < bszeile_min) {
        // b_snr_back fills the page upwards from eintr_nr on the bottom row, which is where the
        // cursor then stands.
        b_snr_back();
        bszeile = bszeile_max;
    }
}

void tastenhilfe() {
    VWOPEN(window37, wtxt37);
    for (const hilfe_knopf& k : hilfe_knoepfe) write_button8(k.left, k.bottom, k.text, 1);
    int code = 0;
    // Whatever key comes closes the help, and its code isn't passed on to the editor.
    InChar(code);
    VWCLOSE(window37);
}

}  // namespace

// str_buf must be the line dat_ptr points to: typing changes str_buf, while gehe_feld redraws from
// dat_ptr. The cursor variables must be set already, and the cursor stays within the current field
// unless Tab, Shift-Tab, Pos1 or Ende changes it.
int ausw_inp(uint8_t* str_buf, const char* tkey) {
    for (;;) {
        set_cursor(bszeile, bsspalte);
        SetPos(bszeile, bsspalte);
        int code = 0;
        const int cls = InChar(code);
        del_cursor(bszeile, bsspalte);
        if (cls == 1) {
            tippe_zchn(str_buf, static_cast<uint8_t>(code));
            continue;
        }
        // Tested ahead of the switch, so a key listed in tkey goes to the caller even if the
        // switch has a case for it.
        if (is_tkey(tkey, code)) return code;
        switch (code) {
        case taste_bs:
            if (str_spalte > 0) {
                // The cursor variables step left first, since loesche_zchn removes the character
                // under the cursor; at the start of a field Backspace does nothing.
                --bsspalte;
                --str_spalte;
                --buf_nr;
                loesche_zchn(str_buf);
            }
            break;
        case taste_del: loesche_zchn(str_buf); break;
        case taste_left:
            if (str_spalte > 0) {
                --bsspalte;
                --str_spalte;
                --buf_nr;
            }
            break;
        case taste_right:
            if (str_spalte < str_spmax) {
                ++bsspalte;
                ++str_spalte;
                ++buf_nr;
            }
            break;
        case taste_tab:
            if (act_nr < max_nr) gehe_feld(act_nr + 1);
            break;
        case taste_stab:
            if (act_nr > min_nr) gehe_feld(act_nr - 1);
            break;
        case taste_pos1:
            if (act_nr > min_nr) gehe_feld(min_nr);
            break;
        case taste_ende:
            if (act_nr < max_nr) gehe_feld(max_nr);
            break;
        case taste_ins: ins_flag = 1 - ins_flag; break;
        default: break;
        }
    }
}

// Needs tel_ptr and tpos to be set. It goes back to the first line and field but leaves the page
// number alone, which is why telnr_inp calls setze_seite(1) itself.
void wr_b_notizen() {
    eintr_nr = kl_eintrnr;
    bszeile = bszeile_min;
    dat_ptr = tel_ptr;
    act_nr = min_nr;
    str_spalte = 0;
    str_spmax = (*tpos)[0].strspmax;
    bsspalte = (*tpos)[0].tvminsp;
    buf_nr = bsspalte - 1;
    del_scr(bszeile_min, bszeile_max, 0, 79, color15);
    for (int i = 0; i < eintr_seite; ++i) wr_eintrag(bszeile_min + i, eintrag(i));
    zeige_feld(color3);
}

void b_snr_weiter() {
    del_scr(bszeile_min, bszeile_max, 0, 79, color15);
    for (int i = 0; i < eintr_seite && eintr_nr + i <= gr_eintrnr; ++i) wr_eintrag(bszeile_min + i, eintrag(eintr_nr + i));
    setze_seite(act_bsnr + 1);
}

void b_snr_back() {
    del_scr(bszeile_min, bszeile_max, 0, 79, color15);
    for (int i = 0; i < eintr_seite && eintr_nr - i >= kl_eintrnr; ++i) wr_eintrag(bszeile_max - i, eintrag(eintr_nr - i));
    setze_seite(act_bsnr - 1);
}

void z_insert() {
    // Inserting pushes the last line out of the list, so it is refused without a message while
    // that line holds text.
    if (!ist_leer(eintrag(gr_eintrnr))) return;
    // The lines from the current one to the last but one move down by one. The ranges overlap, so
    // the copy has to run from the end; on the last line the range is empty.
    std::copy_backward(dat_ptr, eintrag(gr_eintrnr), eintrag(gr_eintrnr) + txtstr_lgth);
    std::fill_n(dat_ptr, txtstr_lgth, ' ');
    zeige_rest_der_seite();
}

void z_delete() {
    // The following lines move up over the current one, and the last line, left as a duplicate, is
    // then blanked. On the last line nothing moves and it is just cleared.
    std::copy(dat_ptr + txtstr_lgth, eintrag(gr_eintrnr) + txtstr_lgth, dat_ptr);
    std::fill_n(eintrag(gr_eintrnr), txtstr_lgth, ' ');
    zeige_rest_der_seite();
}

void tel::write_spool() {
    // Starts the spool text from the beginning again, overwriting an earlier one; drck_teldaten
    // therefore checks SPOOL_ST before calling this.
    spool_ptr1 = 0;
    zchn10_zoll();
    setze_rand(1, 130);
    spool_put(13);
    setze_slaenge(laenge_endl);
    zln8_zoll();
    grfk_zsatz();
    spool_put(13);
    // Copies the 80 characters of the heading without its closing zero.
    for (int i = 0; i < 80; ++i) spool_put(static_cast<uint8_t>(feldname_v[i]));
    spool_put(10);
    spool_put(10);
    spool_put(13);
    for (int nr = kl_eintrnr; nr <= gr_eintrnr; ++nr) {
        const uint8_t* e = eintrag(nr);
        // Empty lines are skipped, so gaps in the list don't show on paper.
        if (ist_leer(e)) continue;
        for (int i = 0; i < txtstr_lgth; ++i) spool_put(e[i]);
        spool_put(10);
        spool_put(13);
    }
    // 12 is a form feed, which ends the printed page.
    spool_put(12);
    zln6_zoll();
}

void drck_teldaten() {
    if (!drck_bereit(drck_status())) {
        pr_message("Drucker nicht einsatzbereit");
    } else if (SPOOL_ST != 0) {
        pr_message("Drucker ist beschäftigt"_cp);
    } else {
        tel::write_spool();
        spool_start();
    }
}

void telnr_inp(int flag) {
    if (flag < 1 || flag > 3) return;
    std::vector<uint8_t>& liste = *listen()[static_cast<size_t>(flag - 1)];
    if (liste.size() < adr_block) liste.resize(adr_block, ' ');

    VWOPEN(window36, wtxt36);
    del_scr(bszeile_min, bszeile_max, 0, 79, color15);
    gfx::setfillstyle(gfx::SOLID_FILL, color2);
    gfx::bar(0, 0, 639, 47);
    gfx::setfillstyle(gfx::SOLID_FILL, color6);
    gfx::bar(0, 48, 639, 63);
    wr_str(1, 0, 79, color0, titel_v[static_cast<size_t>(flag - 1)]);
    wr_str(3, 0, 79, color0, flag == 3 ? kopf_termin : kopf_adr);
    gfx::setfillstyle(gfx::SOLID_FILL, color2);
    gfx::bar(0, 448, 639, 463);
    wr_str(28, 0, 79, color0, fuss_v);
    write_button8(8, 463, "F3", 1);
    write_button8(368, 463, "F1", 1);
    tpos = flag == 3 ? &tpos2 : &tpos1;
    feldname_v = flag == 3 ? feldname_v2 : feldname_v1;

    // Taken after the resize above, which can move the list's storage and would leave an earlier
    // pointer dangling.
    tel_ptr = liste.data();
    ins_flag = 0;
    setze_seite(1);
    wr_b_notizen();

    for (;;) {
        // dat_ptr is passed anew on each round because the moves below change it.
        const int code = ausw_inp(dat_ptr, tkeys);
        if (code == taste_esc) break;
        switch (code) {
        case taste_enter:
        case taste_down:
            if (eintr_nr < gr_eintrnr) {
                // The highlight is removed while bszeile and dat_ptr still belong to the old line.
                // Enter then goes to the first field of the next line, whereas Down keeps field
                // and column.
                zeige_feld(color15);
                naechster_eintrag();
                if (code == taste_enter) {
                    act_nr = min_nr;
                    str_spmax = (*tpos)[0].strspmax;
                    bsspalte = (*tpos)[0].tvminsp;
                    str_spalte = 0;
                    buf_nr = bsspalte - 1;
                }
                zeige_feld(color3);
            }
            break;
        case taste_up:
            if (eintr_nr > kl_eintrnr) {
                zeige_feld(color15);
                voriger_eintrag();
                zeige_feld(color3);
            }
            break;
        case taste_alt_e: z_insert(); break;
        case taste_alt_l: z_delete(); break;
        case taste_f1: tastenhilfe(); break;
        case taste_f3: drck_teldaten(); break;
        default: break;
        }
    }
    // Writes the three lists together, even though one was edited. If that fails the error is
    // reported, the window still closes and the edits stay in memory.
    save_adressen();
    VWCLOSE(window36);
}

// Cup and friendly match schedules: the form editor over the season's ".PSP" and ".FSP" files and its hardcopy.
#include "office/auf_ext5.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/dos.h"
#include "platform/graphics.h"
#include "print/auf_graf.h"
#include "season/auf_disk.h"
#include "shell/auf_bdos.h"
#include "shell/auf_ext1.h"
#include "shell/auf_in2.h"
#include "shell/auf_maus.h"
#include "shell/aufstlg.h"
#include "shell/window12.h"

namespace {

// Lets the user fill in a fixed form of 25 rows by 61 columns and keeps it as a raw 1525-byte file
// named after the season file. pokal_fr_inp points two borrowed buffers at the character grid and
// its mask of editable cells, clears both, loads the file over the blanks, draws the result and
// then turns keys into cursor moves or edits. Typing and deleting ask the mask where a field
// begins and ends, so text stays inside its field. puffer() has to run before the grid or the mask
// is touched, and baue_maske() before anything is drawn or edited.
constexpr int txtstr_lgth = sppl_lgth;
constexpr int bszeile_min = 0;
constexpr int bsspalte_min = sppl_bsspalte_min, bsspalte_max = bsspalte_min + str_spalte_max;
static_assert(bsspalte_max == 70);
constexpr int anz_tabsp = 8;

constexpr int taste_bs = 8, taste_tab = 9, taste_enter = 13, taste_esc = 27, taste_stab = 15,
              taste_up = 72, taste_left = 75, taste_right = 77, taste_down = 80, taste_ins = 82,
              taste_del = 83, taste_f3 = 61;

// The editable fields of the form: first row, row step, rows, first column, width.
struct feld_gruppe {
    int16_t zl, schritt, anz, sp, lgth;
};
// Match k (0-7) takes rows 2 + 3k and 3 + 3k, so the last one ends on 3 + 21 = 24, the bottom row.
// Fields sharing a row need a gap of at least one column, because the mask holds just 0 or 1 and
// feld_ende would run touching fields together.
constexpr std::array<feld_gruppe, 6> masken_felder = {{
    {0, 1, 1, 21, 30},   // free text on the title row
    {2, 3, 8, 0, 30},    // text line of each match
    {3, 3, 8, 0, 20},    // first team
    {3, 3, 8, 23, 20},   // second team
    {3, 3, 8, 45, 2},    // goals of the first team
    {3, 3, 8, 49, 2},    // goals of the second team
}};

// The form grid and its input mask, borrowed from the letter and the manual buffers.
uint8_t* sppl_ptr = nullptr;
uint8_t* schr_erl_ptr = nullptr;

// Editor state.
int str_zeile = 0, str_spalte = 0, bszeile = 0, bsspalte = bsspalte_min;
uint8_t* dat_ptr = nullptr;
int& ins_flag = pokal_ins_flag;
int next_tabsp = 0;

// The pointers are taken again on each call because a resize can move a vector's storage. Buffers
// that are already large enough keep their size and contents.
void puffer() {
    if (brf_spplatz.size() < sppl_bytes) brf_spplatz.resize(sppl_bytes, ' ');
    if (handb_sppl_ptr.size() < sppl_bytes) handb_sppl_ptr.resize(sppl_bytes, 0);
    sppl_ptr = brf_spplatz.data();
    schr_erl_ptr = handb_sppl_ptr.data();
}

std::string sppl_name(int flag) {
    std::string drive, dir, base, ext;
    dos::fnsplit(stflname.data(), drive, dir, base, ext);
    return dos::fnmerge(drive, dir, base, flag == 1 ? pokal_ext : freund_ext);
}

size_t zelle(int zl, int sp) { return static_cast<size_t>(zl) * txtstr_lgth + static_cast<size_t>(sp); }
bool erlaubt(int zl, int sp) { return schr_erl_ptr[zelle(zl, sp)] == 1; }

// Blanks the grid as well as the mask, so it must come before loading; afterwards it would wipe
// the text just read.
void baue_maske() {
    std::fill_n(sppl_ptr, sppl_bytes, ' ');
    std::fill_n(schr_erl_ptr, sppl_bytes, 0);
    for (const feld_gruppe& g : masken_felder)
        for (int i = 0; i < g.anz; ++i) std::fill_n(schr_erl_ptr + zelle(g.zl + i * g.schritt, g.sp), g.lgth, 1);
}

// The last editable cell of the run that starts at column sp of row zl.
int feld_ende(int zl, int sp) {
    while (sp < str_spalte_max && erlaubt(zl, sp + 1)) ++sp;
    return sp;
}

bool feld_anfang(int zl, int sp) { return erlaubt(zl, sp) && (sp == 0 || !erlaubt(zl, sp - 1)); }

// Cell (zl, sp) of the form written in color0 on a white block.
void wr_zelle(int zl, int sp) {
    wr_char(bszeile_min + zl, bsspalte_min + sp, 219, color15, 1);
    wr_char(bszeile_min + zl, bsspalte_min + sp, sppl_ptr[zelle(zl, sp)], color0, 1);
}

// The current field from the cursor to its end, redrawn.
void wr_feldrest(int ende) {
    for (int sp = str_spalte; sp <= ende; ++sp) wr_zelle(str_zeile, sp);
}

// Moves all cursor variables together and does no range check, so callers keep zl and sp inside
// the form. dat_ptr is the start of the row, not the cursor cell; edits index it with str_spalte.
void gehe_zu(int zl, int sp) {
    str_zeile = zl;
    str_spalte = sp;
    bszeile = bszeile_min + zl;
    bsspalte = bsspalte_min + sp;
    dat_ptr = sppl_ptr + zelle(zl, 0);
}

void tippe_zchn(uint8_t ch) {
    if (!erlaubt(str_zeile, str_spalte)) return;
    const int ende = feld_ende(str_zeile, str_spalte);
    if (ins_flag == 0) {
        dat_ptr[str_spalte] = ch;
        wr_zelle(str_zeile, str_spalte);
        // In overwrite mode the cursor may step out of the field: after typing in column 46, the
        // end of the first goals field, it stands on 47, where further characters are ignored.
        if (str_spalte < str_spalte_max) gehe_zu(str_zeile, str_spalte + 1);
    } else if (dat_ptr[ende] == ' ' && str_spalte < ende) {
        // The last cell is blank, so shifting the rest right by one loses nothing. In a goals
        // field holding "3 ", typing 1 before the 3 gives "13".
        std::copy_backward(dat_ptr + str_spalte, dat_ptr + ende, dat_ptr + ende + 1);
        dat_ptr[str_spalte] = ch;
        wr_feldrest(ende);
        gehe_zu(str_zeile, str_spalte + 1);
    } else if (dat_ptr[ende] == ' ') {
        dat_ptr[str_spalte] = ch;
        wr_zelle(str_zeile, str_spalte);
    } else {
        trill();
    }
}

void tab_vor() {
    for (int sp = str_spalte + 1; sp <= str_spalte_max; ++sp)
        if (feld_anfang(str_zeile, sp)) return gehe_zu(str_zeile, sp);
    // With no further field on the row the cursor goes to the next multiple of 8: from 49 to 56,
    // and from 56 it stays, as 64 lies beyond column 60.
    next_tabsp = (str_spalte / anz_tabsp + 1) * anz_tabsp;
    if (next_tabsp <= str_spalte_max) gehe_zu(str_zeile, next_tabsp);
}

void tab_zurueck() {
    int sp = str_spalte;
    while (sp > 0 && erlaubt(str_zeile, sp) && erlaubt(str_zeile, sp - 1)) --sp;  // start of this field
    // The search starts left of the current field's own start, so from column 30 of a team row it
    // skips 23 and lands on 0.
    for (int c = sp - 1; c >= 0; --c)
        if (feld_anfang(str_zeile, c)) return gehe_zu(str_zeile, c);
    if (str_spalte == 0) return;
    next_tabsp = (str_spalte - 1) / anz_tabsp * anz_tabsp;
    gehe_zu(str_zeile, next_tabsp);
}

// Deletes the character at the cursor within its field (the letter editor has its own).
void del_zchn() {
    if (!erlaubt(str_zeile, str_spalte)) {
        trill();
        return;
    }
    const int ende = feld_ende(str_zeile, str_spalte);
    std::copy(dat_ptr + str_spalte + 1, dat_ptr + ende + 1, dat_ptr + str_spalte);
    dat_ptr[ende] = ' ';
    wr_feldrest(ende);
}

}  // namespace

int pokal_ins_flag = 0;

unsigned char* pokal_grid() {
    puffer();
    return sppl_ptr;
}

void mark_pos(int ozl, int uzl, int lsp, int rsp, int tvzl, int tvsp) {
    for (int zl = ozl; zl <= uzl; ++zl)
        for (int sp = lsp; sp <= rsp; ++sp)
            if (erlaubt(zl, sp)) wr_char(tvzl + zl - ozl, tvsp + sp - lsp, 219, color15, 1);
}

// Draws glyphs without a background, so mark_pos has to lay the white blocks first; called
// afterwards it would cover the text.
void wr_sppl_scr(int ozl, int uzl, int lsp, int rsp, int tvzl, int tvsp) {
    for (int zl = ozl; zl <= uzl; ++zl)
        for (int sp = lsp; sp <= rsp; ++sp)
            if (erlaubt(zl, sp)) wr_char(tvzl + zl - ozl, tvsp + sp - lsp, sppl_ptr[zelle(zl, sp)], color0, 1);
}

int save_pokal_fr_spiele(int flag) {
    puffer();
    dos::SafeWrite w;
    if (!w.begin(sppl_name(flag).c_str())) {
        check_error();
        return 0;
    }
    if (!w.write_all(sppl_ptr, sppl_bytes) || !w.commit()) {
        w.abandon();
        check_error();
        return 0;
    }
    return 1;
}

int load_pokal_fr_spiele(int flag) {
    puffer();
    dos::File f;
    if (!f.open(sppl_name(flag).c_str(), dos::o_rdonly | dos::o_binary)) return 0;
    // A short read counts as success, and the cells beyond the end of the file keep the blanks
    // that baue_maske put there.
    if (f.read(sppl_ptr, sppl_bytes) < 0) {
        check_error();
        return 0;
    }
    return 1;
}

void pokal_fr_inp(int flag) {
    if (flag != 1 && flag != 2) return;
    puffer();
    baue_maske();

    VWOPEN(window36, wtxt41);
    write_button8(8, 463, "Esc", 1);
    write_button8(224, 463, "F3", 1);
    // Screen column 31 is form column 21, in the gap between the two teams (0-19 and 23-42); 57 is
    // form column 47, between the goals (45-46 and 49-50).
    for (int zl = 3; zl <= str_zeile_max; zl += 3) {
        wr_char(zl, 31, 219, color15, 1);
        wr_char(zl, 31, '-', color0, 1);
        wr_char(zl, 57, 219, color15, 1);
        wr_char(zl, 57, ':', color0, 1);
    }
    gehe_zu(0, 0);
    load_pokal_fr_spiele(flag);
    wr_char(0, bsspalte_min, 219, color15, flag == 1 ? 11 : 19);
    wr_str(0, bsspalte_min, 79, color0, flag == 1 ? "Pokalspiele" : "Freundschaftsspiele");
    mark_pos(str_zeile_min, str_zeile_max, str_spalte_min, str_spalte_max, bszeile_min, bsspalte_min);
    wr_sppl_scr(str_zeile_min, str_zeile_max, str_spalte_min, str_spalte_max, bszeile_min, bsspalte_min);

    for (;;) {
        set_cursor(bszeile, bsspalte);
        SetPos(bszeile, bsspalte);
        int code = 0;
        const int cls = InChar(code);
        del_cursor(bszeile, bsspalte);
        // Characters must be taken out before the key codes are compared, because the numbers
        // overlap: 72 is Up as a key but the letter H as a character.
        if (cls == 1) {
            tippe_zchn(static_cast<uint8_t>(code));
            continue;
        }
        if (code == taste_esc) break;
        switch (code) {
        case taste_enter:
            if (str_zeile < str_zeile_max) gehe_zu(str_zeile + 1, 0);
            break;
        case taste_down:
            if (str_zeile < str_zeile_max) gehe_zu(str_zeile + 1, str_spalte);
            break;
        case taste_up:
            if (str_zeile > str_zeile_min) gehe_zu(str_zeile - 1, str_spalte);
            break;
        case taste_left:
            if (str_spalte > str_spalte_min) gehe_zu(str_zeile, str_spalte - 1);
            break;
        case taste_right:
            if (str_spalte < str_spalte_max) gehe_zu(str_zeile, str_spalte + 1);
            break;
        case taste_tab: tab_vor(); break;
        case taste_stab: tab_zurueck(); break;
        case taste_bs:
            if (str_spalte > str_spalte_min) {
                // Stepping left before deleting lets Backspace work from the cell just past a
                // field: from 47 it returns to 46 and clears that.
                gehe_zu(str_zeile, str_spalte - 1);
                del_zchn();
            }
            break;
        case taste_del: del_zchn(); break;
        case taste_ins: ins_flag = 1 - ins_flag; break;
        case taste_f3: graf_probedruck(); break;  // the form as a hardcopy
        default: break;
        }
    }
    save_pokal_fr_spiele(flag);
    VWCLOSE(window36);
}

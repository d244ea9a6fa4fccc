// The control-code editor: the driver's functions on three pages, the printer-type question and
// the saving of a driver.
#include "print/auf_ext6.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <string>

#include "platform/cp437.h"
#include "platform/dos.h"
#include "platform/graphics.h"
#include "print/auf_trb.h"
#include "shell/auf_bdos.h"
#include "shell/auf_ext1.h"
#include "shell/auf_in2.h"
#include "shell/auf_maus.h"
#include "shell/aufstlg.h"
#include "shell/window12.h"

namespace {

// Box-drawing characters of code page 437.
constexpr char bx_v = '\xB3', bx_h = '\xC4', bx_tl = '\xDA', bx_tr = '\xBF', bx_bl = '\xC0',
               bx_br = '\xD9', bx_lt = '\xC3', bx_rt = '\xB4', bx_dn = '\xC2', bx_up = '\xC1';

// Columns and rows here count 8 x 8 pixel character cells, which text8 multiplies by 8 to get
// pixels.
constexpr int frame_sp = 10;     // every frame line starts here
constexpr int frame_inner = 56;  // characters between the two side lines
constexpr int label_lgth = 31;
constexpr int code_anfzl = 4;    // first function row of a page
constexpr int code_endzl = 18;   // last function row of pages 1 and 2
constexpr int code_endzl3 = 12;  // last function row of page 3
constexpr int zln_anfzl = 13;    // page values on page 3, rows 13-16
constexpr int zln_endzl = 16;
// Fifteen rows (4 to 18) of six cells give 90 slots. feld_txt counts on pages 1 and 2 being full;
// only page 3 may stop earlier.
constexpr int slots_per_page = 90;
constexpr int cells = 6;
// These columns must match the strings of table_row: the frame starts at 10, then come a side
// line, a blank, 31 label characters and another line at 43, so the first cell begins at 44 and
// each further one 4 columns on.
constexpr std::array<int, cells> st_zchn_anfsp_v = {44, 48, 52, 56, 60, 64};

// The label of every row of six slots, in slot order; the second row of a 12-slot function
// has none.
constexpr int anz_st_zln = anz_st_bytes / cells;
// The position in this list is the slot number divided by six, so a label must stay in step with
// the order of the slots in drck_st_v. An empty label keeps the place of a continuation row.
const std::array<const char*, anz_st_zln> st_label = {
    "Drucker -Reset:",
    "10 Zeichen/Zoll (Pica):",
    "12 Zeichen/Zoll (Elite):",
    "Schmalschrift ein:",
    "Schmalschrift aus:",
    "Breitschrift ein:",
    "Breitschrift aus:",
    "Fettschrift ein:",
    "Fettschrift aus:",
    "Doppeldruck ein:",
    "Doppeldruck aus:",
    "Unterstreichen ein:",
    "Unterstreichen aus:",
    "LQ/NLQ ein",
    "LQ/NLQ aus",
    "Umriss/Schattendruck ein:",
    "Umriss/Schattendruck aus:",
    "Doppelt hoch/breit ein:",
    "",
    "Doppelt hoch/breit aus:",
    "",
    "Mikrodruck ein:",
    "Mikrodruck aus:",
    "Hochgestellt ein:",
    "Hochgestellt aus:",
    "Tiefgestellt ein:",
    "Tiefgestellt aus:",
    "Seitenlänge setzen:"_cp,
    "Linker Rand setzen:",
    "Rechter Rand setzen:",
    "Linker u. rechter Rand setzen:",
    "Grafikzeichensatz wählen:"_cp,
    "Druck mit 6 Zeilen pro Zoll:",
    "Druck mit 8 Zeilen pro Zoll:",
    "Grafikauflösung setzen (DPI):"_cp,
    "",
    "Grafikzeilenabstand setzen:",
    "Zur linken Grafikdruckposition:",
    "Grafikdaten an Drucker senden:",
};
const std::array<const char*, anz_zln_bytes> zln_label = {
    "Seitenlänge (Endlosp. DIN A4)"_cp,
    "Textzeilen (Endlosp. DIN A4)",
    "Seitenlänge (Einzelbl. DIN A4)"_cp,
    "Textzeilen (Einzelbl. DIN A4)",
};

// Scan codes that end the input of a cell: Up, Down, PgUp, PgDn and F3; the zero closes the list.
constexpr char st_tkey[] = {72, 80, 73, 81, 61, 0};
// Esc and F3 end the input of the name and of the description.
constexpr char name_tkey[] = {27, 61, 0};

void text8(int zl, int sp, int color, const char* s) {
    gfx::settextstyle(gfx::DEFAULT_FONT, gfx::HORIZ_DIR, 1);
    gfx::setcolor(color);
    gfx::outtextxy(8 * sp, 8 * zl, s);
}

void frame_line(int zl, const std::string& s) { text8(zl, frame_sp, color0, s.c_str()); }

// "│", the text padded with blanks to the inner width, "│".
std::string side_line(const std::string& inner) {
    std::string s(1, bx_v);
    s += inner.substr(0, frame_inner);
    s.append(frame_inner - std::min<size_t>(inner.size(), frame_inner), ' ');
    return s + bx_v;
}

// A separator: left piece, 32 lines, six cell joints, right piece.
std::string sep_line(char joint) {
    std::string s(1, bx_lt);
    s.append(32, bx_h);
    for (int i = 0; i < cells; ++i) s += std::string(1, joint) + std::string(3, bx_h);
    return s + bx_rt;
}

// resize both pads and cuts, so a label of any length leaves the cell lines in their columns.
std::string table_row(const char* label) {
    std::string s(1, bx_v);
    s += ' ';
    std::string l(label);
    l.resize(label_lgth, ' ');
    s += l;
    s += bx_v;
    for (int i = 0; i < cells; ++i) s += std::string("   ") + bx_v;
    return s;
}

void draw_frame() {
    frame_line(0, std::string(1, bx_tl) + std::string(frame_inner, bx_h) + bx_tr);
    frame_line(1, side_line(" Treiber -Datei:"));
    frame_line(2, side_line(" Treiber -Name:"));
    frame_line(3, sep_line(bx_dn));
    frame_line(19, sep_line(bx_up));
    frame_line(20, side_line(""));
    frame_line(21, side_line("          Seite zur\x81""ck                 Seite weiter     "));
    // The literal is split after \x81 because the c that follows is itself a hex digit and would
    // be taken into the escape.
    frame_line(22, side_line(""));
    frame_line(23, side_line(""));
    frame_line(24, side_line("       Ende   Sonst:"));
    frame_line(25, std::string(1, bx_bl) + std::string(frame_inner, bx_h) + bx_br);
    write_button8(88, 176, "Pg_Up", 1);
    write_button8(304, 176, "Pg_Down", 1);
    write_button8(96, 200, "F3", 1);
    write_button8(256, 200, "Up", 1);
    write_button8(296, 200, "Down", 1);
    write_button8(352, 200, "BS", 1);
    write_button8(392, 200, "Entf", 1);
}

// A field of the editor: page 0-2, row, cell 0-5.
struct feld {
    int page = 0, zl = code_anfzl, cell = 0;
};

// The page values share page index 2 with the last code rows and are told apart by row alone, so
// each function that moves or looks up a field asks this first.
bool is_zln(const feld& f) { return f.page == 2 && f.zl >= zln_anfzl; }
int last_code_row(int page) { return page == 2 ? code_endzl3 : code_endzl; }

// Returns the editable text itself, not a copy, so input goes straight into the driver's text
// tables. Example: page 1, row 6, cell 2 is slot 90 + 2 * 6 + 2 = 104. For a page value the cell
// is ignored.
char* feld_txt(const feld& f) {
    if (is_zln(f)) return drck_zln_v[static_cast<size_t>(f.zl - zln_anfzl)].data();
    const int slot = slots_per_page * f.page + (f.zl - code_anfzl) * cells + f.cell;
    return drck_st_v[static_cast<size_t>(slot)].data();
}

int feld_sp(const feld& f) { return st_zchn_anfsp_v[static_cast<size_t>(f.cell)]; }

// The three full blocks wipe the old text first, since outtextxy draws only the strokes of the
// letters. The colour marks the state: color15 for the field being edited, color2 for the others.
void draw_feld(const feld& f, int bg) {
    text8(f.zl, feld_sp(f), bg, "\xDB\xDB\xDB");
    // One byte more than is copied, so a text that fills all three characters still ends in a
    // zero.
    std::array<char, 4> t{};
    std::memcpy(t.data(), feld_txt(f), 3);
    text8(f.zl, feld_sp(f), color0, t.data());
}

// The table rows and the code texts of a page.
void draw_page(int page) {
    frame_line(3, sep_line(bx_dn));
    const int last = last_code_row(page);
    // Fifteen labels belong to a full page: page 2, row 12 takes label 2 * 15 + 8 = 38.
    for (int zl = code_anfzl; zl <= last; ++zl)
        frame_line(zl, table_row(st_label[static_cast<size_t>(page * 15 + zl - code_anfzl)]));
    if (page == 2) {
        for (int zl = zln_anfzl; zl <= zln_endzl; ++zl)
            frame_line(zl, table_row(zln_label[static_cast<size_t>(zl - zln_anfzl)]));
        // Pages 1 and 2 use these rows for codes; here they are drawn empty so that the table
        // still reaches the separator in row 19.
        for (int zl = zln_endzl + 1; zl <= code_endzl; ++zl) frame_line(zl, table_row(""));
    }
    frame_line(19, sep_line(bx_up));
    for (int zl = code_anfzl; zl <= last; ++zl)
        for (int c = 0; c < cells; ++c) draw_feld({page, zl, c}, color2);
    // A page value has only one field, in the first cell, although its table row shows six.
    if (page == 2)
        for (int zl = zln_anfzl; zl <= zln_endzl; ++zl) draw_feld({page, zl, 0}, color2);
}

// Steps cell by cell, then row by row, and never leaves the page: at row 18, cell 5 of page 0 or 1
// the field comes back unchanged. On the last page row 12, cell 5 leads on to the page values,
// which end at row 16.
feld next_feld(feld f) {
    if (is_zln(f)) {
        if (f.zl < zln_endzl) ++f.zl;
    } else if (f.cell < cells - 1) {
        ++f.cell;
    } else if (f.zl < last_code_row(f.page)) {
        ++f.zl;
        f.cell = 0;
    } else if (f.page == 2) {
        f.zl = zln_anfzl;
        f.cell = 0;
    }
    return f;
}

// The mirror of next_feld: from the first page value it returns to row 12, cell 5, and at row 4,
// cell 0 it stays put.
feld prev_feld(feld f) {
    if (is_zln(f)) {
        if (f.zl == zln_anfzl) {
            f.zl = code_endzl3;
            f.cell = cells - 1;
        } else {
            --f.zl;
        }
    } else if (f.cell > 0) {
        --f.cell;
    } else if (f.zl > code_anfzl) {
        --f.zl;
        f.cell = cells - 1;
    }
    return f;
}

// An input bar of character 219 at pixel (x, y) of the 8 x 8 grid.
void bar8(int x, int y, int lgth, int color) {
    const std::string s(static_cast<size_t>(lgth), '\xDB');
    text8(y / 8, x / 8, color, s.c_str());
}

void prompt(const char* s) { text8(1, 44, color15, s); }

}  // namespace

// There is no way to cancel: the loop goes on until A, B or C is typed. The number chosen decides
// the dot layout in prtln and the needle count in drucker_nadeln (9, 24 or 0).
void auswahl_drtyp() {
    VWOPEN(window51, wtxt51);
    int code = 0;
    for (;;) {
        if (InChar(code) != 1) continue;
        if (code == 'A' || code == 'a') { drucker_typ = 1; break; }
        if (code == 'B' || code == 'b') { drucker_typ = 2; break; }
        if (code == 'C' || code == 'c') { drucker_typ = 3; break; }
        trill();
    }
    VWCLOSE(window51);
}

// Flag 2 asks for a file name and starts with an empty description; any other flag keeps the name
// in treiber_file and offers the present description for editing. The texts become codes only
// after these questions, so Esc at the name leaves the active codes as they were.
int save_treiber(int flag) {
    std::string drive, dir, name, ext;
    if (flag == 2) {
        brf_datname1.fill(0);
        treiber_name.fill(0);
        prompt("<F3>= Ende");
        // Pixel 224, 8 is column 28, row 1, the place where string_inp8 then reads the name.
        bar8(224, 8, 8, color15);
        const int key = string_inp8(1, 28, treiber_name.data(), 8, 0, name_tkey, color15);
        bar8(224, 8, 8, color2);
        text8(1, 28, color0, treiber_name.data());
        if (key == 27) return 0;
        if (treiber_name[0] == 0) {
            pr_message("Kein Dateiname");
            return 0;
        }
        trb_info_txt.fill(0);
        // Drawn over the first prompt without wiping it, which works because that text is the
        // beginning of this one.
        prompt("<F3>= Ende/abspeichern");
        bar8(224, 16, 30, color15);
        string_inp8(2, 28, trb_info_txt.data(), 30, 0, name_tkey, color15);
        dos::fnsplit(treiber_name.data(), drive, dir, name, ext);
    } else {
        prompt("<F3>= Ende/abspeichern");
        bar8(224, 16, 30, color15);
        string_inp8(2, 28, trb_info_txt.data(), 30, 0, name_tkey, color15);
        // One character longer than treiber_file and zero-filled, so fnsplit gets a terminated
        // string whatever the name holds.
        std::array<char, 10> tf{};
        std::memcpy(tf.data(), treiber_file.data(), treiber_file.size());
        dos::fnsplit(tf.data(), drive, dir, name, ext);
        brf_datname1.fill(0);
    }
    trb_info_txt[trb_inh_lgth - 1] = 0;
    // The extension is always ext4; one typed with the name is dropped.
    const std::string pfad = dos::fnmerge(drive, dir, name, ext4);

    // Must come before the record is filled, as d.st and d.zln are taken from the numeric codes,
    // not from the texts. An empty cell becomes code_end, one starting with # becomes code_param.
    txt_to_codes();
    write_conf();

    trb_daten d;
    d.info = trb_info_txt;
    d.st = drck_st_zchn;
    d.zln = drck_zln_zchn;
    d.typ = drucker_typ;
    const auto bytes = trb_to_bytes(d);
    dos::SafeWrite w;
    // The base name can be empty even though something was typed, for example when the input is
    // only an extension.
    if (name.empty() || !w.begin(pfad.c_str())) {
        pr_message("Datei konnte nicht angelegt werden");
        return 0;
    }
    if (!w.write_all(bytes.data(), bytes.size()) || !w.commit()) {
        pr_message("Fheler beim Abspeichern der Daten");
        return 0;
    }
    // The active name changes only after the commit, so a failed write leaves the earlier name in
    // place.
    treiber_file.fill(0);
    for (size_t i = 0; i < name.size() && i + 1 < treiber_file.size(); ++i) treiber_file[i] = name[i];
    std::string bs = name + ext4;
    // Changes only a to z; other characters, umlauts of the code page included, stay as they are.
    for (char& c : bs) c = static_cast<char>(c >= 'a' && c <= 'z' ? c - 32 : c);
    treiber_bs_name.fill(0);
    std::memcpy(treiber_bs_name.data(), bs.data(), std::min(bs.size(), treiber_bs_name.size() - 1));
    return 1;
}

// Keeps one window open for each page beyond the first, over window7: window13 from page 1 on,
// window49 on page 2. F3 is the only key that leaves the loop; the printer type is then asked
// before saving because it is part of the driver record.
void steuer_zchn(int flag) {
    VWOPEN(window7, wtxt7);
    draw_frame();
    if (flag == 1) {
        text8(1, 28, color0, treiber_bs_name.data());
        text8(2, 28, color0, trb_info_txt.data());
    } else {
        // Only the code texts are emptied; the four page values keep what they held, and the
        // numeric codes change only in save_treiber.
        for (auto& t : drck_st_v) t.fill(0);
    }
    draw_page(0);
    bool open13 = false, open49 = false;
    feld cur;
    for (;;) {
        draw_feld(cur, color15);
        const int key = string_inp8(cur.zl, feld_sp(cur), feld_txt(cur), 3, 0, st_tkey, color15);
        // Takes the highlight off and shows the new text before the key is acted on, so no marked
        // cell stays behind when the field or page changes.
        draw_feld(cur, color2);
        if (key == 61) break;
        switch (key) {
        case 80:
            cur = next_feld(cur);
            break;
        case 72:
            cur = prev_feld(cur);
            break;
        case 81:
            if (cur.page == 0) {
                VWOPEN(window13, wtxt13);
                open13 = true;
            } else if (cur.page == 1) {
                VWOPEN(window49, wtxt49);
                open49 = true;
            } else {
                // Leaves the switch, so PgDn on the last page skips the page change below and the
                // field stays current.
                break;
            }
            cur = {cur.page + 1, code_anfzl, 0};
            draw_page(cur.page);
            break;
        case 73:
            if (cur.page == 1) {
                VWCLOSE(window13);
                open13 = false;
            } else if (cur.page == 2) {
                VWCLOSE(window49);
                open49 = false;
            } else {
                break;
            }
            // No draw_page here, unlike when paging forward: the earlier page is expected to
            // reappear when the window over it closes.
            cur = {cur.page - 1, code_anfzl, 0};
            break;
        default:
            break;
        }
    }
    auswahl_drtyp();
    save_treiber(flag);
    // Closed in the reverse of the order they were opened; F3 may have been pressed on any page,
    // hence the two flags.
    if (open49) VWCLOSE(window49);
    if (open13) VWCLOSE(window13);
    VWCLOSE(window7);
}

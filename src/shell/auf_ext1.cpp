// Fields, messages and screen saves: string_inp, the field cursors, pr_message and pr_error, the row and whole-screen saves.
#include "shell/auf_ext1.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <span>
#include <string>
#include <vector>

#include "platform/cp437.h"
#include "platform/dos.h"
#include "platform/graphics.h"
#include "platform/timer.h"
#include "shell/auf_bdos.h"
#include "shell/auf_in2.h"
#include "shell/auf_ext7.h"
#include "shell/auf_maus.h"
#include "shell/aufstlg.h"
#include "shell/window12.h"

// Runs text fields, timed messages, screen saves, a paged help viewer and a file picker, all drawn
// straight onto the graphics screen. Text fields of both row heights share one loop that edits the
// caller's buffer in place and returns the key that ended it. The picker alternates between such a
// field for the path and a sorted, paged list of names; its paths are kept between calls and come
// first from first_dat_dir. Screen saves use shared buffers, so a save must be restored before the
// same buffer is taken again.
const std::array<const char*, max_mldgnr + 1> meldung = {
    "Fehler"_cp,
    "Ungültige Funktionsnummer"_cp,
    "Datei nicht gefunden"_cp,
    "Pfad nicht gefunden"_cp,
    "Zuviele geöffnete Dateien"_cp,
    "Diskette schreibgeschützt"_cp,
    "Zugriff verweigert"_cp,
    "Speicherblock zerstört"_cp,
    "Ungenügend Speicherplatz"_cp,
    "Ungültiger Speicherblock"_cp,
    "DOS Fehler 10"_cp,
    "Ungültiges Format"_cp,
    "Unerlaubter Zugriffsmodus"_cp,
    "DOS-Fehler"_cp,
};

namespace {

// Pixels under the field cursor, shared by both grids: only one cursor may be shown at a time, and
// each set needs its delete before the next set.
std::array<uint8_t, 50> cursor_v{};

bool blank_or_zero(char c) { return c == ' ' || c == 0; }

// Trailing blanks before the input: the buffer ends after its last non-blank character.
void trim_before(char* buf, int lgth) {
    int pos = lgth - 1;
    while (pos > 0 && blank_or_zero(buf[pos])) --pos;
    // One zero is enough here: with length 4, "AB" and two blanks gets its zero at index 2. The
    // blank left behind it is cleared by trim_after.
    if (pos == 0 && buf[0] == ' ') buf[0] = 0;
    else if (pos < lgth - 1) buf[pos + 1] = 0;
}

// Trailing blanks after the input become zeros.
void trim_after(char* buf, int lgth) {
    int pos = lgth - 1;
    while (pos >= 1 && blank_or_zero(buf[pos])) buf[pos--] = 0;
    if (pos == 0 && buf[0] == ' ') buf[0] = 0;
}

// The field loop shared by both grids: draw(col, ch, colour) draws one cell, cur(col, on)
// shows or removes the cursor.
template <typename Draw, typename Cursor>
int field_input(int tvsp, char* buf, int lgth, int num, const char* tkey, int color, Draw draw, Cursor cur) {
    // A field without room ends at once, as if Enter had been pressed.
    if (lgth <= 0) return 13;
    trim_before(buf, lgth);
    // A full field has no zero within its lgth characters, so its length is taken from lgth rather
    // than searched for.
    int n = blank_or_zero(buf[lgth - 1]) ? static_cast<int>(strnlen(buf, lgth)) : lgth;
    for (int i = 0; i < n; ++i) draw(tvsp + i, static_cast<uint8_t>(buf[i]), color0);
    cur(tvsp + n, true);
    int code = 0;
    for (;;) {
        const int cls = InChar(code);
        // Text is tested before the end keys because codes overlap: a typed S is class 1 with code
        // 83 and is stored in a text field, while code 83 of another class deletes.
        if (cls == 1 && in_range(num, code)) {
            if (n < lgth) {
                buf[n] = static_cast<char>(code);
                // The cursor goes before the character is drawn; restoring its saved pixels
                // afterwards would wipe the glyph's lowest rows.
                cur(tvsp + n, false);
                draw(tvsp + n, static_cast<uint8_t>(code), color0);
                ++n;
                cur(tvsp + n, true);
            }
        } else if (is_tkey(tkey, code)) {
            break;
        } else if ((code == 8 || code == 83) && n > 0) {
            // Deletion works only at the end of the text: the cursor is lifted at the old place,
            // then the last cell is covered with a block in the field colour.
            cur(tvsp + n, false);
            --n;
            buf[n] = 0;
            draw(tvsp + n, 219, color);
            cur(tvsp + n, true);
        }
    }
    cur(tvsp + n, false);
    trim_after(buf, lgth);
    return code;
}

void save_row(int y, std::vector<uint8_t>& buf) { gfx::getimage(0, y, 639, y + 15, buf); }
void load_row(int y, const std::vector<uint8_t>& buf) { gfx::putimage(0, y, buf, gfx::COPY_PUT); }

}  // namespace

// A null or empty tkey matches nothing, so a field given one would never end. The cast lets codes
// above 127 match where char is signed.
bool is_tkey(const char* tkey, int code) {
    for (const char* p = tkey; p && *p; ++p)
        if (static_cast<uint8_t>(*p) == code) return true;
    return false;
}

// With num 1 the characters '0' to '9', ':' and ';' pass; other values of num let everything
// through.
bool in_range(int num, int ch) { return num != 1 || (ch >= 0x30 && ch <= 0x3B); }

int string_inp(int tvzl, int tvsp, char* str_buf, int str_lgth, int num, const char* tkey, int color) {
    return field_input(
        tvsp, str_buf, str_lgth, num, tkey, color,
        [tvzl](int col, uint8_t ch, int c) { wr_char(tvzl, col, ch, c, 1); },
        [tvzl](int col, bool on) { on ? set_cursor(tvzl, col) : del_cursor(tvzl, col); });
}

int string_inp8(int tvzl, int tvsp, char* str_buf, int str_lgth, int num, const char* tkey, int color) {
    return field_input(
        tvsp, str_buf, str_lgth, num, tkey, color,
        [tvzl](int col, uint8_t ch, int c) {
            const char s[2] = {static_cast<char>(ch), 0};
            gfx::settextstyle(gfx::DEFAULT_FONT, gfx::HORIZ_DIR, 1);
            gfx::setcolor(c);
            gfx::outtextxy(8 * col, 8 * tvzl, s);
        },
        [tvzl](int col, bool on) { on ? set_cursor8(tvzl, col) : del_cursor8(tvzl, col); });
}

// Blocks for the length of the delay and leaves the message line blank instead of restoring it, so
// a caller with a prompt there must draw it again.
void pr_message(const char* m) {
    wr_char(mldg_zl, 1, 219, color15, 75);
    trill();
    wr_str(mldg_zl, 1, 79, color0, m);
    timer::delay(2000);
    wr_char(mldg_zl, 1, 219, color15, 75);
}

void pr_error(int nr) {
    // The index is the DOS error number, such as 2 for a file not found; numbers outside the table
    // get its last, general text.
    if (nr < 0 || nr > max_mldgnr) nr = max_mldgnr;
    wr_char(mldg_zl, 1, 219, color15, 70);
    trill();
    wr_str(mldg_zl, 1, 79, color0, meldung[nr]);
    timer::delay(2000);
    wr_char(mldg_zl, 1, 219, color15, 70);
}

// Saves the lowest 4 of the cell's 16 pixel rows, then covers them with a black bar; del_cursor
// must get the same place to put them back.
void set_cursor(int zl, int sp) {
    gfx::getimage(8 * sp, 16 * zl + 12, 8 * sp + 7, 16 * zl + 15, cursor_v);
    gfx::setfillstyle(gfx::SOLID_FILL, color0);
    gfx::bar(8 * sp, 16 * zl + 12, 8 * sp + 7, 16 * zl + 15);
}

void del_cursor(int zl, int sp) { gfx::putimage(8 * sp, 16 * zl + 12, cursor_v, gfx::COPY_PUT); }

void set_cursor8(int zl, int sp) {
    gfx::getimage(8 * sp, 8 * zl + 4, 8 * sp + 7, 8 * zl + 7, cursor_v);
    gfx::setfillstyle(gfx::SOLID_FILL, color0);
    gfx::bar(8 * sp, 8 * zl + 4, 8 * sp + 7, 8 * zl + 7);
}

void del_cursor8(int zl, int sp) { gfx::putimage(8 * sp, 8 * zl + 4, cursor_v, gfx::COPY_PUT); }

// Rows 0 and 1 share scr_v0, so the saves of the two must not overlap.
void save_zl0() { save_row(0, scr_v0); }
void load_zl0() { load_row(0, scr_v0); }
void save_zl1() { save_row(16, scr_v0); }
void load_zl1() { load_row(16, scr_v0); }
// Pixel row 464 is text row 29. The row has its own buffer, so this save may overlap one of row 0
// or 1.
void s_scrinh() { save_row(464, scr_v); }
void p_scrinh() { load_row(464, scr_v); }

// The whole screen is kept in memory (one save at a time), so saving cannot fail.
void save_scr() {
    for (int r = 0; r < 30; ++r)
        gfx::getimage(0, 16 * r, 639, 16 * r + 15,
                      std::span<uint8_t>(bspptr_all).subspan(static_cast<size_t>(r) * bs_row_bytes, bs_row_bytes));
}

void load_scr() {
    for (int r = 0; r < 30; ++r)
        gfx::putimage(0, 16 * r,
                      std::span<const uint8_t>(bspptr_all).subspan(static_cast<size_t>(r) * bs_row_bytes, bs_row_bytes),
                      gfx::COPY_PUT);
}

// ---- help viewer ----------------------------------------------------------------------------

namespace {

constexpr const char* htxt_name = "korvant.hlp";
constexpr int txtstr_lgth = 78;
constexpr std::array<int, 4> htxt_anzseiten = {0, 1, 2, 3};
constexpr int hlp_rec = 80;
constexpr int hlp_page_lines = 25;

}  // namespace

void h_text(int txtnr) {
    if (txtnr < 1 || txtnr > 3) return;
    // The texts lie one after another in pages of 25 records of 80 bytes: text 3 follows 1 + 2
    // pages and starts at byte 6000.
    long start = 0;
    for (int t = 1; t < txtnr; ++t) start += htxt_anzseiten[t];
    start *= hlp_page_lines * hlp_rec;
    const int pages = htxt_anzseiten[txtnr];

    dos::File f;
    // Opened before the screen is saved, so a missing file costs only a message and nothing has to
    // be restored.
    if (!f.adopt(dos::open_data(htxt_name))) {
        pr_message("Hilfstext nicht gefunden"_cp);
        return;
    }
    save_scr();
    Def_Cur(-1, -1);
    gfx::setfillstyle(gfx::SOLID_FILL, color2);
    gfx::bar(0, 0, 639, 31);
    gfx::bar(0, 432, 639, 479);
    gfx::setfillstyle(gfx::SOLID_FILL, color15);
    // Pixel rows 32 to 431 are text rows 2 to 26, just the 25 lines of a page.
    gfx::bar(0, 32, 639, 431);
    // The pages of this text in one read; the file is closed before they are shown.
    std::vector<uint8_t> text(static_cast<size_t>(pages) * hlp_page_lines * hlp_rec);
    size_t text_len = 0;
    if (f.seek(start) >= 0) {
        // A read may deliver less than asked, so it is repeated until the buffer is full or
        // nothing more comes. A failed seek leaves text_len at 0, and no page is shown.
        while (text_len < text.size()) {
            const int r = f.read(text.data() + text_len, static_cast<unsigned>(text.size() - text_len));
            if (r <= 0) break;
            text_len += static_cast<size_t>(r);
        }
    }
    f.close();
    size_t pos = 0;

    // The file is read in binary; a Ctrl-Z ends the text as the text-mode read did: the bytes
    // before it still count, the next read yields nothing.
    bool at_end = false;
    for (int page = 0; page < pages && !at_end; ++page) {
        int lines = 0;
        for (; lines < hlp_page_lines; ++lines) {
            uint8_t* rec = &hlptxtptr[static_cast<size_t>(lines) * hlp_rec];
            // The record buffer is used again for each page, so remains of the page before must
            // go.
            std::fill(rec, rec + hlp_rec, 0);
            if (at_end) break;
            // A short last record still counts as a line; its missing bytes stay zero.
            const int got = static_cast<int>(std::min<size_t>(hlp_rec, text_len - pos));
            if (got <= 0) break;
            std::copy_n(text.data() + pos, got, rec);
            pos += static_cast<size_t>(got);
            const uint8_t* z = std::find(rec, rec + got, uint8_t{0x1A});
            if (z != rec + got) {
                at_end = true;
                if (z == rec) break;  // nothing before the Ctrl-Z: this read yields nothing
                std::fill(rec + (z - rec), rec + hlp_rec, 0);
            }
            // A zero in place of the line end makes wr_str stop there.
            for (int i = 0; i < hlp_rec; ++i)
                if (rec[i] == '\r' || rec[i] == '\n') rec[i] = 0;
        }
        // A Ctrl-Z in the 25th record still completes the page; one in an earlier record leaves it
        // short.
        if (lines < hlp_page_lines) break;  // the page being read is not shown
        for (int k = 0; k < hlp_page_lines; ++k) {
            std::array<char, txtstr_lgth + 1> line{};
            // Only the first 78 of the 80 bytes are shown; the extra element of line keeps the
            // closing zero.
            std::copy_n(&hlptxtptr[static_cast<size_t>(k) * hlp_rec], txtstr_lgth, line.begin());
            wr_str(k + 2, 0, txtstr_lgth - 1, color0, line.data());
        }
        int code = 0;
        InChar(code);
        gfx::setfillstyle(gfx::SOLID_FILL, color15);
        gfx::bar(0, 32, 639, 431);
    }
    load_scr();
}

// ---- file picker ------------------------------------------------------------------------------

namespace {

constexpr std::array<const char*, 2> ext_v = {"*.STL", "*.BRF"};
constexpr int max_name_nr = 499;
constexpr int dat_anfzl = 5, dat_endzl = 9, dat_anfsp = 6;
static_assert(dat_endzl - dat_anfzl + 1 == 5, "five names a column");
// Last position on a page: 4 columns of 5 names make places 0 to 19.
constexpr int gr_name_nr = 19;
constexpr char picker_tkey[] = {27, 13, 9, 15, 0};

// The path field's text for each file kind, indexed by dflag. p_name is the path the names were
// listed from, and a chosen name is joined to that one.
std::array<std::array<char, 82>, 2> pfad_name{};
std::array<char, 82> p_name{};
// Last index of the whole list, then first and last index on the page. An empty list has gr_vindex
// and u_vindex at -1.
int gr_vindex = -1, o_vindex = 0, u_vindex = -1;
// The names found, in memory rather than in work files of the current folder.
name_liste dat_liste;

// The directory, a backslash unless it ends in one, and the tail, bounded by the buffer.
void join_path(char* out, size_t out_size, const char* dir, const char* tail) {
    std::string s(dir);
    if (s.empty() || s.back() != '\\') s += '\\';
    s += tail;
    const size_t n = std::min(s.size(), out_size - 1);
    std::memcpy(out, s.data(), n);
    out[n] = 0;
}

// Screen place of the k-th name of the page: rows 5-9, list columns 16 apart, column by column.
int list_row(int pos) { return dat_anfzl + pos % 5; }
// Position 7 falls on row 5 + 2 = 7 and column 6 + 16 = 22.
int list_col(int pos) { return dat_anfsp + 16 * (pos / 5); }

void blank_list() {
    for (int pos = 0; pos <= gr_name_nr; ++pos) wr_char(list_row(pos), list_col(pos), 219, color3, name_lgth);
}

// The k-th name in list order.
const char* sorted_name(int k) { return dat_liste.name[handb_z_przl[static_cast<size_t>(k)]].data(); }

// k must lie on the page shown. Highlighting only repaints the same glyph pixels in another
// colour, so nothing is blanked first.
void draw_name(int k, int color) {
    wr_str(list_row(k - o_vindex), list_col(k - o_vindex), name_lgth - 1, color, sorted_name(k));
}

// Shows the page of names starting at index first.
void show_page(int first) {
    blank_list();
    o_vindex = first;
    // With 45 names the pages are 0-19, 20-39 and 40-44.
    u_vindex = std::min(gr_vindex, first + gr_name_nr);
    for (int k = o_vindex; k <= u_vindex; ++k) draw_name(k, color0);
}

void lies_dat(int dflag) {
    gr_vindex = -1;
    dat_liste.clear();
    std::array<char, 100> such{};
    join_path(such.data(), such.size(), pfad_name[dflag].data(), ext_v[dflag]);
    save_zl1();
    // Each name has to be taken before get_next, which fills the transfer area anew.
    for (int r = get_first(such.data()); r == 0; r = get_next())
        if (!dat_liste.add(read_dta() + dta_name_off)) break;  // 500 names: the list is full
    load_zl1();
    if (dat_liste.anz >= max_name_nr) pr_message("Zuviele Dateien"_cp);
    gr_vindex = dat_liste.anz - 1;
    // Must come before show_page, which reads the names in list order.
    sortiere_dateien(dat_liste);
    blank_list();
    o_vindex = 0;
    u_vindex = -1;
    if (gr_vindex >= 0) show_page(0);
}

// Needs a list that is not empty, with its page on screen. Returns 13 with the full path in dname,
// or 15 or 27 with dname untouched.
int name_ausw(char* dname, int dflag) {
    (void)dflag;
    int cur = o_vindex;
    draw_name(cur, color15);
    int code = 0;
    for (;;) {
        InChar(code);
        switch (code) {
        case 13:
            // Writes up to 80 bytes including the zero, so dname must have room for them.
            join_path(dname, 80, p_name.data(), sorted_name(cur));
            return 13;
        case 15:
            draw_name(cur, color0);
            return 15;
        case 27:
            return 27;
        case 72:
            if (cur > o_vindex) {
                draw_name(cur, color0);
                draw_name(--cur, color15);
            }
            break;
        case 80:
            if (cur < u_vindex) {
                draw_name(cur, color0);
                draw_name(++cur, color15);
            }
            break;
        case 73:
            if (o_vindex > 0) {
                // Pages start at multiples of 20, so from 40 this goes to 40 - 19 - 1 = 20 and
                // never below 0.
                show_page(o_vindex - gr_name_nr - 1);
                cur = o_vindex;
                draw_name(cur, color15);
            }
            break;
        case 81:
            if (u_vindex < gr_vindex) {
                show_page(u_vindex + 1);
                cur = o_vindex;
                draw_name(cur, color15);
            }
            break;
        default:
            break;
        }
    }
}

}  // namespace

// Gives both path fields the current folder. It has to run before the picker is first opened, as
// the paths are empty until then.
void first_dat_dir() {
    std::string dir;
    const int drive = dos::getdisk();
    dos::getcurdir(0, dir);
    std::string p = std::string(1, static_cast<char>('A' + drive)) + ":\\" + dir;
    // At most size - 1 bytes are copied into the zeroed buffer, so the path stays terminated.
    for (auto* buf : {&pfad_name[0], &pfad_name[1], &p_name}) {
        buf->fill(0);
        std::memcpy(buf->data(), p.data(), std::min(p.size(), buf->size() - 1));
    }
}

void picker_knoepfe(bool tab) {
    struct Knopf {
        int x, y;
        const char* text;
    };
    static constexpr std::array<Knopf, 8> knoepfe = {{
        {40, 224, " Tab "}, {140, 224, " Tab_back "}, {40, 256, " Pg_down "}, {140, 256, " Pg_up "},
        {40, 288, " Down "}, {140, 288, " Up "}, {40, 320, " CR "}, {140, 320, " Esc "},
    }};
    // Without tab the first two buttons, which move between path and list, are left out.
    for (const Knopf& k : std::span(knoepfe).subspan(tab ? 0 : 2)) write_button8(k.x, k.y, k.text, 1);
}

// Returns 1 with the chosen path in dname, or 27 on Esc with dname all zeros. A dflag other than 1
// counts as 0, the *.STL list.
int datei_ausw(char* dname, int dflag) {
    dflag = dflag == 1 ? 1 : 0;
    std::fill(dname, dname + datlgth, 0);
    MAUS_FLAG = 4;
    VWOPEN(window43, wtxt43);
    picker_knoepfe(true);
    wr_str(3, 12, 49, color0, pfad_name[dflag].data());
    lies_dat(dflag);
    if (maus_status) {
        mhlimit(40, 236);
        mvlimit(210, 320);
        mput(40, 210);
        mshow();
    }
    int result = 0;
    while (result == 0) {
        int key = string_inp(3, 12, pfad_name[dflag].data(), datlgth - 1, 0, picker_tkey, color3);
        // Enter in the path field acts like Tab: it reads the folder and moves into the list.
        if (key == 13) key = 9;
        for (;;) {
            if (key == 9) {
                p_name = pfad_name[dflag];
                lies_dat(dflag);
                // With no names found there is nothing to choose, so the path field takes over
                // again.
                if (gr_vindex < 0) break;
                key = name_ausw(dname, dflag);
                if (key == 13) { result = 1; break; }
                // The key that ended the list is tested again: 27 ends the picker, 15 falls
                // through to the path field.
                continue;
            }
            if (key == 27) { result = 27; break; }
            break;  // Shift-Tab: back to the path field
        }
    }
    if (maus_status) mhide();
    VWCLOSE(window43);
    return result;
}

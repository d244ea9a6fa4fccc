// BIOS and DOS wrappers: the colour table, text on the 80 x 30 grid, block fills, cursor and bell, date, time and directory search.
#include "shell/auf_bdos.h"

#include "platform/bios.h"
#include "platform/dos.h"
#include "platform/graphics.h"

// Paints text from the font in chset and passes cursor, clock and file calls on to the BIOS and
// DOS layers. The font must be loaded first, since an all-zero chset draws nothing. wr_str goes
// through wr_char cell by cell, and WriteStr does the same with the BIOS cursor. A directory
// search runs get_first, then get_next, and each found name is taken from read_dta in between.
std::array<uint8_t, chset_bytes> chset{};

// Sets only the pixels of the glyph and leaves the background, so old text must be blanked first;
// callers do that with character 219 in the field's colour.
void wr_char(int bszl, int bssp, uint8_t Zeichen, int Farbe, int Wdh) {
    const uint8_t* glyph = &chset[16u * Zeichen];
    for (int n = 0; n < Wdh; ++n) {
        const int x0 = 8 * (bssp + n);
        const int y0 = 16 * bszl;
        for (int i = 0; i < 16; ++i) {
            const uint8_t b = glyph[i];
            if (b == 0) continue;
            for (int j = 0; j < 8; ++j)
                if (b & (0x80 >> j)) gfx::putpixel(x0 + j, y0 + i, Farbe);
        }
    }
}

// m_sp is the last index allowed, not a length: 0 writes at most one character.
void wr_str(int zl, int sp, int m_sp, int color, const char* m) {
    for (int i = 0; i <= m_sp && m[i] != 0; ++i)
        wr_char(zl, sp + i, static_cast<uint8_t>(m[i]), color, 1);
}

// Both ends are inclusive: rows 10 to 27 fill pixel rows 160 to 447.
void del_scr(int anf_tvzl, int end_tvzl, int anf_tvsp, int end_tvsp, int attrwert) {
    gfx::setfillstyle(gfx::SOLID_FILL, attrwert);
    gfx::bar(8 * anf_tvsp, 16 * anf_tvzl, 8 * end_tvsp + 7, 16 * end_tvzl + 15);
}

void trill() { bios::teletype(7); }

void Def_Cur(int start, int end) { bios::set_cursor_shape(start, end); }

void SetPos(int Zeile, int Spalte) { bios::set_cursor_pos(Zeile, Spalte); }

void WriteChar(uint8_t Zeichen, int Farbe, int Wdh) { bios::write_char(Zeichen, Farbe, Wdh); }

void WriteStr(int zl, int sp, int m_sp, int color, const char* m) {
    for (int i = 0; i <= m_sp && m[i] != 0; ++i) {
        SetPos(zl, sp + i);
        WriteChar(static_cast<uint8_t>(m[i]), color, 1);
    }
}

void lies_datum(int& wtag, int& jahr, int& monat, int& tag) { dos::get_date(wtag, jahr, monat, tag); }

// Sets the program's DOS clock (an offset to the host's time), never the host's own clock.
void setze_datum(int jahr, int monat, int tag) { dos::set_date(jahr, monat, tag); }

void setze_uhrzeit(int stunde, int minute) { dos::set_time(stunde, minute, 1, 0); }

uint8_t* read_dta() { return dos::dta().data(); }

void del_datei(const char* name) { dos::unlink(name); }

int get_first(const char* pfad) { return dos::find_first(pfad, dos::fa_normal); }

int get_next() { return dos::find_next(); }

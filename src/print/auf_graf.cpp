// Graphics hardcopy: a rectangle of the screen printed dot by dot as bit-image graphics in the dot layout of the driver's printer type.
#include "print/auf_graf.h"

#include <algorithm>
#include <charconv>
#include <vector>

#include "platform/graphics.h"
#include "platform/cp437.h"
#include "platform/printer.h"
#include "platform/timer.h"
#include "print/auf_drck.h"
#include "print/auf_trb.h"
#include "shell/auf_bdos.h"
#include "shell/auf_ext1.h"

const std::array<std::array<uint8_t, 8>, 16> muster = {{
    {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF},
    {0xFC, 0x7E, 0x3F, 0x9F, 0xCF, 0xE7, 0xF3, 0xF9},
    {0x81, 0x42, 0x24, 0x18, 0x18, 0x24, 0x42, 0x81},
    {0x18, 0x24, 0x42, 0x81, 0x18, 0x24, 0x42, 0x81},
    {0xF0, 0x00, 0x0F, 0x00, 0xF0, 0x00, 0x0F, 0x00},
    {0x88, 0x88, 0x88, 0x88, 0x88, 0x88, 0x88, 0x88},
    {0xC0, 0x60, 0x30, 0x18, 0x0C, 0x06, 0x03, 0x81},
    {0x80, 0x00, 0x08, 0x00, 0x80, 0x00, 0x08, 0x00},
    {0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55},
    {0x88, 0x22, 0x88, 0x22, 0x88, 0x22, 0x88, 0x22},
    {0xC3, 0xE7, 0x7E, 0x3C, 0x3C, 0x7E, 0xE7, 0xC3},
    {0x3C, 0x66, 0xC3, 0x99, 0x3C, 0x66, 0xC3, 0x99},
    {0xF0, 0xF0, 0x0F, 0x0F, 0xF0, 0xF0, 0x0F, 0x0F},
    {0xCC, 0xCC, 0xCC, 0xCC, 0xCC, 0xCC, 0xCC, 0xCC},
    {0x80, 0x08, 0x80, 0x08, 0x80, 0x08, 0x80, 0x08},
    {0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00},
}};
const std::array<uint8_t, 8> pat_mask = {0x80, 0x40, 0x20, 0x10, 0x08, 0x04, 0x02, 0x01};

PRINTLINETYPE pl;
int16_t prn_port = 0;
std::array<int16_t, 10> prn_lineinit{};
int16_t prn_linecnt = -1;
int16_t xstart = 0, ystart = 0, xende = 0, yende = 0;
int16_t maxx = -1;
int16_t hpbytes = 0;
int16_t platzh_flag = 0;
int16_t prn_inverse = 0;

namespace {

// A hardcopy waits this long for a busy printer to take a byte, as the BIOS service does, and
// this long for new paper; then it gives up.
constexpr int busy_warten_ms = 20000;
constexpr int papier_warten_ms = 60000;
constexpr int warte_schritt_ms = 55;  // one tick

// Set once a byte could not be sent: the hardcopy sends nothing more and stops.
bool hc_abbruch = false;

// While paper is out the message line says so; what it showed before comes back afterwards.
struct papier_mldg {
    bool gezeigt = false;
    std::vector<uint8_t> vorher;
    void zeigen() {
        if (gezeigt) return;
        gezeigt = true;
        vorher.resize(gfx::imagesize(0, 16 * mldg_zl, 639, 16 * mldg_zl + 15));
        gfx::getimage(0, 16 * mldg_zl, 639, 16 * mldg_zl + 15, vorher);
        trill();
        wr_char(mldg_zl, 1, 219, color15, 78);
        wr_str(mldg_zl, 1, 79, color0, "Drucker hat kein Papier mehr");
    }
    void weg() {
        if (!gezeigt) return;
        gezeigt = false;
        gfx::putimage(0, 16 * mldg_zl, vorher, gfx::COPY_PUT);
    }
};

// Time-out, I/O error or not selected.
bool nicht_bereit(int st) { return (st & (drck_timeout | drck_io_fehler)) != 0 || (st & drck_selected) == 0; }
// Failed while printing: not ready, and not merely out of paper.
bool abgebrochen(int st) { return nicht_bereit(st) && (st & drck_kein_papier) == 0; }
// Busy: the byte timed out while the printer stays selected and reports no error.
bool beschaeftigt(int st) { return (st & drck_timeout) != 0 && (st & drck_selected) != 0 && (st & drck_io_fehler) == 0; }

// Sends one byte and looks at the status it comes back with: a busy printer (time-out while
// selected) and one out of paper are given the byte again after a tick, up to their time; a
// printer that fails otherwise, or stays busy or without paper, ends the hardcopy.
void sende(int code) {
    if (hc_abbruch) return;
    const auto b = static_cast<uint8_t>(static_cast<unsigned>(code) & 0xFF);
    papier_mldg papier;
    // How long the printer has been busy, or without paper: by the clock, and at least a
    // tick for every wait (a clock that stands still must not keep the hardcopy for ever).
    struct warten {
        uint64_t seit = 0;
        int schritte = -1;  // the waits so far; -1: not waiting yet
        bool um(uint64_t jetzt, int grenze) {
            if (schritte < 0) {
                seit = jetzt;
                schritte = 0;
            }
            const uint64_t uhr = jetzt > seit ? jetzt - seit : 0;
            const uint64_t lang = std::max<uint64_t>(uhr, static_cast<uint64_t>(schritte++) * warte_schritt_ms);
            return lang >= static_cast<uint64_t>(grenze);
        }
    } busy, ohne_papier;
    for (;;) {
        const int st = printer::print_char(b) & 0xFF;
        const uint64_t jetzt = timer::now_ms();
        bool um = false;
        if (st & drck_kein_papier) {
            papier.zeigen();
            um = ohne_papier.um(jetzt, papier_warten_ms);
        } else if (beschaeftigt(st)) {
            um = busy.um(jetzt, busy_warten_ms);
        } else {
            papier.weg();
            if (nicht_bereit(st)) hc_abbruch = true;
            return;
        }
        if (um) {
            papier.weg();
            hc_abbruch = true;
            return;
        }
        timer::delay(warte_schritt_ms);
    }
}

// Sends a driver function's codes up to its first empty slot; a placeholder goes out as its
// low byte. Returns the number of codes sent.
int sende_fkt(int anf) {
    const int anz = drck_fkt_lgth(anf);
    int n = 0;
    for (int i = anf; i < anf + anz && drck_st_zchn[i] != code_end; ++i, ++n) sende(drck_st_zchn[i]);
    return n;
}

void zeile_an(int16_t v) {
    if (prn_linecnt + 1 < static_cast<int>(prn_lineinit.size())) prn_lineinit[static_cast<size_t>(++prn_linecnt)] = v;
}

// The line header from the driver's graphics-data function: with a placeholder, the byte count
// of a raster row in its place (raster layout); without, the column count after the codes.
void kopf_bauen() {
    prn_linecnt = -1;
    platzh_flag = 0;
    for (int i = trb::grfk_daten; i < trb::grfk_daten + drck_fkt_lgth(trb::grfk_daten); ++i) {
        const int16_t c = drck_st_zchn[i];
        if (c == code_end) break;
        if (c == code_param && platzh_flag == 0) {
            platzh_flag = 1;
            std::array<char, 8> txt{};
            const auto res = std::to_chars(txt.data(), txt.data() + txt.size(), hpbytes);
            for (const char* p = txt.data(); p < res.ptr; ++p) zeile_an(*p);
        } else {
            zeile_an(c);
        }
    }
    if (platzh_flag == 0) {
        const int spalten = maxx + 1;
        zeile_an(static_cast<int16_t>(spalten & 0xFF));
        zeile_an(static_cast<int16_t>((spalten >> 8) & 0xFF));
    }
}

// The printer failed during the hardcopy: what it took so far ends there, without a form feed.
void abbrechen() {
    printer::end_job(drucker_nadeln());
    pr_message("Druck abgebrochen");
}

void sende_kopf() {
    for (int i = 0; i <= prn_linecnt; ++i) sende(prn_lineinit[static_cast<size_t>(i)]);
}

}  // namespace

void prtln() {
    switch (drucker_typ) {
    case 1:
        for (int p = 0; p < 3; ++p) {
            sende_kopf();
            for (int i = 0; i <= maxx; ++i) sende(pl.m(i, p));
            sende(13);
            sende(10);
        }
        break;
    case 2:
        sende_kopf();
        for (int i = 0; i <= maxx; ++i)
            for (int b = 0; b < 3; ++b) sende(pl.m(i, b));
        sende(13);
        sende(10);
        break;
    case 3:
        for (int r = 0; r < 24; ++r) {
            sende_kopf();
            for (int b = 0; b < hpbytes; ++b) sende(pl.l(b, r));
        }
        break;
    default: break;
    }
}

void printmetafile(int x1, int y1, int x2, int y2, int xbit, int ybit, int invert) {
    prn_inverse = static_cast<int16_t>(invert);
    xstart = static_cast<int16_t>(x1);
    ystart = static_cast<int16_t>(y1);
    xende = static_cast<int16_t>(x2);
    yende = static_cast<int16_t>(y2);
    if (nicht_bereit(printer::status())) {
        pr_message("Drucker nicht einsatzbereit");
        return;
    }
    // One printout at a time: the hardcopy's bytes would land in the middle of the pending one.
    if (SPOOL_ST != 0) {
        pr_message("Drucker ist beschäftigt"_cp);
        return;
    }
    hc_abbruch = false;
    sende_fkt(trb::zchn10);
    if (sende_fkt(trb::grfk_zlabst) > 0) sende(24);
    sende_fkt(trb::grfk_dpi);
    sende_fkt(trb::grfk_pos);
    if (hc_abbruch || abgebrochen(printer::status())) return abbrechen();

    // Printer columns: the width times xbit tenths, truncated; at most what a band holds.
    const double breite = static_cast<double>(x2 - x1) * xbit / 10.0;
    const int spalten = static_cast<int>(std::clamp(breite, 0.0, static_cast<double>(max_prn_spalten)));
    maxx = static_cast<int16_t>(spalten - 1);
    hpbytes = static_cast<int16_t>((spalten + 7) / 8);
    kopf_bauen();
    const bool raster = platzh_flag == 1;

    pl.bytes.fill(0);
    int line = 0;
    int y0 = y1;
    int yacc = ybit;
    for (;;) {
        int x = x1;
        int xacc = xbit;
        int y_nach = y0;
        for (int i = 0; i <= maxx; ++i) {
            const uint8_t bit_i = pat_mask[static_cast<size_t>(i & 7)];
            int y = y0;
            for (int j = 0; j < 8; ++j) {
                const int farbe = gfx::getpixel(x, y) & 15;
                if (muster[static_cast<size_t>(farbe)][static_cast<size_t>(j)] & bit_i) {
                    if (raster) pl.l(i / 8, 8 * line + j) |= bit_i;
                    else pl.m(i, line) |= pat_mask[static_cast<size_t>(j)];
                }
                yacc -= 10;
                if (yacc <= 0) {
                    ++y;
                    yacc += ybit;
                }
            }
            y_nach = y;
            xacc -= 10;
            if (xacc <= 0) {
                ++x;
                xacc += xbit;
            }
        }
        if (hc_abbruch || abgebrochen(printer::status())) return abbrechen();
        if (++line == 3) {
            prtln();
            if (hc_abbruch) return abbrechen();
            pl.bytes.fill(0);
            line = 0;
        }
        // The next line starts below the last row read; a line that read no row moves on by
        // its eight dot rows, so the hardcopy always ends.
        y0 = y_nach > y0 ? y_nach : y0 + 8;
        ystart = static_cast<int16_t>(std::clamp(y0, -32768, 32767));
        if (y0 > y2) {
            if (line != 0) prtln();
            if (hc_abbruch) return abbrechen();
            break;
        }
    }
    sende(13);
    sende(12);
    if (hc_abbruch) return abbrechen();
    drck_job_ende();
}

void graf_probedruck() {
    wr_str(mldg_zl, 1, 79, color0, "Bei der Arbeit...");
    printmetafile(0, 0, 639, 431, 15, 10, 0);
    wr_char(mldg_zl, 0, 219, color15, 80);
}

// Initialisation: the font, the long-lived buffers, the window definitions and the window texts.
#include "shell/auf_in2.h"

#include <array>
#include <cstdio>
#include <new>

#include "platform/backup.h"
#include "platform/bios.h"
#include "platform/cp437.h"
#include "platform/dos.h"
#include "platform/graphics.h"
#include "platform/timer.h"
#include "shell/auf_bdos.h"
#include "shell/auf_ext1.h"
#include "shell/auf_int.h"
#include "shell/aufstlg.h"
#include "shell/window12.h"

int hwndw, window2, window4, window5, window6, window7, window9, window10, window11, window13,
    window14, window15, window16, window17, window18, window19, window21, window23, window26,
    window27, window28, window29, window30, window33, window34, window36, window37, window38,
    window39, window40, window43, window47, window48, window49, window50, window51;

std::vector<uint8_t> spool_ptr;
unsigned spoolbyte_max = 0;
std::vector<uint8_t> adr_ptr1, adr_ptr2, termin_ptr, brf_spplatz, handb_sppl_ptr;
std::vector<uint16_t> handb_z_przl;
std::vector<uint8_t> bspptr, scr_v, scr_v0, hlptxtptr, bspptr_all;
unsigned bs_row_bytes = 0;
std::vector<uint8_t> icon_ptr;
unsigned icon_bytes = 0;

namespace {

struct window_row {
    int* var;
    int16_t ozl, uzl, lsp, rsp, attr, shadow;
};

// Every window of the program, in the order that gives them their numbers.
const std::array<window_row, 36> window_table = {{
    {&hwndw, 0, 29, 0, 79, color15, -1},
    {&window2, 1, 10, 5, 48, color6, color0},
    {&window4, 8, 28, 57, 79, color3, -1},
    {&window5, 3, 18, 5, 47, color3, color0},
    {&window6, 3, 16, 5, 44, color3, color0},
    {&window7, 0, 12, 10, 67, color2, color0},
    {&window9, 0, 20, 5, 74, color3, color0},
    {&window10, 6, 18, 55, 79, color3, -1},
    {&window11, 8, 26, 57, 79, color2, -1},
    {&window13, 2, 9, 10, 67, color2, -1},
    {&window14, 4, 21, 4, 68, color2, color0},
    {&window15, 3, 18, 5, 47, color3, color0},
    {&window16, 2, 22, 0, 53, color2, color0},
    {&window17, 17, 21, 2, 70, color2, color0},
    {&window18, 3, 18, 5, 47, color3, color0},
    {&window19, 0, 19, 20, 61, color3, color0},
    {&window21, 4, 19, 5, 71, attr0, color0},
    {&window23, 1, 15, 20, 50, color6, color0},
    {&window26, 2, 16, 47, 72, color3, color0},
    {&window27, 1, 19, 20, 46, color6, color0},
    {&window28, 1, 25, 5, 69, color15, color0},
    {&window29, 2, 12, 8, 75, color3, color0},
    {&window30, 6, 17, 25, 67, color6, color0},
    {&window33, 1, 13, 20, 56, color15, color0},
    {&window34, 9, 28, 1, 76, color2, -1},
    {&window36, 0, 29, 0, 79, color2, -1},
    {&window37, 1, 19, 20, 61, color6, color0},
    {&window38, 2, 21, 20, 51, color6, color0},
    {&window39, 0, 29, 0, 79, color15, -1},
    {&window40, 1, 14, 10, 69, color2, color0},
    {&window43, 2, 21, 4, 68, color3, color0},
    {&window47, 10, 17, 10, 65, color7, color0},
    {&window48, 1, 14, 10, 69, color2, color0},
    {&window49, 2, 9, 10, 67, color2, -1},
    {&window50, 3, 11, 20, 47, color6, color0},
    {&window51, 3, 10, 20, 48, color2, color0},
}};

// Standard output in graphics mode: the BIOS writes it at its cursor with its own font. The
// text also goes to the host's standard error, so that a failed start is explained there too.
void std_out(const char* s) {
    for (const char* p = s; *p; ++p) bios::teletype(static_cast<uint8_t>(*p));
    std::fputs(cp437::to_utf8(s).c_str(), stderr);
}

[[noreturn]] void font_fault(const char* why) {
    SetPos(29, 1);
    std::array<char, 16> name{};
    std::snprintf(name.data(), name.size(), " %s ", ssatz_name);
    std_out(name.data());
    timer::delay(1000);
    SetPos(29, 1);
    std_out(why);
    std::fputs("\n", stderr);
    timer::delay(1000);
    prg_end(1);
}

// A data file that cannot be used ends start-up: the message on the message line, and on the
// host's standard error for whoever started the program from a terminal.
[[noreturn]] void startup_fault(const char* msg) {
    std::fputs((cp437::to_utf8(msg) + "\n").c_str(), stderr);
    pr_message(msg);
    prg_end(1);
}

void blank_alloc(std::vector<uint8_t>& v, size_t n) {
    try {
        v.assign(n, 0x20);
    } catch (const std::bad_alloc&) {
        end_mldg();
    }
}

}  // namespace

void h_memory() {
    bs_row_bytes = gfx::imagesize(0, 0, 639, 15);
    icon_bytes = gfx::imagesize(0, 0, 31, 31);
    try {
        for (auto* b : {&bspptr, &scr_v, &scr_v0, &hlptxtptr}) b->assign(bs_row_bytes, 0);
        // The whole-screen save is kept in memory rather than in a work file.
        bspptr_all.assign(30u * bs_row_bytes, 0);
        icon_ptr.assign(static_cast<size_t>(anz_icons) * icon_bytes, 0);
    } catch (const std::bad_alloc&) {
        end_mldg();
    }
}

void init() {
    newint_1c();
    // A backup of a season's file that could not be made is said once a run.
    backup::set_notice([] { pr_message("Sicherung nicht möglich"_cp); });

    {
        dos::File f;
        if (!f.adopt(dos::open_data(ssatz_name))) font_fault("Pfad/Datei nicht gefunden");
        if (f.read(chset.data(), chset_bytes) != chset_bytes) font_fault("Lesefehler");
    }

    blank_alloc(spool_ptr, spool_pgraph * 16u);
    spoolbyte_max = spool_pgraph * 16u - 1;

    h_memory();

    blank_alloc(adr_ptr1, adr_pgraph * 16u);
    blank_alloc(adr_ptr2, adr_pgraph * 16u);
    blank_alloc(termin_ptr, adr_pgraph * 16u);
    blank_alloc(brf_spplatz, brf_bytes);
    blank_alloc(handb_sppl_ptr, handb_pgraph * 16u);
    try {
        handb_z_przl.assign(handb_max_zln, 0x2020);
    } catch (const std::bad_alloc&) {
        end_mldg();
    }

    W_MEM();
    for (const window_row& w : window_table) *w.var = VGR(w.ozl, w.uzl, w.lsp, w.rsp, w.attr, w.shadow);
    VMEM();

    switch (load_wtxt("WINDAT.WD1")) {
    case 0: break;
    case 1: startup_fault("Datei für Fenstertext nicht gefunden"_cp);
    case 2: startup_fault("Fehler beim Lesen der Daten"_cp);
    default: startup_fault("Nicht mehr genügend Speicherplatz"_cp);
    }
}

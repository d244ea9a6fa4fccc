// Start-up, main menu, exit question, the menu of u_ch items, buttons and icons.
#include "shell/aufstlg.h"

#include <array>
#include <cstdio>
#include <cstring>
#include <span>
#include <string>

#include "office/auf_br1.h"
#include "office/auf_ext4.h"
#include "office/auf_ext5.h"
#include "office/auf_kal.h"
#include "office/auf_tel.h"
#include "platform/backend.h"
#include "platform/cp437.h"
#include "platform/dos.h"
#include "platform/graphics.h"
#include "platform/host_quit.h"
#include "platform/reopen.h"
#include "platform/timer.h"
#include "print/auf_drck.h"
#include "print/auf_ext6.h"
#include "print/auf_graf.h"
#include "print/auf_trb.h"
#include "season/auf_disk.h"
#include "season/auf_ext3.h"
#include "season/auf_stfl.h"
#include "shell/auf_bdos.h"
#include "shell/auf_ext1.h"
#include "shell/auf_in2.h"
#include "shell/auf_int.h"
#include "shell/auf_maus.h"
#include "shell/program.h"
#include "shell/window12.h"
#include "stats/auf_stat.h"

namespace {

constexpr const char* icon_name = "icon1";

struct icon_place {
    int16_t y, x, nr;
};

// The two rows of icons of the main screen (bottom edge, left edge, icon number).
constexpr std::array<icon_place, 18> menu_icons = {{
    {70, 8, 0}, {70, 72, 1}, {70, 152, 2}, {70, 240, 3}, {70, 328, 4}, {70, 384, 2},
    {70, 456, 5}, {70, 528, 3}, {70, 592, 6},
    {123, 8, 7}, {123, 72, 8}, {123, 146, 6}, {123, 216, 9}, {123, 288, 10},
    {123, 368, 11}, {123, 424, 12}, {123, 504, 13}, {123, 568, 14},
}};

// The underlined hot letters of the menu words: x of each, per row.
constexpr std::array<int16_t, 9> hot_x1 = {8, 120, 136, 280, 312, 384, 432, 520, 584};
constexpr std::array<int16_t, 9> hot_x2 = {8, 88, 144, 200, 272, 400, 440, 488, 568};

int menu_px = 16, menu_py = 32;

void menu_pointer_setup() {
    MAUS_FLAG = 7;
    mvlimit(32, 128);
    mhlimit(0, 639);
    mput(menu_px, menu_py);
    mshow();
}

// Clears the 60 columns of the prompt on the message line.
void clear_prompt() { wr_char(mldg_zl, 1, 219, color15, 60); }

// Shows a question on the message line and waits for one of the two letters (either case).
char ask_two(const char* question, char a, char b) {
    clear_prompt();
    wr_str(mldg_zl, 1, 79, color0, question);
    int code = 0;
    char got = 0;
    while (!got) {
        if (InChar(code) != 1) continue;
        const int up = (code >= 'a' && code <= 'z') ? code - 32 : code;
        if (up == a || up == b) got = static_cast<char>(up);
    }
    clear_prompt();
    return got;
}

void driver_menu() {
    VWOPEN(window50, wtxt50);
    write_button8(168, 96, "F5", 1);
    write_button8(168, 128, "F6", 1);
    write_button8(168, 160, "F7", 1);
    int code = 0;
    for (;;) {
        if (InChar(code) == 1) continue;
        if (code == 27 || code == 63 || code == 64 || code == 65) break;
    }
    if (code == 63) load_ausw_treiber();
    else if (code == 64) steuer_zchn(1);
    else if (code == 65) steuer_zchn(2);
    VWCLOSE(window50);
}

void key_overview() {
    int code = 0;
    VWOPEN(window48, wtxt48);
    InChar(code);
    VWCLOSE(window48);
}

}  // namespace

void main_screen() {
    VWOPEN(hwndw, wtxt1);

    gfx::setfillstyle(gfx::SOLID_FILL, color2);
    gfx::bar(0, 0, 639, 15);
    wr_str(0, 0, 79, color0, " KORVANT (Version 2.1)");
    wr_str(0, 74, 4, color0, "Hilfe");
    write_button8(544, 14, "F1", 1);

    gfx::setfillstyle(gfx::SOLID_FILL, color6);
    gfx::bar(0, 16, 639, 31);
    wr_str(1, 0, 79, color0, "DATEI:");

    gfx::setcolor(color0);
    gfx::setlinestyle(gfx::SOLID_LINE, 0, gfx::NORM_WIDTH);
    gfx::line(0, 15, 639, 15);
    gfx::setfillstyle(gfx::SOLID_FILL, color2);
    gfx::bar(0, 144, 639, 463);

    for (const icon_place& ic : menu_icons) write_icon(ic.y, ic.x, ic.nr);

    gfx::settextstyle(gfx::DEFAULT_FONT, gfx::HORIZ_DIR, 1);
    gfx::setcolor(color0);
    gfx::outtextxy(8, 75, "laden erstellen Spieltag Spielernamen Adressen Pokal Freundsch. Termine drucken ");
    gfx::outtextxy(8, 130, "Brief Statistik Treiber Kalender Zeit/Dat. Tastatur ASCII   Handbuch  Ende");
    for (int16_t x : hot_x1) gfx::line(x, 84, x + 6, 84);
    for (int16_t x : hot_x2) gfx::line(x, 139, x + 6, 139);

    VWOPEN(window34, wtxt34);
    gfx::setcolor(color0);
    gfx::line(0, 144, 639, 144);
    gfx::line(0, 463, 639, 463);

    del_aufstlg();
    aufstlg_bytes();
}

namespace {

// The menu's commands by letter: whether a season must be loaded, and what runs.
struct menu_cmd {
    char letter;
    bool needs_season;
    void (*run)();
};

// "OK" for a second while a season is loaded after L.
void laden_ok() {
    if (stfl_flag == 1) {
        wr_str(mldg_zl, 1, 79, color0, "OK");
        timer::delay(1000);
        wr_char(mldg_zl, 1, 219, color15, 2);
    }
}

// L: with a season loaded, ask first.
void cmd_laden() {
    if (stfl_flag != 1 || ask_two("Neue Staffeldatei laden ? (J/N)", 'J', 'N') == 'J') load_stfl_datei();
    laden_ok();
}

// With "reopen = yes" the start loads the season loaded last in this working folder, as L with
// no season in memory loads the file picked: a season that is gone, refused or in use elsewhere
// shows L's message and the menu starts with none.
void laden_wie_zuletzt() {
    std::string name;
    if (!reopen::last_season(name)) return;
    MAUS_FLAG = 0;
    load_stfl_path(name.c_str());
    laden_ok();
}

void cmd_erstellen() {
    if (stfl_flag != 1 || ask_two("Neue Staffeldatei erstellen ? (J/N)", 'J', 'N') == 'J') neue_stfldatei();
}

void cmd_spielernamen() { neue_splr(splrinh); }
void cmd_spieltag() { sptg_menue(); }

// A: players' addresses or other addresses; the address book takes the answer.
void cmd_adressen() { telnr_inp(ask_two("(A) Adressen Spieler oder (B) Sonstige Adressen", 'A', 'B') == 'A' ? 1 : 2); }
void cmd_termine() { telnr_inp(3); }
void cmd_pokal() { pokal_fr_inp(1); }
void cmd_freundsch() { pokal_fr_inp(2); }

void cmd_statistik() { stat_menue(); }
void cmd_tastatur() { h_text(3); }
void cmd_ascii() { h_text(2); }

void cmd_drucken() {
    if (new_aufstlg_flag != 1) pr_message("Kein neuer Spieltag eingegeben"_cp);
    else drck_aufstlg();
}

// Ctrl-P (character 16), which the window's keyboard never types: a hardcopy of the screen
// area the schedules print, for key scripts.
constexpr char probedruck_taste = 16;

constexpr std::array<menu_cmd, 19> menu_cmds = {{
    {'L', false, cmd_laden},
    {'N', false, cmd_erstellen},
    {'S', true, cmd_spieltag},
    {'M', true, cmd_spielernamen},
    {'A', true, cmd_adressen},
    {'P', true, cmd_pokal},
    {'F', true, cmd_freundsch},
    {'T', true, cmd_termine},
    {'D', true, cmd_drucken},
    {'B', false, schreibe_brf},
    {'I', true, cmd_statistik},
    {'R', false, driver_menu},
    {'K', false, monat_kal},
    {'Z', false, lies_uhr_dat},
    {'U', false, cmd_tastatur},
    {'C', false, cmd_ascii},
    {'H', false, view_handbuch},
    {'E', false, abfr_ende},
    {probedruck_taste, false, graf_probedruck},
}};

// Runs a command with the pointer saved and hidden, and sets the menu's pointer up again.
// The menu's icon zones are off meanwhile: a screen that sets no mouse mode of its own gets no
// keys from a click, rather than the letter of the menu icon that lies under the pointer.
void run_command(void (*run)()) {
    int bt = 0;
    mpos(bt, menu_px, menu_py);
    mhide();
    MAUS_FLAG = 0;
    plat::set_close_allowed(false);
    run();
    plat::set_close_allowed(true);
    menu_pointer_setup();
}

}  // namespace

namespace {

// The face of a button: grey, a black outline and a white highlight on its top and left.
void button_face(int left, int top, int right, int bottom) {
    gfx::setfillstyle(gfx::SOLID_FILL, color7);
    gfx::bar(left, top, right, bottom);
    gfx::setcolor(color0);
    gfx::rectangle(left, top, right, bottom);
    gfx::setcolor(color15);
    gfx::line(left + 1, top + 1, left + 1, bottom - 2);
    gfx::line(left + 1, top + 1, right - 2, top + 1);
}

}  // namespace

void write_button(int left, int bottom, const char* str, int size) {
    const int n = static_cast<int>(std::strlen(str));
    const int top = bottom - 32;
    button_face(left, top, left + 16 * (n + 1), bottom);
    gfx::settextstyle(gfx::TRIPLEX_FONT, gfx::HORIZ_DIR, size);
    gfx::setcolor(color0);
    gfx::outtextxy(left + 10, top, str);
}

void write_button8(int left, int bottom, const char* str, int size) {
    const int n = static_cast<int>(std::strlen(str));
    button_face(left, bottom - 14, left + 8 * (n + 2), bottom);
    gfx::settextstyle(gfx::DEFAULT_FONT, gfx::HORIZ_DIR, size);
    gfx::setcolor(color0);
    gfx::outtextxy(left + 10, bottom - 10, str);
}

int write_icon(int bs_pxln, int bs_pxsp, int icon_nr) {
    if (icon_nr < 0 || icon_nr >= anz_icons) return 1;
    gfx::putimage(bs_pxsp, bs_pxln - 31,
                  std::span<const uint8_t>(icon_ptr).subspan(static_cast<size_t>(icon_nr) * icon_bytes, icon_bytes),
                  gfx::COPY_PUT);
    return 1;
}

int load_all_icons() {
    dos::File f;
    if (!f.adopt(dos::open_data(icon_name))) return 0;
    f.read(icon_ptr.data(), static_cast<unsigned>(icon_ptr.size()));
    return 1;
}

int ausw_menue2(const u_ch* l, char& sel, int anz, const char* const* h_ausw) {
    MAUS_FLAG = 2;
    for (int i = 0; i <= anz; ++i) wr_char(l[i].row, l[i].bssp, static_cast<uint8_t>(l[i].bcode), color2, 1);
    int cur = 0;
    for (int i = 0; i <= anz; ++i)
        if (l[i].key == sel) cur = i;

    auto clear_help = [] { wr_char(mldg_zl, 1, 219, color15, 78); };
    auto highlight = [&](int i) {
        wr_str(l[i].row, l[i].col, l[i].lg - 1, color15, l[i].el);
        clear_help();
        wr_str(mldg_zl, 1, 77, color0, h_ausw[i]);
    };
    auto plain = [&](int i) {
        wr_str(l[i].row, l[i].col, l[i].lg - 1, color0, l[i].el);
        wr_char(l[i].row, l[i].bssp, static_cast<uint8_t>(l[i].bcode), color2, 1);
        clear_help();
    };

    sel = l[cur].key;
    highlight(cur);
    int code = 0;
    int ret = 0;
    for (;;) {
        if (InChar(code) == 1) {
            int hit = -1;
            for (int i = 0; i <= anz; ++i)
                if (l[i].acode == code) hit = i;
            if (hit < 0) continue;
            sel = l[hit].key;
            ret = 13;
            break;
        }
        if (code == 13 || code == 27 || code == 59 || code == 75 || code == 77) {
            sel = l[cur].key;
            ret = code;
            break;
        }
        if (code == 72 || code == 80) {
            plain(cur);
            cur = code == 72 ? (cur == 0 ? anz : cur - 1) : (cur == anz ? 0 : cur + 1);
            sel = l[cur].key;
            highlight(cur);
            continue;
        }
        trill();
    }
    plain(cur);
    MAUS_FLAG = 0;
    return ret;
}

void abfr_ende() {
    VWOPEN(window47, wtxt47);
    write_icon(264, 384, 14);
    const int x = abfr_sp * 8;
    const int y = abfr_zl * 16 - 1;
    gfx::settextstyle(gfx::TRIPLEX_FONT, gfx::HORIZ_DIR, 1);
    gfx::setcolor(color0);
    if (SPOOL_ST == 1) {
        gfx::outtextxy(x, y, "Noch nicht alle Daten an Drucker übergeben!"_cp);
        gfx::outtextxy(x, y + 16, "Programm trotzdem beenden ?");
    } else {
        gfx::outtextxy(x, y, "Programm beenden ?");
    }
    write_button(224, 264, "J", 3);
    write_button(284, 264, "N", 3);
    int code = 0;
    for (;;) {
        const int cls = InChar(code);
        if (cls == 1 && (code == 'J' || code == 'j')) {
            del_scr(0, mldg_zl, 0, 79, color15);
            prg_end();
        }
        if (cls == 1 && (code == 'N' || code == 'n')) break;
        trill();
    }
    VWCLOSE(window47);
}

void prg_end(int status) {
    stfl_freigeben();
    if (maus_status) old_emu();
    gfx::closegraph();
    Def_Cur(6, 7);
    altint_1c();
    // The window backgrounds and the whole-screen save are kept in memory: there are no work
    // files of the window manager to delete.
    plat::terminate(status);
}

void end_prog() { plat::terminate(1); }

namespace {

// The host ends the program (a logout): no question, a printout still being sent finished or
// kept, then the program's own end.
void host_ende() {
    drck_beenden();
    prg_end();
}

}  // namespace

void end_mldg() {
    pr_message("Nicht mehr genügend Speicherplatz frei"_cp);
    prg_end(1);
}

void h_menue() {
    main_screen();

    {
        int code = 0;
        VWOPEN(window21, wtxt21);
        InChar(code);
        VWCLOSE(window21);
    }
    laden_wie_zuletzt();
    menu_pointer_setup();
    plat::set_close_allowed(true);

    int code = 0;
    for (;;) {
        const int cls = InChar(code);
        if (cls == 1) {
            const int up = (code >= 'a' && code <= 'z') ? code - 32 : code;
            for (const menu_cmd& c : menu_cmds) {
                if (c.letter != up) continue;
                if (c.needs_season && stfl_flag == 0) {
                    pr_message("Keine Staffeldatei im Speicher"_cp);
                } else if (c.run) {
                    run_command(c.run);
                }
                break;
            }
        } else if (code == 45) {
            run_command(abfr_ende);
        } else if (code == 59) {
            run_command(key_overview);
        }
    }
}

void prog_main() {
    int nbuttons = 0;
    mstatus(maus_status, nbuttons);
    if (maus_status) {
        init_emu();
        mratio(16, 16);
        mspeed(64);
    }
    // Ctrl-Break and critical errors need no hooks here: the platform delivers Ctrl-Break as
    // nothing and returns every DOS error at once (break_handler, harderror_handler).

    gfx::registerbgifont_triplex();
    int driver = 0, mode = 0;
    gfx::initgraph(driver, mode, "");
    if (const int err = gfx::graphresult(); err != gfx::grOk) {
        std::printf("Graphik -Fehler1: %s\n", gfx::grapherrormsg(err));
        timer::delay(1000);
        plat::terminate(1);
    }

    init();
    plat::set_quit_handler(host_ende);
    if (!load_all_icons()) {
        std::fputs("Icondatei nicht gefunden oder Fehler beim Laden\n", stderr);
        pr_message("Icondatei nicht gefunden oder Fehler beim Laden"_cp);
        prg_end(1);
    }
    copy_default_treiber();
    load_anf_treiber();
    first_dat_dir();
    h_menue();
    prg_end();
}

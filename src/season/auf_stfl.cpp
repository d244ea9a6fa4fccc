// New season, squad and goal kinds: creating a season file, the squad editor, the goal-kind editor and adding players.
#include "season/auf_stfl.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <string>

#include "platform/cp437.h"
#include "platform/dos.h"
#include "platform/reopen.h"
#include "shell/auf_bdos.h"
#include "shell/auf_ext1.h"
#include "shell/auf_in2.h"
#include "shell/auf_inp.h"
#include "shell/auf_maus.h"
#include "shell/aufstlg.h"
#include "shell/window12.h"

int splractzl = splr_minzl;

namespace {

// Key codes of the editors.
constexpr int k_enter = 13, k_esc = 27, k_up = 72, k_down = 80, k_alt_e = 18, k_alt_l = 38, k_f5 = 63;
constexpr char splr_tkey[] = {k_esc, k_enter, k_up, k_down, k_alt_e, k_alt_l, k_f5, 0};
constexpr char torart_tkey[] = {k_enter, k_up, k_down, k_f5, 0};
constexpr char name_tkey[] = {k_enter, k_esc, k_up, k_down, 0};

constexpr int torart_minzl = 8, torart_maxzl = 14, torart_minsp = 57;
static_assert(torart_maxzl - torart_minzl + 1 == anz_torart, "one row per goal kind");
constexpr int marker_sp = splr_minsp - 1;
constexpr int name_sp = 13, name_lgth = 50;

struct knopf {
    int16_t x, y;
    const char* text;
};

// The key buttons drawn over the help windows' texts.
constexpr std::array<knopf, 10> knoepfe5 = {{{56, 159, "Up"}, {56, 175, "Down"}, {56, 191, "Alt-E"},
                                             {56, 207, "Alt-L"}, {56, 255, "Esc"}, {112, 239, "Entf"},
                                             {176, 239, "BS"}, {224, 239, "Einfg"}, {296, 239, "CR"},
                                             {56, 271, "F5"}}};
constexpr std::array<knopf, 2> knoepfe10 = {{{528, 271, "Up"}, {568, 271, "Down"}}};
constexpr std::array<knopf, 7> knoepfe15 = {{{56, 159, "Up"}, {56, 175, "Down"}, {112, 223, "Entf"},
                                             {176, 223, "BS"}, {224, 223, "Einfg"}, {296, 223, "CR"},
                                             {56, 255, "F5"}}};
constexpr std::array<knopf, 7> knoepfe18 = {{{56, 191, "Up"}, {56, 207, "Down"}, {112, 239, "Entf"},
                                             {168, 239, "BS"}, {216, 239, "INS"}, {272, 239, "CR"},
                                             {56, 271, "F5"}}};

template <size_t N>
void write_knoepfe(const std::array<knopf, N>& k) {
    for (const knopf& b : k) write_button8(b.x, b.y, b.text, 1);
}

void leere_mldg(int n = 75) { wr_char(mldg_zl, 1, 219, color15, n); }

void put_name(int zl, const fld_inh& f) {
    std::array<char, 21> n{};
    std::memcpy(n.data(), f.feld.data(), splrlength);
    wr_str(zl, splr_minsp, splrlength - 1, color0, n.data());
}

// Redraws the squad list from row zl (slot c) to the bottom row.
void redraw_from(const std::array<fld_inh, max_splr>& splr, int zl, int c) {
    del_scr(zl, splr_maxzl, splr_minsp, splr_maxsp, color15);
    for (; zl <= splr_maxzl && c < max_splr; ++zl, ++c) put_name(zl, splr[static_cast<size_t>(c)]);
}

void blank_slot(fld_inh& f) { f.feld.fill(' '); }

// Moves to slot c + 1 (Enter, Down) or c - 1 (Up), scrolling the list at its ends.
void next_slot(int& c) {
    if (c >= splr_maxnr) return;
    ++c;
    if (splractzl == splr_maxzl) scroll_bsup(splr_minzl, splr_maxzl, splr_minsp, splr_maxsp, c);
    else ++splractzl;
}

void prev_slot(int& c) {
    if (c <= 0) return;
    --c;
    if (splractzl == splr_minzl) scroll_bsdn(splr_minzl, splr_maxzl, splr_minsp, splr_maxsp, c);
    else --splractzl;
}

void clear_marker() { wr_char(splractzl, marker_sp, 219, color2, 1); }

// The F5 check shared by both squad editors: true when the squad may be confirmed.
// leer is set when every slot is blank.
bool squad_confirmed(const std::array<fld_inh, max_splr>& splr, bool& leer, int fest = 0) {
    leer = false;
    const int n = splr_anzahl(splr, fest);
    if (n == -1) {
        pr_message("Keine Spielernamen eingegeben"_cp);
        leer = true;
        return false;
    }
    if (n == -2) {
        pr_message("Leerfeld(er) entfernen"_cp);
        return false;
    }
    return ja_nein("Alle Spielernamen richtig eingegeben ? (J/N)"_cp) == 1;
}

// The drive number (0 = A) of a path: its drive letter, else the current drive.
int laufwerk_von(const char* path) {
    std::string drive, dir, base, ext;
    const int flags = dos::fnsplit(path, drive, dir, base, ext);
    if (flags & dos::f_drive) return std::toupper(static_cast<unsigned char>(drive[0])) - 'A';
    return dos::getdisk();
}

long stfl_bytes(int n) { return 149L + 21L * n; }

void pfad_prompt() {
    leere_mldg();
    wr_str(mldg_zl, 1, 11, color0, "Pfad\\Datei:");
}

// The season is abandoned: nothing stays loaded.
int abandon_season() {
    del_aufstlg();
    anzsplr = 0;
    anzsptg = 0;
    stfl_flag = 0;
    return 0;
}

// Whether a file of this name opens for reading; its length in laenge.
bool vorhanden(const std::string& name, long& laenge) {
    dos::File f;
    if (!f.open(name.c_str(), dos::o_rdonly | dos::o_binary)) return false;
    laenge = dos::filelength(f.handle());
    return true;
}

// Creates the new season's files and reports a failure. False with the error shown.
bool create_files() {
    int err = 0;
    if (stfl_dateien_anlegen(err)) return true;
    pr_error(err);
    return false;
}

// Asks for the new season file's name until one passes and the season's files are created;
// false when the user cancels.
bool name_eingabe() {
    pr_message("Geben Sie den Dateinamen für die Staffeldatei ein"_cp);
    pfad_prompt();
    for (;;) {
        std::fill_n(stflname.begin(), datlgth, 0);
        const int code = string_inp(mldg_zl, name_sp, stflname.data(), name_lgth, 0, name_tkey, color15);
        if (code == k_esc && ja_nein("Eingabe abbrechen ? (J/N)"_cp) == 1) {
            leere_mldg();
            return false;
        }
        bool ok = false;
        if (stflname[0] == 0) {
            pr_message("Kein Dateiname"_cp);
        } else {
            std::string upper(stflname.data());
            for (char& ch : upper)
                if (ch >= 'a' && ch <= 'z') ch = static_cast<char>(ch - 'a' + 'A');
            std::string drive, dir, base, ext;
            dos::fnsplit(upper.c_str(), drive, dir, base, ext);
            const std::string name = dos::fnmerge(drive, dir, base, ".STL");
            const std::string auf = dos::fnmerge(drive, dir, base, ".AUF");
            long frei = 0, laenge = 0;
            if (name.size() >= stflname.size()) {
                pr_error(dos::e_nopath);
            } else if (vorhanden(name, laenge) || (vorhanden(auf, laenge) && laenge != 0)) {
                // A lineup file of that name holds another season's lineups; an empty one is
                // what a stopped creation left and may be made again.
                pr_message("Staffeldatei mit diesem Namen exisitiert schon"_cp);
            } else if (diskfree(&frei, laufwerk_von(name.c_str())) != 0) {
                pr_message("Laufwerk-Fehler"_cp);
            } else if (frei < stfl_bytes(anzsplr)) {
                pr_message("Nicht mehr genügend Speicherplatz frei"_cp);
            } else {
                stflname.fill(0);
                std::copy(name.begin(), name.end(), stflname.begin());
                if (!complete_stflname()) pr_error(dos::e_nopath);
                else ok = create_files();
            }
        }
        if (ok) return true;
        pfad_prompt();
        wr_char(mldg_zl, name_sp, 219, color15, name_lgth);
    }
}

}  // namespace

bool stfl_dateien_anlegen(int& err) {
    if (!make_sptgname()) {
        err = dos::e_nopath;
        return false;
    }
    // On a failure the lineup file made just now goes again.
    const auto weg = [&err] {
        err = dos::last_error();
        dos::unlink(sptgname.data());
        dos::set_last_error(err);
        return false;
    };
    dos::File auf;
    if (!auf.create(sptgname.data())) {
        err = dos::last_error();
        return false;
    }
    if (auf.close() != 0) return weg();
    if (stfl_schreiben(err)) return true;
    return weg();
}

bool splr_leer(const fld_inh& f) {
    return std::all_of(f.feld.begin(), f.feld.begin() + splrlength, [](char ch) { return ch == ' ' || ch == 0; });
}

int splr_anzahl(const std::array<fld_inh, max_splr>& splr, int fest) {
    fest = std::clamp(fest, 0, max_splr);
    int last = -1;
    for (int k = 0; k < max_splr; ++k)
        if (!splr_leer(splr[static_cast<size_t>(k)])) last = k;
    if (last < 0) return -1;
    for (int k = fest; k < last; ++k)
        if (splr_leer(splr[static_cast<size_t>(k)])) return -2;
    return std::max(last + 1, fest);
}

int ja_nein(const char* frage) {
    s_scrinh();
    leere_mldg();
    wr_str(mldg_zl, 1, 78, color0, frage);
    int code = 0;
    for (;;) {
        const int cls = InChar(code);
        if (cls == 1 && (code == 'j' || code == 'J')) {
            p_scrinh();
            return 1;
        }
        if (cls == 1 && (code == 'n' || code == 'N')) {
            p_scrinh();
            return 0;
        }
        trill();
    }
}

int splrinp(std::array<fld_inh, max_splr>& splr) {
    int c = 0;
    splractzl = splr_minzl;
    for (;;) {
        fld_inh& slot = splr[static_cast<size_t>(c)];
        const int code = m_input(splractzl, splr_minsp, slot.feld.data(), splrlength, 0, splr_tkey, color15);
        switch (code) {
        case k_enter:
        case k_down:
            if (c < splr_maxnr) {
                clear_marker();
                next_slot(c);
            }
            break;
        case k_up:
            if (c > 0) {
                clear_marker();
                prev_slot(c);
            }
            break;
        case k_alt_l:
            std::copy(splr.begin() + c + 1, splr.end(), splr.begin() + c);
            blank_slot(splr.back());
            redraw_from(splr, splractzl, c);
            break;
        case k_alt_e:
            if (c < splr_maxnr && splr_leer(splr.back())) {
                std::copy_backward(splr.begin() + c, splr.end() - 1, splr.end());
                blank_slot(slot);
                redraw_from(splr, splractzl, c);
            }
            break;
        case k_esc:
            if (ja_nein("Eingabe abbrechen ? (J/N)"_cp) == 1) return k_esc;
            break;
        case k_f5: {
            bool leer = false;
            if (squad_confirmed(splr, leer)) return k_f5;
            if (leer) return 0;
            break;
        }
        default:
            break;
        }
    }
}

int torart_inp() {
    VWOPEN(window10, wtxt10);
    write_knoepfe(knoepfe10);
    VWOPEN(window15, wtxt15);
    write_knoepfe(knoepfe15);
    s_scrinh();
    wr_char(17, torart_minsp, 219, color3, 20);
    for (int k = 0; k < anz_torart; ++k)
        wr_str(torart_minzl + k, torart_minsp, torart_lgth - 1, color0, torart_v[static_cast<size_t>(k)].data());
    int c = 0;
    for (bool fertig = false; !fertig;) {
        const int code = m_input(torart_minzl + c, torart_minsp, torart_v[static_cast<size_t>(c)].data(), torart_lgth,
                                 0, torart_tkey, color3);
        switch (code) {
        case k_enter:
        case k_down:
            if (c < anz_torart - 1) ++c;
            break;
        case k_up:
            if (c > 0) --c;
            break;
        case k_f5:
            p_scrinh();
            fertig = true;
            break;
        default:
            break;
        }
    }
    VWCLOSE(window15);
    VWCLOSE(window10);
    return 1;
}

int neue_stfldatei() {
    stfl_freigeben();
    del_aufstlg();
    anzsptg = 0;
    std::fill_n(stflname.begin(), datlgth, 0);
    wr_char(datei_zl, datei_sp, 219, color6, 51);

    VWOPEN(window5, wtxt5);
    write_knoepfe(knoepfe5);
    const int r = splrinp(splrinh);
    if (r == k_esc || r == 0) {
        VWCLOSE(window5);
        return abandon_season();
    }
    anzsplr = splr_anzahl(splrinh);
    VWCLOSE(window5);

    // Season title, ended only by Enter.
    s_scrinh();
    for (;;) {
        leere_mldg();
        wr_str(mldg_zl, 1, 78, color0, "      Eingabe beenden");
        write_button8(8, 479, "CR", 1);
        string_inp(stflb_zl, stflb_sp, stflb_v.data(), stflb_lgth, 0, "\r", color15);
        if (ja_nein("Staffelbezeichnung richtig eingegeben ? (J/N)"_cp) == 1) break;
    }
    leere_mldg();

    torart_inp();

    // The name is asked for until the season's files are made, or the user cancels.
    if (!name_eingabe()) return abandon_season();
    leere_mldg(61);

    wr_char(datei_zl, datei_sp, 219, color6, 51);
    write_stflname();
    dos::remove_stale_temps(stflname.data());
    splrzahl = 0;
    stfl_flag = 1;
    // The season made is the one the user goes on with, and the one a start with
    // "reopen = yes" loads again.
    reopen::record_season(stflname.data());
    return 1;
}

void neue_splr(std::array<fld_inh, max_splr>& splr) {
    // Memory keeps what the season file holds unless the new names are saved.
    const std::array<fld_inh, max_splr> alt = splr;
    const int fest = anzsplr;
    const auto verworfen = [&] {
        splr = alt;
        anzsplr = fest;
        scroll_bsdn(splr_minzl, splr_maxzl, splr_minsp, splr_maxsp, 0);
    };

    VWOPEN(window18, wtxt18);
    write_knoepfe(knoepfe18);
    int c = 0;
    splractzl = splr_minzl;
    wr_str(splractzl, marker_sp, 0, color0, ">");
    for (bool fertig = false; !fertig;) {
        int code = 0;
        fld_inh& slot = splr[static_cast<size_t>(c)];
        if (c < fest && !splr_leer(slot)) {
            // An existing player: only keys, the name stays as it is.
            if (InChar(code) == 1) continue;
        } else {
            // New names, and blank slots of the season file, which may be filled in.
            code = m_input(splractzl, splr_minsp, slot.feld.data(), splrlength, 0, splr_tkey, color15);
        }
        switch (code) {
        case k_enter:
        case k_down:
            if (c < splr_maxnr) {
                clear_marker();
                next_slot(c);
                wr_str(splractzl, marker_sp, 0, color0, ">");
            }
            break;
        case k_up:
            if (c > 0) {
                clear_marker();
                prev_slot(c);
                wr_str(splractzl, marker_sp, 0, color0, ">");
            }
            break;
        case k_f5: {
            bool leer = false;
            if (squad_confirmed(splr, leer, fest)) fertig = true;
            else if (leer) {
                VWCLOSE(window18);
                verworfen();
                return;
            }
            break;
        }
        default:
            break;
        }
    }
    clear_marker();
    scroll_bsdn(splr_minzl, splr_maxzl, splr_minsp, splr_maxsp, 0);
    splrzahl = 0;
    anzsplr = splr_anzahl(splr, fest);
    VWCLOSE(window18);

    long frei = 0;
    if (diskfree(&frei, laufwerk_von(stflname.data())) != 0) {
        pr_message("Laufwerk-Fehler"_cp);
        return verworfen();
    }
    if (frei < stfl_bytes(anzsplr)) {
        pr_message("Nicht mehr genügend Speicherplatz frei"_cp);
        return verworfen();
    }
    // A failed rewrite has been reported.
    if (!s_dat_stfl()) verworfen();
}

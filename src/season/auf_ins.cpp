// Inserting a lineup before a stored one, and what the insert, correct and delete flows share: the browse of the stored lineups and the rewrite of the lineup file.
#include "season/auf_ins.h"

#include <algorithm>
#include <cstddef>

#include "platform/cp437.h"
#include "platform/timer.h"
#include "season/auf_sptg.h"
#include "shell/auf_bdos.h"
#include "shell/auf_ext1.h"
#include "shell/auf_in2.h"
#include "shell/auf_maus.h"
#include "shell/aufstlg.h"
#include "shell/window12.h"
#include "stats/auf_ext2.h"

std::array<aufstlg_record, max_sptg + 1> aufstlg_puffer{};

namespace {

constexpr int k_esc = 27, k_alt_t = 20, k_alt_b = 48, k_f1 = 59, k_pgup = 73, k_pgdn = 81;
constexpr int knopf_sp = 472;  // left edge of the browse buttons, in pixels

struct knopf {
    int unten;  // bottom edge in pixels
    const char* text;
};

// Each flow's window, its text and its buttons.
struct flow_fenster {
    int* fenster;
    int text;
    std::array<knopf, 6> knoepfe;
};

const std::array<flow_fenster, 3> fenster_v = {{
    {&window4, wtxt12,
     {{{175, "Pg_Up"}, {223, "Pg_Down"}, {271, "F1"}, {352, "Alt-T"}, {383, "Alt-B"}, {415, "Esc"}}}},
    {&window4, wtxt4,
     {{{175, "Pg_Up"}, {223, "Pg_Down"}, {271, "F1"}, {335, "Alt-B"}, {351, "Alt-T"}, {415, "Esc"}}}},
    {&window11, wtxt11,
     {{{176, "Pg_Up"}, {223, "Pg_Down"}, {272, "F1"}, {319, "Alt-T"}, {351, "Alt-B"}, {383, "Esc"}}}},
}};

void leere_mldg(int n) { wr_char(mldg_zl, 1, 219, color15, n); }

// "Auswahl abbrechen ? (J/N)": true for yes; other keys beep.
bool auswahl_abbrechen() {
    s_scrinh();
    wr_str(mldg_zl, 1, 79, color0, "Auswahl abbrechen ? (J/N)");
    int code = 0;
    for (;;) {
        const int cls = InChar(code);
        if (cls == 1 && (code == 'j' || code == 'J' || code == 'n' || code == 'N')) break;
        trill();
    }
    return code == 'j' || code == 'J';
}

constexpr long satz_bytes = sizeof(aufstlg_record);

}  // namespace

// ---- browsing -------------------------------------------------------------------------------

int waehle_aufstlg(aufstlg_flow flow, int& sptgnr) {
    if (anzsptg == 0) {
        pr_message("Noch keine Aufstellung eingegeben");
        return 0;
    }
    const flow_fenster& f = fenster_v[static_cast<size_t>(flow)];
    const bool korrektur = flow == aufstlg_flow::korrigieren;
    VWOPEN(*f.fenster, f.text);
    for (const knopf& k : f.knoepfe) write_button8(knopf_sp, k.unten, k.text, 1);
    if (flow != aufstlg_flow::loeschen) new_aufstlg_flag = 0;

    const auto ende = [&] {
        VWCLOSE(*f.fenster);
        del_aufstlg_daten();
        return 0;
    };
    // Correcting a lineup that cannot be read would store a cleared one over it.
    const auto laden = [&](int nr) {
        if (load_ausw_aufstlg(nr) == 1 || !korrektur) return true;
        pr_message("Fehler beim Lesen der Daten");
        return false;
    };

    sptgnr = 0;
    if (!laden(sptgnr)) return ende();
    int code = 0;
    for (;;) {
        if (InChar(code) == 1) continue;
        switch (code) {
        case k_pgup:
            if (sptgnr > 0 && !laden(--sptgnr)) return ende();
            break;
        case k_pgdn:
            if (sptgnr < anzsptg - 1 && !laden(++sptgnr)) return ende();
            break;
        case k_alt_t:
            view_torsch();
            break;
        case k_alt_b:
            view_bem();
            break;
        case k_f1:
            return 1;
        case k_esc:
            if (auswahl_abbrechen()) {
                if (flow == aufstlg_flow::einfuegen) leere_mldg(61);
                else p_scrinh();
                return ende();
            }
            p_scrinh();
            break;
        default:
            break;
        }
    }
}

// ---- the lineup file's rewrite ------------------------------------------------------------

aufstlg_record akt_aufstlg_satz() {
    aufstlg_record r{};
    r.aufstlg = aufstlg_inh;
    r.torsch_index = static_cast<int16_t>(max_torsch - 1);
    r.torsch = torsch_inh;
    r.bem = bem_v;
    return r;
}

int lies_aufstlg_puffer(int n) {
    if (n < 0 || n > max_sptg) {
        dos::set_last_error(dos::e_invfmt);
        check_error();
        return 0;
    }
    if (!make_sptgname()) {
        dos::set_last_error(dos::e_nopath);
        return -1;
    }
    dos::File f;
    if (!f.open(sptgname.data(), dos::o_rdonly | dos::o_binary)) return -1;
    // The records as they are, byte for byte; a file shorter than its count is refused.
    const unsigned bytes = static_cast<unsigned>(n * satz_bytes);
    const int r = n > 0 ? f.read(aufstlg_puffer.data(), bytes) : 0;
    const int err = r < 0 ? dos::last_error() : dos::e_invfmt;
    f.close();
    if (r != static_cast<int>(bytes)) {
        dos::set_last_error(err);
        check_error();
        return 0;
    }
    return 1;
}

void schreibfehler_aufstlg() {
    if (dos::last_error() == dos::e_nospace) pr_message("Nicht genügend Speicherplatz"_cp);
    else check_error();
}

bool schreib_aufstlg_puffer(dos::SafeWrite& w, int n) {
    if (!make_sptgname()) {
        dos::set_last_error(dos::e_nopath);
        check_error();
        return false;
    }
    const bool ok = w.begin(sptgname.data()) &&
                    (n == 0 || w.write_all(aufstlg_puffer.data(), static_cast<unsigned>(n * satz_bytes)));
    if (!ok) {
        const int err = dos::last_error();
        w.abandon();
        dos::set_last_error(err);
        schreibfehler_aufstlg();
    }
    return ok;
}

int s_ins_aufstlg(int sptgnr) {
    const int n = anzsptg;
    if (n >= max_sptg || sptgnr < 0 || sptgnr > n) {
        pr_message("Eingabe einer weiteren Aufstellung nichtmehr möglich"_cp);
        return 0;
    }
    const int gelesen = lies_aufstlg_puffer(n);
    if (gelesen < 0) pr_message("Datei nicht gefunden");
    if (gelesen != 1) return 0;
    std::copy_backward(aufstlg_puffer.begin() + sptgnr, aufstlg_puffer.begin() + n,
                       aufstlg_puffer.begin() + n + 1);
    aufstlg_puffer[static_cast<size_t>(sptgnr)] = akt_aufstlg_satz();

    // The new lineup file is complete in its temporary file before anything changes. The count
    // goes first: a kill before the lineup file is in place leaves one record fewer than the
    // count, which the next load takes back (the old pair).
    dos::SafeWrite w;
    if (!schreib_aufstlg_puffer(w, n + 1)) return 0;
    anzsptg = n + 1;
    if (s_dat_stfl() != 1) {
        anzsptg = n;
        return 0;
    }
    if (!w.commit()) {
        const int err = dos::last_error();
        anzsptg = n;
        s_dat_stfl();
        dos::set_last_error(err);
        schreibfehler_aufstlg();
        return 0;
    }
    return 1;
}

// ---- the insert flow ----------------------------------------------------------------------

int insert_aufstlg() {
    // A season holds 50 lineups at most.
    if (anzsptg >= max_sptg) {
        pr_message("Eingabe einer weiteren Aufstellung nichtmehr möglich"_cp);
        return 0;
    }
    int sptgnr = 0;
    if (waehle_aufstlg(aufstlg_flow::einfuegen, sptgnr) != 1) return 0;
    del_aufstlg_daten();
    VWCLOSE(window4);

    save_zl0();
    wr_char(0, 0, 219, color2, 80);
    wr_str(0, 0, 79, color0, "     Aufstellung einfügen                           Beenden           Hilfe     "_cp);
    write_button8(368, 15, "F4", 1);
    write_button8(512, 15, "F1", 1);
    if (spmask() == 1) {
        leere_mldg(61);
        wr_str(mldg_zl, 1, 79, color0, "Moment bitte...");
        if (s_ins_aufstlg(sptgnr) == 1) {
            leere_mldg(61);
            wr_str(mldg_zl, 1, 79, color0, "Aufstellung eingefügt "_cp);
            timer::delay(2000);
            leere_mldg(61);
            new_aufstlg_flag = 1;
            load_zl0();
            return 1;
        }
        leere_mldg(61);
    }
    del_aufstlg_daten();
    load_zl0();
    return 0;
}

// Letter printing: the copies prompt and the page choice, the printout of both pages or one with the attribute marks turned into the driver's control strings, and the wait for the sender when a letter does not fit the spool.
#include "office/auf_br2.h"

#include <algorithm>

#include "office/auf_br1.h"
#include "platform/cp437.h"
#include "platform/timer.h"
#include "print/auf_drck.h"
#include "print/auf_trb.h"
#include "shell/auf_bdos.h"
#include "shell/auf_ext1.h"
#include "shell/auf_in2.h"
#include "shell/auf_maus.h"
#include "shell/aufstlg.h"

std::array<int, 2> l_bschr_brfzl = {-1, -1};
int anzzl = 1;
int16_t undln_flag = 0, fett_flag = 0, schmal_flag = 0, breit_flag = 0, doppel_flag = 0, nlq_flag = 0,
        umriss_flag = 0, dhoch_flag = 0, elite_flag = 0, mikro_flag = 0, hoch_flag = 0, tief_flag = 0;

namespace {

constexpr int taste_esc = 27, taste_f5 = 63, taste_f6 = 64, taste_f7 = 65;

// What a mark switches: its flag and the senders that switch it on and off.
struct attribut {
    uint8_t code;
    int16_t* flag;
    void (*ein)();
    void (*aus)();
};
const std::array<attribut, 12> attribute = {{
    {mk_ustr, &undln_flag, ustr_ein, ustr_aus},
    {mk_fett, &fett_flag, fett_ein, fett_aus},
    {mk_schmal, &schmal_flag, schmal_ein, schmal_aus},
    {mk_breit, &breit_flag, breit_ein, breit_aus},
    {mk_doppel, &doppel_flag, doppel_ein, doppel_aus},
    {mk_nlq, &nlq_flag, nlq_ein, nlq_aus},
    {mk_umriss, &umriss_flag, umriss_ein, umriss_aus},
    {mk_dhoch, &dhoch_flag, dhoch_ein, dhoch_aus},
    {mk_elite, &elite_flag, zchn12_zoll, zchn10_zoll},
    {mk_mikro, &mikro_flag, mikro_ein, mikro_aus},
    {mk_hoch, &hoch_flag, hoch_ein, hoch_aus},
    {mk_tief, &tief_flag, tief_ein, tief_aus},
}};

// A line of the letter takes at most this much of the spool: a mark is a space and a
// function of up to 12 codes, and the line ends with LF, CR; a page adds CR, LF and a form
// feed. The check before a line keeps at least this much free (and the usual 576 bytes).
constexpr unsigned zl_bedarf = brf_zl_bytes * 13u + 2u + 3u;
constexpr unsigned spool_reserve = std::max(unsigned{brf_zl_bytes} + 500u, zl_bedarf);

void zeile29_leeren() { wr_char(mldg_zl, 1, 219, color15, 79); }

bool weiter_drucken(int st) { return drck_bereit(st) || (st & drck_kein_papier) != 0; }

// The printer check before a printout: message, prompt and retry; false when the user gives up.
bool check_drucker() {
    while (!drck_bereit(drck_status())) {
        pr_message("Drucker nicht einsatzbereit");
        wr_str(mldg_zl, 1, 79, color0, "Fehler beheben!  Danach <CR> -Taste drücken"_cp);
        int code = 0;
        InChar(code);
        wr_char(mldg_zl, 1, 219, color15, 78);
        if (code == taste_esc) return false;
    }
    return true;
}

// Before each line: when the spool is nearly full, the part built so far goes to the sender
// and the printout waits for it. False when the printer then is neither ready nor out of paper.
bool spool_check() {
    if (spool_ptr1 + spool_reserve <= spoolbyte_max) return true;
    wr_char(mldg_zl, 1, 219, color15, 20);
    spool_start();
    while (SPOOL_ST != 0) timer::delay(55);
    if (!weiter_drucken(drck_status())) return false;
    spool_ptr1 = 0;
    return true;
}

// One page: CR, LF, its lines up to the last holding text, a form feed.
bool seite_drucken(int seite) {
    spool_put(13);
    spool_put(10);
    for (int z = brf_ostrzl_v[static_cast<size_t>(seite)]; z <= l_bschr_brfzl[static_cast<size_t>(seite)]; ++z) {
        if (!spool_check()) return false;
        const uint8_t* zl = brf_zeile(z);
        int letzte = brf_str_spalte_max;
        while (letzte >= 0 && zl[letzte] == ' ') --letzte;
        for (int s = 0; s <= letzte; ++s) {
            if (zl[s] >= 30) spool_put(zl[s]);
            else on_out(zl[s]);
        }
        spool_put(10);
        spool_put(13);
    }
    spool_put(12);
    return true;
}

// The copies of a printout; seiten[i] says whether page i is put for a copy.
bool drucken(bool seite1, bool seite2) {
    zeile29_leeren();
    anf_daten();
    for (int k = 0; k < anzzl; ++k) {
        if (seite1 && !seite_drucken(0)) return false;
        if (seite2 && !seite_drucken(1)) return false;
    }
    return true;
}

}  // namespace

void anf_daten() {
    spool_ptr1 = 0;
    zchn10_zoll();
    zln6_zoll();
    setze_rand(1, 130);
    setze_slaenge(laenge_endl);
    grfk_zsatz();
    ustr_aus();
    fett_aus();
    for (const attribut& a : attribute) *a.flag = 0;
}

void on_out(uint8_t b) {
    for (const attribut& a : attribute) {
        if (a.code != b) continue;
        if (*a.flag == 0) {
            spool_put(' ');
            a.ein();
            *a.flag = 1;
        } else {
            a.aus();
            spool_put(' ');
            *a.flag = 0;
        }
        return;
    }
    spool_put(' ');
}

bool write_spool1() { return drucken(l_bschr_brfzl[0] != -1, l_bschr_brfzl[1] != -1); }
bool write_spool2() { return drucken(true, false); }
bool write_spool3() { return drucken(false, l_bschr_brfzl[1] != -1); }

int brf_kopien(const char* txt) {
    int n = 0;
    for (const char* p = txt; *p >= '0' && *p <= '9' && n < 1000; ++p) n = 10 * n + (*p - '0');
    return n < 1 || n > 99 ? 1 : n;
}

void drck_dina4_brf() {
    if (!check_drucker()) return;
    if (SPOOL_ST == 1) {
        pr_message("Drucker ist beschäftigt"_cp);
        return;
    }
    l_bschr_brfzl[0] = brf_letzte_zeile(brf_ostrzl_v[0], brf_ustrzl_v[0]);
    l_bschr_brfzl[1] = brf_letzte_zeile(brf_ostrzl_v[1], brf_ustrzl_v[1]);
    if (l_bschr_brfzl[0] == -1 && l_bschr_brfzl[1] == -1) {
        pr_message("Keine Daten zum Drucken");
        return;
    }

    zeile29_leeren();
    wr_str(mldg_zl, 1, 79, color0, "Anzahl Kopien:                  Ende");
    write_button8(216, 479, "CR", 1);
    wr_char(mldg_zl, 16, 219, color3, 2);
    std::array<char, 3> kopien{};
    constexpr char nur_enter[] = {13, 0};
    string_inp(mldg_zl, 16, kopien.data(), 2, 1, nur_enter, color3);
    anzzl = brf_kopien(kopien.data());

    zeile29_leeren();
    wr_str(mldg_zl, 1, 79, color0, "     =Seite 1+2          =Nur Seite 1          = Nur Seite 2  ");
    write_button8(8, 479, "F5", 1);
    write_button8(160, 479, "F6", 1);
    write_button8(344, 479, "F7", 1);
    int code = 0;
    for (;;) {
        if (InChar(code) == 0 && (code == taste_f5 || code == taste_f6 || code == taste_f7)) break;
    }
    const bool ganz = code == taste_f5 ? write_spool1() : code == taste_f6 ? write_spool2() : write_spool3();
    zeile29_leeren();
    if (ganz && weiter_drucken(drck_status())) spool_start();
}

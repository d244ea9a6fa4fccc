// Correcting a stored lineup in the lineup mask.
#include "season/auf_kor.h"

#include "platform/cp437.h"
#include "platform/timer.h"
#include "season/auf_disk.h"
#include "season/auf_ins.h"
#include "season/auf_sptg.h"
#include "shell/auf_bdos.h"
#include "shell/auf_ext1.h"
#include "shell/auf_in2.h"
#include "shell/aufstlg.h"
#include "shell/window12.h"

namespace {

void leere_mldg(int n) { wr_char(mldg_zl, 1, 219, color15, n); }

}  // namespace

// Reads all n records into the shared buffer, replaces one and writes them all back. The count is
// unchanged, so the season file needs no rewrite here, unlike in s_ins_aufstlg.
int save_kor_aufstlg(int sptgnr) {
    const int n = anzsptg;
    if (sptgnr < 0 || sptgnr >= n) {
        dos::set_last_error(dos::e_invfmt);
        check_error();
        return 0;
    }
    // A result of -1 has not been reported yet, so the message comes from here; 0 has already been
    // shown to the user.
    const int gelesen = lies_aufstlg_puffer(n);
    if (gelesen < 0) pr_message("Datei nicht gefunden");
    if (gelesen != 1) return 0;
    aufstlg_puffer[static_cast<size_t>(sptgnr)] = akt_aufstlg_satz();
    // The whole file goes through a temporary file: a failed or stopped write never leaves the
    // record half old and half new.
    dos::SafeWrite w;
    if (!schreib_aufstlg_puffer(w, n)) return 0;
    // schreib_aufstlg_puffer reports its own failures, but a failed commit is still unreported at
    // this point.
    if (!w.commit()) {
        schreibfehler_aufstlg();
        return 0;
    }
    return 1;
}

void korrekt_aufstlg() {
    int sptgnr = 0;
    if (waehle_aufstlg(aufstlg_flow::korrigieren, sptgnr) != 1) return;
    // The browse returns 1 with its window open, and window4 is the one its table gives for
    // korrigieren.
    VWCLOSE(window4);
    write_aufstlg();

    save_zl0();
    wr_char(0, 0, 219, color2, 80);
    wr_str(0, 0, 79, color0, "     Aufstellung korrigieren                        Beenden           Hilfe     ");
    write_button8(368, 15, "F4", 1);
    write_button8(512, 15, "F1", 1);
    // The mask edits the loaded lineup in place, so a cancel or a failed save must end in
    // del_aufstlg_daten.
    if (spmask() == 1) {
        wr_str(mldg_zl, 1, 79, color0, "Moment bitte ...");
        if (save_kor_aufstlg(sptgnr) == 1) {
            wr_char(mldg_zl, 0, 219, color15, 80);
            wr_str(mldg_zl, 1, 79, color0, "Aufstellung korrigiert");
            timer::delay(2000);
            leere_mldg(61);
            new_aufstlg_flag = 1;
            load_zl0();
            return;
        }
    }
    del_aufstlg_daten();
    load_zl0();
    leere_mldg(61);
}

// Deleting a stored lineup.
#include "season/auf_del.h"

#include <algorithm>

#include "platform/cp437.h"
#include "platform/timer.h"
#include "season/auf_disk.h"
#include "season/auf_ins.h"
#include "season/auf_stfl.h"
#include "shell/auf_bdos.h"
#include "shell/auf_ext1.h"
#include "shell/auf_in2.h"
#include "shell/auf_maus.h"
#include "shell/window12.h"

namespace {

void leere_mldg(int n) { wr_char(mldg_zl, 1, 219, color15, n); }

}  // namespace

int del_ausw_sptg(int sptgnr) {
    wr_str(mldg_zl, 1, 79, color0, "Moment bitte ...");
    const int n = anzsptg;
    if (sptgnr < 0 || sptgnr >= n) return 0;
    if (lies_aufstlg_puffer(n) != 1) return 0;

    // The lineup file goes first, the count after it: a kill between them leaves one record
    // fewer than the count, which the next load takes over (the new pair).
    const aufstlg_record geloescht = aufstlg_puffer[static_cast<size_t>(sptgnr)];
    std::copy(aufstlg_puffer.begin() + sptgnr + 1, aufstlg_puffer.begin() + n, aufstlg_puffer.begin() + sptgnr);
    dos::SafeWrite w;
    if (!schreib_aufstlg_puffer(w, n - 1)) return 0;
    if (!w.commit()) {
        schreibfehler_aufstlg();
        return 0;
    }
    anzsptg = n - 1;
    if (s_dat_stfl() == 1) return 1;

    // The season file keeps the old count: the old lineup file goes back beside it.
    std::copy_backward(aufstlg_puffer.begin() + sptgnr, aufstlg_puffer.begin() + n - 1, aufstlg_puffer.begin() + n);
    aufstlg_puffer[static_cast<size_t>(sptgnr)] = geloescht;
    dos::SafeWrite zurueck;
    if (zurueck.begin(sptgname.data()) &&
        zurueck.write_all(aufstlg_puffer.data(), static_cast<unsigned>(n) * sizeof(aufstlg_record)) &&
        zurueck.commit())
        anzsptg = n;
    // Otherwise the lineup file is the new one, and so is the count in memory; the next load
    // brings the season file's count to it.
    return 0;
}

void delete_aufstlg() {
    int sptgnr = 0;
    if (waehle_aufstlg(aufstlg_flow::loeschen, sptgnr) != 1) return;
    if (ja_nein("Diese Aufstellung löschen ? (J/N)"_cp) != 1) {
        del_aufstlg_daten();
        VWCLOSE(window11);
        return;
    }
    VWCLOSE(window11);
    if (del_ausw_sptg(sptgnr) == 1) {
        del_aufstlg_daten();
        wr_char(mldg_zl, 0, 219, color15, 80);
        wr_str(mldg_zl, 1, 79, color0, "Aufstellung gelöscht"_cp);
        timer::delay(2000);
        leere_mldg(61);
        return;
    }
    del_aufstlg_daten();
    leere_mldg(61);
}

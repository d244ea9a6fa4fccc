// Match-day menu: the menu table with its help lines and sptg_menue.
#include "season/auf_ext3.h"

#include "platform/cp437.h"
#include "season/auf_disk.h"
#include "season/auf_sptg.h"
#include "season/auf_stfl.h"
#include "shell/auf_ext1.h"
#include "shell/auf_in2.h"
#include "shell/window12.h"

namespace {

constexpr int16_t laenge(const char* s) {
    int16_t n = 0;
    while (s[n] != 0) ++n;
    return n;
}

constexpr u_ch item(char key, const char* text, int16_t row, int16_t bssp, int16_t bcode, int16_t acode) {
    return {key, text, laenge(text), row, 22, 1, bssp, bcode, acode};
}

}  // namespace

const std::array<u_ch, 8> ausw2 = {{
    item('1', "Aufstellung eingeben"_cp, 2, 37, 103, 103),
    item('2', "Aufstellung einfügen"_cp, 4, 37, 102, 102),
    item('3', "Aufstellung korrigieren"_cp, 6, 34, 107, 107),
    item('4', "Aufstellung löschen"_cp, 8, 34, 108, 108),
    item('5', "Aufstellungen durchblättern"_cp, 10, 36, 100, 100),
    item('6', "Spielernamen hinzufügen"_cp, 12, 35, 104, 104),
    item('7', "Zurück"_cp, 14, 22, 90, 122),
    {0, "", 0, 0, 0, 0, 0, 0, 0},
}};

const std::array<const char*, 7> htxt_ausw2 = {
    "Neue Austellung eingeben"_cp,
    "Neue Aufstellung einfügen"_cp,
    "Schon eingegebene Aufstellung korrigieren"_cp,
    "Eingegebene Aufstellung löschen"_cp,
    "Aufstellungen einsehen und drucken"_cp,
    "Neue Spielernamen hinzufügen"_cp,
    "",
};

int sptg_menue() {
    char sel = '1';
    VWOPEN(window23, wtxt23);
    for (;;) {
        const int code = ausw_menue2(ausw2.data(), sel, static_cast<int>(htxt_ausw2.size()) - 1, htxt_ausw2.data());
        if (code != 13) continue;
        if (sel == '7') {
            VWCLOSE(window23);
            return code;
        }
        if (stfl_flag == 0) {
            pr_message("Keine Staffeldatei im Speicher"_cp);
            continue;
        }
        switch (sel) {
        case '1':
            VWCLOSE(window23);
            new_aufstlg_flag = 0;
            if (anzsptg < max_sptg) sptgwork();
            else pr_message("Eingabe einer weiteren Aufstellung nichtmehr möglich"_cp);
            VWOPEN(window23, wtxt23);
            break;
        case '6':
            neue_splr(splrinh);
            break;
        default:
            // Inserting, correcting, deleting and browsing lineups have their own flows.
            break;
        }
    }
}

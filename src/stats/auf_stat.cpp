// Statistics menu: the menu table with its help lines and stat_menue.
#include "stats/auf_stat.h"

#include "platform/cp437.h"
#include "season/auf_disk.h"
#include "shell/auf_ext1.h"
#include "shell/auf_in2.h"
#include "shell/window12.h"
#include "stats/auf_ext2.h"

namespace {

// Offers the statistics as a menu and starts the one chosen. ausw3 and htxt_ausw3 are built side
// by side: item n of the table belongs to help line n, and the item's key digit is what stat_menue
// switches on. A change to one of them therefore has to be made in all three places.
constexpr int16_t laenge(const char* s) {
    int16_t n = 0;
    while (s[n] != 0) ++n;
    return n;
}

constexpr u_ch item(char key, const char* text, int16_t row, int16_t bssp, char shown, char taste) {
    // The detour through uint8_t keeps bytes above 127 positive where char is signed; widened
    // directly they would become negative.
    return {key, text, laenge(text), row, 22, 1, bssp, static_cast<int16_t>(static_cast<uint8_t>(shown)),
            static_cast<int16_t>(static_cast<uint8_t>(taste))};
}

}  // namespace

const std::array<u_ch, 10> ausw3 = {{
    item('1', "Spielereinsätze ohne E."_cp, 2, 38, 'o', 'o'),
    item('2', "Spielereinsätze mit E."_cp, 4, 38, 'm', 'm'),
    item('3', "Ersatzstatistik", 6, 22, 'E', 'e'),
    item('4', "Auswechslungen Spieler", 8, 22, 'A', 'a'),
    item('5', "Einsatz in Minuten", 10, 23, 'i', 'i'),
    item('6', "Torschützenliste"_cp, 12, 22, 'T', 't'),
    item('7', "Tore (in Minute)", 14, 24, 'r', 'r'),
    item('8', "Statistik Torart", 16, 22, 'S', 's'),
    item('9', "Zurück"_cp, 18, 22, 'Z', 'z'),
    {0, "", 0, 0, 0, 0, 0, 0, 0},
}};

const std::array<const char*, 9> htxt_ausw3 = {
    "Spielereinsätze ohne Einwechslungen berechnen"_cp,
    "Spielereinsätze mit Einwechslung berechnen"_cp,
    "Wievielmal war welcher Spieler Ersatz ?",
    "Wievielmal wurde welcher Spieler ausgewechselt",
    "Einsatz eines Spielers in Minuten gerechnet",
    "Torschützenliste berechnen"_cp,
    "Wann fielen die Tore ?",
    "Wie wurden die Tore geschossen ?",
    "Zurück zum Hauptmenü"_cp,
};

int stat_menue() {
    char sel = '1';
    VWOPEN(window27, wtxt27);
    for (;;) {
        const int code = ausw_menue2(ausw3.data(), sel, static_cast<int>(htxt_ausw3.size()) - 1, htxt_ausw3.data());
        // Only Enter (13) carries out the selection; any other key that ends ausw_menue2 brings
        // the menu up again with sel unchanged by this loop.
        if (code != 13) continue;
        // Tested before stfl_flag, so the menu can be left even when no file is loaded.
        if (sel == '9') {
            VWCLOSE(window27);
            return code;
        }
        if (stfl_flag == 0) {
            pr_message("Keine Staffeldatei im Speicher");
            continue;
        }
        switch (sel) {
        case '1': splr_einsatz(0); break;
        case '2': splr_einsatz(1); break;
        case '3': splr_ersatz(); break;
        case '4': splr_auswlung(); break;
        case '5': splr_einstz_min(); break;
        case '6': torsch_liste(); break;
        case '7':
        case '8':
            // The menu window is closed before these two draw their own screens and opened afresh
            // afterwards. The other evaluations run with it still open.
            VWCLOSE(window27);
            if (sel == '7') tore_in_min();
            else torart_stat();
            VWOPEN(window27, wtxt27);
            break;
        default: break;
        }
    }
}

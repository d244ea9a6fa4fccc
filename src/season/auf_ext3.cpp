// Match-day menu: the menu table with its help lines and sptg_menue; date and time entry.
#include "season/auf_ext3.h"

#include <cstdio>
#include <string>

#include "platform/cp437.h"
#include "platform/dos.h"
#include "platform/timer.h"
#include "season/auf_del.h"
#include "season/auf_disk.h"
#include "season/auf_ins.h"
#include "season/auf_kor.h"
#include "season/auf_sptg.h"
#include "season/auf_stfl.h"
#include "shell/auf_bdos.h"
#include "shell/auf_ext1.h"
#include "shell/auf_in2.h"
#include "shell/auf_maus.h"
#include "shell/window12.h"
#include "stats/auf_ext2.h"

namespace {

// Counts bytes up to the terminating NUL, so an item's length follows its text when the wording
// changes.
constexpr int16_t laenge(const char* s) {
    int16_t n = 0;
    while (s[n] != 0) ++n;
    return n;
}

// The initialiser is positional: its order must match the members of u_ch. The values 22 and 1 are
// shared by all seven menu items.
constexpr u_ch item(char key, const char* text, int16_t row, int16_t bssp, int16_t bcode, int16_t acode) {
    return {key, text, laenge(text), row, 22, 1, bssp, bcode, acode};
}

}  // namespace

// The keys '1' to '7' are the values sptg_menue branches on, so renumbering an item means changing
// the switch as well. The closing entry with key 0 and empty text is no choice.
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

// Same order as ausw2, with an empty line for the item that goes back. sptg_menue takes its last
// index from this table's size (7 - 1 = 6), so a new menu item needs a line here too.
const std::array<const char*, 7> htxt_ausw2 = {
    "Neue Austellung eingeben"_cp,
    "Neue Aufstellung einfügen"_cp,
    "Schon eingegebene Aufstellung korrigieren"_cp,
    "Eingegebene Aufstellung löschen"_cp,
    "Aufstellungen einsehen und drucken"_cp,
    "Neue Spielernamen hinzufügen"_cp,
    "",
};

// Runs until item 7 is confirmed with Enter, so the value returned is always 13. sel lives outside
// the loop and keeps its value from one round to the next.
int sptg_menue() {
    char sel = '1';
    VWOPEN(window23, wtxt23);
    for (;;) {
        const int code = ausw_menue2(ausw2.data(), sel, static_cast<int>(htxt_ausw2.size()) - 1, htxt_ausw2.data());
        if (code != 13) continue;
        // Tested before the season check, so the menu can be left while no season is loaded.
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
            // Cleared before the work starts, so that a lineup from an earlier round no longer
            // counts as just entered.
            new_aufstlg_flag = 0;
            // With 49 lineups one more can be entered; with 50 only the message appears.
            if (anzsptg < max_sptg) sptgwork();
            else pr_message("Eingabe einer weiteren Aufstellung nichtmehr möglich"_cp);
            VWOPEN(window23, wtxt23);
            break;
        case '2':
        case '3':
        case '4':
            VWCLOSE(window23);
            new_aufstlg_flag = 0;
            if (sel == '2') insert_aufstlg();
            else if (sel == '3') korrekt_aufstlg();
            else delete_aufstlg();
            VWOPEN(window23, wtxt23);
            break;
        case '5':
            VWCLOSE(window23);
            new_aufstlg_flag = 0;
            ausw_sptg();
            VWOPEN(window23, wtxt23);
            break;
        case '6':
            // Runs with the menu window still open and leaves new_aufstlg_flag as it is, unlike
            // the items above.
            neue_splr(splrinh);
            break;
        default:
            break;
        }
    }
}

// ---- date and time ------------------------------------------------------------------------

int act_tag_zahl = 0, act_monat_zahl = 0, act_jahr_zahl = 0;
int act_stunde = 0, act_minute = 0;

// Indexed with the weekday from lies_datum: 0 must mean Sunday, and the value must stay within 0
// to 6.
const std::array<const char*, 7> wtag_name = {
    "Sonntag", "Montag", "Dienstag", "Mittwoch", "Donnerstag", "Freitag", "Samstag",
};

namespace {

// One entry field: its row, its column and its text.
struct neu_eing {
    int zl, sp;
    // Room for the longest entry, a four-digit year, and its NUL; the length tables below must not
    // exceed 4.
    std::array<char, 5> txt;
};

std::array<neu_eing, 3> datum = {{{9, 34, {}}, {10, 34, {}}, {11, 34, {}}}};
constexpr std::array<int, 3> datum_strlgth = {2, 2, 4};
std::array<neu_eing, 2> n_uhr = {{{9, 35, {}}, {10, 35, {}}}};
constexpr std::array<int, 2> n_uhr_strlgth = {2, 2};

// Filled by lies_datum. neu_datum does not change it, so the date has to be read again after an
// entry.
int akt_wtag = 0;  // weekday of the date shown

// Enter, Up, Down, F5.
constexpr char eing_ende[] = {13, 72, 80, 63, 0};
// F5, Up and Down repeat values from eing_ende and must agree with it; F6 and Esc matter only in
// lies_uhr_dat.
constexpr int taste_f5 = 63, taste_f6 = 64, taste_esc = 27, taste_up = 72, taste_down = 80;

// The number at the start of a typed text: digits up to the first other character; "" is 0.
int zahl_wert(const std::array<char, 5>& t) {
    // "12" gives 1, then 10 * 1 + 2 = 12, and the NUL ends the loop. An empty field yields 0,
    // which datum_gueltig refuses but uhrzeit_gueltig accepts.
    int n = 0;
    for (char c : t) {
        if (c < '0' || c > '9') break;
        n = 10 * n + (c - '0');
    }
    return n;
}

void wr_zahl(int zl, int sp, int color, int wert) {
    const std::string s = std::to_string(wert);
    // The third argument is the index of the last character: 3 for "2024", just as wr_uhrzeit
    // passes 4 for "12:05".
    wr_str(zl, sp, static_cast<int>(s.size()) - 1, color, s.c_str());
}

// Hour without a leading zero, minute with two digits.
void wr_uhrzeit(int stunde, int minute) {
    char s[8];
    // The remainders keep each number to two digits, so the text fits the eight bytes. 9 and 5
    // become "9:05".
    std::snprintf(s, sizeof s, "%d:%02d", stunde % 100, minute % 100);
    wr_str(3, 58, 4, color0, s);
}

// Only writes and blanks nothing: a caller replacing an older date must clear the cells first.
void wr_datum() {
    wr_str(5, 56, 9, color0, wtag_name[static_cast<size_t>(akt_wtag)]);
    wr_zahl(7, 56, color0, act_tag_zahl);
    wr_zahl(8, 56, color0, act_monat_zahl);
    wr_zahl(9, 56, color0, act_jahr_zahl);
}

void eingabe_knoepfe() {
    write_button8(216, 224, "Up", 1);
    write_button8(256, 224, "Down", 1);
    write_button8(312, 224, "CR", 1);
    write_button8(216, 256, "F5", 1);
}

// N ties the fields to their length table. Each text is emptied and its place drawn as a solid bar
// as long as the permitted entry.
template <size_t N>
void felder_leeren(std::array<neu_eing, N>& f, const std::array<int, N>& lgth) {
    for (size_t k = 0; k < N; ++k) {
        f[k].txt.fill(0);
        wr_char(f[k].zl, f[k].sp, 219, color6, lgth[k]);
    }
}

// Edits the fields until F5 finds them valid: Up the field before, Enter and Down the next.
template <size_t N, typename Pruefe>
void felder_edieren(std::array<neu_eing, N>& f, const std::array<int, N>& lgth, Pruefe pruefe) {
    // Stays within 0 to N - 1. A refused check does not move it, so editing goes on in the field
    // where F5 was pressed.
    size_t k = 0;
    for (;;) {
        const int code = string_inp(f[k].zl, f[k].sp, f[k].txt.data(), lgth[k], 1, eing_ende, color6);
        if (code == taste_up) {
            // k is unsigned; without the test, Up in the first field would wrap to a huge index.
            if (k > 0) --k;
        } else if (code == 13 || code == taste_down) {
            // Enter in the last field does nothing; only F5 ends the entry, and there is no key to
            // cancel.
            if (k + 1 < N) ++k;
        } else if (code == taste_f5) {
            if (pruefe()) return;
        }
    }
}

// A refused entry: the message for a second in the window's prompt row, then the prompt again
// (cells: the width of the row blanked under each).
void falsche_eingabe(const char* mldg, const char* aufforderung, int zellen) {
    wr_char(7, 27, 219, color6, zellen);
    wr_str(7, 27, 30, color0, mldg);
    timer::delay(1000);
    wr_char(7, 27, 219, color6, zellen);
    wr_str(7, 27, 30, color0, aufforderung);
}

}  // namespace

// Year and month are checked first, so monatslaenge is only asked about a month from 1 to 12 in a
// year within the calendar's range.
bool datum_gueltig(int tag, int monat, int jahr) {
    if (jahr < min_kal_jahr || jahr > max_kal_jahr) return false;
    if (monat < 1 || monat > 12) return false;
    return tag >= 1 && tag <= monatslaenge(jahr, monat);
}

bool uhrzeit_gueltig(int stunde, int minute) { return stunde >= 0 && stunde <= 23 && minute >= 0 && minute <= 59; }

// Shows the date held in act_tag_zahl, act_monat_zahl and act_jahr_zahl for two seconds before
// blanking the fields, so the caller must have read it beforehand.
void neu_datum() {
    VWOPEN(window30, wtxt30);
    eingabe_knoepfe();
    wr_str(13, 45, 30, color0, "Eingabe des Datums");
    wr_str(9, 27, 10, color0, "Tag:");
    wr_str(10, 27, 10, color0, "Monat:");
    wr_str(11, 27, 10, color0, "Jahr:");
    wr_zahl(datum[0].zl, datum[0].sp, color0, act_tag_zahl);
    wr_zahl(datum[1].zl, datum[1].sp, color0, act_monat_zahl);
    wr_zahl(datum[2].zl, datum[2].sp, color0, act_jahr_zahl);
    wr_str(7, 27, 30, color0, "Neues Datum eingeben");
    timer::delay(2000);
    felder_leeren(datum, datum_strlgth);
    felder_edieren(datum, datum_strlgth, [] {
        // Refused values land in these globals too; the loop ends only once they hold a valid
        // date, so setze_datum below never gets a refused one.
        act_tag_zahl = zahl_wert(datum[0].txt);
        act_monat_zahl = zahl_wert(datum[1].txt);
        act_jahr_zahl = zahl_wert(datum[2].txt);
        if (datum_gueltig(act_tag_zahl, act_monat_zahl, act_jahr_zahl)) return true;
        falsche_eingabe("Falsches Datum      ", "Neues Datum eingeben", 20);
        felder_leeren(datum, datum_strlgth);
        return false;
    });
    VWCLOSE(window30);
    // The order is year, month, day, the reverse of the fields on screen.
    setze_datum(act_jahr_zahl, act_monat_zahl, act_tag_zahl);
}

void neu_uhrzeit() {
    VWOPEN(window30, wtxt30);
    eingabe_knoepfe();
    wr_str(13, 45, 30, color0, "Eingabe der Uhrzeit");
    wr_str(9, 27, 10, color0, "Stunde:");
    wr_str(10, 27, 10, color0, "Minute:");
    int sekunde = 0, hundertstel = 0;
    // Unlike neu_datum, this reads the current value itself; seconds and hundredths are fetched
    // only because the call delivers them.
    dos::get_time(act_stunde, act_minute, sekunde, hundertstel);
    wr_zahl(n_uhr[0].zl, n_uhr[0].sp, color0, act_stunde);
    wr_zahl(n_uhr[1].zl, n_uhr[1].sp, color0, act_minute);
    wr_str(7, 27, 30, color0, "Neue Uhrzeit eingeben");
    timer::delay(2000);
    felder_leeren(n_uhr, n_uhr_strlgth);
    felder_edieren(n_uhr, n_uhr_strlgth, [] {
        act_stunde = zahl_wert(n_uhr[0].txt);
        act_minute = zahl_wert(n_uhr[1].txt);
        if (uhrzeit_gueltig(act_stunde, act_minute)) return true;
        falsche_eingabe("Falsche Uhrzeit       ", "Neue Uhrzeit eingeben", 25);
        felder_leeren(n_uhr, n_uhr_strlgth);
        return false;
    });
    VWCLOSE(window30);
    setze_uhrzeit(act_stunde, act_minute);
}

// The time is drawn on opening and again after F5; it does not run on while the window waits for a
// key.
void lies_uhr_dat() {
    int stunde = 0, minute = 0, sekunde = 0, hundertstel = 0;
    dos::get_time(stunde, minute, sekunde, hundertstel);
    VWOPEN(window26, wtxt26);
    write_button8(392, 192, "F5", 1);
    write_button8(392, 224, "F6", 1);
    write_button8(392, 256, "Esc", 1);
    wr_uhrzeit(stunde, minute);
    lies_datum(akt_wtag, act_jahr_zahl, act_monat_zahl, act_tag_zahl);
    wr_datum();
    for (;;) {
        int code = 0;
        if (InChar(code) == 1) continue;
        if (code == taste_esc) break;
        if (code == taste_f5) {
            neu_uhrzeit();
            // Read back from the clock instead of taken from the entry, so the window shows what
            // the clock now holds.
            dos::get_time(stunde, minute, sekunde, hundertstel);
            // Five cells cover "12:05"; without blanking, a following "9:05" could leave the old
            // last digit standing.
            wr_char(3, 58, 219, color3, 5);
            wr_uhrzeit(stunde, minute);
        } else if (code == taste_f6) {
            neu_datum();
            // Also brings the weekday of the new date, which the entry does not work out.
            lies_datum(akt_wtag, act_jahr_zahl, act_monat_zahl, act_tag_zahl);
            // Ten cells fit "Donnerstag", the longest weekday; the widths below fit day, month and
            // year.
            wr_char(5, 56, 219, color3, 10);
            wr_char(7, 56, 219, color3, 2);
            wr_char(8, 56, 219, color3, 2);
            wr_char(9, 56, 219, color3, 4);
            wr_datum();
        }
    }
    VWCLOSE(window26);
}

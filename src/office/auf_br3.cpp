// Letter files: the ".BRF" format (the letter's lines up to the last holding text, trailing blanks cut, CR LF between lines), saving and loading from the letter editor, and the letter file name state.
#include "office/auf_br3.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "office/auf_br1.h"
#include "platform/cp437.h"
#include "platform/dos.h"
#include "print/auf_trb.h"
#include "season/auf_disk.h"
#include "shell/auf_bdos.h"
#include "shell/auf_ext1.h"
#include "shell/auf_in2.h"
#include "shell/auf_maus.h"

// Turns the letter buffer into the bytes of a text file and back, and runs the save and load
// dialogs around that. Both dialogs copy brf_datname1 to brf_datname2 at the start, and their
// early exits put it back; a finished load keeps its new name, while a save returns to the old one
// even when it succeeds. Save writes the lines straight from the buffer with the lengths it put in
// brf_strsp_v. Load feeds the file block by block to brf_leser, which carries its position from
// one block to the next.
std::array<char, 80> brf_datname2{};
int brf_nameflag = 0;
std::array<int, 122> brf_strsp_v{};

namespace {

// A full line with its CR LF: 76 + 2 = 78. Blocks need not match lines.
constexpr int lies_block = brf_str_spalte_max + 3;  // bytes read at a time
constexpr int name_sp = 13, name_zellen = 50;

// A 0 counts as blank only at the end of a line; one between two words stays and goes into the
// file. A blank line gives 0.
int zl_laenge(const uint8_t* zl) {
    int n = brf_zl_bytes;
    while (n > 0 && (zl[n - 1] == ' ' || zl[n - 1] == 0)) --n;
    return n;
}

void name_zurueck() { brf_datname1 = brf_datname2; }

void ende_mit_name() {
    name_zurueck();
    p_scrinh();
}

// Filling with 0 first and copying at most 79 of the 80 bytes keeps the name terminated; a longer
// path is cut.
void setze_name(const std::string& s) {
    brf_datname1.fill(0);
    std::memcpy(brf_datname1.data(), s.data(), std::min(s.size(), brf_datname1.size() - 1));
}

// Only a-z change, umlauts keep their code. load_brf needs this before it compares the extension
// with ".BRF", save_brf before laufwerk looks for a letter A-Z.
void gross(char* s) {
    for (; *s; ++s)
        if (*s >= 'a' && *s <= 'z') *s = static_cast<char>(*s - 32);
}

// Waits for J/j or N/n; true for J.
bool ja_nein() {
    int code = 0;
    for (;;) {
        if (InChar(code) != 1) continue;
        if (code == 'J' || code == 'j') return true;
        if (code == 'N' || code == 'n') return false;
    }
}

// The drive of a name for the free-space test (0 = A), the current drive without one.
int laufwerk(const std::string& drive) {
    // "C:" gives 2, the same count from 0 that getdisk uses.
    if (drive.size() >= 1 && drive[0] >= 'A' && drive[0] <= 'Z') return drive[0] - 'A';
    return dos::getdisk();
}

}  // namespace

std::vector<uint8_t> brf_to_bytes(std::span<const uint8_t> buf) {
    std::vector<uint8_t> out;
    if (buf.size() < brf_bytes) return out;
    int letzte = -1;
    // Searched from the end, so blank lines between paragraphs are kept and only those after the
    // last text are left out.
    for (int z = brf_zln - 1; z >= 0 && letzte < 0; --z)
        if (zl_laenge(buf.data() + static_cast<size_t>(z) * brf_zl_bytes) > 0) letzte = z;
    for (int z = 0; z <= letzte; ++z) {
        const uint8_t* zl = buf.data() + static_cast<size_t>(z) * brf_zl_bytes;
        out.insert(out.end(), zl, zl + zl_laenge(zl));
        // The last line gets no line end: "AB" and "C" give A, B, CR, LF, C, five bytes.
        if (z < letzte) {
            out.push_back(13);
            out.push_back(10);
        }
    }
    return out;
}

bool brf_leser::lies(std::span<const uint8_t> bytes) {
    for (const uint8_t b : bytes) {
        // Both flags stay set, so later calls take nothing more.
        if (ende || fehler) break;
        if (b == 26) {
            ende = true;
        } else if (b == 10) {
            ++zl;
            sp = 0;
        } else if (b != 13) {
            if (zl >= brf_zln || sp >= brf_zl_bytes || buf.size() < brf_bytes) fehler = true;
            else buf[static_cast<size_t>(zl) * brf_zl_bytes + static_cast<size_t>(sp++)] = b;
        }
    }
    return !ende && !fehler;
}

bool brf_from_bytes(std::span<const uint8_t> bytes, std::span<uint8_t> buf) {
    if (buf.size() < brf_bytes) return false;
    std::fill_n(buf.begin(), brf_bytes, ' ');
    brf_leser l{buf};
    l.lies(bytes);
    if (l.fehler) std::fill_n(buf.begin(), brf_bytes, ' ');
    return !l.fehler;
}

void save_brf() {
    s_scrinh();
    wr_str(mldg_zl, 1, 79, color0, "Pfad\\Datei:");
    brf_datname2 = brf_datname1;

    bool fragen = true;
    // A letter that came from a file can go back to it: N keeps the name and skips the overwrite
    // question below as well.
    if (brf_nameflag == 1) {
        wr_char(mldg_zl, name_sp, 219, color15, name_zellen);
        wr_str(mldg_zl, name_sp, 79, color0, "Neuer Dateiname ? (J/N) ");
        fragen = ja_nein();
    }
    bool vorhanden = false;
    std::string drive, dir, name, ext;
    if (fragen) {
        brf_datname1.fill(0);
        wr_char(mldg_zl, name_sp, 219, color15, name_zellen);
        constexpr char tkey[] = {27, 13, 0};
        if (string_inp(mldg_zl, name_sp, brf_datname1.data(), datlgth - 1, 0, tkey, color15) == 27) return ende_mit_name();
        if (brf_datname1[0] == 0) {
            pr_message("Kein Dateiname");
            return ende_mit_name();
        }
        gross(brf_datname1.data());
        dos::fnsplit(brf_datname1.data(), drive, dir, name, ext);
        // Whatever extension was typed is replaced: C:\TEXTE\GRUSS.TXT becomes C:\TEXTE\GRUSS.BRF.
        setze_name(dos::fnmerge(drive, dir, name, brf_ext));
        dos::File probe;
        if (probe.open(brf_datname1.data(), dos::o_wronly)) {
            probe.close();
            trill();
            wr_char(mldg_zl, 1, 219, color15, name_sp - 1 + name_zellen);
            wr_str(mldg_zl, 1, 79, color0, "Datei existiert schon. Überschreiben ? (J/N) "_cp);
            if (!ja_nein()) return ende_mit_name();
            vorhanden = true;
        }
    } else {
        dos::fnsplit(brf_datname1.data(), drive, dir, name, ext);
        dos::File probe;
        vorhanden = probe.open(brf_datname1.data(), dos::o_rdonly);
    }

    brf_puffer();
    const int letzte = brf_letzte_zeile(0, brf_zln - 1);
    if (letzte < 0) {
        pr_message("Keine Daten abzuspeichern");
        return ende_mit_name();
    }
    // Starting at -1 and adding 2 for each line gives one byte more than the file takes, as the
    // last line has no CR LF. Lines of 10 and 5 bytes: -1 + 12 + 7 = 18, written are 10 + 2 + 5 =
    // 17.
    long schaetzung = -1;
    for (int z = 0; z < brf_zln; ++z) {
        brf_strsp_v[static_cast<size_t>(z)] = z <= letzte ? zl_laenge(brf_zeile(z)) : 0;
        if (z <= letzte) schaetzung += brf_strsp_v[static_cast<size_t>(z)] + 2;
    }
    long frei = 0;
    if (diskfree(&frei, laufwerk(drive)) != 0) {
        pr_message("Laufwerk-Fehler");
        return ende_mit_name();
    }
    if (vorhanden) {
        dos::File alt;
        if (alt.open(brf_datname1.data(), dos::o_rdonly)) frei += dos::filelength(alt.handle());
    }
    if (schaetzung > frei) {
        pr_message("Nicht mehr genügend Speicherplatz frei"_cp);
        return ende_mit_name();
    }

    // The whole file goes to a temporary file first and replaces the old one only when every
    // line is written; one a stopped save left in the folder goes first.
    dos::remove_stale_temps(brf_datname1.data());
    dos::SafeWrite f;
    if (!f.begin(brf_datname1.data())) {
        check_error();
        return name_zurueck();
    }
    constexpr uint8_t crlf[] = {13, 10};
    for (int z = 0; z <= letzte; ++z) {
        // The same bytes brf_to_bytes gives, using the lengths measured above. The line end is
        // tried only when the line itself was written.
        const bool ok = f.write_all(brf_zeile(z), static_cast<unsigned>(brf_strsp_v[static_cast<size_t>(z)])) &&
                        (z == letzte || f.write_all(crlf, 2));
        if (!ok) {
            f.abandon();
            check_error();
            return name_zurueck();
        }
    }
    if (!f.commit()) {
        check_error();
        return name_zurueck();
    }
    // The former name comes back after a successful save too, so saving under a new name does not
    // change the file the letter belongs to.
    ende_mit_name();
}

void load_brf() {
    s_scrinh();
    brf_datname2 = brf_datname1;
    brf_datname1.fill(0);
    if (datei_ausw(brf_datname1.data(), 1) == 27) return ende_mit_name();
    if (brf_datname1[0] == 0) {
        pr_message("Kein Dateiname");
        return ende_mit_name();
    }
    gross(brf_datname1.data());
    dos::File f;
    if (!f.open(brf_datname1.data(), dos::o_rdonly)) {
        check_error();
        return name_zurueck();
    }
    std::string drive, dir, name, ext;
    dos::fnsplit(brf_datname1.data(), drive, dir, name, ext);
    // The name is in capitals by now, so ".brf" passes; a name without an extension is refused.
    if (ext != brf_ext) {
        pr_message("Falsches Dateiformat");
        return ende_mit_name();
    }
    // The file is read into a letter of its own before the letter is touched, so a refused
    // or unreadable file leaves the letter as it was.
    std::vector<uint8_t> neu(brf_bytes, ' ');
    brf_leser leser{neu};
    std::array<uint8_t, lies_block> block{};
    for (;;) {
        const int n = f.read(block.data(), lies_block);
        if (n < 0) {
            check_error();
            return name_zurueck();
        }
        // An empty read is the end of the file. lies also stops the loop at a Ctrl-Z or at a byte
        // that does not fit; fehler tells the two apart below.
        if (n == 0 || !leser.lies(std::span<const uint8_t>(block.data(), static_cast<size_t>(n)))) break;
    }
    f.close();
    if (leser.fehler) {
        pr_message("Falsches Dateiformat");
        return ende_mit_name();
    }
    brf_puffer();
    // All 9272 bytes are copied, blanks included, so nothing of the former letter remains. The
    // copy does not enlarge the buffer, hence brf_puffer first.
    std::copy(neu.begin(), neu.end(), brf_spplatz.begin());
    init_brf_var();

    // The full name: the current drive, and its current directory, where the name has none.
    if (drive.empty()) drive = std::string(1, static_cast<char>('A' + dos::getdisk())) + ":";
    // getcurdir counts drives from 1 (C is 3), getdisk from 0. A current directory TEXTE becomes
    // "\TEXTE\", the root directory just "\".
    if (dir.empty()) {
        std::string cur;
        dos::getcurdir(drive[0] - 'A' + 1, cur);
        dir = "\\" + cur + (cur.empty() ? "" : "\\");
    }
    setze_name(drive + dir + name + ext);
    wr_char(1, name_sp, 219, color6, brf_datlgth);
    // A full path of 35 characters or more does not pass the test below and is shown without drive
    // and directory.
    const std::string kurz = name + ext;
    wr_str(1, name_sp, 79, color0,
           std::strlen(brf_datname1.data()) < static_cast<size_t>(brf_datlgth) ? brf_datname1.data() : kurz.c_str());
    // From now on save_brf offers to write back to this file.
    brf_nameflag = 1;
    p_scrinh();
}

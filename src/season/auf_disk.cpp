// Season and lineup files: the season in memory, loading and saving it, the lineup records and the season view.
#include "season/auf_disk.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <memory>
#include <string>

#include "office/auf_tel.h"
#include "platform/backup.h"
#include "platform/cp437.h"
#include "platform/dos.h"
#include "platform/reopen.h"
#include "shell/auf_bdos.h"
#include "shell/auf_ext1.h"

std::array<char, 80> stflname{};
std::array<char, 3> stfldrive{};
std::array<char, 66> stfldir{};
std::array<char, 80> sptgname{};
std::array<char, 31> stflb_v{};
int alt_version_nr = 0;
int anzsptg = 0;
int anzsplr = 0;
std::array<fld_inh, max_splr> splrinh = [] {
    std::array<fld_inh, max_splr> s{};
    for (auto& f : s) f.feld.fill(' ');
    return s;
}();
// The goal kinds of a new season (outside the initialiser below: clang 14 fails on these
// literals inside a lambda).
constexpr std::array<const char*, anz_torart> torart_namen = {"Schuss"_cp,   "Freistoß"_cp,   "Elfmeter"_cp,
                                                              "Eigentor"_cp, "Kopfball"_cp,   "Linksschuß"_cp,
                                                              "Rechtsschuß"_cp};
std::array<std::array<char, 16>, anz_torart> torart_neu() {
    std::array<std::array<char, 16>, anz_torart> t{};
    for (size_t k = 0; k < t.size(); ++k) std::strncpy(t[k].data(), torart_namen[k], torart_lgth);
    return t;
}
std::array<std::array<char, 16>, anz_torart> torart_v = torart_neu();
int stfl_flag = 0;
int new_aufstlg_flag = 0;
int splrzahl = 0;
int bytes_pr_aufstlg = 0;

aufstlg_str aufstlg_inh{};
int max_torsch_eingnr = max_torsch - 1;
std::array<torsch_str, max_torsch> torsch_inh{};
std::array<std::array<char, bem_bytes>, bem_zeilen> bem_v{};

aufstlg_str splr_einstz_inh{};
std::array<torsch_str, max_torsch> splr_einstz_torsch{};

namespace {

// The record stride of the lineup file.
constexpr long aufstlg_satz = sizeof(aufstlg_record);
static_assert(aufstlg_satz == 137 + 2 + (max_torsch - 1 + 1) * 14 + (bem_lgth[1] + 1) * 3);

// Largest season file: header, 40 names and the goal kinds.
constexpr int stfl_max_bytes = stfl_kopf_bytes + 21 * max_splr + 16 * anz_torart;
static_assert(stfl_max_bytes == 149 + 21 * 40);

// To blank a field is to draw full blocks in the background colour.
void blank(int zl, int sp, int n, int color = color15) { wr_char(zl, sp, 219, color, n); }

// Writes at most n characters of s, up to its NUL.
void put_text(int zl, int sp, int n, const char* s, int color = color0) { wr_str(zl, sp, n - 1, color, s); }

void blank_lineup_fields() {
    for (size_t k = 0; k < vorsp_tvzl.size(); ++k) blank(vorsp_tvzl[k], vorsp_tvsp[k], vorsp_lgth[k]);
    del_scr(f_splrzl, l_splrzl, splrsp, splrsp + splrlength - 1, color15);
    for (size_t k = 0; k < ersatz_tvzl.size(); ++k) blank(ersatz_tvzl[k], ersatz_tvsp[k], ersatz_lgth[k]);
}

void clear_lineup(aufstlg_str& a, std::array<torsch_str, max_torsch>& t) {
    a = aufstlg_str{};
    for (auto& p : a.splnr) p = splnr_leer;
    t = {};
    for (auto& e : t) {
        e.tor_sch = -1;
        e.torart = -1;
    }
}

template <size_t N>
bool put_string(std::array<char, N>& dst, const std::string& s) {
    if (s.size() >= N) return false;
    dst.fill(0);
    std::copy(s.begin(), s.end(), dst.begin());
    return true;
}

std::string to_upper(const char* s) {
    std::string u(s);
    for (char& c : u)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return u;
}

// Reports the last DOS error, or sets it to e first.
void report(int e) {
    dos::set_last_error(e);
    check_error();
}

// A read of exactly n bytes; false for a failed or a short read (the file is then refused).
bool read_exact(dos::File& f, void* buf, unsigned n, int& err) {
    const int r = f.read(buf, n);
    if (r < 0) {
        err = dos::last_error();
        return false;
    }
    if (r != static_cast<int>(n)) {
        err = dos::e_invfmt;
        return false;
    }
    return true;
}

// Whether a lineup read from the file fits the program's tables.
bool lineup_valid(const aufstlg_record& r) {
    if (r.torsch_index != max_torsch - 1) return false;
    for (const auto& p : r.aufstlg.splnr)
        if (p != splnr_leer && p > splr_maxnr) return false;
    for (const auto& e : r.torsch) {
        if (e.tor_sch < -1 || e.tor_sch > splr_maxnr) return false;
        if (e.torart < -1 || e.torart >= anz_torart) return false;
    }
    return true;
}

// Every text of a record ends inside its field, whatever the file held.
void terminate_texts(aufstlg_str& a, std::array<torsch_str, max_torsch>& t) {
    for (auto* f : {a.wtag_v.data(), a.datum_v.data()}) f[10] = 0;
    a.spielbez_v.back() = 0;
    a.mannr1.back() = 0;
    a.mannr2.back() = 0;
    for (auto* m : {&a.minute1, &a.minute2, &a.minute3}) m->back() = 0;
    for (auto* e : {&a.hzeit_ergb1, &a.hzeit_ergb2, &a.end_ergb1, &a.end_ergb2}) e->back() = 0;
    for (auto& e : t) {
        e.ergbzahl1.back() = 0;
        e.ergbzahl2.back() = 0;
        e.in_minute.back() = 0;
    }
}

// Reads lineup i of the lineup file into rec; reports a failure and returns false.
bool read_lineup(int i, aufstlg_record& rec, bool with_remarks) {
    if (!make_sptgname()) {
        report(dos::e_nopath);
        return false;
    }
    int err = 0;
    if (!lies_aufstlg(sptgname.data(), i, rec, with_remarks, err)) {
        report(err);
        return false;
    }
    return true;
}

void write_squad_list() {
    for (int k = 0; k <= splr_maxzl - splr_minzl; ++k) {
        const auto n = splr_name(k);
        put_text(splr_minzl + k, splr_minsp, splrlength, n.data());
    }
}

// The title, the squad list and the lineup fields start blank when a load begins; the season
// held before is let go.
void clear_for_load() {
    stfl_freigeben();
    del_aufstlg();
    stflb_v.fill(0);
    blank(stflb_zl, stflb_sp, stflb_lgth);
    s_scrinh();
    std::fill_n(stflname.begin(), datlgth, 0);
    blank(mldg_zl, 13, 50);
}

// Splits name (upper case) and merges it again with ext.
bool with_extension(const char* name, const char* ext, std::string& out) {
    std::string drive, dir, base, old_ext;
    dos::fnsplit(to_upper(name).c_str(), drive, dir, base, old_ext);
    out = dos::fnmerge(drive, dir, base, ext);
    return out.size() < stflname.size();
}

// A refused or cancelled load leaves the season as cleared as when it began, and none loaded:
// the old season is gone from memory.
int load_failed() {
    stfl_freigeben();
    anzsptg = 0;
    anzsplr = 0;
    stflname.fill(0);
    blank(datei_zl, datei_sp, 30, color6);
    stfl_flag = 0;
    return 0;
}

// A rewrite that inserts a lineup writes the season file's count before the lineup file, one
// that deletes writes it after: a kill between the two leaves a lineup file of exactly one
// record fewer than the count. The count then follows the lineup file (the old pair after an
// insertion, the new pair after a deletion), in memory and in the season file.
void pruef_anzsptg() {
    if (anzsptg < 1 || !make_sptgname()) return;
    dos::File f;
    if (!f.open(sptgname.data(), dos::o_rdonly | dos::o_binary)) return;
    const long laenge = dos::filelength(f.handle());
    f.close();
    if (laenge != (anzsptg - 1) * aufstlg_satz) return;
    --anzsptg;
    s_dat_stfl();
}

// Loads the season file named in stflname.
int load_named() {
    if (stflname[0] == 0) {
        pr_message("Kein Dateiname"_cp);
        return load_failed();
    }
    std::string path;
    if (!with_extension(stflname.data(), ".STL", path)) {
        report(dos::e_nopath);
        return load_failed();
    }
    put_string(stflname, path);

    dos::File f;
    if (!f.open(stflname.data(), dos::o_rdonly | dos::o_binary)) {
        check_error();
        return load_failed();
    }
    // A season another program has loaded is neither loaded nor written here.
    if (!dos::lock_file(stflname.data())) {
        if (dos::last_error() == dos::e_lockviol) pr_message("Staffeldatei wird schon benutzt"_cp);
        else check_error();
        return load_failed();
    }
    // Everything is read and checked before any of it reaches the season in memory.
    auto inhalt = std::make_unique<stfl_inhalt>();
    int err = 0;
    const bool ok = lies_stfl(f, *inhalt, err);
    f.close();
    if (!ok) {
        report(err);
        return load_failed();
    }

    alt_version_nr = inhalt->version;
    stflb_v = inhalt->titel;
    anzsptg = inhalt->anzsptg;
    put_text(stflb_zl, stflb_sp, stflb_lgth, stflb_v.data());
    anzsplr = inhalt->anzsplr;
    std::copy_n(inhalt->splr.begin(), anzsplr, splrinh.begin());
    write_squad_list();
    torart_v = inhalt->torart;

    load_adressen();

    if (!complete_stflname()) {
        report(dos::e_nopath);
        return load_failed();
    }
    write_stflname();
    p_scrinh();
    dos::remove_stale_temps(stflname.data());
    pruef_anzsptg();
    stfl_flag = 1;
    splrzahl = 0;
    reopen::record_season(stflname.data());
    return 1;
}

}  // namespace

bool lies_stfl(dos::File& f, stfl_inhalt& s, int& err) {
    std::array<uint8_t, stfl_max_bytes> buf{};
    bool ok = read_exact(f, buf.data(), stfl_kopf_bytes, err);
    int n_sptg = 0, n_splr = 0;
    if (ok) {
        n_sptg = static_cast<int16_t>(buf[33] | (buf[34] << 8));
        n_splr = static_cast<int16_t>(buf[35] | (buf[36] << 8));
        if (n_sptg < 0 || n_sptg > max_sptg || n_splr < 0 || n_splr > max_splr) {
            ok = false;
            err = dos::e_invfmt;
        }
    }
    const unsigned names_bytes = 21u * static_cast<unsigned>(n_splr);
    ok = ok && read_exact(f, buf.data() + stfl_kopf_bytes, names_bytes, err);
    ok = ok && read_exact(f, buf.data() + stfl_kopf_bytes + names_bytes, 16 * anz_torart, err);
    if (!ok) return false;

    s.version = static_cast<int16_t>(buf[0] | (buf[1] << 8));
    std::memcpy(s.titel.data(), &buf[2], s.titel.size());
    s.titel.back() = 0;
    s.anzsptg = n_sptg;
    s.anzsplr = n_splr;
    for (auto& n : s.splr) n.feld.fill(' ');
    for (int k = 0; k < n_splr; ++k)
        std::memcpy(s.splr[static_cast<size_t>(k)].feld.data(), &buf[stfl_kopf_bytes + 21 * static_cast<size_t>(k)], 21);
    std::memcpy(s.torart.data(), &buf[stfl_kopf_bytes + names_bytes], sizeof(s.torart));
    for (auto& t : s.torart) t.back() = 0;
    return true;
}

bool lies_aufstlg(const char* path, int i, aufstlg_record& rec, bool with_remarks, int& err) {
    dos::File f;
    if (!f.open(path, dos::o_rdonly | dos::o_binary)) {
        err = dos::last_error();
        return false;
    }
    bool ok = i >= 0 && i < max_sptg;
    if (!ok) err = dos::e_invfmt;
    if (ok && f.seek(static_cast<long>(i) * aufstlg_satz) < 0) {
        ok = false;
        err = dos::last_error();
    }
    ok = ok && read_exact(f, &rec, offsetof(aufstlg_record, torsch), err);
    if (ok && rec.torsch_index != max_torsch - 1) {
        ok = false;
        err = dos::e_invfmt;
    }
    ok = ok && read_exact(f, &rec.torsch, sizeof(rec.torsch), err);
    if (ok && with_remarks) ok = read_exact(f, &rec.bem, sizeof(rec.bem), err);
    if (ok && !lineup_valid(rec)) {
        ok = false;
        err = dos::e_invfmt;
    }
    f.close();
    if (!ok) return false;
    terminate_texts(rec.aufstlg, rec.torsch);
    if (with_remarks)
        for (auto& b : rec.bem) b.back() = 0;
    return true;
}

std::array<char, 21> splr_name(int nr) {
    std::array<char, 21> n{};
    if (nr >= 0 && nr < max_splr) std::memcpy(n.data(), splrinh[static_cast<size_t>(nr)].feld.data(), splrlength);
    return n;
}

bool make_sptgname() {
    std::string drive, dir, base, ext;
    dos::fnsplit(stflname.data(), drive, dir, base, ext);
    return put_string(sptgname, dos::fnmerge(drive, dir, base, ".AUF"));
}

bool complete_stflname() {
    std::string drive, dir, base, ext;
    const int flags = dos::fnsplit(stflname.data(), drive, dir, base, ext);
    if (!(flags & dos::f_drive)) {
        drive = std::string(1, static_cast<char>('A' + dos::getdisk())) + ":";
        if (!(flags & dos::f_directory)) {
            std::string cur;
            if (!dos::getcurdir(0, cur)) return false;
            dir = "\\" + cur + (cur.empty() ? "" : "\\");
        }
    }
    if (!put_string(stfldrive, drive) || !put_string(stfldir, dir)) return false;
    return put_string(stflname, dos::fnmerge(drive, dir, base, ".STL"));
}

void write_stflname() {
    blank(datei_zl, datei_sp, 30, color6);
    if (std::strlen(stflname.data()) < 30) {
        put_text(datei_zl, datei_sp, 30, stflname.data());
    } else {
        std::string drive, dir, base, ext;
        dos::fnsplit(stflname.data(), drive, dir, base, ext);
        put_text(datei_zl, datei_sp, 30, (base + ".STL").c_str());
    }
}

void write_aufstlg() {
    const std::array<const char*, 5> vorsp = {aufstlg_inh.spielbez_v.data(), aufstlg_inh.wtag_v.data(),
                                              aufstlg_inh.datum_v.data(), aufstlg_inh.mannr1.data(),
                                              aufstlg_inh.mannr2.data()};
    for (size_t k = 0; k < vorsp.size(); ++k) put_text(vorsp_tvzl[k], vorsp_tvsp[k], vorsp_lgth[k], vorsp[k]);
    for (int k = 0; k <= max_splnr; ++k) {
        const uint16_t nr = aufstlg_inh.splnr[static_cast<size_t>(k)];
        if (nr != splnr_leer) put_text(f_splrzl + k, splrsp, splrlength, splr_name(nr).data());
    }
    // Substitution fields: player, player, minute, three times.
    const std::array<const char*, 3> minuten = {aufstlg_inh.minute1.data(), aufstlg_inh.minute2.data(),
                                                aufstlg_inh.minute3.data()};
    for (size_t k = 0; k < ersatz_tvzl.size(); ++k) {
        const size_t wechsel = k / 3;
        if (k % 3 == 2) {
            put_text(ersatz_tvzl[k], ersatz_tvsp[k], ersatz_lgth[k], minuten[wechsel]);
        } else {
            const uint16_t nr = aufstlg_inh.splnr[max_splnr + 1 + 2 * wechsel + k % 3];
            if (nr != splnr_leer) put_text(ersatz_tvzl[k], ersatz_tvsp[k], ersatz_lgth[k], splr_name(nr).data());
        }
    }
}

void aufstlg_bytes() {
    const long n = 137L + 2 + (max_torsch_eingnr + 1L) * 14 + (bem_lgth[1] + 1L) * 3;
    bytes_pr_aufstlg = static_cast<int16_t>(n & 0xFFFF);
}

int diskfree(long* freebytes, int drive) {
    dos::DiskFree df;
    if (!dos::getdfree(drive + 1, df)) return -1;
    *freebytes = static_cast<long>(static_cast<unsigned long>(df.avail_clusters) * df.sectors_per_cluster *
                                   df.bytes_per_sector);
    return 0;
}

void check_error() {
    pr_error(dos::last_error());
    p_scrinh();
}

void del_aufstlg_daten() {
    clear_lineup(aufstlg_inh, torsch_inh);
    bem_v = {};
    blank_lineup_fields();
}

void del_aufstlg() {
    clear_lineup(aufstlg_inh, torsch_inh);
    bem_v = {};
    std::fill_n(stflb_v.begin(), stflb_lgth, 0);
    blank(stflb_zl, stflb_sp, stflb_lgth);
    blank_lineup_fields();
    for (auto& s : splrinh) s.feld.fill(' ');
    del_scr(splr_minzl, splr_maxzl, splr_minsp, splr_maxsp, color15);
}

int load_stfl_datei() {
    clear_for_load();
    if (datei_ausw(stflname.data(), 0) == 27) {
        p_scrinh();
        load_failed();
        return -1;
    }
    stflname.back() = 0;
    return load_named();
}

int load_stfl_path(const char* name) {
    clear_for_load();
    std::strncpy(stflname.data(), name, stflname.size() - 1);
    return load_named();
}

bool stfl_schreiben(int& err) {
    const int n = std::clamp(anzsplr, 0, max_splr);
    std::array<uint8_t, stfl_kopf_bytes> kopf{};
    kopf[0] = version_nr & 0xFF;
    kopf[1] = version_nr >> 8;
    std::memcpy(&kopf[2], stflb_v.data(), stflb_v.size());
    kopf[33] = static_cast<uint8_t>(anzsptg & 0xFF);
    kopf[34] = static_cast<uint8_t>((anzsptg >> 8) & 0xFF);
    kopf[35] = static_cast<uint8_t>(n & 0xFF);
    kopf[36] = 0;

    dos::SafeWrite w;
    if (!w.begin(stflname.data())) {
        err = dos::last_error();
        return false;
    }
    bool ok = w.write_all(kopf.data(), kopf.size());
    for (int k = 0; ok && k < n; ++k) ok = w.write_all(splrinh[static_cast<size_t>(k)].feld.data(), 21);
    ok = ok && w.write_all(torart_v.data(), sizeof(torart_v));
    // The old file is replaced only when every byte is written; the lock moves to the new one.
    if (!ok || !w.commit_locked()) {
        err = dos::last_error();
        w.abandon();
        dos::set_last_error(err);
        return false;
    }
    return true;
}

int s_dat_stfl() {
    // A file that cannot be created is reported too: the caller's data would look saved.
    int err = 0;
    if (stfl_schreiben(err)) return 1;
    check_error();
    return 0;
}

void stfl_freigeben() { dos::unlock_file(); }

void save_new_aufstlg() {
    // Every failure leaves the count in memory that of the season file.
    const auto failed = [] { --anzsptg; };

    std::string drive, dir, base, ext;
    const int flags = dos::fnsplit(stflname.data(), drive, dir, base, ext);
    const int laufwerk = (flags & dos::f_drive) ? std::toupper(static_cast<unsigned char>(drive[0])) - 'A' : dos::getdisk();
    if (anzsptg < 1 || anzsptg > max_sptg) {
        pr_message("Eingabe einer weiteren Aufstellung nichtmehr möglich"_cp);
        return failed();
    }
    if (!make_sptgname()) {
        report(dos::e_nopath);
        return failed();
    }

    long frei = 0;
    if (diskfree(&frei, laufwerk) != 0) {
        pr_message("Laufwerk-Fehler"_cp);
        return failed();
    }
    if (aufstlg_satz > frei) {
        pr_message("Nicht mehr genügend Speicherplatz frei"_cp);
        return failed();
    }

    // The records the old count covers; the lineup file is cut back to them on every failure
    // after the new record was written, so it never holds a record beyond its count.
    const long alt = (anzsptg - 1) * aufstlg_satz;
    dos::File aufdat;
    if (!aufdat.open(sptgname.data(), dos::o_wronly | dos::o_binary)) {
        // A season whose creation stopped before its empty lineup file was made gets it with
        // its first lineup.
        const bool fehlt = dos::last_error() == dos::e_nofile;
        if (!(fehlt && alt == 0 && aufdat.create(sptgname.data()))) {
            pr_message("Datei nicht gefunden"_cp);
            return failed();
        }
    }
    // The season file is opened before the lineup is written, so that a lineup never lands in
    // the lineup file without its count.
    dos::File stfl;
    if (!stfl.open(stflname.data(), dos::o_wronly | dos::o_binary)) {
        check_error();
        return failed();
    }

    // The lineups before the new one must all be there, or the count would cover a hole.
    const long laenge = dos::filelength(aufdat.handle());
    if (laenge < 0 || laenge < alt) {
        report(laenge < 0 ? dos::last_error() : dos::e_invfmt);
        return failed();
    }

    const auto cut_back = [&] {
        const int err = dos::last_error();
        aufdat.reset();
        stfl.reset();
        dos::File f;
        if (f.open(sptgname.data(), dos::o_wronly | dos::o_binary)) dos::chsize(f.handle(), alt);
        report(err);
        failed();
    };

    // The lineup is added in place: both files go to the backups before they change.
    backup::keep_dos(sptgname.data());
    backup::keep_dos(stflname.data());
    aufstlg_record rec{};
    rec.aufstlg = aufstlg_inh;
    rec.torsch_index = static_cast<int16_t>(max_torsch - 1);
    rec.torsch = torsch_inh;
    rec.bem = bem_v;
    const long neu = alt + aufstlg_satz;
    // Bytes beyond the old count (a record whose count was never written) are not kept.
    if (aufdat.seek(alt) < 0 || !aufdat.write_all(&rec, sizeof(rec)) ||
        (laenge > neu && dos::chsize(aufdat.handle(), neu) != 0) || aufdat.close() != 0)
        return cut_back();

    le_i16 zahl;
    zahl = static_cast<int16_t>(anzsptg);
    if (stfl.seek(stfl_anzsptg_off) < 0 || !stfl.write_all(&zahl, sizeof(zahl)) || stfl.close() != 0) {
        // The old count goes back, in case the failed write or close left the new one.
        const int err = dos::last_error();
        stfl.reset();
        dos::File f;
        zahl = static_cast<int16_t>(anzsptg - 1);
        if (f.open(stflname.data(), dos::o_wronly | dos::o_binary) && f.seek(stfl_anzsptg_off) >= 0)
            f.write_all(&zahl, sizeof(zahl));
        dos::set_last_error(err);
        return cut_back();
    }
    p_scrinh();
}

int load_ausw_aufstlg(int i) {
    del_aufstlg_daten();
    aufstlg_record rec{};
    if (!read_lineup(i, rec, true)) return 0;
    aufstlg_inh = rec.aufstlg;
    max_torsch_eingnr = rec.torsch_index;
    torsch_inh = rec.torsch;
    bem_v = rec.bem;
    write_aufstlg();
    return 1;
}

int load_splr_aufstlg(int i) {
    aufstlg_record rec{};
    if (!read_lineup(i, rec, false)) return 0;
    splr_einstz_inh = rec.aufstlg;
    splr_einstz_torsch = rec.torsch;
    return 1;
}

void scroll_bsup(int anf_zl, int end_zl, int anf_sp, int end_sp, int x) {
    del_scr(anf_zl, end_zl, anf_sp, end_sp, color15);
    for (int zl = end_zl, nr = x; zl >= anf_zl && nr >= 0; --zl, --nr)
        put_text(zl, splr_minsp, splrlength, splr_name(nr).data());
}

void scroll_bsdn(int anf_zl, int end_zl, int anf_sp, int end_sp, int x) {
    del_scr(anf_zl, end_zl, anf_sp, end_sp, color15);
    for (int zl = anf_zl, nr = x; zl <= end_zl && nr < max_splr; ++zl, ++nr)
        put_text(zl, splr_minsp, splrlength, splr_name(nr).data());
}

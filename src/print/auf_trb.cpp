// The printer driver: the control codes of the active driver in memory, their text form for
// the editor, the driver files and "druck.cnf", loading at start-up and the driver picker.
#include "print/auf_trb.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/cp437.h"
#include "platform/dos.h"
#include "shell/auf_bdos.h"
#include "shell/auf_ext1.h"
#include "shell/auf_ext7.h"
#include "shell/auf_in2.h"
#include "shell/auf_maus.h"
#include "shell/aufstlg.h"
#include "shell/window12.h"

std::array<int16_t, anz_st_bytes> drck_st_zchn{};
std::array<int16_t, anz_zln_bytes> drck_zln_zchn{code_end, code_end, code_end, code_end};
std::array<code_txt, anz_st_bytes> drck_st_v{};
std::array<code_txt, anz_zln_bytes> drck_zln_v{};
std::array<char, trb_inh_lgth> trb_info_txt{};
std::array<char, 9> treiber_file{'I', 'B', 'M'};
std::array<char, 20> treiber_bs_name{};
std::array<char, 9> treiber_name{};
int16_t drucker_typ = 0;
int drucker_nadeln() { return drucker_typ == 1 ? 9 : drucker_typ == 2 ? 24 : 0; }

int laenge_endl = 72;
int maxdrckzl_endl = 63;
int laenge_einzel = 66;
int maxdrckzl_einzel = 60;

std::array<char, 80> brf_datname1{};

namespace {

// The drivers shipped with the program, copied into a fresh working folder.
constexpr std::array<const char*, 3> default_treiber = {"NADEL9", "NADEL24", "LASER"};

// Copies a text into a fixed buffer, always zero-terminated.
template <size_t N>
void set_text(std::array<char, N>& dst, const char* src) {
    dst.fill(0);
    for (size_t i = 0; i + 1 < N && src[i]; ++i) dst[i] = src[i];
}

void put16(uint8_t* p, int16_t v) {
    const auto u = static_cast<uint16_t>(v);
    p[0] = static_cast<uint8_t>(u & 0xFF);
    p[1] = static_cast<uint8_t>(u >> 8);
}

int16_t get16(const uint8_t* p) { return static_cast<int16_t>(p[0] | (p[1] << 8)); }

// The base name of a path, without drive, folder and extension.
std::string base_name(const char* path) {
    std::string drive, dir, name, ext;
    dos::fnsplit(path, drive, dir, name, ext);
    return name;
}

void set_bs_name(const char* base) {
    std::string s(base);
    for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    s += ext4;
    set_text(treiber_bs_name, s.c_str());
}

// Reads a whole driver file: 1 read, 0 not opened, -1 shorter than a driver.
int read_trb_file(const char* path, trb_daten& d) {
    dos::File f;
    if (!f.open(path, dos::o_rdonly | dos::o_binary)) return 0;
    std::array<uint8_t, trb_file_lgth> buf{};
    const int got = f.read(buf.data(), buf.size());
    f.close();
    if (got != static_cast<int>(buf.size())) return -1;
    return trb_from_bytes(buf.data(), buf.size(), d) ? 1 : -1;
}

// Makes a driver read from its file the active one (codes, description, type).
void apply_trb(const trb_daten& d) {
    trb_info_txt = d.info;
    drck_st_zchn = d.st;
    drck_zln_zchn = d.zln;
    drucker_typ = d.typ;
    codes_to_txt();
}

}  // namespace

int drck_fkt_lgth(int anf) {
    for (const auto& f : drck_fkt_tab)
        if (f.anf == anf) return f.anz;
    return 0;
}

std::array<uint8_t, trb_file_lgth> trb_to_bytes(const trb_daten& d) {
    std::array<uint8_t, trb_file_lgth> out{};
    std::memcpy(out.data(), d.info.data(), trb_inh_lgth);
    out[trb_inh_lgth - 1] = 0;
    uint8_t* p = out.data() + trb_inh_lgth;
    for (int16_t v : d.st) put16(p, v), p += 2;
    for (int16_t v : d.zln) put16(p, v), p += 2;
    put16(p, d.typ);
    return out;
}

bool trb_from_bytes(const uint8_t* p, std::size_t n, trb_daten& d) {
    if (n != trb_file_lgth) return false;
    std::memcpy(d.info.data(), p, trb_inh_lgth);
    d.info[trb_inh_lgth - 1] = 0;  // the description always ends inside its field
    p += trb_inh_lgth;
    for (auto& v : d.st) v = get16(p), p += 2;
    for (auto& v : d.zln) v = get16(p), p += 2;
    d.typ = get16(p);
    return true;
}

// ---- code <-> text ---------------------------------------------------------------------------

int16_t txt_to_code(const char* txt) {
    if (txt[0] == 0) return code_end;
    if (txt[0] == '#') return code_param;
    return static_cast<int16_t>(std::atoi(txt));
}

int16_t txt_to_zln(const char* txt) {
    if (txt[0] == 0) return code_end;
    return static_cast<int16_t>(std::atoi(txt));
}

code_txt code_to_txt(int16_t code) {
    code_txt t{};
    if (code == code_end) return t;
    if (code == code_param) {
        t = {'#', '#', '#', 0};
        return t;
    }
    // A code that does not fit the three characters of its cell is shown as the byte the
    // senders send for it, so that saving it again keeps what the printer receives.
    int v = code;
    if (v > 999 || v < -99) v &= 0xFF;
    std::array<char, 8> s{};
    std::snprintf(s.data(), s.size(), "%d", v);
    std::memcpy(t.data(), s.data(), 3);
    t[3] = 0;
    return t;
}

code_txt zln_to_txt(int16_t zln) {
    // A page value is a number of lines and knows no parameter: 999 stays a number.
    if (zln == code_param) return {'9', '9', '9', 0};
    return code_to_txt(zln);
}

void codes_to_txt() {
    for (int i = 0; i < anz_st_bytes; ++i) drck_st_v[i] = code_to_txt(drck_st_zchn[i]);
    for (int i = 0; i < anz_zln_bytes; ++i) drck_zln_v[i] = zln_to_txt(drck_zln_zchn[i]);
}

void txt_to_codes() {
    for (int i = 0; i < anz_st_bytes; ++i) {
        drck_st_v[i][3] = 0;
        drck_st_zchn[i] = txt_to_code(drck_st_v[i].data());
    }
    for (int i = 0; i < anz_zln_bytes; ++i) {
        drck_zln_v[i][3] = 0;
        drck_zln_zchn[i] = txt_to_zln(drck_zln_v[i].data());
    }
}

void trb_reset() {
    drck_st_zchn.fill(0);
    drck_zln_zchn.fill(code_end);
    for (auto& t : drck_st_v) t.fill(0);
    for (auto& t : drck_zln_v) t.fill(0);
    trb_info_txt.fill(0);
    set_text(treiber_file, "IBM");
    treiber_bs_name.fill(0);
    treiber_name.fill(0);
    drucker_typ = 0;
    laenge_endl = 72;
    maxdrckzl_endl = 63;
    laenge_einzel = 66;
    maxdrckzl_einzel = 60;
}

// ---- "druck.cnf" and the start-up load ---------------------------------------------------------

int write_conf() {
    std::array<char, conf_lgth> buf{};
    std::memcpy(buf.data(), treiber_file.data(), conf_lgth);
    buf[conf_lgth - 1] = 0;
    dos::SafeWrite w;
    if (!w.begin(conf_name) || !w.write_all(buf.data(), conf_lgth) || !w.commit()) return 0;
    return 1;
}

int load_anf_treiber() {
    // The working folder holds the drivers and "druck.cnf": a save of either that was stopped
    // (a kill, a power cut) left its temporary file here.
    dos::remove_stale_temps(conf_name);
    std::array<char, conf_lgth> cnf{};
    {
        dos::File f;
        if (!f.open(conf_name, dos::o_rdonly | dos::o_binary)) {
            pr_message("DRUCK.CNF, Datei nicht gefunden"_cp);
            return 0;
        }
        if (f.read(cnf.data(), conf_lgth) != static_cast<int>(conf_lgth)) {
            pr_message("Fehler beim Laden der Daten"_cp);
            return 0;
        }
    }
    cnf[conf_lgth - 1] = 0;
    // Only the base name counts: the driver always lies in the current folder.
    const std::string base = base_name(cnf.data());
    // The name read stays the active driver's name even when its file cannot be loaded, so that
    // saving in the editor writes that driver and "druck.cnf" keeps naming it.
    set_text(treiber_file, base.c_str());
    trb_daten d;
    const int r = base.empty() ? 0 : read_trb_file((base + ext4).c_str(), d);
    if (r == 0) {
        pr_message("Druckertreiber nicht gefunden"_cp);
        return 0;
    }
    if (r < 0) {
        pr_message("Fehler beim Laden der Daten"_cp);
        return 0;
    }
    apply_trb(d);
    const std::array<int*, anz_zln_bytes> page_vars = {&laenge_endl, &maxdrckzl_endl,
                                                       &laenge_einzel, &maxdrckzl_einzel};
    // A page value the driver leaves unset keeps the default rather than sending 1000 lines.
    for (int i = 0; i < anz_zln_bytes; ++i)
        if (drck_zln_zchn[i] != code_end) *page_vars[i] = drck_zln_zchn[i];
    set_bs_name(base.c_str());
    return 1;
}

int load_ausw_treiber() {
    brf_datname1.fill(0);
    treiber_d_ausw();
    if (brf_datname1[0] == 0) return 0;
    std::string drive, dir, name, ext;
    dos::fnsplit(brf_datname1.data(), drive, dir, name, ext);
    std::string path = dos::fnmerge(drive, dir, name, ext4);
    for (char& c : path) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    trb_daten d;
    const int r = read_trb_file(path.c_str(), d);
    if (r == 0) return 0;
    if (r < 0) {
        pr_message("Fehler beim Laden der Daten"_cp);
        return 0;
    }
    apply_trb(d);
    const std::string base = base_name(path.c_str());
    set_text(treiber_file, base.c_str());
    if (!write_conf()) pr_error(dos::last_error());
    set_bs_name(base.c_str());
    return 1;
}

void copy_default_treiber() {
    {
        dos::File probe;
        if (probe.open(conf_name, dos::o_rdonly | dos::o_binary)) return;
    }
    for (const char* base : default_treiber) {
        const std::string file = std::string(base) + ext4;
        {
            dos::File here;
            if (here.open(file.c_str(), dos::o_rdonly | dos::o_binary)) continue;  // the user's own
        }
        dos::File src;
        if (!src.adopt(dos::open_data(file.c_str()))) continue;
        std::array<uint8_t, trb_file_lgth> buf{};
        if (src.read(buf.data(), buf.size()) != static_cast<int>(buf.size())) continue;
        dos::SafeWrite w;
        if (w.begin(file.c_str()) && w.write_all(buf.data(), buf.size())) w.commit();
    }
    dos::File src;
    if (!src.adopt(dos::open_data(conf_name))) return;
    std::array<uint8_t, conf_lgth> buf{};
    if (src.read(buf.data(), buf.size()) != static_cast<int>(buf.size())) return;
    dos::SafeWrite w;
    if (w.begin(conf_name) && w.write_all(buf.data(), buf.size())) w.commit();
}

// ---- the driver picker ---------------------------------------------------------------------

namespace {

constexpr int name_lgth = 13;
constexpr int key_lgth = 6;
constexpr int max_trb_nr = 200;
constexpr int dat_anfzl2 = 7, dat_endzl2 = 11;
constexpr int page_names = 20;
constexpr int beschr_zl = 13, beschr_sp = 6;

// The driver files of the folder in directory order, with their sort keys and descriptions.
struct trb_eintrag {
    std::array<char, name_lgth + 1> name{};
    std::array<uint8_t, key_lgth> key{};
    std::array<char, trb_inh_lgth> beschr{};
};

std::array<char, 82> trb_pfad_name{};
std::vector<trb_eintrag> trb_liste;
std::vector<uint16_t> trb_index;  // display order
int o_vindex2 = 0, u_vindex2 = -1;

std::string join(const char* dir, const char* tail) {
    std::string s(dir);
    if (s.empty() || s.back() != '\\') s += '\\';
    return s + tail;
}

int list_row(int pos) { return dat_anfzl2 + pos % (dat_endzl2 - dat_anfzl2 + 1); }
int list_col(int pos) { return 6 + 16 * (pos / (dat_endzl2 - dat_anfzl2 + 1)); }

// The first 31 bytes of a driver file: its description. False with the message shown.
bool lies_trb_beschr(const char* name, std::array<char, trb_inh_lgth>& beschr) {
    beschr.fill(0);
    dos::File f;
    if (!f.open(join(trb_pfad_name.data(), name).c_str(), dos::o_rdonly | dos::o_binary)) {
        pr_message("Datei nicht gefunden"_cp);
        return false;
    }
    if (f.read(beschr.data(), trb_inh_lgth) != trb_inh_lgth) {
        pr_message("Fehler beim Laden der Daten"_cp);
        return false;
    }
    beschr[trb_inh_lgth - 1] = 0;
    return true;
}

// Builds the list of the driver files in trb_pfad_name, at most 200.
void lies_dat2() {
    trb_liste.clear();
    const std::string such = join(trb_pfad_name.data(), "*.PRN");
    bool zuviele = false;
    for (int r = get_first(such.c_str()); r == 0; r = get_next()) {
        if (static_cast<int>(trb_liste.size()) >= max_trb_nr) {
            zuviele = true;
            break;
        }
        trb_eintrag e;
        const uint8_t* rec = read_dta() + dta_name_off;
        std::memcpy(e.name.data(), rec, name_lgth);
        e.name[name_lgth] = 0;
        std::memcpy(e.key.data(), rec, key_lgth);
        // A file without a readable description is left out, so that names and
        // descriptions never part.
        if (!lies_trb_beschr(e.name.data(), e.beschr)) continue;
        trb_liste.push_back(e);
    }
    if (zuviele) pr_message("Zuviele Dateien"_cp);
}

void draw_entry(int k, int color) {
    wr_str(list_row(k - o_vindex2), list_col(k - o_vindex2), name_lgth - 1, color,
           trb_liste[trb_index[k]].name.data());
}

void show_beschr(int k) {
    wr_char(beschr_zl, beschr_sp, 219, color2, trb_inh_lgth);
    wr_str(beschr_zl, beschr_sp, trb_inh_lgth - 1, color15, trb_liste[trb_index[k]].beschr.data());
}

void blank_page() {
    for (int pos = 0; pos < page_names; ++pos) wr_char(list_row(pos), list_col(pos), 219, color2, name_lgth);
}

void show_page2(int first) {
    const int last = static_cast<int>(trb_liste.size()) - 1;
    o_vindex2 = first;
    u_vindex2 = std::min(last, first + page_names - 1);
    for (int k = o_vindex2; k <= u_vindex2; ++k) draw_entry(k, color0);
}

void make_current(int k) {
    draw_entry(k, color15);
    show_beschr(k);
}

// The selection loop: 1 chosen (path in brf_datname1), 27 cancelled.
int name_ausw2() {
    const int last = static_cast<int>(trb_liste.size()) - 1;
    show_page2(0);
    int cur = 0;
    make_current(cur);
    int code = 0;
    for (;;) {
        InChar(code);
        switch (code) {
        case 72:
            if (cur > o_vindex2) {
                draw_entry(cur, color0);
                make_current(--cur);
            }
            break;
        case 80:
            if (cur < u_vindex2) {
                draw_entry(cur, color0);
                make_current(++cur);
            }
            break;
        case 73:
            if (o_vindex2 > 0) {
                blank_page();
                wr_char(beschr_zl, beschr_sp, 219, color2, trb_inh_lgth);
                show_page2(std::max(0, o_vindex2 - page_names));
                cur = o_vindex2;
                make_current(cur);
            }
            break;
        case 81:
            if (u_vindex2 < last) {
                blank_page();
                wr_char(beschr_zl, beschr_sp, 219, color2, trb_inh_lgth);
                show_page2(u_vindex2 + 1);
                cur = o_vindex2;
                make_current(cur);
            }
            break;
        case 13: {
            set_text(brf_datname1,
                     join(trb_pfad_name.data(), trb_liste[trb_index[cur]].name.data()).c_str());
            return 1;
        }
        case 27:
            return 27;
        default:
            break;
        }
    }
}

}  // namespace

int treiber_d_ausw() {
    std::string dir;
    dos::getcurdir(0, dir);
    const std::string pfad = std::string(1, static_cast<char>('A' + dos::getdisk())) + ":\\" + dir;
    set_text(trb_pfad_name, pfad.c_str());
    MAUS_FLAG = 4;
    lies_dat2();
    if (trb_liste.empty()) {
        pr_message("Keine Druckertreiber gefunden"_cp);
        pr_message("Keine Treiber -Dateien gefunden"_cp);
        return 0;
    }
    VWOPEN(window14, wtxt14);
    picker_knoepfe(false);
    std::vector<uint8_t> keys;
    keys.reserve(trb_liste.size() * key_lgth);
    for (const auto& e : trb_liste) keys.insert(keys.end(), e.key.begin(), e.key.end());
    trb_index.assign(trb_liste.size(), 0);
    sort_index(trb_index, keys);
    wr_char(beschr_zl, beschr_sp, 219, color2, trb_inh_lgth);
    if (maus_status) {
        mhlimit(40, 536);
        mvlimit(248, 320);
        mput(40, 256);
        mshow();
    }
    const int result = name_ausw2();
    if (maus_status) mhide();
    VWCLOSE(window14);
    trb_liste.clear();
    return result;
}

// Season and lineup files: the season in memory, loading and saving it, the lineup records and the season view.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

// ---- byte-exact building blocks ------------------------------------------------------------

// A 16-bit little-endian number stored as two bytes, so records have no padding and the same
// layout on every host.
template <typename T>
struct le16 {
    static_assert(sizeof(T) == 2);
    std::array<uint8_t, 2> b{};
    constexpr operator T() const { return static_cast<T>(static_cast<uint16_t>(b[0] | (b[1] << 8))); }
    constexpr le16& operator=(T v) {
        const auto u = static_cast<uint16_t>(v);
        b[0] = static_cast<uint8_t>(u & 0xFF);
        b[1] = static_cast<uint8_t>(u >> 8);
        return *this;
    }
};
using le_u16 = le16<uint16_t>;
using le_i16 = le16<int16_t>;
static_assert(sizeof(le_u16) == 2 && alignof(le_u16) == 1);

// One name of the squad: 20 characters, space-padded, NUL at byte 20 (an unused slot: 21 spaces).
struct fld_inh {
    std::array<char, 21> feld;
};

// One lineup, as the lineup file holds it.
struct aufstlg_str {
    std::array<char, 15> spielbez_v;   // match designation
    std::array<char, 11> wtag_v;       // weekday
    std::array<char, 11> datum_v;      // date
    std::array<char, 21> mannr1;       // first team (host)
    std::array<char, 21> mannr2;       // second team (guest)
    std::array<le_u16, 17> splnr;      // player numbers, 0xFFFF = empty place
    std::array<char, 4> minute1, minute2, minute3;
    std::array<char, 3> hzeit_ergb1, hzeit_ergb2, end_ergb1, end_ergb2;
};

// One goal of the club.
struct torsch_str {
    le_i16 tor_sch;                    // scorer's player number, -1 = empty entry
    std::array<char, 3> ergbzahl1;     // score of the first team after the goal
    std::array<char, 3> ergbzahl2;     // score of the second team
    std::array<char, 4> in_minute;     // minute of the goal
    le_i16 torart;                     // goal kind, -1 = none
};

inline constexpr int max_torsch = 15;   // scorer entries per lineup
inline constexpr int bem_zeilen = 3;    // remark lines
inline constexpr int bem_bytes = 66;    // bytes of one remark line

// A whole record of the lineup file.
struct aufstlg_record {
    aufstlg_str aufstlg;
    le_i16 torsch_index;               // highest scorer index, always 14
    std::array<torsch_str, max_torsch> torsch;
    std::array<std::array<char, bem_bytes>, bem_zeilen> bem;
};

// The minute text of substitution s (0-2) of a lineup.
inline const std::array<char, 4>& wechsel_minute(const aufstlg_str& a, int s) {
    return s == 0 ? a.minute1 : s == 1 ? a.minute2 : a.minute3;
}

static_assert(sizeof(fld_inh) == 21);
static_assert(sizeof(aufstlg_str) == 137);
static_assert(offsetof(aufstlg_str, wtag_v) == 15 && offsetof(aufstlg_str, datum_v) == 26);
static_assert(offsetof(aufstlg_str, mannr1) == 37 && offsetof(aufstlg_str, mannr2) == 58);
static_assert(offsetof(aufstlg_str, splnr) == 79 && offsetof(aufstlg_str, minute1) == 113);
static_assert(offsetof(aufstlg_str, minute2) == 117 && offsetof(aufstlg_str, minute3) == 121);
static_assert(offsetof(aufstlg_str, hzeit_ergb1) == 125 && offsetof(aufstlg_str, hzeit_ergb2) == 128);
static_assert(offsetof(aufstlg_str, end_ergb1) == 131 && offsetof(aufstlg_str, end_ergb2) == 134);
static_assert(sizeof(torsch_str) == 14);
static_assert(offsetof(torsch_str, ergbzahl1) == 2 && offsetof(torsch_str, ergbzahl2) == 5);
static_assert(offsetof(torsch_str, in_minute) == 8 && offsetof(torsch_str, torart) == 12);
static_assert(sizeof(aufstlg_record) == 547);
static_assert(offsetof(aufstlg_record, torsch_index) == 137 && offsetof(aufstlg_record, torsch) == 139);
static_assert(offsetof(aufstlg_record, bem) == 349);

// ---- the loaded season -------------------------------------------------------------------

inline constexpr int stflb_lgth = 30;
inline constexpr int version_nr = 200;
inline constexpr int splrlength = 20;
inline constexpr int splr_maxnr = 39;
inline constexpr int max_splr = splr_maxnr + 1;   // 40 squad slots
inline constexpr int max_sptg = 50;               // lineups a season holds at most
inline constexpr int torart_lgth = 15;
inline constexpr int anz_torart = 7;
inline constexpr int max_splnr = 10;              // highest starting place
inline constexpr uint16_t splnr_leer = 0xFFFF;    // an empty place in splnr
inline constexpr int stfl_kopf_bytes = 37;        // version, title and the two counts
inline constexpr int stfl_anzsptg_off = 2 + stflb_lgth + 1;  // 33: the lineup count in the file

extern std::array<char, 80> stflname;   // path of the season file (".STL")
extern std::array<char, 3> stfldrive;   // "X:"
extern std::array<char, 66> stfldir;    // directory with its trailing backslash
extern std::array<char, 80> sptgname;   // path of the lineup file (".AUF")
extern std::array<char, 31> stflb_v;    // season title
extern int alt_version_nr;
extern int anzsptg;                     // lineups in the lineup file, 0-50
extern int anzsplr;                     // squad players, 0-40
extern std::array<fld_inh, max_splr> splrinh;
extern std::array<std::array<char, 16>, anz_torart> torart_v;
// The goal kinds a season starts with.
std::array<std::array<char, 16>, anz_torart> torart_neu();
// 1 while a season file is loaded; season commands refuse while it is 0.
extern int stfl_flag;
// 1 while the current lineup is one just entered, inserted or corrected.
extern int new_aufstlg_flag;
extern int splrzahl;                    // highlighted entry of the squad list
extern int bytes_pr_aufstlg;            // 547, set by aufstlg_bytes

// The current lineup.
extern aufstlg_str aufstlg_inh;
extern int max_torsch_eingnr;           // 14
extern std::array<torsch_str, max_torsch> torsch_inh;
extern std::array<std::array<char, bem_bytes>, bem_zeilen> bem_v;
inline constexpr std::array<int, bem_zeilen> bem_lgth = {54, 65, 65};

// The statistics' lineup buffer.
extern aufstlg_str splr_einstz_inh;
extern std::array<torsch_str, max_torsch> splr_einstz_torsch;

// ---- the season view (rows and columns of the 80 x 30 grid) -------------------------------

inline constexpr int stflb_zl = 10, stflb_sp = 11;
inline constexpr std::array<int, 5> vorsp_tvzl = {11, 12, 13, 14, 15};
inline constexpr std::array<int, 5> vorsp_tvsp = {11, 11, 11, 11, 11};
inline constexpr std::array<int, 5> vorsp_lgth = {15, 10, 10, 20, 20};
inline constexpr int f_splrzl = 17, l_splrzl = 27, splrsp = 7;
inline constexpr std::array<int, 9> ersatz_tvzl = {15, 17, 17, 20, 22, 22, 25, 27, 27};
inline constexpr std::array<int, 9> ersatz_tvsp = {33, 33, 54, 33, 33, 54, 33, 33, 54};
inline constexpr std::array<int, 9> ersatz_lgth = {20, 20, 3, 20, 20, 3, 20, 20, 3};
inline constexpr int splr_minzl = 10, splr_maxzl = 27, splr_minsp = 59, splr_maxsp = 78;
inline constexpr int datei_zl = 1, datei_sp = 7;

// ---- operations --------------------------------------------------------------------------

// A season file as read and checked, before any of it reaches the season in memory.
struct stfl_inhalt {
    int version = 0;
    std::array<char, 31> titel{};
    int anzsptg = 0, anzsplr = 0;
    std::array<fld_inh, max_splr> splr{};   // unused slots space-filled
    std::array<std::array<char, 16>, anz_torart> torart{};
};

namespace dos {
class File;
}
// The season file's reader: reads and checks the open file f into s. False with err set to a
// DOS error number (a short or inconsistent file: invalid format). Changes nothing else.
bool lies_stfl(dos::File& f, stfl_inhalt& s, int& err);
// The lineup file's reader: lineup i of the lineup file at path (a DOS path) into rec, its
// texts ended inside their fields; the remarks only with with_remarks. False with err set
// for a lineup that cannot be read or does not fit the program's tables. Reports nothing.
bool lies_aufstlg(const char* path, int i, aufstlg_record& rec, bool with_remarks, int& err);

void aufstlg_bytes();
int diskfree(long* freebytes, int drive);
void check_error();
void del_aufstlg();
void del_aufstlg_daten();
int load_stfl_datei();
// The loader after the file picker: loads the season file of this name (1 loaded, 0 failed).
// It clears the season first, as load_stfl_datei does.
int load_stfl_path(const char* name);
// Rewrites the season file; the new file keeps the season's file lock.
int s_dat_stfl();
// As s_dat_stfl without a message: false with err set to the DOS error.
bool stfl_schreiben(int& err);
// While a season is loaded its season file is held with a file lock, so that a second program
// refuses to load it and cannot overwrite this one's saves. The lock goes with this call: when
// another season is loaded or made, and at the end of the program.
void stfl_freigeben();
void save_new_aufstlg();
int load_ausw_aufstlg(int i);
int load_splr_aufstlg(int i);
void scroll_bsup(int anf_zl, int end_zl, int anf_sp, int end_sp, int x);
void scroll_bsdn(int anf_zl, int end_zl, int anf_sp, int end_sp, int x);

// Helpers of the season modules.
// A squad name as a NUL-terminated text of at most 20 characters.
std::array<char, 21> splr_name(int nr);
// Writes the current lineup's header, starting places and substitutions into the season view.
void write_aufstlg();
// Writes stflname into the file row (the base name with ".STL" when it is 30 or more long).
void write_stflname();
// Builds sptgname from stflname: same drive, directory and base name, ".AUF"; false when the
// name does not fit.
bool make_sptgname();
// Completes stflname after a load or a creation: the current drive when it has none, and
// then the current directory when it has no directory either; ".STL". Sets stfldrive and
// stfldir. False when the path does not fit.
bool complete_stflname();

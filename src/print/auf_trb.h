// The printer driver: the control codes of the active driver in memory, their text form for
// the editor, the driver files (".PRN", 509 bytes) and "druck.cnf", loading at start-up and
// choosing another driver from the current folder.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

// ---- code values ---------------------------------------------------------------------------
// 0-255 a byte to send; 999 the sender's numeric parameter as decimal digits; 1000 the end of
// a sequence (an empty slot). Other values above 255 send their low byte.
inline constexpr int16_t code_param = 999;
inline constexpr int16_t code_end = 1000;

inline constexpr int anz_st_bytes = 234;   // code slots
inline constexpr int anz_zln_bytes = 4;    // page values
inline constexpr int trb_inh_lgth = 31;    // description with its terminating zero
inline constexpr int anz_drck_fkt = 36;    // printer functions

// First slot and slot count of each printer function, in slot order.
struct drck_fkt {
    int16_t anf;
    int16_t anz;
};
inline constexpr std::array<drck_fkt, anz_drck_fkt> drck_fkt_tab{{
    {0, 6},   {6, 6},   {12, 6},  {18, 6},  {24, 6},  {30, 6},  {36, 6},  {42, 6},  {48, 6},
    {54, 6},  {60, 6},  {66, 6},  {72, 6},  {78, 6},  {84, 6},  {90, 6},  {96, 6},  {102, 12},
    {114, 12}, {126, 6}, {132, 6}, {138, 6}, {144, 6}, {150, 6}, {156, 6}, {162, 6}, {168, 6},
    {174, 6}, {180, 6}, {186, 6}, {192, 6}, {198, 6}, {204, 12}, {216, 6}, {222, 6}, {228, 6},
}};

// First slot of each function, by name.
namespace trb {
inline constexpr int reset = 0;
inline constexpr int zchn10 = 6;        // 10 characters per inch (pica)
inline constexpr int zchn12 = 12;       // 12 characters per inch (elite)
inline constexpr int schmal_ein = 18;
inline constexpr int schmal_aus = 24;
inline constexpr int breit_ein = 30;
inline constexpr int breit_aus = 36;
inline constexpr int fett_ein = 42;
inline constexpr int fett_aus = 48;
inline constexpr int doppel_ein = 54;
inline constexpr int doppel_aus = 60;
inline constexpr int ustr_ein = 66;
inline constexpr int ustr_aus = 72;
inline constexpr int nlq_ein = 78;
inline constexpr int nlq_aus = 84;
inline constexpr int umriss_ein = 90;
inline constexpr int umriss_aus = 96;
inline constexpr int dhoch_ein = 102;   // 12 slots
inline constexpr int dhoch_aus = 114;   // 12 slots
inline constexpr int mikro_ein = 126;
inline constexpr int mikro_aus = 132;
inline constexpr int hoch_ein = 138;
inline constexpr int hoch_aus = 144;
inline constexpr int tief_ein = 150;
inline constexpr int tief_aus = 156;
inline constexpr int slaenge = 162;     // page length in lines (parameter)
inline constexpr int rand_li = 168;     // left margin (parameter)
inline constexpr int rand_re = 174;     // right margin (parameter)
inline constexpr int rand_beide = 180;  // both margins (two parameters)
inline constexpr int grfk_zsatz = 186;
inline constexpr int zln6 = 192;
inline constexpr int zln8 = 198;
inline constexpr int grfk_dpi = 204;    // 12 slots
inline constexpr int grfk_zlabst = 216;
inline constexpr int grfk_pos = 222;
inline constexpr int grfk_daten = 228;  // line header; the parameter is the byte count
}  // namespace trb

// Slot count of the function starting at slot anf (6 or 12); 0 when no function starts there.
int drck_fkt_lgth(int anf);

// ---- the active driver ---------------------------------------------------------------------
extern std::array<int16_t, anz_st_bytes> drck_st_zchn;      // code slots
extern std::array<int16_t, anz_zln_bytes> drck_zln_zchn;    // page values
// Text forms for the editor: up to 3 characters, zero-terminated.
using code_txt = std::array<char, 4>;
extern std::array<code_txt, anz_st_bytes> drck_st_v;
extern std::array<code_txt, anz_zln_bytes> drck_zln_v;
extern std::array<char, trb_inh_lgth> trb_info_txt;         // description
extern std::array<char, 9> treiber_file;                    // base name, initially "IBM"
extern std::array<char, 20> treiber_bs_name;                // base name + ".PRN", upper case
extern std::array<char, 9> treiber_name;                    // name typed for a new driver
extern int16_t drucker_typ;                                 // 0 none, 1 8-dot, 2 24-dot, 3 raster
// The pins of the printer the driver is for, by its type: 9 for 8-dot columns in three passes,
// 24 for 24-dot columns, else 0 (not a dot-matrix printer, or no driver).
int drucker_nadeln();

// Page lengths sent for continuous paper and single sheets, and the text lines per page,
// set from the page values at start-up.
extern int laenge_endl;        // 72
extern int maxdrckzl_endl;     // 63
extern int laenge_einzel;      // 66
extern int maxdrckzl_einzel;   // 60

// The shared file-name buffer the driver picker returns its choice in.
extern std::array<char, 80> brf_datname1;

inline constexpr const char* conf_name = "druck.cnf";
inline constexpr const char* ext4 = ".PRN";

// ---- the driver file -----------------------------------------------------------------------
inline constexpr std::size_t trb_file_lgth = 509;
inline constexpr std::size_t conf_lgth = 9;
static_assert(trb_inh_lgth + 2 * anz_st_bytes + 2 * anz_zln_bytes + 2 == trb_file_lgth);

// A driver as its file holds it.
struct trb_daten {
    std::array<char, trb_inh_lgth> info{};
    std::array<int16_t, anz_st_bytes> st{};
    std::array<int16_t, anz_zln_bytes> zln{};
    int16_t typ = 0;
};
// The 509 file bytes of a driver, and back (false unless exactly 509 bytes are given).
std::array<uint8_t, trb_file_lgth> trb_to_bytes(const trb_daten& d);
bool trb_from_bytes(const uint8_t* p, std::size_t n, trb_daten& d);

// ---- code <-> text ---------------------------------------------------------------------------
int16_t txt_to_code(const char* txt);      // "" 1000, "#..." 999, else atoi
int16_t txt_to_zln(const char* txt);       // "" 1000, else atoi
code_txt code_to_txt(int16_t code);        // 999 "###", 1000 "", else decimal (3 characters at most)
code_txt zln_to_txt(int16_t zln);          // as code_to_txt, but 999 is "999"
// All code and page-value texts from the codes, and the codes from the texts.
void codes_to_txt();
void txt_to_codes();

// Resets the driver to its state before any load (every code 0, type 0, default page lengths).
void trb_reset();

// ---- loading and choosing ------------------------------------------------------------------
// Start-up load of the driver named in "druck.cnf": 1 loaded, 0 failed (with its message).
int load_anf_treiber();
// Lets the user choose a driver of the current folder, loads it and records it in
// "druck.cnf": 1 loaded, 0 not changed.
int load_ausw_treiber();
// The driver picker: 1 chosen (full path in brf_datname1), 27 cancelled, 0 no driver files.
int treiber_d_ausw();

// Writes "druck.cnf" with the 9 bytes of treiber_file, whole or not at all: 1 written, 0 not.
int write_conf();

// Copies the default "druck.cnf" and drivers from the data folder into the current folder
// when it has no "druck.cnf" (a fresh working folder).
void copy_default_treiber();

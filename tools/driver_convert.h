// Printer drivers: the readable source in data/drivers/ and the 509-byte ".PRN" file built
// from it, and the 9-byte "druck.cnf" that names the driver loaded at start-up.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace drvconv {

inline constexpr size_t prn_bytes = 509;
inline constexpr size_t cnf_bytes = 9;
inline constexpr int code_slots = 234;
inline constexpr int page_values = 4;
inline constexpr int desc_chars = 30;   // the description field holds 31 bytes with its zero

// One printer function of the source: its name and the slots it owns.
struct Function {
    const char* name;
    int first, slots;
};
inline constexpr std::array<Function, 36> functions = {{
    {"reset", 0, 6},          {"zchn10_zoll", 6, 6},    {"zchn12_zoll", 12, 6},
    {"schmal_ein", 18, 6},    {"schmal_aus", 24, 6},    {"breit_ein", 30, 6},
    {"breit_aus", 36, 6},     {"fett_ein", 42, 6},      {"fett_aus", 48, 6},
    {"doppel_ein", 54, 6},    {"doppel_aus", 60, 6},    {"ustr_ein", 66, 6},
    {"ustr_aus", 72, 6},      {"nlq_ein", 78, 6},       {"nlq_aus", 84, 6},
    {"umriss_ein", 90, 6},    {"umriss_aus", 96, 6},    {"dhoch_ein", 102, 12},
    {"dhoch_aus", 114, 12},   {"mikro_ein", 126, 6},    {"mikro_aus", 132, 6},
    {"hoch_ein", 138, 6},     {"hoch_aus", 144, 6},     {"tief_ein", 150, 6},
    {"tief_aus", 156, 6},     {"seitenlaenge", 162, 6}, {"rand_links", 168, 6},
    {"rand_rechts", 174, 6},  {"rand_beide", 180, 6},   {"grfk_zsatz", 186, 6},
    {"zln6_zoll", 192, 6},    {"zln8_zoll", 198, 6},    {"grfk_dpi", 204, 12},
    {"grfk_zlabst", 216, 6},  {"grfk_pos", 222, 6},     {"grfk_daten", 228, 6},
}};
inline constexpr std::array<const char*, page_values> page_names = {
    "laenge_endl", "maxdrckzl_endl", "laenge_einzel", "maxdrckzl_einzel"};

// Compiles a driver source; on failure error holds "NAME:LINE: what".
//
//   # comment                     (a whole line)
//   beschreibung "TEXT"           the description, at most 30 characters of code page 437
//   typ N                         printer type 1, 2 or 3
//   laenge_endl N ...             the four page values (omitted: not set)
//   FUNCTION CODE...              a function's codes (omitted: empty), at most its slot count
//
// A code is a number (0-255 a byte), '#' the numeric parameter, a control-character name
// (ESC, SI, DC2, CR, LF, FF, ...) or a quoted string of ASCII characters, one code each.
std::optional<std::array<uint8_t, prn_bytes>> compile(std::string_view source, std::string_view name,
                                                      std::string& error);

// "druck.cnf" from a source holding the driver's base name (up to 8 characters) on its first
// line that is not a comment.
std::optional<std::array<uint8_t, cnf_bytes>> compile_cnf(std::string_view source, std::string_view name,
                                                          std::string& error);

}  // namespace drvconv

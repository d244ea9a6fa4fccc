// Letter files: the ".BRF" format (the letter's lines up to the last holding text, trailing blanks cut, CR LF between lines), saving and loading from the letter editor, and the letter file name state.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <vector>

inline constexpr const char* brf_ext = ".BRF";
inline constexpr int brf_datlgth = 35;  // cells of the file name in the editor's row 1

// brf_datname1 (print/auf_trb.h) holds the name of the letter file last loaded; this is its
// backup while a command runs, and whether a letter file was loaded since the editor opened.
extern std::array<char, 80> brf_datname2;
extern int brf_nameflag;
// Per line: its length up to and including its last byte that is neither a space nor 0.
extern std::array<int, 122> brf_strsp_v;

// The file bytes of the letter in buf (122 lines of 76 bytes); empty for a letter without text.
std::vector<uint8_t> brf_to_bytes(std::span<const uint8_t> buf);
// Reads file bytes into a letter (122 lines of 76 bytes, blanked first): CR dropped, LF ends a
// line, Ctrl-Z ends the file. False, with buf blanked, when a byte lies past column 75 of a
// line or past the last line: such a file is not a letter.
bool brf_from_bytes(std::span<const uint8_t> bytes, std::span<uint8_t> buf);

// The same reading, piece by piece as the file is read: into buf (blanked by the caller).
struct brf_leser {
    std::span<uint8_t> buf;
    int zl = 0, sp = 0;
    bool ende = false;   // a Ctrl-Z was met
    bool fehler = false;  // a byte did not fit the letter
    // Takes the next bytes; false once the file is known to end or not to be a letter.
    bool lies(std::span<const uint8_t> bytes);
};

// The save command (F3) and the load command (F2) of the letter editor.
void save_brf();
void load_brf();

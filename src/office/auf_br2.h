// Letter printing: the copies prompt and the page choice, the printout of both pages or one with the attribute marks turned into the driver's control strings, and the wait for the sender when a letter does not fit the spool.
#pragma once

#include <array>
#include <cstdint>

// Last line holding text of page 1 and page 2, -1 for an empty page.
extern std::array<int, 2> l_bschr_brfzl;
extern int anzzl;  // copies, 1-99
// The attribute flags of a printout (0 off, 1 on).
extern int16_t undln_flag, fett_flag, schmal_flag, breit_flag, doppel_flag, nlq_flag,
    umriss_flag, dhoch_flag, elite_flag, mikro_flag, hoch_flag, tief_flag;

// The print command of the letter editor (Alt-D).
void drck_dina4_brf();

// The printouts: both pages, page 1, page 2, anzzl copies, from the start of the spool.
// Each returns false when a hand-over in the middle found the printer neither ready nor out
// of paper: the printout ended there and its rest is not to be handed over.
bool write_spool1();
bool write_spool2();
bool write_spool3();
// The printout header: margins, pitch, line spacing, page length, character set, the
// attributes off.
void anf_daten();
// One byte below 30 of a letter line: a mark toggles its attribute, anything else a space.
void on_out(uint8_t b);
// The count a copies entry gives: its decimal value if 1-99, else 1.
int brf_kopien(const char* txt);

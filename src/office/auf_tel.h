// Address book: the address file (".ADR") with the players' addresses, the other addresses and the appointments.
#pragma once

// One list: 48 entries of 79 bytes, the size of each of adr_ptr1, adr_ptr2 and termin_ptr.
inline constexpr int txtstr_lgth = 79;
inline constexpr int kl_eintrnr = 0, gr_eintrnr = 47;
inline constexpr unsigned adr_block = (gr_eintrnr - kl_eintrnr + 1) * txtstr_lgth;
static_assert(adr_block == 3792);
inline constexpr const char* adr_ext = ".ADR";

// Reads the address file of the current season file name into the three lists; a missing
// file changes nothing, a short one fills what it holds.
void load_adressen();
// Writes the three lists to the address file of the current season file name.
void save_adressen();

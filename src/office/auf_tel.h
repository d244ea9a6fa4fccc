// Address book: the address file (".ADR") with the players' addresses, the other addresses and the appointments, and the list editor over them.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

// One list: 48 entries of 79 bytes, the size of each of adr_ptr1, adr_ptr2 and termin_ptr.
inline constexpr int txtstr_lgth = 79;
inline constexpr int kl_eintrnr = 0, gr_eintrnr = 47;
inline constexpr unsigned adr_block = (gr_eintrnr - kl_eintrnr + 1) * txtstr_lgth;
static_assert(adr_block == 3792);
inline constexpr const char* adr_ext = ".ADR";

// Reads the address file at path into the three lists (players', others', appointments), a
// short file as far as it goes: 1, 0 when it cannot be opened, -1 for a failed read (the DOS
// error set).
int lies_adressen(const char* path, const std::array<std::vector<uint8_t>*, 3>& lists);
// Reads the address file of the current season file name into the three lists; a missing
// file changes nothing, a short one fills what it holds.
void load_adressen();
// Writes the three lists to the address file of the current season file name.
void save_adressen();
// The two without a message: false with err set to the DOS error (a missing file is read as
// nothing, and true).
bool adressen_lesen(int& err);
bool adressen_schreiben(int& err);

// ---- the list editor ---------------------------------------------------------------------------
// A field of an entry: first and last screen column, and the highest cursor offset inside it.
struct str_pos {
    int16_t tvminsp, tvmaxsp, strspmax;
};
inline constexpr int min_nr = 0, max_nr = 3;
inline constexpr int bszeile_min = 4, bszeile_max = 27;  // rows of the entries of a page
inline constexpr int eintr_seite = bszeile_max - bszeile_min + 1;  // 24 entries a page
inline constexpr int bsnr_sp = 77;                                  // column of the page digit
// Fields of the two address lists (name, street, town, phone) and of the appointments (date,
// time, place, appointment).
inline constexpr std::array<str_pos, 4> tpos1 = {{{1, 25, 24}, {27, 41, 14}, {43, 62, 19}, {64, 78, 14}}};
inline constexpr std::array<str_pos, 4> tpos2 = {{{1, 17, 16}, {20, 24, 4}, {27, 46, 19}, {49, 78, 29}}};
// The print headings of the address lists and of the appointments, 80 characters each.
extern const char feldname_v1[81];
extern const char feldname_v2[81];

// The editor over list flag: 1 players' addresses, 2 other addresses, 3 appointments. Returns
// on Esc, after the address file has been written.
void telnr_inp(int flag);
// Edits the current field of the entry at str_buf in place; returns the key of tkey that ended it.
int ausw_inp(uint8_t* str_buf, const char* tkey);
// Page 1 with entry 0, field 0 current; the next page; the previous page.
void wr_b_notizen();
void b_snr_weiter();
void b_snr_back();
// A blank entry at the current one (entry 47 drops out, only when it is blank); the current
// entry deleted (a blank one comes in at 47).
void z_insert();
void z_delete();
// Prints the list being edited through the spool.
void drck_teldaten();

namespace tel {
// The list printout from the start of the spool, up to spool_ptr1 (the lineup printout has a
// function of the same name).
void write_spool();
}  // namespace tel

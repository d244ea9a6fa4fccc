// Printer output and the lineup printout: the status test, the spool and its hand-off, the background sender on the timer tick, the control-code senders, the paper field and the print dialog.
#pragma once

#include <array>
#include <cstdint>

// ---- printer status (int 17h, function 2, port 0) ------------------------------------------
inline constexpr int drck_timeout = 0x01;
inline constexpr int drck_io_fehler = 0x08;
inline constexpr int drck_selected = 0x10;
inline constexpr int drck_kein_papier = 0x20;
inline constexpr int drck_nicht_busy = 0x80;

// The status byte of the first parallel port.
int drck_status();
// The printer counts as ready when it reports no I/O error and is selected.
inline bool drck_bereit(int st) { return (st & drck_io_fehler) == 0 && (st & drck_selected) != 0; }

// ---- the spool and its hand-off ------------------------------------------------------------
// The buffer itself is spool_ptr (60000 bytes, allocated by init). A printout is built from
// its start: spool_ptr1 is the write position, counted from the start of the buffer, so the
// printout's length is spool_ptr1 itself.
extern unsigned spool_ptr1;
// Read position of the next byte to send, bytes still to send, and 1 while the sender owns the
// buffer. A printout sets them only while SPOOL_ST is 0 and sets SPOOL_ST = 1 last; only the
// sender sets it back to 0.
extern unsigned SPOOL_OFF;
extern unsigned SP_BYTES;
extern int SPOOL_ST;
// 1 after the sender has shown the out-of-paper message, until a byte gets past the status test.
extern int mldg_flag;

// Appends one byte at spool_ptr1; a byte past the end of the buffer is dropped.
void spool_put(uint8_t b);
// The hand-off of a printout built from the start of the buffer up to spool_ptr1.
void spool_start();

// Ends a printout at the printer port and says on the message line where a rendered
// printout went (the PDF file, the printing service) or, when it failed, where its bytes were
// kept; the message stays two seconds while the program goes on.
void drck_job_ende();

// The program ends before its time (the host asked, a logout): a printout still in the spool
// goes out whole to a target that takes it at once, else its rest is kept as a raw file; a
// hardcopy cut short ends with what it sent, and command printouts get half a second.
void drck_beenden();

// The background sender, run on every timer tick; returns at once while nothing is pending.
void newfunc_1c();
// Whether the sender has nothing to send and no message of its own on the screen.
bool sender_idle();

// ---- control-code senders: each appends one printer function's codes at spool_ptr1 ----------
void zchn10_zoll();
void zchn12_zoll();
void schmal_ein();
void schmal_aus();
void breit_ein();
void breit_aus();
void fett_ein();
void fett_aus();
void doppel_ein();
void doppel_aus();
void ustr_ein();
void ustr_aus();
void nlq_ein();
void nlq_aus();
void umriss_ein();
void umriss_aus();
void dhoch_ein();
void dhoch_aus();
void mikro_ein();
void mikro_aus();
void hoch_ein();
void hoch_aus();
void tief_ein();
void tief_aus();
void grfk_zsatz();
void zln6_zoll();
void zln8_zoll();
// The page length in lines, and the margins (separate and combined functions of the driver).
void setze_slaenge(int laenge);
void setze_rand(int li_rand, int re_rand);

// ---- print dialog items ----------------------------------------------------------------------
// One item of a print dialog; a list ends with an item whose key is 0.
struct t_ch {
    char key;
    const char* el;
    int16_t lg, row, col, auswon, flag, flag_sp, type;
};
inline constexpr int16_t t_ch_papier = 3;  // the paper field, the only kind

// The lineup print dialog's paper field: flag 1 continuous paper, 0 single sheets.
extern std::array<t_ch, 2> drck1;
// The page length chosen in the paper field.
extern int s_laenge;
// Keys that end the paper field: Up, Down, Esc, Alt-H, F3, F6.
extern const char drck_tkey[];

// Runs the paper field of item nr of drck1 until a key of drck_tkey, which it returns.
int ausw_papier(int nr);

// ---- lineup printout -------------------------------------------------------------------------
inline constexpr int auf_zln = 48;     // lines of the form
inline constexpr int auf_breite = 72;  // characters of a form line
// The form: 48 lines of 72 characters and two zero bytes, filled in place for every printout.
extern std::array<std::array<char, auf_breite + 2>, auf_zln> auf_v;
// The lines printed in expanded print over form lines 1 and 24.
extern std::array<char, 29> auf_str1;
extern std::array<char, 37> auf_str2;
// The left margin of the printout.
extern int16_t anf_drck_spalte;

// The print dialog and the printout of the current lineup.
void drck_aufstlg();
// Runs the dialog items l from the item whose key is *sel; returns Esc or F3.
int drck_ausw(t_ch* l, const char* sel, int unused);
// Fills the form from the current lineup and appends the whole printout from the start of the
// spool (up to spool_ptr1).
void write_spool();
// Fills the form and auf_str2 from the current lineup (the first half of write_spool).
void fill_aufstlg_form();

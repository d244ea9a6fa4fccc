// The first parallel port of the replaced PC (int 17h): status bits and character output to the chosen target.
#pragma once

#include <chrono>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "platform/vprint/vprint.h"

namespace printer {

inline constexpr int st_timeout = 0x01;
inline constexpr int st_io_error = 0x08;
inline constexpr int st_selected = 0x10;
inline constexpr int st_paper_out = 0x20;
inline constexpr int st_not_busy = 0x80;

// Simulated states (headless) and what they report.
enum class State { ready, offline, paperout, busy, error };
bool parse_state(const std::string& name, State& out);

// Targets: "pdf:FOLDER" (the default "pdf:DRUCK": each printout rendered to a PDF file there),
// "cups:QUEUE" or "cups:" (the rendered PDF handed to the printing service's lp), "file:PATH"
// (raw bytes appended), "device:PATH", "command:PROGRAM ARG..." (no shell, one run per
// printout); on Windows "win:PRINTER" or "win:" (the pages drawn on an installed printer, or
// the default one) and "raw:PRINTER" (the bytes unchanged through the spooler), refused
// elsewhere. Returns false with a reason for a malformed target or a printer not installed.
bool set_target(const std::string& target, std::string& why);
// The sheet the rendered printouts are printed on (PDF and printing service targets; default A4).
void set_paper(vprint::Paper paper);
// Where the printouts of a target go, in words, as set_target takes it, with the paths of the
// folder and file taken in the working folder dir ("PDF files in DIR/DRUCK"). False with the
// reason set_target gives for a malformed target.
bool describe_target(const std::string& target, const std::string& dir, std::string& where, std::string& why);
// Headless: every accepted byte goes to this file (created empty), or is dropped when empty.
void set_capture_file(const std::string& path);
void set_simulated(bool on);
void set_state(State s);
// Simulated: after this many more accepted bytes the printer changes to state s, as a printer
// whose paper runs out in the middle of a printout (negative: never).
void set_state_after(long bytes, State s);

// Simulated: from now on every byte offered to the printer is kept, taken or refused, so that a
// test sees what a printout tried to send after a fault; off forgets them.
void record_offered(bool on);
const std::vector<uint8_t>& offered();

int status();                 // int 17h, function 2
int print_char(uint8_t ch);   // int 17h, function 0: returns the status after the byte
// Where a rendered printout went (a PDF file, or "cups:QUEUE" with the printing service's
// request id, such as "Buero-17"; on Windows "win:PRINTER" or "raw:PRINTER" with the printer's
// name and the spooler's job number), or, when it could not be rendered or was refused, the file
// it was kept in (ok false): the rendered PDF the printing service refused (with the raw bytes
// beside it in raw), else the raw bytes.
struct JobResult {
    bool ok = true;
    std::string where;
    std::string request;  // the printing service's request id
    std::string raw;      // a refused PDF's raw bytes
};

// The end of a printout: a command target hands the bytes collected to its program, a file
// target writes out the bytes it still holds, a PDF or printing-service target renders the
// printout and hands it on, read with the pins of the driver's printer (9 or 24; 0 when the
// driver does not say). Returns where a rendered printout went ("where" empty for the targets
// that render nothing).
JobResult end_job(int pins = 0);
JobResult last_job();

// A command target's printouts run in the background, one after the other: whether one is
// waiting, running, or ended without its result collected; the results of those that ended
// since the last call (a failed one names the raw file its bytes were kept in); and waiting
// until all have ended.
bool jobs_pending();
std::vector<JobResult> finished_jobs();
void wait_jobs();

// The program's end before its time (the host asked): the command printouts get grace to end,
// those still running or waiting then are kept as raw files.
void finish_jobs(std::chrono::milliseconds grace);
// Keeps bytes that never reached the printer as a raw .prn file in the print folder (else in
// DRUCK, else in the working folder); returns the file, or "" when none could be written.
std::string keep_raw(std::span<const uint8_t> bytes);

// Whether the target takes every byte at once and can never report busy (a file, a program
// run per printout): the background sender then hands it a whole printout in one tick. A
// printer device and the simulated printer of the harness are paced like a real port.
bool never_busy();

}  // namespace printer

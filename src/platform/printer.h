// The first parallel port of the replaced PC (int 17h): status bits and character output to the chosen target.
#pragma once

#include <cstdint>
#include <string>

namespace printer {

inline constexpr int st_timeout = 0x01;
inline constexpr int st_io_error = 0x08;
inline constexpr int st_selected = 0x10;
inline constexpr int st_paper_out = 0x20;
inline constexpr int st_not_busy = 0x80;

// Simulated states (headless) and what they report.
enum class State { ready, offline, paperout, busy, error };
bool parse_state(const std::string& name, State& out);

// Targets: "file:PATH" (appended), "device:PATH", "command:PROGRAM ARG..." (no shell, one run
// per printout). Returns false with a reason for a malformed target.
bool set_target(const std::string& target, std::string& why);
// Headless: every accepted byte goes to this file (created empty), or is dropped when empty.
void set_capture_file(const std::string& path);
void set_simulated(bool on);
void set_state(State s);

int status();                 // int 17h, function 2
int print_char(uint8_t ch);   // int 17h, function 0: returns the status after the byte
// The end of a printout: a command target runs its program on the bytes collected.
void end_job();

}  // namespace printer

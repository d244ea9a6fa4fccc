// What the parallel port's targets ask of the host: files and devices by UTF-8 name, folders,
// and programs run with a printout as their input. One part per host (src/platform/posix, win).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace printer_host {

// How a target's file is opened: appended to (made when missing), a device written without
// waiting, a new file (errno EEXIST when the name is taken), or a file made empty.
enum class Open { append, device, create_new, replace };
// A descriptor for writing, -1 with errno set.
int open(const std::string& path, Open how);
void close(int fd);
// Writes all n bytes; false when a write fails.
bool write_all(int fd, const char* data, size_t n);
// The file's data on the disk.
bool sync(int fd);

// The lines a printer device reports (the port's status byte); false for a device without them.
bool device_lines(int fd, int& lines);
// One byte to a device: written, the device still busy after wait_ms, or failed.
enum class Put { written, busy, failed };
Put device_put(int fd, uint8_t ch, int wait_ms);

bool exists(const std::string& path);
// Whether this user may write the file, or make entries in the folder (folder = true).
bool may_write(const std::string& path, bool folder);
bool make_folder(const std::string& path);   // false also when it is there already
void remove_folder(const std::string& path);  // an empty one
// Gives the file a new name, replacing one there; false with errno set.
bool rename(const std::string& from, const std::string& to);

// Whether prog names a program the host can start: a path, else a name in the host's PATH.
bool program_found(const std::string& prog);
// Runs args[0] without a shell, its standard input data, its output and errors ours; true when
// it ended with 0, else why says what happened.
bool run_command(const std::vector<std::string>& args, const std::string& data, std::string& why);
// Runs args[0] without a shell, no input, its output into out (its first 4 KiB); true when it
// ran and ended with 0.
bool run_program(const std::vector<std::string>& args, std::string& out);
// A write to a pipe whose reader is gone fails on the calling thread instead of ending the process.
void keep_broken_pipes_from_ending();

}  // namespace printer_host

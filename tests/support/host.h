// The host's part of the test helpers: this process's number and running a program with its output in files.
#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace ktest {

int process_id();

// Runs argv[0] with the arguments after it, no input, standard output and error into the files;
// returns its exit status (128 + the signal that ended it), or -1. Killed after timeout_s.
int run_and_wait(const std::vector<std::string>& argv, const std::filesystem::path& out,
                 const std::filesystem::path& err, int timeout_s);

// The build machine's tools the tests read the program's files with (pdftotext, gs, unzip,
// chromium, the converters of tools/): a name looked up on the PATH, or a path of the build
// machine. Under Wine they are the Linux programs of the machine Wine runs on.
bool tool_found(const std::string& tool);
// A file's path as the tools read it in their arguments.
std::string tool_arg(const std::filesystem::path& p);
// Runs the tool argv[0] with the arguments after it, no input, standard output and error into
// the files; returns its exit status (128 + the signal that ended it), or -1. Killed after timeout_s.
int run_tool(const std::vector<std::string>& argv, const std::filesystem::path& out, const std::filesystem::path& err,
             int timeout_s);

// A named pipe at p (false where the host has none in its folders); hold_open opens one for a
// while from the other end.
bool make_fifo(const std::filesystem::path& p);
void hold_open(const std::filesystem::path& p, int ms);

// The names the host takes for its devices in every folder, so that no file can bear them
// (Windows: NUL, CON, AUX, PRN, COM1, LPT1, also with an extension); none on POSIX.
std::vector<std::string> device_names();

// A symbolic link at link that leads to `to` (absolute, or relative to link's folder): "" when
// it is made, else why this host made none. Windows makes them for administrators and in
// developer mode only; under Wine, whose CreateSymbolicLinkW reports a link it does not make,
// the link is the host's own (a Unix one, as a Wine user's folders hold them).
std::string make_symlink(const std::filesystem::path& to, const std::filesystem::path& link);
// Whether p is a symbolic link itself (one Wine shows as the file it leads to included), and
// removing such a link itself (Wine's DeleteFileW takes the file it leads to).
bool is_symlink(const std::filesystem::path& p);
void remove_link(const std::filesystem::path& p);
// Undoes what make_symlink and forbid_writing_in did in folder through Wine's host, before the
// folder goes: removes the links (Wine takes each for the file it leads to) and gives back the
// right to write. Nothing to do elsewhere.
void undo_host_changes_in(const std::filesystem::path& folder);

// Takes from this process the right to make, rename and delete entries in folder (its write
// permission bits on POSIX, a deny entry in its access list on Windows; under Wine, where that
// entry binds no program run by root, the folder is also made immutable on Wine's host) and
// tries a new file there: "" when that is refused now, else why the right still holds (it is
// given back then).
std::string forbid_writing_in(const std::filesystem::path& folder);
// Gives the right back.
void allow_writing_in(const std::filesystem::path& folder);

// The environment variable that names the folder holding the program's state folder, and the
// state folder's name in it.
const char* state_variable();
const char* state_subfolder();

// Sets or removes a variable of this process's environment (the programs it starts inherit it).
void set_env(const std::string& name, const std::string& value);
void unset_env(const std::string& name);

// Why a test of this facility cannot run here ("" on Linux, where every one can): the tests of
// the printing service and of other users' rights skip on Windows with it.
std::string linux_only(const std::string& what);

// Runs body in a copy of this process and returns the copy's exit status, 128 + the signal that
// ended it, or -1. The copy is a fork; on Windows it is the test program started again on the
// same test, which runs up to this call (its earlier calls answering what they answered here,
// its temporary folders taking this run's names) and then body; it shares none of this
// process's open files, and this process sets its file lock aside while the copy runs (see
// dos::set_lock_aside), so that the copy holds the lock as a fork would share it.
int run_in_child(const std::function<void()>& body);

// In a copy re-running this test for a later run_in_child call, true for a step of the test
// that ends in one run_in_child call and leaves nothing the later steps need: the copy skips
// it, its call counted as made. False elsewhere. (A walk over many calls thus costs each copy
// one step, not all the steps before its own.)
bool copy_skips_step();

// For each temporary folder a test makes: where this process re-runs a test for run_in_child,
// the folder the first run made at the same turn (to be emptied and used again), else an empty
// path; and the folder made.
std::filesystem::path rerun_folder();
void note_folder(const std::filesystem::path& p);

}  // namespace ktest

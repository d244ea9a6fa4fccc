// Helpers shared by the tests: temporary folders, whole-file reads and writes, running korvant-headless.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "platform/host.h"

namespace ktest {

// A fresh folder under the system's temporary folder, removed with everything in it.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::filesystem::path& path() const { return path_; }
    std::string str() const { return path_.string(); }
    // name is UTF-8, as the program's host paths are.
    std::filesystem::path operator/(const std::string& name) const { return path_ / host::fs_path(name); }

private:
    std::filesystem::path path_;
};

std::vector<uint8_t> read_bytes(const std::filesystem::path& p);  // empty when missing
std::string read_text(const std::filesystem::path& p);
// Lines without their line feeds.
std::vector<std::string> read_lines(const std::filesystem::path& p);
std::vector<std::string> lines_of(const std::string& text);
void write_file(const std::filesystem::path& p, std::string_view bytes);
// A PNG file as 8-bit grey pixels, row by row; empty when it cannot be read.
std::vector<uint8_t> read_png(const std::string& path, int& w, int& h);
// The black dots of a page: their bounding box and the pixels inside it.
struct Ink {
    int x0 = 0, y0 = 0, w = 0, h = 0;
    std::vector<uint8_t> px;  // 1 for black, w * h
    long count = 0;
};
Ink ink(const std::vector<uint8_t>& grey, int w, int h);
void write_file(const std::filesystem::path& p, const std::vector<uint8_t>& bytes);

// The entries of dir but the backups' folder SICHER: what a save may leave beside its files.
long entries_besides_backups(const std::filesystem::path& dir);

// Little-endian words and fixed-width texts for files built by hand.
void put16(std::string& s, int v);
std::string field(const std::string& text, size_t width, char pad = ' ');
// A season file: version, title, counts, the names and the seven goal kinds.
std::string stl_file(const std::string& title, int sptg, int splr, const std::vector<std::string>& names,
                     const std::vector<std::string>& torarten);
// A season "SAISON" of these players and no lineups in dir: SAISON.STL and an empty SAISON.AUF.
void write_season(const std::filesystem::path& dir, const std::vector<std::string>& players);

struct RunResult {
    int status = -1;                  // exit status; 128 + signal when killed
    std::string out, err;             // standard output and error
    std::vector<std::string> screen;  // the 8 x 16 screen text at the end (30 lines)
    std::vector<std::string> log;     // the log: "bell" lines, then "exit N"
    std::filesystem::path shot;       // the PNG at the end, when asked for (lives in a folder of its own)
    std::string script_path;          // the key script as written, for messages
};

struct RunOptions {
    std::vector<std::string> extra_args;  // further options, such as --date or --printer-out
    bool shot = false;                    // also write the screen as PNG
    int timeout_s = 120;                  // the run is killed after this
};

// The script tokens that write the screen's text to dir/name: 30 rows of the 8 x 16 font, and
// 60 rows of the 8 x 8 font (as the control-code editor writes).
std::string T(const TempDir& d, const std::string& name);
std::string T8(const TempDir& d, const std::string& name);
// Whether one of the lines (screen text, UTF-8) holds what.
bool shows(const std::vector<std::string>& lines, const std::string& what);
// The bells in a run's log.
int bells(const std::vector<std::string>& log);

// Runs korvant-headless with --dir dir and the script (written to a file), collecting the
// screen text, the log and the outputs.
RunResult run_headless(const std::filesystem::path& dir, std::string_view script, const RunOptions& opt = {});
RunResult run_headless(const std::filesystem::path& dir, std::string_view script,
                       const std::vector<std::string>& extra_args);

// Runs korvant-headless with exactly these arguments (no --dir, no outputs added).
RunResult run_headless_raw(const std::vector<std::string>& args, int timeout_s = 120);

struct ProgramRun {
    int status = -1;
    std::string out, err;
};

// The program with these arguments, its standard output and error caught in files of a folder
// of their own, so that they are not among the files of the folders the test looks at.
// (Windows may hold a file a moment after its program has ended: the folder goes when it can.)
ProgramRun program_run(const std::string& exe, std::vector<std::string> args);

// One of the build machine's tools (support/host.h) with these arguments, caught the same way;
// tool_missing says why the tool cannot run here ("" where it can), with the package that brings it.
ProgramRun tool_run(const std::string& tool, std::vector<std::string> args, int timeout_s = 120);
std::string tool_missing(const std::string& tool, const std::string& package);

}  // namespace ktest

// The DOS of the replaced PC (int 21h): drives and DOS paths over host folders, files with DOS error numbers, directory search, free space, the DOS clock, console input and injected faults for the tests.
#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace dos {

// ---- error numbers, as the program's error table indexes them --------------------------
inline constexpr int e_ok = 0;
inline constexpr int e_invfunc = 1;
inline constexpr int e_nofile = 2;       // file not found
inline constexpr int e_nopath = 3;       // path not found (also: invalid drive)
inline constexpr int e_mfile = 4;        // too many open files
inline constexpr int e_writeprot = 5;    // write protected
inline constexpr int e_access = 6;       // access denied
inline constexpr int e_nospace = 8;      // insufficient space
inline constexpr int e_invfmt = 11;      // invalid format (used by the program's loaders)
inline constexpr int e_invacc = 12;      // invalid access mode
inline constexpr int e_other = 13;
inline constexpr int e_lockviol = 33;    // lock violation: another program holds the file

// The C library's last error code (errno) of the last failed call.
int last_error();
void set_last_error(int e);

// ---- drives and paths ---------------------------------------------------------------------
// Drive C: is the host folder given here (the working directory); further drives by letter.
void set_drive(char letter, const std::string& host_dir);
bool drive_valid(int drive);           // 0 = A
int getdisk();                         // current drive, 0 = A
void setdisk(int drive);
// Current directory of drive (0 = current, 1 = A) without leading or trailing backslash
// ("" for the root); false for an invalid drive.
bool getcurdir(int drive, std::string& dir);
bool chdir(const char* path);
// Host path of a DOS path (drive, backslashes, case-insensitive lookup of every existing
// component, 8.3 components). Returns false and sets the error for an invalid drive or name.
bool host_path(const char* dos_path, std::string& host, bool must_exist_dir = true);

// Splitting and merging as the C library's fnsplit/fnmerge (drive "X:", directory with its
// trailing backslash, name up to 8, extension with its dot up to 4 characters).
inline constexpr int f_wildcards = 0x01, f_extension = 0x02, f_filename = 0x04,
                     f_directory = 0x08, f_drive = 0x10;
int fnsplit(const char* path, std::string& drive, std::string& dir, std::string& name,
            std::string& ext);
std::string fnmerge(const std::string& drive, const std::string& dir, const std::string& name,
                    const std::string& ext);

// ---- files --------------------------------------------------------------------------------
inline constexpr int o_rdonly = 0x0000, o_wronly = 0x0001, o_rdwr = 0x0002;
inline constexpr int o_binary = 0x8000, o_text = 0x4000;  // binary unless o_text is given
inline constexpr int o_trunc = 0x0200;                     // open(): empty the file (when writing)
inline constexpr int seek_set = 0, seek_cur = 1, seek_end = 2;
inline constexpr int fa_normal = 0;

// All return -1 on failure with last_error() set; handles are small non-negative numbers.
int open(const char* path, int mode);         // the file must exist
int creat(const char* path, int attrib);      // creates or truncates; attrib | o_text: text mode
int read(int h, void* buf, unsigned n);       // bytes read, 0 at end; text mode: CRs dropped, Ctrl-Z ends
int write(int h, const void* buf, unsigned n);
long lseek(int h, long off, int whence);
int close(int h);
int unlink(const char* path);
int rename(const char* from, const char* to);  // fails when "to" exists, as DOS did
long filelength(int h);

// A file handle that closes itself.
class File {
public:
    File() = default;
    File(const File&) = delete;
    File& operator=(const File&) = delete;
    ~File() { reset(); }
    bool open(const char* path, int mode) { reset(); h_ = dos::open(path, mode); return h_ >= 0; }
    bool create(const char* path, int attrib = fa_normal) { reset(); h_ = dos::creat(path, attrib); return h_ >= 0; }
    // Takes over a handle opened elsewhere (e.g. by open_data); false for a failed one.
    bool adopt(int h) { reset(); h_ = h; return h_ >= 0; }
    int read(void* buf, unsigned n) { return dos::read(h_, buf, n); }
    int write(const void* buf, unsigned n) { return dos::write(h_, buf, n); }
    // true only when all n bytes were written
    bool write_all(const void* buf, unsigned n) { return write(buf, n) == static_cast<int>(n); }
    long seek(long off, int whence = seek_set) { return dos::lseek(h_, off, whence); }
    bool is_open() const { return h_ >= 0; }
    int handle() const { return h_; }
    int close() { int r = h_ >= 0 ? dos::close(h_) : 0; h_ = -1; return r; }
    void reset() { if (h_ >= 0) dos::close(h_); h_ = -1; }

private:
    int h_ = -1;
};

// A whole-file rewrite that never leaves the file half written: the bytes go to a temporary
// file in the same folder, which replaces the target only on commit(). Without commit the
// temporary file is removed and the old file stays as it was. A target that is a symbolic
// link is written through it: the temporary file goes beside the file the link leads to and
// replaces that file, and the link stays.
class SafeWrite {
public:
    SafeWrite() = default;
    SafeWrite(const SafeWrite&) = delete;
    SafeWrite& operator=(const SafeWrite&) = delete;
    ~SafeWrite();
    bool begin(const char* dos_path);   // false with last_error() set
    // As begin, for a host file outside the drives: the program's own state (private: a new
    // file readable for its owner only), or a file the user asked for (public: as the
    // file-creation mask allows, like any new file of the user's).
    enum class Access { privat, oeffentlich };
    bool begin_host(const std::string& host_path, Access access = Access::privat);
    bool write_all(const void* buf, unsigned n);
    bool commit();                      // false with last_error() set; the old file stays
    // As commit(); the new file is held with the file lock (see lock_file) from the moment it
    // replaces the old one, and the lock held before goes. A failed commit keeps the old lock.
    bool commit_locked();
    void abandon();

private:
    bool finish(bool lock);
    bool begin_at(const std::string& host, bool exists, unsigned new_mode, int drive);
    int h_ = -1;
    std::string target_, temp_;
    int failed_ = 0;  // the error of a failed write; commit() then fails with it
};

// Removes the temporary files a stopped SafeWrite left in the folder of dos_path (a file's
// path; for a symbolic link the folder of the file it leads to): our own regular files named
// ".korvant-" and six letters or digits, nothing else.
// Returns how many were removed; the last error stays as it was.
int remove_stale_temps(const char* dos_path);
// Cuts (or extends) the open file h to size bytes, as the C library's chsize: 0, or -1 with
// last_error() set.
int chsize(int h, long size);

// ---- file lock (function 5Ch, held while a file is in use) ---------------------------------
// Lets go of the lock held before, then takes a write lock on the whole file at dos_path (a
// read lock when the file may only be read). While it is held, another program's lock_file on
// the file fails with e_lockviol, and so does a classic record lock of any program. Closing
// handles of the file leaves it; it goes with unlock_file(), reset_all() or the end of the
// process. A file system that keeps no locks gives none, and no failure. One file at a time.
bool lock_file(const char* dos_path);   // false with last_error() set; no lock is then held
void unlock_file();
// Tests: where a test runs on in a copy of this process started anew rather than forked (which
// would share the lock), the lock is set aside while the copy runs, so that the copy can take
// it, and taken back afterwards on the file its name then leads to (a save of the copy may
// have replaced the file). take_lock_back is true when none was set aside or it is held again,
// else false with last_error() set and no lock held.
void set_lock_aside();
bool take_lock_back();

// Read-only data files of the program: the working directory first, then the data folder
// beside the executable.
void set_data_dir(const std::string& host_dir);
int open_data(const char* name);

// ---- directory search (DTA) ---------------------------------------------------------------
// The disk transfer area: the found file's name (13 bytes, NUL-terminated) at offset 30.
std::array<uint8_t, 43>& dta();
int find_first(const char* pattern, int attrib);   // 0 when a file was found
int find_next();

// ---- free space ---------------------------------------------------------------------------
struct DiskFree {
    unsigned avail_clusters = 0, total_clusters = 0, bytes_per_sector = 0, sectors_per_cluster = 0;
};
// drive 0 = current, 1 = A. False for an invalid drive. The free bytes are exact (clusters of
// one byte), capped at the 2 GB DOS showed at most, so that the callers' own rules decide.
bool getdfree(int drive, DiskFree& out);
// The figures getdfree gives for a host file system with this many bytes free and in all.
DiskFree dfree_figures(unsigned long long avail_bytes, unsigned long long total_bytes);
// Tests: pretend drive (0 = A) has only this many free bytes (negative: the real figure).
void simulate_free(int drive, long long bytes);

// ---- date and time: the DOS clock is host local time plus an offset ----------------------
void get_date(int& weekday, int& year, int& month, int& day);   // weekday 0 = Sunday
bool set_date(int year, int month, int day);
void get_time(int& hour, int& minute, int& second, int& hundredths);
bool set_time(int hour, int minute, int second, int hundredths);
// Backend: the clock's start (seconds since the epoch, local), default the host's now.
void set_clock_base(long long epoch_seconds_local);

// ---- console input (function 07h: no echo, waits) -----------------------------------------
int getch();   // an extended key yields 0, then its code at the next call
bool kbhit();

// ---- injected faults (tests) --------------------------------------------------------------
// The calls that change what is on disk are fault points: creating a file (also the
// temporary file of a SafeWrite), writing, renaming (also a SafeWrite's commit), closing.
inline constexpr unsigned fault_create = 1, fault_write = 2, fault_rename = 4, fault_close = 8,
                          fault_any = 15;
enum class FaultAction {
    fail,  // the call fails as a full or faulty disk makes it fail; a write writes half first
    stop,  // the process ends at once before the call, as if killed, with fault_stop_status
};
inline constexpr int fault_stop_status = 86;
// From now on counts the fault points of the kinds in ops; the nth of them (1 = the next)
// gets the fault. nth 0 only counts. reset_all() ends it.
void inject_fault(int nth, FaultAction action = FaultAction::fail, unsigned ops = fault_any);
// The fault points passed since inject_fault.
int fault_points();

// Resets every handle, drive and the clock (between test cases).
void reset_all();

}  // namespace dos

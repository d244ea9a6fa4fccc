// The host's file system as the DOS layer uses it: UTF-8 paths, small descriptors, file facts, folder listings, the lock and the clock. One implementation per host (src/platform/posix, src/platform/win).
#pragma once

#include <cstdint>
#include <ctime>
#include <memory>
#include <string>
#include <string_view>

namespace hostfs {

// The DOS error number (dos::e_*) of the last failed call below.
int error();

// The separator the host puts between folders and names, and every one it takes.
char separator();
std::string_view separators();

// The host's working directory ("." when it cannot be read).
std::string current_dir();

// Ends the process at once, as if killed: no destructors, no buffers flushed.
[[noreturn]] void exit_now(int status);

enum class Kind { missing, regular, directory, link, other };
struct Info {
    Kind kind = Kind::missing;
    bool read_only = false;   // the owner may not write it
    long long size = 0;
    std::time_t mtime = 0;
    unsigned mode = 0666;     // permission bits, where the host has them
    uint64_t dev = 0, ino = 0;  // the file's identity
    bool own = true;          // owned by this user
};
// Facts of a path; follow = false describes a symbolic link itself. False with error() set.
bool info(const std::string& path, Info& out, bool follow = true);
bool info(int fd, Info& out);
// Whether two facts describe the same file.
bool same_file(const Info& a, const Info& b);
// Whether the host takes the path's name for one of its devices in whatever folder (Windows'
// NUL, CON, AUX, PRN, COMn and LPTn, also with an extension): no file can bear it there, and
// the calls below refuse it without opening the device. Never on POSIX.
bool is_device(const std::string& path);
// The path with every symbolic link resolved; false with error() set for one that leads nowhere.
bool canonical(const std::string& path, std::string& out);

// The entries of a folder, without "." and "..".
class Dir {
public:
    explicit Dir(const std::string& path);
    ~Dir();
    Dir(const Dir&) = delete;
    Dir& operator=(const Dir&) = delete;
    explicit operator bool() const;
    const char* next();  // UTF-8 name, nullptr at the end

private:
    struct Impl;
    std::unique_ptr<Impl> p_;
};

// ---- descriptors --------------------------------------------------------------------------
inline constexpr int rd = 0, wr = 1, rdwr = 2, create = 4, trunc = 8;
// Opens a regular file (a folder, pipe or device fails with access denied). perm: the new
// file's permission bits. -1 with error() set.
int open(const std::string& path, int flags, unsigned perm = 0666);
long long read(int fd, void* buf, size_t n);          // -1 with error() set
long long write(int fd, const void* buf, size_t n);   // bytes written (may be fewer); -1 with error()
long long seek(int fd, long long off, int whence);    // 0 set, 1 current, 2 end
bool close(int fd);
bool truncate(int fd, long long size);
bool sync(int fd);   // the file's data on the disk
int dup(int fd);     // a second descriptor of the same open file (it shares the lock); -1

// A new empty file beside the others in folder, named ".korvant-" and six letters or digits,
// open for reading and writing; path is set to it.
int make_temp(const std::string& folder, std::string& path, unsigned perm);
// Gives from the name to; an existing file of that name is replaced in one step.
bool move(const std::string& from, const std::string& to);
// Whether move replaces a file that is open (POSIX); Windows refuses while any handle is open.
bool replaces_open_files();
bool remove(const std::string& path);
// Makes a folder's new entries durable, where the host needs that.
void sync_folder(const std::string& folder);
// The process's file-creation mask (permission bits a new file does not get).
unsigned creation_mask();

// The file lock of a whole file on fd: write (exclusive) or read (shared). It belongs to the
// open file, binds other processes and other open files of this one, and goes with the last
// descriptor of the open file.
enum class Lock { held, conflict, unsupported };
Lock lock(int fd, bool write);

// Free and total bytes of the file system of path.
bool free_space(const std::string& path, unsigned long long& avail, unsigned long long& total);

// ---- clock --------------------------------------------------------------------------------
// Now as seconds since the epoch in local time (the epoch's count plus the zone's offset).
long long local_now();
void local_time(std::time_t t, std::tm& out);

// The last component of a path (after its last separator: '/', on Windows '\\' too).
std::string file_name(const std::string& path);

// The running program's own file ("" when unknown).
std::string exe_path();

}  // namespace hostfs

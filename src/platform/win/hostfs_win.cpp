// The host file system on Windows: UTF-16 paths, file handles shared for reading, writing and deleting, MoveFileExW for the safe save, LockFileEx for the season lock, GetDiskFreeSpaceExW.
#include "platform/hostfs.h"

#include <windows.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <mutex>
#include <random>
#include <string_view>

#include "platform/dos.h"
#include "platform/win/long_path.h"
#include "platform/win/wide.h"

namespace hostfs {
namespace {

// Carries out file work by path or by small descriptor number on top of Win32 handles. Opening a
// file stores its handle in a mutex-guarded table, and the descriptor calls look it up there until
// close empties the place. Failures are mostly reported as a false or -1 result, with the DOS code
// for the reason kept in err, which success does not reset, so it means something only right after
// a failed call. Paths are UTF-8 strings widened just before each Windows call, and names that
// Windows takes for devices are turned away before anything is opened.
int err = 0;

// Several Windows codes fold into one DOS code, so the exact cause is lost here. A drive that is
// not ready or a read fault comes out as "no such file", for example, and codes not listed become
// e_other.
int map_error(DWORD e) {
    switch (e) {
    case ERROR_FILE_NOT_FOUND: case ERROR_NOT_READY: case ERROR_BAD_UNIT: case ERROR_DEV_NOT_EXIST:
    case ERROR_CRC: case ERROR_READ_FAULT: case ERROR_GEN_FAILURE: return dos::e_nofile;
    case ERROR_PATH_NOT_FOUND: case ERROR_INVALID_NAME: case ERROR_BAD_PATHNAME: case ERROR_DIRECTORY:
    case ERROR_FILENAME_EXCED_RANGE: case ERROR_INVALID_DRIVE: case ERROR_BAD_NETPATH: return dos::e_nopath;
    case ERROR_TOO_MANY_OPEN_FILES: return dos::e_mfile;
    case ERROR_WRITE_PROTECT: return dos::e_writeprot;
    // Another program holding the file open without sharing it is "access denied", as DOS's
    // SHARE reported it.
    case ERROR_ACCESS_DENIED: case ERROR_SHARING_VIOLATION: case ERROR_FILE_EXISTS: case ERROR_ALREADY_EXISTS:
    case ERROR_DIR_NOT_EMPTY: case ERROR_BUSY: case ERROR_NETWORK_ACCESS_DENIED: return dos::e_access;
    case ERROR_LOCK_VIOLATION: return dos::e_lockviol;
    case ERROR_DISK_FULL: case ERROR_HANDLE_DISK_FULL: case ERROR_FILE_TOO_LARGE: return dos::e_nospace;
    default: return dos::e_other;
    }
}

// Reads the thread's last error, so it has to run before any other Windows call, CloseHandle
// included, can overwrite it. The constant false lets callers write "return call || fail()"; those
// that return a number add ", -1".
bool fail() {
    err = map_error(::GetLastError());
    return false;
}

bool fail_with(int e) {
    err = e;
    return false;
}

// Descriptors are places in a table of handles.
constexpr int kFirst = 3;
std::mutex table_mutex;
// Filled by hand because a free place is marked by INVALID_HANDLE_VALUE, which is not zero: a
// zeroed table would look fully taken. With 64 places and kFirst at 3, valid descriptors run from
// 3 to 66.
std::array<HANDLE, 64> table = [] {
    std::array<HANDLE, 64> t;
    t.fill(INVALID_HANDLE_VALUE);
    return t;
}();

// Takes over the handle. The lowest free place is used, so a closed number is soon given out
// again: if place 0 is free, the result is 3. With a full table the handle is closed here, so the
// caller must not touch it after -1.
int put(HANDLE h) {
    std::lock_guard<std::mutex> g(table_mutex);
    for (size_t i = 0; i < table.size(); ++i) {
        if (table[i] == INVALID_HANDLE_VALUE) {
            table[i] = h;
            return static_cast<int>(i) + kFirst;
        }
    }
    ::CloseHandle(h);
    return fail_with(dos::e_mfile), -1;
}

// Gives INVALID_HANDLE_VALUE both for a number out of range and for an empty place. The mutex
// covers the lookup alone, so a descriptor must not be closed while another thread is still using
// its handle.
HANDLE get(int fd) {
    std::lock_guard<std::mutex> g(table_mutex);
    const int i = fd - kFirst;
    if (i < 0 || i >= static_cast<int>(table.size())) return INVALID_HANDLE_VALUE;
    return table[static_cast<size_t>(i)];
}

// Without full sharing, a second open of the same file, or renaming or deleting it while it is
// open, would fail with a sharing violation, which map_error turns into e_access.
constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

std::time_t to_time(const FILETIME& ft) {
    ULARGE_INTEGER u;
    u.LowPart = ft.dwLowDateTime;
    u.HighPart = ft.dwHighDateTime;
    constexpr unsigned long long kEpoch = 116444736000000000ULL;  // 1970-01-01 in 100 ns since 1601
    // Times before 1970 become 0 instead of wrapping in the unsigned subtraction. Fractions of a
    // second are dropped: kEpoch + 25000000 gives 2.
    return u.QuadPart < kEpoch ? 0 : static_cast<std::time_t>((u.QuadPart - kEpoch) / 10000000ULL);
}

// With follow false the handle must have been opened with FILE_FLAG_OPEN_REPARSE_POINT, or the
// attributes are those of the link's target and no link is seen.
bool fill(HANDLE h, bool follow, Info& out) {
    BY_HANDLE_FILE_INFORMATION fi{};
    if (!::GetFileInformationByHandle(h, &fi)) return fail();
    const DWORD a = fi.dwFileAttributes;
    // The order decides: a link to a folder carries the directory attribute as well, so it is
    // reported as a directory even when links are not followed.
    if (a & FILE_ATTRIBUTE_DIRECTORY) out.kind = Kind::directory;
    else if (!follow && (a & FILE_ATTRIBUTE_REPARSE_POINT)) out.kind = Kind::link;
    else if (::GetFileType(h) != FILE_TYPE_DISK) out.kind = Kind::other;
    else out.kind = Kind::regular;
    out.read_only = (a & FILE_ATTRIBUTE_READONLY) != 0;
    // The casts widen the high half before the shift. High 1 and low 5 give 4294967301.
    out.size = static_cast<long long>((static_cast<unsigned long long>(fi.nFileSizeHigh) << 32) | fi.nFileSizeLow);
    out.mtime = to_time(fi.ftLastWriteTime);
    out.mode = out.read_only ? 0444 : 0666;
    out.dev = fi.dwVolumeSerialNumber;
    out.ino = (static_cast<uint64_t>(fi.nFileIndexHigh) << 32) | fi.nFileIndexLow;
    out.own = true;
    return true;
}

// A handle for reading a path's facts only (folders too).
HANDLE open_for_info(const std::string& path, bool follow) {
    // FILE_FLAG_BACKUP_SEMANTICS is what lets CreateFileW open a folder. Asking for attributes
    // alone keeps the request small, so it can work where reading the data would be refused.
    return ::CreateFileW(win::wide(path).c_str(), FILE_READ_ATTRIBUTES, kShareAll, nullptr, OPEN_EXISTING,
                         FILE_FLAG_BACKUP_SEMANTICS | (follow ? 0 : FILE_FLAG_OPEN_REPARSE_POINT), nullptr);
}

// The path of an open file with every link on the way resolved, in its usual form (a file on a
// network share as \\server\share\...).
bool final_path(HANDLE h, std::wstring& out) {
    std::array<wchar_t, 32768> buf{};
    const DWORD n = ::GetFinalPathNameByHandleW(h, buf.data(), static_cast<DWORD>(buf.size()), FILE_NAME_NORMALIZED);
    // When the buffer is too small the call returns the length it needs, not zero, so both results
    // count as failure.
    if (n == 0 || n >= buf.size()) return false;
    out = win::without_long_prefix(std::wstring_view(buf.data(), n));
    return true;
}

// Whether the file open on h is not the entry of that name in path's folder: then the name is a
// link that Windows does not show as one (Wine shows a Unix symbolic link as the file it leads
// to, without a reparse point).
bool leads_elsewhere(const std::string& path, HANDLE h) {
    // Resolves the folder and the open file separately, then compares folder plus name with the
    // file's real path. If "saves/a.dat" has its folder at C:\game\saves but the file resolves to
    // C:\other\a.dat, the answer is true. Links among the parent folders change both sides alike
    // and do not count. Whenever a path cannot be resolved the answer is false.
    const size_t sep = path.find_last_of("/\\");
    const std::string name = sep == std::string::npos ? path : path.substr(sep + 1);
    if (name.empty()) return false;
    // A root keeps its separator: "C:\a" gives "C:\", since "C:" alone would mean the current
    // folder of that drive. A bare name is looked for in ".".
    const std::string folder = sep == std::string::npos ? "." : sep == 0 || path[sep - 1] == ':' ? path.substr(0, sep + 1)
                                                                                                 : path.substr(0, sep);
    HANDLE d = open_for_info(folder, true);
    if (d == INVALID_HANDLE_VALUE) return false;
    std::wstring in_folder, file;
    const bool ok = final_path(d, in_folder) && final_path(h, file);
    ::CloseHandle(d);
    if (!ok) return false;
    // A drive's root already ends in a backslash; other folders do not.
    if (in_folder.empty() || in_folder.back() != L'\\') in_folder += L'\\';
    in_folder += win::wide(name);
    // TRUE ignores case, so a name typed in other letters than the stored ones is not mistaken for
    // a link.
    return ::CompareStringOrdinal(in_folder.data(), static_cast<int>(in_folder.size()), file.data(),
                                  static_cast<int>(file.size()), TRUE) != CSTR_EQUAL;
}

// Folds ASCII letters only, whatever the locale; other bytes must match exactly.
bool same_letters(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return (x >= 'a' && x <= 'z' ? x - 32 : x) == (y >= 'a' && y <= 'z' ? y - 32 : y);
           });
}

// A name Windows takes for a device in every folder: the part before the first dot (trailing
// blanks dropped) is CON, PRN, AUX, NUL, CONIN$, CONOUT$, or COM or LPT with a digit (or a
// superscript one, two, three).
bool device_name(std::string_view name) {
    // An extension or a colon does not stop a name from being a device: "nul.txt" is cut to "nul"
    // and "COM1:" to "COM1".
    name = name.substr(0, name.find_first_of(".:"));
    while (!name.empty() && name.back() == ' ') name.remove_suffix(1);
    for (std::string_view d : {"CON", "PRN", "AUX", "NUL", "CONIN$", "CONOUT$"})
        if (same_letters(name, d)) return true;
    if (name.size() < 4 || !(same_letters(name.substr(0, 3), "COM") || same_letters(name.substr(0, 3), "LPT")))
        return false;
    const std::string_view n = name.substr(3);
    // "COM10" leaves "10" and is an ordinary name. The superscript digits take two bytes in UTF-8,
    // so they are compared as strings.
    return (n.size() == 1 && n[0] >= '0' && n[0] <= '9') || n == "\xC2\xB9" || n == "\xC2\xB2" || n == "\xC2\xB3";
}

}  // namespace

int error() { return err; }

char separator() { return '\\'; }
std::string_view separators() { return "\\/"; }

std::string current_dir() {
    std::array<wchar_t, 32768> buf{};
    const DWORD n = ::GetCurrentDirectoryW(static_cast<DWORD>(buf.size()), buf.data());
    // As above, a result of the buffer's size or more means the path did not fit; "." still names
    // the same folder.
    if (n == 0 || n >= buf.size()) return ".";
    return win::utf8(buf.data(), n);
}

// Ends the process without running atexit handlers or the destructors of static objects.
void exit_now(int status) { std::_Exit(status); }

// Only the last part of the path counts, so "C:\x\nul.txt" is a device, while a path ending in a
// separator has an empty name and is not.
bool is_device(const std::string& path) { return device_name(file_name(path)); }

bool info(const std::string& path, Info& out, bool follow) {
    if (is_device(path)) {  // not opened: opening a port or the console may already act
        out = Info{};
        out.kind = Kind::other;
        return true;
    }
    HANDLE h = open_for_info(path, follow);
    if (h == INVALID_HANDLE_VALUE) return fail();
    bool ok = fill(h, follow, out);
    // The extra check opens the parent folder too, so it is made only for what still looks like a
    // regular file.
    if (ok && !follow && out.kind == Kind::regular && leads_elsewhere(path, h)) out.kind = Kind::link;
    ::CloseHandle(h);
    return ok;
}

bool info(int fd, Info& out) {
    HANDLE h = get(fd);
    if (h == INVALID_HANDLE_VALUE) return fail_with(dos::e_other);
    return fill(h, true, out);
}

// The path must exist, because the answer comes from an open handle; folders work as well. out is
// left alone on failure.
bool canonical(const std::string& path, std::string& out) {
    if (is_device(path)) return fail_with(dos::e_access);
    HANDLE h = open_for_info(path, true);
    if (h == INVALID_HANDLE_VALUE) return fail();
    std::wstring w;
    const bool ok = final_path(h, w);
    // Called before CloseHandle, which could replace the error.
    if (!ok) fail();
    ::CloseHandle(h);
    if (!ok) return false;
    out = win::utf8(w);
    return true;
}

struct Dir::Impl {
    HANDLE find = INVALID_HANDLE_VALUE;
    WIN32_FIND_DATAW data{};
    bool have = false;  // data holds an entry not given out yet
    // The text that next() points into; each further entry overwrites it, so a caller who needs a
    // name longer must copy it.
    std::string name;
};

// Builds the search pattern: "C:\a" becomes "C:\a\*", and an empty path becomes "*", the current
// folder. FindFirstFileW already delivers the first entry, so have starts true on success. On
// failure the object tests false and error() holds the reason.
Dir::Dir(const std::string& path) : p_(std::make_unique<Impl>()) {
    std::string pattern = path;
    if (!pattern.empty() && pattern.back() != '/' && pattern.back() != '\\') pattern += '\\';
    pattern += '*';
    p_->find = ::FindFirstFileW(win::wide(pattern).c_str(), &p_->data);
    if (p_->find == INVALID_HANDLE_VALUE) fail();
    p_->have = p_->find != INVALID_HANDLE_VALUE;
}

Dir::~Dir() {
    if (p_->find != INVALID_HANDLE_VALUE) ::FindClose(p_->find);
}

Dir::operator bool() const { return p_->find != INVALID_HANDLE_VALUE; }

const char* Dir::next() {
    while (p_->have) {
        const std::wstring_view n = p_->data.cFileName;
        p_->name = win::utf8(n.data(), n.size());
        p_->have = ::FindNextFileW(p_->find, &p_->data) != 0;
        if (n != L"." && n != L"..") return p_->name.c_str();
    }
    return nullptr;
}

int open(const std::string& path, int flags, unsigned perm) {
    const int acc = flags & 3;
    const DWORD access = acc == rd ? GENERIC_READ : acc == wr ? GENERIC_WRITE : GENERIC_READ | GENERIC_WRITE;
    const bool c = (flags & create) != 0, t = (flags & trunc) != 0;
    // create and trunc together select one of four dispositions. With trunc alone the file must
    // exist and be opened for writing, or CreateFileW fails.
    const DWORD disposition = c && t ? CREATE_ALWAYS : c ? OPEN_ALWAYS : t ? TRUNCATE_EXISTING : OPEN_EXISTING;
    // Of the permission bits only the owner's write bit counts: 0644 gives a normal file, 0444 a
    // read-only one. An existing file that is merely opened keeps its attributes.
    const DWORD attrs = (perm & 0200) ? FILE_ATTRIBUTE_NORMAL : FILE_ATTRIBUTE_READONLY;
    if (is_device(path)) return fail_with(dos::e_access), -1;
    HANDLE h = ::CreateFileW(win::wide(path).c_str(), access, kShareAll, nullptr, disposition, attrs, nullptr);
    if (h == INVALID_HANDLE_VALUE) return fail(), -1;
    BY_HANDLE_FILE_INFORMATION fi{};
    // A successful open may still have reached something other than a disk file, such as a pipe;
    // that is closed again and refused.
    if (::GetFileType(h) != FILE_TYPE_DISK || !::GetFileInformationByHandle(h, &fi) ||
        (fi.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) {
        ::CloseHandle(h);
        return fail_with(dos::e_access), -1;
    }
    return put(h);
}

long long read(int fd, void* buf, size_t n) {
    HANDLE h = get(fd);
    if (h == INVALID_HANDLE_VALUE) return fail_with(dos::e_other), -1;
    DWORD got = 0;
    if (!::ReadFile(h, buf, static_cast<DWORD>(n), &got, nullptr)) {
        // The end of the file is not a failure: it gives 0, the same as a read that succeeds with
        // no bytes.
        if (::GetLastError() == ERROR_HANDLE_EOF) return 0;
        return fail(), -1;
    }
    return got;
}

long long write(int fd, const void* buf, size_t n) {
    HANDLE h = get(fd);
    if (h == INVALID_HANDLE_VALUE) return fail_with(dos::e_other), -1;
    DWORD put_n = 0;
    if (!::WriteFile(h, buf, static_cast<DWORD>(n), &put_n, nullptr)) return fail(), -1;
    return put_n;
}

long long seek(int fd, long long off, int whence) {
    HANDLE h = get(fd);
    if (h == INVALID_HANDLE_VALUE) return fail_with(dos::e_other), -1;
    LARGE_INTEGER to, at;
    to.QuadPart = off;
    // Any whence other than 0 or 1 counts from the end: off -10 with whence 2 in a file of 100
    // bytes gives 90.
    const DWORD method = whence == 0 ? FILE_BEGIN : whence == 1 ? FILE_CURRENT : FILE_END;
    if (!::SetFilePointerEx(h, to, &at, method)) return fail(), -1;
    return at.QuadPart;
}

bool close(int fd) {
    HANDLE h = INVALID_HANDLE_VALUE;
    {
        std::lock_guard<std::mutex> g(table_mutex);
        const int i = fd - kFirst;
        // Swapping under the mutex empties the place before the handle is closed, so of two closes
        // of one descriptor only the first gets the handle and the second fails. The place stays
        // free even if CloseHandle fails.
        if (i >= 0 && i < static_cast<int>(table.size())) std::swap(h, table[static_cast<size_t>(i)]);
    }
    if (h == INVALID_HANDLE_VALUE) return fail_with(dos::e_other);
    return ::CloseHandle(h) || fail();
}

bool truncate(int fd, long long size) {
    HANDLE h = get(fd);
    if (h == INVALID_HANDLE_VALUE) return fail_with(dos::e_other);
    LARGE_INTEGER zero{}, pos, to;
    to.QuadPart = size;
    // SetEndOfFile cuts or extends at the current position, so the position is noted, moved to
    // size and put back afterwards. It may then lie beyond the new end.
    if (!::SetFilePointerEx(h, zero, &pos, FILE_CURRENT) || !::SetFilePointerEx(h, to, nullptr, FILE_BEGIN))
        return fail();
    const bool ok = ::SetEndOfFile(h) != 0;
    // Saved at once, because moving the position back could overwrite the error.
    const DWORD e = ::GetLastError();
    ::SetFilePointerEx(h, pos, nullptr, FILE_BEGIN);
    if (!ok) return fail_with(map_error(e));
    return true;
}

bool sync(int fd) {
    HANDLE h = get(fd);
    if (h == INVALID_HANDLE_VALUE) return fail_with(dos::e_other);
    // FlushFileBuffers needs a handle with write access, so a descriptor opened for reading only
    // fails here.
    return ::FlushFileBuffers(h) || fail();
}

// Both descriptors lead to the same open file and share one position, so a seek through one moves
// the other. Each must be closed on its own.
int dup(int fd) {
    HANDLE h = get(fd), d = INVALID_HANDLE_VALUE;
    if (h == INVALID_HANDLE_VALUE) return fail_with(dos::e_other), -1;
    if (!::DuplicateHandle(::GetCurrentProcess(), h, ::GetCurrentProcess(), &d, 0, FALSE, DUPLICATE_SAME_ACCESS))
        return fail(), -1;
    return put(d);
}

int make_temp(const std::string& folder, std::string& path, unsigned perm) {
    static constexpr std::string_view letters = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    static std::mt19937 gen{std::random_device{}()};
    std::uniform_int_distribution<size_t> pick(0, letters.size() - 1);
    const DWORD attrs = (perm & 0200) ? FILE_ATTRIBUTE_NORMAL : FILE_ATTRIBUTE_READONLY;
    // CREATE_NEW makes the test for the name and the creation one step, so an existing file is
    // never opened or overwritten. Six picks from 62 characters give about 56.8 billion names; a
    // clash draws a new one, and other errors end the search at once.
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::string name = folder + "\\.korvant-";
        for (int i = 0; i < 6; ++i) name += letters[pick(gen)];
        HANDLE h = ::CreateFileW(win::wide(name).c_str(), GENERIC_READ | GENERIC_WRITE, kShareAll, nullptr,
                                 CREATE_NEW, attrs, nullptr);
        if (h == INVALID_HANDLE_VALUE) {
            if (::GetLastError() == ERROR_FILE_EXISTS) continue;
            return fail(), -1;
        }
        path = name;
        return put(h);
    }
    return fail_with(dos::e_access), -1;
}

bool move(const std::string& from, const std::string& to) {
    if (is_device(from) || is_device(to)) return fail_with(dos::e_access);
    // An existing target is replaced. MOVEFILE_COPY_ALLOWED is not given, so a move to another
    // volume fails instead of turning into a copy.
    return ::MoveFileExW(win::wide(from).c_str(), win::wide(to).c_str(),
                         MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) ||
           fail();
}

bool replaces_open_files() { return false; }

bool remove(const std::string& path) {
    if (is_device(path)) return fail_with(dos::e_access);
    // Wine deletes the file a Unix link leads to, not the link: such a link is refused.
    if (HANDLE h = open_for_info(path, false); h != INVALID_HANDLE_VALUE) {
        BY_HANDLE_FILE_INFORMATION fi{};
        // Links with a reparse point pass, since DeleteFileW removes the link itself. The handle
        // must be closed before the deletion, because Windows keeps a deleted file's entry until
        // its last handle is gone.
        const bool hidden_link = ::GetFileInformationByHandle(h, &fi) &&
                                 !(fi.dwFileAttributes & (FILE_ATTRIBUTE_REPARSE_POINT | FILE_ATTRIBUTE_DIRECTORY)) &&
                                 leads_elsewhere(path, h);
        ::CloseHandle(h);
        if (hidden_link) return fail_with(dos::e_access);
    }
    return ::DeleteFileW(win::wide(path).c_str()) || fail();
}

void sync_folder(const std::string&) {}  // MOVEFILE_WRITE_THROUGH has made the new name durable

unsigned creation_mask() { return 0; }

// Windows' byte-range locks keep everyone else from the bytes they cover, this process's other
// handles included; the lock is therefore on one byte far beyond any file's data, which every
// KORVANT locks alike, and the file's own bytes stay readable.
Lock lock(int fd, bool write) {
    HANDLE h = get(fd);
    if (h == INVALID_HANDLE_VALUE) return Lock::unsupported;
    OVERLAPPED at{};
    at.Offset = 0;
    // The high half of the offset: the byte locked is 0x7FFFFFF000000000, still within a signed
    // 64-bit offset. Locking past the end of a file is allowed and does not make it grow.
    at.OffsetHigh = 0x7FFFFFF0;
    // Never waits: a lock held elsewhere is reported as a conflict. Without write the lock is
    // shared, so several readers can hold it together while a writer is kept out. Closing the
    // handle releases it.
    const DWORD how = LOCKFILE_FAIL_IMMEDIATELY | (write ? LOCKFILE_EXCLUSIVE_LOCK : 0);
    if (::LockFileEx(h, how, 0, 1, 0, &at)) return Lock::held;
    const DWORD e = ::GetLastError();
    return e == ERROR_LOCK_VIOLATION || e == ERROR_IO_PENDING ? Lock::conflict : Lock::unsupported;
}

bool free_space(const std::string& path, unsigned long long& avail, unsigned long long& total) {
    ULARGE_INTEGER a{}, t{};
    // avail is what this user may still take, which a quota can make smaller than the volume's
    // free space.
    if (!::GetDiskFreeSpaceExW(win::wide(path).c_str(), &a, &t, nullptr)) return fail();
    avail = a.QuadPart;
    total = t.QuadPart;
    return true;
}

// The local clock read as if it were UTC: two hours east of UTC the result is 7200 more than the
// real time. Passing it to local_time would apply the zone twice.
long long local_now() {
    SYSTEMTIME lt{};
    ::GetLocalTime(&lt);
    FILETIME ft{};
    ::SystemTimeToFileTime(&lt, &ft);
    return static_cast<long long>(to_time(ft));
}

void local_time(std::time_t t, std::tm& out) {
    // The file time as the host's local time, with the zone of the moment it names.
    ULARGE_INTEGER u;
    // The unsigned arithmetic also holds before 1970: for t = -1 the product wraps, and adding the
    // epoch wraps it back to 116444735990000000.
    u.QuadPart = static_cast<unsigned long long>(t) * 10000000ULL + 116444736000000000ULL;
    FILETIME ft{u.LowPart, u.HighPart};
    SYSTEMTIME utc{}, lt{};
    ::FileTimeToSystemTime(&ft, &utc);
    // If the zone cannot be applied, the time is given in UTC.
    if (!::SystemTimeToTzSpecificLocalTime(nullptr, &utc, &lt)) lt = utc;
    // Clears what is not set below: tm_yday and tm_isdst stay 0 and say nothing about the date.
    out = std::tm{};
    out.tm_year = lt.wYear - 1900;
    out.tm_mon = lt.wMonth - 1;
    out.tm_mday = lt.wDay;
    out.tm_hour = lt.wHour;
    out.tm_min = lt.wMinute;
    out.tm_sec = lt.wSecond;
    out.tm_wday = lt.wDayOfWeek;
}

std::string file_name(const std::string& path) {
    const size_t sep = path.find_last_of("/\\");
    return sep == std::string::npos ? path : path.substr(sep + 1);
}

// Wine gives some handles (a duplicated one of a renamed file) no volume serial number: the
// file index decides then.
bool same_file(const Info& a, const Info& b) { return a.ino == b.ino && (a.dev == b.dev || a.dev == 0 || b.dev == 0); }

// An empty string means failure, including a path too long for the buffer, which the call reports
// by returning the buffer's size. error() is not set.
std::string exe_path() {
    std::array<wchar_t, 32768> buf{};
    const DWORD n = ::GetModuleFileNameW(nullptr, buf.data(), static_cast<DWORD>(buf.size()));
    if (n == 0 || n >= buf.size()) return {};
    return win::utf8(buf.data(), n);
}

}  // namespace hostfs

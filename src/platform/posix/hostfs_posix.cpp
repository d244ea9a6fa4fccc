// The host file system on POSIX: descriptors, stat, readdir, open-file-description locks, statvfs and the local clock.
#include "platform/hostfs.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <filesystem>
#include <string_view>

#include "platform/dos.h"

namespace hostfs {
namespace {

int map_errno(int e) {
    switch (e) {
    // Device errors are critical errors, which come back as error 2 without a question.
    case ENOENT: case EIO: case ENXIO: case ENODEV: case ENOMEDIUM: return dos::e_nofile;
    case ENOTDIR: case ENAMETOOLONG: case ELOOP: return dos::e_nopath;
    case EMFILE: case ENFILE: return dos::e_mfile;
    case EROFS: return dos::e_writeprot;
    case EACCES: case EPERM: case EISDIR: case EEXIST: case ENOTEMPTY: case EBUSY: case ETXTBSY:
        return dos::e_access;
    case ENOSPC: case EDQUOT: case EFBIG: return dos::e_nospace;
    default: return dos::e_other;
    }
}

int err = 0;

bool fail() {
    err = map_errno(errno);
    return false;
}

bool fail_with(int e) {
    err = e;
    return false;
}

void fill(const struct stat& sb, Info& out) {
    out.kind = S_ISREG(sb.st_mode) ? Kind::regular
             : S_ISDIR(sb.st_mode) ? Kind::directory
             : S_ISLNK(sb.st_mode) ? Kind::link
                                   : Kind::other;
    out.read_only = (sb.st_mode & S_IWUSR) == 0;
    out.size = static_cast<long long>(sb.st_size);
    out.mtime = sb.st_mtime;
    out.mode = sb.st_mode & 07777;
    out.dev = static_cast<uint64_t>(sb.st_dev);
    out.ino = static_cast<uint64_t>(sb.st_ino);
    out.own = sb.st_uid == ::geteuid();
}

// The process's file-creation mask, read once before main (umask can only be read by setting
// it, which would race with the printer's thread that makes files).
const mode_t process_umask = [] {
    const mode_t m = ::umask(0);
    ::umask(m);
    return m;
}();

}  // namespace

int error() { return err; }

char separator() { return '/'; }
std::string_view separators() { return "/"; }

std::string current_dir() {
    std::array<char, 4096> buf{};
    if (::getcwd(buf.data(), buf.size())) return buf.data();
    return ".";
}

void exit_now(int status) { ::_exit(status); }

bool info(const std::string& path, Info& out, bool follow) {
    struct stat sb {};
    if ((follow ? ::stat(path.c_str(), &sb) : ::lstat(path.c_str(), &sb)) != 0) return fail();
    fill(sb, out);
    return true;
}

bool info(int fd, Info& out) {
    struct stat sb {};
    if (::fstat(fd, &sb) != 0) return fail();
    fill(sb, out);
    return true;
}

bool is_device(const std::string&) { return false; }

bool canonical(const std::string& path, std::string& out) {
    std::error_code ec;
    const std::filesystem::path real = std::filesystem::canonical(path, ec);
    if (ec) return fail_with(map_errno(ec.value()));
    out = real.string();
    return true;
}

struct Dir::Impl {
    DIR* d = nullptr;
};

Dir::Dir(const std::string& path) : p_(std::make_unique<Impl>()) {
    p_->d = ::opendir(path.c_str());
    if (!p_->d) fail();
}

Dir::~Dir() {
    if (p_->d) ::closedir(p_->d);
}

Dir::operator bool() const { return p_->d != nullptr; }

const char* Dir::next() {
    if (!p_->d) return nullptr;
    while (dirent* e = ::readdir(p_->d)) {
        std::string_view n = e->d_name;
        if (n != "." && n != "..") return e->d_name;
    }
    return nullptr;
}

int open(const std::string& path, int flags, unsigned perm) {
    const int acc = flags & 3;
    int f = acc == rd ? O_RDONLY : acc == wr ? O_WRONLY : O_RDWR;
    if (flags & create) f |= O_CREAT;
    if (flags & trunc) f |= O_TRUNC;
    // Non-blocking, so that a pipe put there after the caller's check cannot hold the open; the
    // descriptor is checked again and made blocking once it is known to be a regular file.
    int fd = ::open(path.c_str(), f | O_CLOEXEC | O_NONBLOCK, static_cast<mode_t>(perm));
    if (fd < 0) return fail(), -1;
    struct stat fb {};
    if (::fstat(fd, &fb) != 0 || !S_ISREG(fb.st_mode)) {
        ::close(fd);
        return fail_with(dos::e_access), -1;
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    return fd;
}

long long read(int fd, void* buf, size_t n) {
    for (;;) {
        const ssize_t r = ::read(fd, buf, n);
        if (r >= 0) return r;
        if (errno != EINTR) return fail(), -1;
    }
}

long long write(int fd, const void* buf, size_t n) {
    for (;;) {
        const ssize_t w = ::write(fd, buf, n);
        if (w >= 0) return w;
        if (errno != EINTR) return fail(), -1;
    }
}

long long seek(int fd, long long off, int whence) {
    const int w = whence == 0 ? SEEK_SET : whence == 1 ? SEEK_CUR : SEEK_END;
    const off_t r = ::lseek(fd, static_cast<off_t>(off), w);
    if (r < 0) return fail(), -1;
    return r;
}

bool close(int fd) { return ::close(fd) == 0 || fail(); }

bool truncate(int fd, long long size) { return ::ftruncate(fd, static_cast<off_t>(size)) == 0 || fail(); }

bool sync(int fd) { return ::fsync(fd) == 0 || fail(); }

int dup(int fd) {
    const int d = ::fcntl(fd, F_DUPFD_CLOEXEC, 0);
    if (d < 0) fail();
    return d;
}

int make_temp(const std::string& folder, std::string& path, unsigned perm) {
    std::string temp = folder + "/.korvant-XXXXXX";
    const int fd = ::mkostemp(temp.data(), O_CLOEXEC);
    if (fd < 0) return fail(), -1;
    ::fchmod(fd, static_cast<mode_t>(perm));
    path = temp;
    return fd;
}

bool move(const std::string& from, const std::string& to) {
    return ::rename(from.c_str(), to.c_str()) == 0 || fail();
}

bool replaces_open_files() { return true; }

bool remove(const std::string& path) { return ::unlink(path.c_str()) == 0 || fail(); }

void sync_folder(const std::string& folder) {
    const int dfd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dfd >= 0) {
        ::fsync(dfd);
        ::close(dfd);
    }
}

unsigned creation_mask() { return process_umask; }

// An open-file-description lock on the whole file: such a lock belongs to the open file, not
// to the process, so closing another descriptor of the same file leaves it; it conflicts with
// classic record locks too.
Lock lock(int fd, bool write) {
    struct flock fl {};
    fl.l_type = write ? F_WRLCK : F_RDLCK;
    fl.l_whence = SEEK_SET;
    fl.l_start = 0;
    fl.l_len = 0;  // to the end, however the file grows
    if (::fcntl(fd, F_OFD_SETLK, &fl) == 0) return Lock::held;
    return errno == EAGAIN || errno == EACCES ? Lock::conflict : Lock::unsupported;
}

bool free_space(const std::string& path, unsigned long long& avail, unsigned long long& total) {
    struct statvfs sv {};
    if (::statvfs(path.c_str(), &sv) != 0) return fail();
    const unsigned long long unit = sv.f_frsize ? sv.f_frsize : sv.f_bsize;
    // Block counts times the block size, saturating rather than wrapping on a huge file system.
    auto bytes = [&](unsigned long long blocks) {
        return unit && blocks > ~0ULL / unit ? ~0ULL : blocks * unit;
    };
    avail = bytes(sv.f_bavail);
    total = bytes(sv.f_blocks);
    return true;
}

long long local_now() {
    std::time_t t = std::time(nullptr);
    std::tm lt{};
    ::localtime_r(&t, &lt);
    return static_cast<long long>(t) + lt.tm_gmtoff;
}

void local_time(std::time_t t, std::tm& out) { ::localtime_r(&t, &out); }

std::string file_name(const std::string& path) {
    const size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

bool same_file(const Info& a, const Info& b) { return a.dev == b.dev && a.ino == b.ino; }

std::string exe_path() {
    std::array<char, 4096> exe{};
    const ssize_t n = ::readlink("/proc/self/exe", exe.data(), exe.size() - 1);
    return n <= 0 ? std::string() : std::string(exe.data(), static_cast<size_t>(n));
}

}  // namespace hostfs

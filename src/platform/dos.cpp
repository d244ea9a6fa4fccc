// DOS services over the host: drives and 8.3 paths, file handles with DOS error numbers, directory search, free space, the DOS clock, console input and injected faults for the tests.
#include "platform/dos.h"

#include <algorithm>
#include <ctime>
#include <optional>
#include <string_view>
#include <vector>

#include "platform/backend.h"
#include "platform/backup.h"
#include "platform/bios.h"
#include "platform/cp437.h"
#include "platform/hostfs.h"
#include "platform/timer.h"

namespace dos {
namespace {

constexpr int kDriveC = 2;
constexpr int kNoDrive = -1;  // a handle of a host file outside the drives
constexpr int kHandles = 20;
constexpr int kFirstHandle = 5;  // 0-4 belong to the standard devices, as under DOS

struct Handle {
    int fd = -1;
    bool text = false;
    int drive = kDriveC;
};

struct State {
    int err = 0;
    std::array<std::string, 26> roots{};
    std::array<std::vector<std::string>, 26> curdir{};
    int cur_drive = kDriveC;
    std::array<Handle, kHandles> handles{};
    std::array<long long, 26> sim_free{};
    std::string data_dir;
    std::array<uint8_t, 43> dta{};
    std::vector<std::array<uint8_t, 43>> found;
    size_t found_next = 0;
    bool clock_set = false;
    long long clock_base_ms = 0;   // local wall time at the anchor
    uint64_t clock_anchor = 0;     // timer::now_ms() at the anchor
    long long clock_offset_ms = 0;
    int pending_key = -1;
    int lock_fd = -1;  // the host descriptor whose open file description holds the file lock
    std::string lock_path;   // the host file it was taken on
    std::string lock_aside;  // the host file of a lock set aside (set_lock_aside), else empty
    // Injected faults: the points passed, the one that fails (0: none) and how.
    int fault_seen = 0, fault_nth = 0;
    unsigned fault_ops = 0;
    FaultAction fault_action = FaultAction::fail;
};

State make_state() {
    State s;
    s.roots[kDriveC] = hostfs::current_dir();
    s.sim_free.fill(-1);
    return s;
}

State& st() {
    static State s = make_state();
    return s;
}

bool fail(int e) {
    st().err = e;
    return false;
}

// Counts a fault point of kind op: fail when it is the one chosen for a fault; the process
// ends here when the fault is a stop.
enum class Hit { none, fail };
Hit fault_at(unsigned op) {
    auto& s = st();
    if (!(s.fault_ops & op)) return Hit::none;
    if (++s.fault_seen != s.fault_nth) return Hit::none;
    if (s.fault_action == FaultAction::stop) hostfs::exit_now(fault_stop_status);
    return Hit::fail;
}

// A failed fault point sets the error a disk or DOS would give for it.
bool fault_hit(unsigned op) {
    if (fault_at(op) == Hit::none) return false;
    st().err = op == fault_create || op == fault_rename ? e_access : op == fault_write ? e_nospace : e_other;
    return true;
}

// The error of the host call that failed last.
bool host_fail() { return fail(hostfs::error()); }

// ---- 8.3 names ----------------------------------------------------------------------------

constexpr uint8_t upper_cp437(uint8_t c) {
    if (c >= 'a' && c <= 'z') return static_cast<uint8_t>(c - 'a' + 'A');
    switch (c) {
    case 0x81: return 0x9A;  // ü
    case 0x82: return 0x90;  // é
    case 0x84: return 0x8E;  // ä
    case 0x86: return 0x8F;  // å
    case 0x87: return 0x80;  // ç
    case 0x91: return 0x92;  // æ
    case 0x94: return 0x99;  // ö
    case 0xA4: return 0xA5;  // ñ
    default: return c;
    }
}

constexpr bool name_char(uint8_t c, bool wild) {
    if (c < 0x20 || c == 0x7F) return false;
    if (c == '*' || c == '?') return wild;
    constexpr std::string_view bad = " \"+,./:;<=>[\\]|";
    return bad.find(static_cast<char>(c)) == std::string_view::npos;
}

// The upper-case 8.3 form of a name ("abc." becomes "ABC"), or nothing when it is not one.
std::optional<std::string> canonical(std::string_view name, bool wild = false) {
    size_t dot = name.find('.');
    std::string_view base = name.substr(0, dot);
    std::string_view ext = dot == std::string_view::npos ? std::string_view{} : name.substr(dot + 1);
    if (base.empty() || base.size() > 8 || ext.size() > 3) return std::nullopt;
    std::string out;
    for (char c : base) {
        if (!name_char(static_cast<uint8_t>(c), wild)) return std::nullopt;
        out += static_cast<char>(upper_cp437(static_cast<uint8_t>(c)));
    }
    if (!ext.empty()) {
        out += '.';
        for (char c : ext) {
            if (!name_char(static_cast<uint8_t>(c), wild)) return std::nullopt;
            out += static_cast<char>(upper_cp437(static_cast<uint8_t>(c)));
        }
    }
    return out;
}

// The DOS name of a host directory entry, if it has one.
std::optional<std::string> dos_name_of(const char* host_name) {
    std::string cp;
    if (!cp437::from_utf8(host_name, cp)) return std::nullopt;
    return canonical(cp);
}

// A host path of a folder and a name in it.
std::string join(const std::string& folder, const std::string& name) { return folder + hostfs::separator() + name; }

bool is_dir(const std::string& host) {
    hostfs::Info in;
    return hostfs::info(host, in) && in.kind == hostfs::Kind::directory;
}

using hostfs::Dir;

// The host entry of host_dir whose DOS name is dos_name: the exact spelling first, else the
// smallest of the names that differ only in case.
std::optional<std::string> find_entry(const std::string& host_dir, const std::string& dos_name) {
    Dir d(host_dir);
    if (!d) return std::nullopt;
    const std::string exact = cp437::to_utf8(dos_name);
    std::optional<std::string> best;
    while (const char* n = d.next()) {
        auto dn = dos_name_of(n);
        if (!dn || *dn != dos_name) continue;
        if (exact == n) return exact;
        if (!best || *best > n) best = n;
    }
    return best;
}

struct Resolved {
    int drive = kDriveC;
    std::vector<std::string> dirs;  // DOS names of the directory part from the root
    std::string host_dir;           // host folder of the directory part
    std::string last;               // canonical last component ("" when the path names a folder)
    std::string host;               // host path of the whole
    bool exists = false;            // the last component exists on the host
};

// Resolves a DOS path. wild: the last component may hold wildcards (it is then not looked up).
bool resolve(const char* path, Resolved& r, bool dirs_must_exist = true, bool wild = false) {
    auto& s = st();
    std::string_view p = path ? path : "";
    r = Resolved{};
    r.drive = s.cur_drive;
    if (p.size() >= 2 && p[1] == ':') {
        auto c = static_cast<uint8_t>(upper_cp437(static_cast<uint8_t>(p[0])));
        if (c < 'A' || c > 'Z') return fail(e_nopath);
        r.drive = c - 'A';
        p.remove_prefix(2);
    }
    if (!drive_valid(r.drive)) return fail(e_nopath);
    if (!p.empty() && (p[0] == '\\' || p[0] == '/')) p.remove_prefix(1);
    else r.dirs = s.curdir[static_cast<size_t>(r.drive)];

    std::vector<std::string_view> parts;
    for (size_t i = 0;;) {
        size_t j = p.find_first_of("\\/", i);
        parts.push_back(p.substr(i, j == std::string_view::npos ? std::string_view::npos : j - i));
        if (j == std::string_view::npos) break;
        i = j + 1;
    }
    std::string_view last = parts.back();
    parts.pop_back();
    if (last == "." || last == "..") {
        parts.push_back(last);
        last = {};
    }
    for (auto part : parts) {
        if (part.empty() || part == ".") continue;
        if (part == "..") {
            if (r.dirs.empty()) return fail(e_nopath);
            r.dirs.pop_back();
            continue;
        }
        auto c = canonical(part);
        if (!c) return fail(e_nopath);
        r.dirs.push_back(*c);
    }
    if (!last.empty()) {
        auto c = canonical(last, wild);
        if (!c) return fail(e_nofile);
        r.last = *c;
    }

    std::string host = s.roots[static_cast<size_t>(r.drive)];
    bool walking = true;  // still inside existing host folders
    for (const auto& d : r.dirs) {
        std::optional<std::string> e = walking ? find_entry(host, d) : std::nullopt;
        if (e && is_dir(join(host, *e))) {
            host = join(host, *e);
            continue;
        }
        if (dirs_must_exist) return fail(e_nopath);
        walking = false;
        host = join(host, cp437::to_utf8(d));
    }
    r.host_dir = host;
    if (!r.last.empty() && !wild) {
        auto e = walking ? find_entry(host, r.last) : std::nullopt;
        // A device name (Windows) is in no listing, yet there in every folder: as no file.
        r.exists = e.has_value() || hostfs::is_device(join(host, cp437::to_utf8(r.last)));
        host = join(host, e ? *e : cp437::to_utf8(r.last));
    } else if (r.last.empty()) {
        r.exists = walking;
    }
    r.host = host;
    return true;
}

// ---- handles ------------------------------------------------------------------------------

Handle* handle(int h) {
    int i = h - kFirstHandle;
    if (i < 0 || i >= kHandles || st().handles[static_cast<size_t>(i)].fd < 0) {
        fail(e_other);
        return nullptr;
    }
    return &st().handles[static_cast<size_t>(i)];
}

// Puts a host descriptor into the table; closes it when the table is full.
int adopt(int fd, bool text, int drive) {
    auto& hs = st().handles;
    for (size_t i = 0; i < hs.size(); ++i) {
        if (hs[i].fd < 0) {
            hs[i] = Handle{fd, text, drive};
            return static_cast<int>(i) + kFirstHandle;
        }
    }
    hostfs::close(fd);
    fail(e_mfile);
    return -1;
}

// The host file a rewrite replaces: the file a symbolic link leads to (through every link of
// a chain), else the path itself. False with the error set for a link that leads nowhere.
bool through_links(const std::string& host, std::string& out) {
    hostfs::Info lb;
    if (!hostfs::info(host, lb, false) || lb.kind != hostfs::Kind::link) {
        out = host;
        return true;
    }
    return hostfs::canonical(host, out) || host_fail();
}

std::string folder_of(const std::string& host) {
    const size_t slash = host.find_last_of(hostfs::separators());
    return slash == std::string::npos ? "." : slash == 0 ? "/" : host.substr(0, slash);
}

// Opens the host file of a resolved path for open() and creat(); -1 with the error set.
int open_resolved(const Resolved& r, int flags, bool text, unsigned mode = 0666) {
    if (r.last.empty()) return fail(e_nofile), -1;
    if (r.exists) {
        hostfs::Info sb;
        if (!hostfs::info(r.host, sb)) return host_fail(), -1;
        // Only regular files are files: a folder, a pipe or a device answers "access denied".
        if (sb.kind != hostfs::Kind::regular) return fail(e_access), -1;
        if ((flags & 3) != hostfs::rd && sb.read_only) return fail(e_access), -1;
    } else if (!(flags & hostfs::create)) {
        return fail(e_nofile), -1;
    }
    auto& hs = st().handles;
    if (std::none_of(hs.begin(), hs.end(), [](const Handle& h) { return h.fd < 0; })) return fail(e_mfile), -1;
    if ((flags & (hostfs::create | hostfs::trunc)) && fault_hit(fault_create)) return -1;
    int fd = hostfs::open(r.host, flags, mode);
    if (fd < 0) return host_fail(), -1;
    return adopt(fd, text, r.drive);
}

// ---- file lock ----------------------------------------------------------------------------

void drop_lock() {
    auto& s = st();
    if (s.lock_fd >= 0) hostfs::close(s.lock_fd);
    s.lock_fd = -1;
    s.lock_path.clear();
}

// The lock held from now on: on fd, taken on the host file (no lock held before).
void hold_lock(int fd, const std::string& host) {
    auto& s = st();
    s.lock_fd = fd;
    s.lock_path = host;
}

// Writes n bytes to the host file, within the simulated free space of its drive.
size_t raw_write(Handle& h, const char* data, size_t n) {
    long long no_quota = -1;
    auto& quota = h.drive == kNoDrive ? no_quota : st().sim_free[static_cast<size_t>(h.drive)];
    // An injected fault fails the write as a full disk does: half of it goes out first.
    const bool faulty = fault_at(fault_write) == Hit::fail;
    size_t allowed = faulty ? n / 2 : n;
    long long pos = 0, size = 0;
    if (quota >= 0) {
        hostfs::Info sb;
        pos = hostfs::seek(h.fd, 0, 1);
        if (pos >= 0 && hostfs::info(h.fd, sb)) {
            size = sb.size;
            long long room = static_cast<long long>(size) - pos + quota;
            allowed = static_cast<size_t>(std::clamp<long long>(room, 0, static_cast<long long>(n)));
        }
    }
    size_t done = 0;
    while (done < allowed) {
        const long long w = hostfs::write(h.fd, data + done, allowed - done);
        if (w < 0) {
            host_fail();
            break;
        }
        if (w == 0) {
            fail(e_nospace);
            break;
        }
        done += static_cast<size_t>(w);
    }
    if (quota >= 0) {
        long long grown = static_cast<long long>(pos) + static_cast<long long>(done) - size;
        if (grown > 0) quota -= grown;
        if (done < n && done == allowed) fail(e_nospace);
    }
    if (faulty) fail(e_nospace);
    return done;
}

// ---- clock --------------------------------------------------------------------------------

constexpr long long kDayMs = 86400000LL;

constexpr long long days_from_civil(int y, int m, int d) {
    y -= m <= 2;
    const long long era = (y >= 0 ? y : y - 399) / 400;
    const long long yoe = y - era * 400;
    const long long doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const long long doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 719468;
}

constexpr void civil_from_days(long long z, int& y, int& m, int& d) {
    z += 719468;
    const long long era = (z >= 0 ? z : z - 146096) / 146097;
    const long long doe = z - era * 146097;
    const long long yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const long long doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const long long mp = (5 * doy + 2) / 153;
    d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    y = static_cast<int>(yoe + era * 400 + (m <= 2));
}

static_assert(days_from_civil(1970, 1, 1) == 0);
static_assert(days_from_civil(2000, 3, 1) == 11017);

long long floor_div(long long a, long long b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0))); }

long long clock_ms() {
    auto& s = st();
    if (!s.clock_set) set_clock_base(hostfs::local_now());
    return s.clock_base_ms + static_cast<long long>(timer::now_ms() - s.clock_anchor) + s.clock_offset_ms;
}

int days_in_month(int y, int m) {
    static constexpr std::array<int, 12> n = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    bool leap = (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
    return m == 2 && leap ? 29 : n[static_cast<size_t>(m - 1)];
}

// ---- directory search ---------------------------------------------------------------------

// The 11-character template of a search name ("*.TXT" -> "????????TXT").
std::array<char, 11> fcb_template(const std::string& name) {
    std::array<char, 11> t;
    t.fill(' ');
    size_t dot = name.find('.');
    auto fill = [&](std::string_view part, size_t at, size_t len) {
        for (size_t i = 0; i < part.size() && i < len; ++i) {
            if (part[i] == '*') {
                for (size_t k = i; k < len; ++k) t[at + k] = '?';
                return;
            }
            t[at + i] = part[i];
        }
    };
    std::string_view v = name;
    fill(v.substr(0, dot), 0, 8);
    if (dot != std::string_view::npos) fill(v.substr(dot + 1), 8, 3);
    return t;
}

bool fcb_match(const std::array<char, 11>& pat, const std::string& name) {
    auto n = fcb_template(name);
    for (size_t i = 0; i < 11; ++i)
        if (pat[i] != '?' && pat[i] != n[i]) return false;
    return true;
}

void put_le16(std::array<uint8_t, 43>& a, size_t at, unsigned v) {
    a[at] = static_cast<uint8_t>(v & 0xFF);
    a[at + 1] = static_cast<uint8_t>((v >> 8) & 0xFF);
}

std::array<uint8_t, 43> dta_record(const std::string& name, const hostfs::Info& sb) {
    std::array<uint8_t, 43> rec{};
    rec[21] = static_cast<uint8_t>((sb.kind == hostfs::Kind::directory ? 0x10 : 0) | (sb.read_only ? 0x01 : 0));
    std::tm lt{};
    hostfs::local_time(sb.mtime, lt);
    int year = std::clamp(lt.tm_year + 1900, 1980, 2107);
    put_le16(rec, 22, static_cast<unsigned>((lt.tm_hour << 11) | (lt.tm_min << 5) | (lt.tm_sec / 2)));
    put_le16(rec, 24, static_cast<unsigned>(((year - 1980) << 9) | ((lt.tm_mon + 1) << 5) | lt.tm_mday));
    auto size = static_cast<uint32_t>(std::min<long long>(sb.size, 0xFFFFFFFFLL));
    put_le16(rec, 26, size & 0xFFFF);
    put_le16(rec, 28, size >> 16);
    for (size_t i = 0; i < name.size() && i < 12; ++i) rec[30 + i] = static_cast<uint8_t>(name[i]);
    return rec;
}

int next_found() {
    auto& s = st();
    if (s.found_next >= s.found.size()) {
        s.err = e_nofile;
        return e_nofile;
    }
    auto& rec = s.found[s.found_next++];
    std::copy(rec.begin() + 21, rec.end(), s.dta.begin() + 21);
    return 0;
}

}  // namespace

int last_error() { return st().err; }
void set_last_error(int e) { st().err = e; }

// ---- drives and paths ---------------------------------------------------------------------

void set_drive(char letter, const std::string& host_dir) {
    int d = upper_cp437(static_cast<uint8_t>(letter)) - 'A';
    if (d < 0 || d >= 26) return;
    auto& s = st();
    std::string dir = host_dir;
    while (dir.size() > 1 && hostfs::separators().find(dir.back()) != std::string_view::npos) dir.pop_back();
    s.roots[static_cast<size_t>(d)] = dir;
    s.curdir[static_cast<size_t>(d)].clear();
}

bool drive_valid(int drive) { return drive >= 0 && drive < 26 && !st().roots[static_cast<size_t>(drive)].empty(); }

int getdisk() { return st().cur_drive; }

void setdisk(int drive) {
    if (drive_valid(drive)) st().cur_drive = drive;
}

bool getcurdir(int drive, std::string& dir) {
    int d = drive == 0 ? st().cur_drive : drive - 1;
    if (!drive_valid(d)) return fail(e_nopath);
    dir.clear();
    for (const auto& c : st().curdir[static_cast<size_t>(d)]) {
        if (!dir.empty()) dir += '\\';
        dir += c;
    }
    return true;
}

bool chdir(const char* path) {
    Resolved r;
    if (!resolve(path, r)) return fail(e_nopath);
    if (!r.last.empty()) {
        if (!r.exists || !is_dir(r.host)) return fail(e_nopath);
        r.dirs.push_back(r.last);
    }
    st().curdir[static_cast<size_t>(r.drive)] = r.dirs;
    return true;
}

bool host_path(const char* dos_path, std::string& host, bool must_exist_dir) {
    Resolved r;
    if (!resolve(dos_path, r, must_exist_dir)) return false;
    host = r.host;
    return true;
}

int fnsplit(const char* path, std::string& drive, std::string& dir, std::string& name,
            std::string& ext) {
    drive.clear();
    dir.clear();
    name.clear();
    ext.clear();
    std::string_view p = path ? path : "";
    while (!p.empty() && (p[0] == ' ' || p[0] == '\t')) p.remove_prefix(1);
    int flags = p.find_first_of("*?") != std::string_view::npos ? f_wildcards : 0;
    if (p.size() >= 2 && p[1] == ':') {
        drive = p.substr(0, 2);
        p.remove_prefix(2);
    }
    size_t slash = p.find_last_of("\\/");
    std::string_view file = slash == std::string_view::npos ? p : p.substr(slash + 1);
    std::string_view dpart = slash == std::string_view::npos ? std::string_view{} : p.substr(0, slash + 1);
    if (file == "." || file == "..") {  // a directory, not a name
        dpart = p;
        file = {};
    }
    dir = dpart.substr(0, 65);
    size_t dot = file.find_last_of('.');
    name = file.substr(0, std::min<size_t>(dot, 8));
    if (dot != std::string_view::npos) ext = file.substr(dot, 4);
    if (!drive.empty()) flags |= f_drive;
    if (!dir.empty()) flags |= f_directory;
    if (!name.empty()) flags |= f_filename;
    if (!ext.empty()) flags |= f_extension;
    return flags;
}

std::string fnmerge(const std::string& drive, const std::string& dir, const std::string& name,
                    const std::string& ext) {
    std::string out;
    if (!drive.empty()) {
        out += drive[0];
        out += ':';
    }
    if (!dir.empty()) {
        out += dir;
        if (dir.back() != '\\' && dir.back() != '/') out += '\\';
    }
    out += name;
    if (!ext.empty()) {
        if (ext[0] != '.') out += '.';
        out += ext;
    }
    return out;
}

// ---- files --------------------------------------------------------------------------------

int open(const char* path, int mode) {
    int acc = mode & 3;
    if (acc == 3) return fail(e_invacc), -1;
    Resolved r;
    if (!resolve(path, r)) return -1;
    int flags = acc == o_rdonly ? hostfs::rd : acc == o_wronly ? hostfs::wr : hostfs::rdwr;
    if ((mode & o_trunc) && acc != o_rdonly) flags |= hostfs::trunc;
    return open_resolved(r, flags, (mode & o_text) != 0);
}

int creat(const char* path, int attrib) {
    Resolved r;
    if (!resolve(path, r)) return -1;
    const unsigned perm = (attrib & 0x01) ? 0444 : 0666;
    return open_resolved(r, hostfs::rdwr | hostfs::create | hostfs::trunc, (attrib & o_text) != 0, perm);
}

int read(int h, void* buf, unsigned n) {
    Handle* hd = handle(h);
    if (!hd) return -1;
    auto* out = static_cast<char*>(buf);
    if (!hd->text) {
        const long long r = hostfs::read(hd->fd, out, n);
        if (r < 0) return host_fail(), -1;
        return static_cast<int>(r);
    }
    // Text mode: CR bytes are dropped, Ctrl-Z ends the file (the position stays on it).
    std::vector<char> raw(std::max(n, 1u));
    unsigned got = 0;
    while (got < n) {
        const long long r = hostfs::read(hd->fd, raw.data(), n - got);
        if (r < 0) {
            if (got) break;
            return host_fail(), -1;
        }
        if (r == 0) break;
        for (long long i = 0; i < r; ++i) {
            char c = raw[static_cast<size_t>(i)];
            if (c == 0x1A) {
                hostfs::seek(hd->fd, i - r, 1);
                return static_cast<int>(got);
            }
            if (c != '\r') out[got++] = c;
        }
    }
    return static_cast<int>(got);
}

int write(int h, const void* buf, unsigned n) {
    Handle* hd = handle(h);
    if (!hd) return -1;
    const auto* in = static_cast<const char*>(buf);
    if (!hd->text) {
        size_t done = raw_write(*hd, in, n);
        return done == 0 && n > 0 ? -1 : static_cast<int>(done);
    }
    std::string cooked;
    cooked.reserve(n + n / 8);
    for (unsigned i = 0; i < n; ++i) {
        if (in[i] == '\n') cooked += '\r';
        cooked += in[i];
    }
    size_t done = raw_write(*hd, cooked.data(), cooked.size());
    if (done == cooked.size()) return static_cast<int>(n);
    // Count the source bytes that went out whole.
    unsigned src = 0;
    for (size_t k = 0; src < n; ++src) {
        size_t len = in[src] == '\n' ? 2 : 1;
        if (k + len > done) break;
        k += len;
    }
    return src == 0 && n > 0 ? -1 : static_cast<int>(src);
}

long lseek(int h, long off, int whence) {
    Handle* hd = handle(h);
    if (!hd) return -1;
    if (whence != seek_set && whence != seek_cur && whence != seek_end) return fail(e_invfunc), -1;
    const long long r = hostfs::seek(hd->fd, off, whence);
    if (r < 0) return host_fail(), -1;
    return static_cast<long>(r);
}

int close(int h) {
    Handle* hd = handle(h);
    if (!hd) return -1;
    // An injected fault: the handle is gone all the same, as after a failed close under DOS.
    const bool faulty = fault_at(fault_close) == Hit::fail;
    const bool ok = hostfs::close(hd->fd);
    *hd = Handle{};
    if (faulty) return fail(e_other), -1;
    if (!ok) return host_fail(), -1;
    return 0;
}

int unlink(const char* path) {
    Resolved r;
    if (!resolve(path, r)) return -1;
    if (r.last.empty() || !r.exists) return fail(e_nofile), -1;
    hostfs::Info sb;
    if (!hostfs::info(r.host, sb, false)) return host_fail(), -1;
    // Only files (or links, which go themselves) are deleted: not a folder, a pipe or a device.
    if (!(sb.kind == hostfs::Kind::regular || sb.kind == hostfs::Kind::link) || sb.read_only)
        return fail(e_access), -1;
    if (!hostfs::remove(r.host)) return host_fail(), -1;
    return 0;
}

int rename(const char* from, const char* to) {
    Resolved a, b;
    if (!resolve(from, a)) return -1;
    if (a.last.empty() || !a.exists) return fail(e_nofile), -1;
    if (!resolve(to, b)) return -1;
    if (b.last.empty()) return fail(e_nofile), -1;
    if (a.drive != b.drive) return fail(e_other), -1;  // DOS renames within one drive only
    if (b.exists) return fail(e_access), -1;
    hostfs::Info sb;
    if (!hostfs::info(a.host, sb, false)) return host_fail(), -1;
    if (!(sb.kind == hostfs::Kind::regular || sb.kind == hostfs::Kind::link)) return fail(e_access), -1;
    if (fault_hit(fault_rename)) return -1;
    if (!hostfs::move(a.host, b.host)) return host_fail(), -1;
    return 0;
}

long filelength(int h) {
    Handle* hd = handle(h);
    if (!hd) return -1;
    hostfs::Info sb;
    if (!hostfs::info(hd->fd, sb)) return host_fail(), -1;
    return static_cast<long>(sb.size);
}

// ---- SafeWrite ----------------------------------------------------------------------------

SafeWrite::~SafeWrite() { abandon(); }

namespace {

// Takes the file lock on the host file (no lock held before).
bool lock_host(const std::string& host) {
    // A save of another program may replace the file between the open and the lock: the lock
    // must be on the file the name leads to afterwards.
    for (int versuch = 0; versuch < 8; ++versuch) {
        bool write = true;
        int fd = hostfs::open(host, hostfs::rdwr);
        if (fd < 0 && (hostfs::error() == e_access || hostfs::error() == e_writeprot)) {
            write = false;  // a file that may only be read is held for reading
            fd = hostfs::open(host, hostfs::rd);
        }
        if (fd < 0) return host_fail();
        hostfs::Info held, named;
        if (!hostfs::info(fd, held) || held.kind != hostfs::Kind::regular) {
            hostfs::close(fd);
            return fail(e_access);
        }
        const hostfs::Lock got = hostfs::lock(fd, write);
        if (got != hostfs::Lock::held) {
            hostfs::close(fd);
            if (got == hostfs::Lock::conflict) return fail(e_lockviol);
            return true;  // no locks on this file system
        }
        if (hostfs::info(host, named) && hostfs::same_file(named, held)) {
            hold_lock(fd, host);
            return true;
        }
        hostfs::close(fd);
    }
    return fail(e_lockviol);  // replaced again and again: another program is at it
}

// Whether the file lock is held on the host file.
bool lock_is_on(const std::string& host) {
    hostfs::Info held, named;
    return st().lock_fd >= 0 && hostfs::info(st().lock_fd, held) && hostfs::info(host, named) &&
           hostfs::same_file(held, named);
}

}  // namespace

bool SafeWrite::begin(const char* dos_path) {
    abandon();
    Resolved r;
    if (!resolve(dos_path, r)) return false;
    if (r.last.empty()) return fail(e_nofile);
    return begin_at(r.host, r.exists, 0666 & ~hostfs::creation_mask(), r.drive);
}

bool SafeWrite::begin_host(const std::string& host_path, Access access) {
    abandon();
    hostfs::Info lb;
    const bool exists = hostfs::info(host_path, lb, false);
    return begin_at(host_path, exists, access == Access::privat ? 0600 : 0666 & ~hostfs::creation_mask(), kNoDrive);
}

bool SafeWrite::begin_at(const std::string& host, bool exists, unsigned new_mode, int drive) {
    unsigned mode = new_mode;
    // A link is saved through: the file it leads to is replaced, beside itself.
    std::string target = host;
    if (exists && !through_links(host, target)) return false;
    if (exists) {
        hostfs::Info sb;
        if (!hostfs::info(target, sb)) return host_fail();
        if (sb.kind != hostfs::Kind::regular || sb.read_only) return fail(e_access);
        mode = sb.mode;
    }
    if (fault_hit(fault_create)) return false;
    std::string temp;
    int fd = hostfs::make_temp(folder_of(target), temp, mode);
    if (fd < 0) return host_fail();
    h_ = adopt(fd, false, drive);
    if (h_ < 0) {
        hostfs::remove(temp);
        return false;
    }
    target_ = target;
    temp_ = temp;
    failed_ = 0;
    return true;
}

bool SafeWrite::write_all(const void* buf, unsigned n) {
    if (h_ < 0) return fail(failed_ ? failed_ : e_other);
    if (failed_) return fail(failed_);
    if (dos::write(h_, buf, n) == static_cast<int>(n)) return true;
    failed_ = last_error() ? last_error() : e_other;
    return false;
}

bool SafeWrite::commit() { return finish(false); }

bool SafeWrite::commit_locked() { return finish(true); }

bool SafeWrite::finish(bool lock) {
    if (h_ < 0) return fail(failed_ ? failed_ : e_other);
    int err = failed_;
    Handle* hd = handle(h_);
    if (!err && hd && !hostfs::sync(hd->fd)) err = hostfs::error();
    // The new file is locked before its name is taken, so that it is never there unlocked. A
    // file system without locks gives none.
    int new_lock = -1;
    if (lock && !err && hd) {
        new_lock = hostfs::dup(hd->fd);
        if (new_lock >= 0 && hostfs::lock(new_lock, true) != hostfs::Lock::held) {
            hostfs::close(new_lock);
            new_lock = -1;
        }
    }
    if (dos::close(h_) != 0 && !err) err = last_error();
    h_ = -1;
    if (!err && fault_hit(fault_rename)) err = e_access;
    // The version replaced goes to the backups first; a failed backup does not stop the save.
    if (!err) backup::keep(target_);
    // Where an open file cannot be replaced (Windows), the lock on the old file goes first; it
    // is taken again when the new file does not come.
    const bool relock = !err && !hostfs::replaces_open_files() && lock_is_on(target_);
    if (relock) drop_lock();
    if (!err && !hostfs::move(temp_, target_)) err = hostfs::error();
    if (relock && err) lock_host(target_);
    if (lock && !err) {
        drop_lock();
        if (new_lock >= 0) hold_lock(new_lock, target_);
    } else if (new_lock >= 0) {
        hostfs::close(new_lock);
    }
    if (err) {
        hostfs::remove(temp_);
        target_.clear();
        temp_.clear();
        return fail(err);
    }
    // Make the new directory entry durable too.
    hostfs::sync_folder(folder_of(target_));
    target_.clear();
    temp_.clear();
    return true;
}

void SafeWrite::abandon() {
    if (h_ >= 0) {
        int keep = st().err;
        dos::close(h_);
        st().err = keep;
        h_ = -1;
    }
    if (!temp_.empty()) hostfs::remove(temp_);
    target_.clear();
    temp_.clear();
    failed_ = 0;
}

int remove_stale_temps(const char* dos_path) {
    const int keep = st().err;
    Resolved r;
    std::vector<std::string> stale;
    std::string folder;
    if (resolve(dos_path, r)) {
        // A rewrite through a link leaves its temporary file beside the link's file.
        std::string target;
        folder = r.exists && through_links(r.host, target) ? folder_of(target) : r.host_dir;
        constexpr std::string_view prefix = ".korvant-";  // SafeWrite's temporary names
        Dir d(folder);
        while (const char* n = d ? d.next() : nullptr) {
            std::string_view v = n;
            if (v.size() != prefix.size() + 6 || v.substr(0, prefix.size()) != prefix) continue;
            if (std::all_of(v.begin() + prefix.size(), v.end(), [](char c) {
                    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
                }))
                stale.emplace_back(v);
        }
    }
    int removed = 0;
    for (const std::string& n : stale) {
        const std::string p = join(folder, n);
        hostfs::Info sb;
        if (hostfs::info(p, sb, false) && sb.kind == hostfs::Kind::regular && sb.own && hostfs::remove(p))
            ++removed;
    }
    st().err = keep;
    return removed;
}

int chsize(int h, long size) {
    Handle* hd = handle(h);
    if (!hd) return -1;
    if (size < 0) return fail(e_invfunc), -1;
    if (fault_hit(fault_write)) return -1;
    if (!hostfs::truncate(hd->fd, size)) return host_fail(), -1;
    return 0;
}

// ---- file lock ----------------------------------------------------------------------------

bool lock_file(const char* dos_path) {
    drop_lock();
    Resolved r;
    if (!resolve(dos_path, r)) return false;
    if (r.last.empty() || !r.exists) return fail(e_nofile);
    return lock_host(r.host);
}

void unlock_file() { drop_lock(); }

void set_lock_aside() {
    std::string held = st().lock_fd >= 0 ? st().lock_path : std::string();
    drop_lock();
    st().lock_aside = std::move(held);
}

bool take_lock_back() {
    std::string host = std::move(st().lock_aside);
    st().lock_aside.clear();
    if (host.empty()) return true;
    drop_lock();
    return lock_host(host);
}


// ---- data files ---------------------------------------------------------------------------

void set_data_dir(const std::string& host_dir) { st().data_dir = host_dir; }

// The data folder of an installed program: share/korvant beside its bin/.
static const std::string& installed_data_dir() {
    static const std::string dir = [] {
        std::string d = hostfs::exe_path();
        if (d.empty()) return std::string();
        d.erase(d.find_last_of('/') == std::string::npos ? 0 : d.find_last_of('/'));
        return d + "/../share/korvant";
    }();
    return dir;
}

int open_data(const char* name) {
    auto c = canonical(name ? name : "");
    if (!c) return fail(e_nofile), -1;
    for (const std::string* root :
         std::array<const std::string*, 3>{&st().roots[kDriveC], &st().data_dir, &installed_data_dir()}) {
        if (root->empty()) continue;
        auto e = find_entry(*root, *c);
        if (!e) continue;
        Resolved r;
        r.drive = kDriveC;
        r.last = *c;
        r.exists = true;
        r.host = join(*root, *e);
        int h = open_resolved(r, hostfs::rd, false);
        if (h >= 0) return h;
    }
    return fail(e_nofile), -1;
}

// ---- directory search ---------------------------------------------------------------------

std::array<uint8_t, 43>& dta() { return st().dta; }

int find_first(const char* pattern, int attrib) {
    auto& s = st();
    s.found.clear();
    s.found_next = 0;
    Resolved r;
    if (!resolve(pattern, r, true, true)) return s.err;
    if (r.last.empty()) return s.err = e_nofile;
    auto pat = fcb_template(r.last);
    Dir d(r.host_dir);
    if (!d) return s.err = hostfs::error();
    struct Hit {
        std::string host, dos;
        std::array<uint8_t, 43> rec;
    };
    std::vector<Hit> hits;
    while (const char* n = d.next()) {
        auto dn = dos_name_of(n);
        if (!dn || !fcb_match(pat, *dn)) continue;
        hostfs::Info sb;
        if (!hostfs::info(join(r.host_dir, n), sb)) continue;
        bool dir = sb.kind == hostfs::Kind::directory;
        if (!(sb.kind == hostfs::Kind::regular || (dir && (attrib & 0x10)))) continue;
        // Names differing only in case are one DOS file: list it once, as a lookup finds it.
        auto same = std::find_if(hits.begin(), hits.end(), [&](const Hit& h) { return h.dos == *dn; });
        if (same != hits.end()) {
            bool keep_old = same->host == cp437::to_utf8(*dn) || (n != cp437::to_utf8(*dn) && same->host < n);
            if (keep_old) continue;
            hits.erase(same);
        }
        hits.push_back(Hit{n, *dn, dta_record(*dn, sb)});
    }
    std::sort(hits.begin(), hits.end(), [](const Hit& a, const Hit& b) { return a.host < b.host; });
    for (auto& h : hits) s.found.push_back(h.rec);
    return next_found();
}

int find_next() { return next_found(); }

// ---- free space ---------------------------------------------------------------------------

DiskFree dfree_figures(unsigned long long avail_bytes, unsigned long long total_bytes) {
    // DOS showed at most 65535 clusters of 32 KB; below that every byte counts, so that a
    // small file still fits where a few KB are free.
    constexpr unsigned long long kMaxBytes = 65535ULL * 32768ULL;
    DiskFree out;
    out.bytes_per_sector = 1;
    out.sectors_per_cluster = 1;
    out.avail_clusters = static_cast<unsigned>(std::min(avail_bytes, kMaxBytes));
    out.total_clusters = static_cast<unsigned>(std::min(std::max(total_bytes, avail_bytes), kMaxBytes));
    return out;
}

bool getdfree(int drive, DiskFree& out) {
    int d = drive == 0 ? st().cur_drive : drive - 1;
    if (!drive_valid(d)) return fail(e_nopath);
    long long sim = st().sim_free[static_cast<size_t>(d)];
    if (sim >= 0) {
        const auto bytes = static_cast<unsigned long long>(sim);
        out = dfree_figures(bytes, std::max(bytes, 1ULL));
        return true;
    }
    unsigned long long avail = 0, total = 0;
    if (!hostfs::free_space(st().roots[static_cast<size_t>(d)], avail, total)) return host_fail();
    out = dfree_figures(avail, total);
    return true;
}

void simulate_free(int drive, long long bytes) {
    if (drive >= 0 && drive < 26) st().sim_free[static_cast<size_t>(drive)] = bytes < 0 ? -1 : bytes;
}

// ---- date and time ------------------------------------------------------------------------

void set_clock_base(long long epoch_seconds_local) {
    auto& s = st();
    s.clock_set = true;
    s.clock_base_ms = epoch_seconds_local * 1000;
    s.clock_anchor = timer::now_ms();
}

void get_date(int& weekday, int& year, int& month, int& day) {
    long long days = floor_div(clock_ms(), kDayMs);
    civil_from_days(days, year, month, day);
    weekday = static_cast<int>(((days % 7) + 11) % 7);  // 1970-01-01 was a Thursday
}

bool set_date(int year, int month, int day) {
    if (year < 1980 || year > 2099 || month < 1 || month > 12 || day < 1 || day > days_in_month(year, month))
        return false;
    long long now = clock_ms();
    long long days = floor_div(now, kDayMs);
    st().clock_offset_ms += (days_from_civil(year, month, day) - days) * kDayMs;
    return true;
}

void get_time(int& hour, int& minute, int& second, int& hundredths) {
    long long now = clock_ms();
    long long tod = now - floor_div(now, kDayMs) * kDayMs;
    hour = static_cast<int>(tod / 3600000);
    minute = static_cast<int>(tod / 60000 % 60);
    second = static_cast<int>(tod / 1000 % 60);
    hundredths = static_cast<int>(tod / 10 % 100);
}

bool set_time(int hour, int minute, int second, int hundredths) {
    if (hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0 || second > 59 || hundredths < 0 ||
        hundredths > 99)
        return false;
    long long now = clock_ms();
    long long tod = now - floor_div(now, kDayMs) * kDayMs;
    long long want = ((hour * 60LL + minute) * 60 + second) * 1000 + hundredths * 10LL;
    st().clock_offset_ms += want - tod;
    return true;
}

// ---- console input ------------------------------------------------------------------------

int getch() {
    auto& s = st();
    if (s.pending_key >= 0) {
        int k = s.pending_key;
        s.pending_key = -1;
        return k;
    }
    uint16_t key = 0;
    while (!bios::kbd_get(key)) plat::backend().wait_key();
    int lo = key & 0xFF, hi = key >> 8;
    if (lo == 0 || (lo == 0xE0 && hi != 0)) {
        s.pending_key = hi;
        return 0;
    }
    return lo;
}

bool kbhit() { return st().pending_key >= 0 || bios::kbd_count() > 0; }

// ---- injected faults ----------------------------------------------------------------------

void inject_fault(int nth, FaultAction action, unsigned ops) {
    auto& s = st();
    s.fault_seen = 0;
    s.fault_nth = nth;
    s.fault_ops = ops;
    s.fault_action = action;
}

int fault_points() { return st().fault_seen; }

void reset_all() {
    auto& s = st();
    for (auto& h : s.handles)
        if (h.fd >= 0) hostfs::close(h.fd);
    drop_lock();
    s = make_state();
}

}  // namespace dos

// Backups of a season's files in the folder SICHER beside them.
#include "platform/backup.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <system_error>
#include <vector>

#include "platform/dos.h"
#include "platform/hostfs.h"

namespace backup {

namespace fs = std::filesystem;

namespace {

void (*notice_fn)() = nullptr;
bool said = false;

// Host names are UTF-8 on every host; std::filesystem would read a narrow string in the
// host's 8-bit code page on Windows.
fs::path from_utf8(const std::string& s) { return fs::path(std::u8string(s.begin(), s.end())); }
std::string utf8_of(const fs::path& p) {
    const std::u8string u = p.u8string();
    return std::string(u.begin(), u.end());
}

bool same_text(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::toupper(static_cast<unsigned char>(x)) == std::toupper(static_cast<unsigned char>(y));
           });
}

// "20261225-1530": eight digits, a dash, four digits.
bool stamp(std::string_view s) {
    if (s.size() != 13 || s[8] != '-') return false;
    for (size_t i = 0; i < s.size(); ++i)
        if (i != 8 && !std::isdigit(static_cast<unsigned char>(s[i]))) return false;
    return true;
}

// The folder SICHER in dir, whatever the case of its name; made when there is none.
bool sicher_of(const fs::path& dir, fs::path& out, std::error_code& ec) {
    out = dir / ordner;
    if (fs::is_directory(out, ec)) return true;  // the usual case, without reading the folder
    for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec))
        if (same_text(utf8_of(it->path().filename()), ordner)) {
            out = it->path();
            return fs::is_directory(out, ec);
        }
    if (ec) return false;
    out = dir / ordner;
    fs::create_directory(out, ec);
    return !ec;
}

// Removes all but the newest backups of the file in folder.
void prune(const fs::path& folder, const std::string& file) {
    std::error_code ec;
    std::vector<std::string> alle;
    const std::string prefix = file + '.';
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string n = utf8_of(it->path().filename());
        if (n.size() == prefix.size() + 13 && n.compare(0, prefix.size(), prefix) == 0 &&
            stamp(std::string_view(n).substr(prefix.size())))
            alle.push_back(n);
    }
    if (alle.size() <= static_cast<size_t>(behalten)) return;
    std::sort(alle.begin(), alle.end());
    for (size_t i = 0; i + behalten < alle.size(); ++i) fs::remove(folder / alle[i], ec);
}

bool failed() {
    if (!said && notice_fn) {
        said = true;
        notice_fn();
    }
    return false;
}

}  // namespace

bool season_file(std::string_view name) {
    const size_t slash = name.find_last_of("/\\");
    if (slash != std::string_view::npos) name.remove_prefix(slash + 1);
    const size_t dot = name.rfind('.');
    if (dot == std::string_view::npos || dot == 0) return false;
    const std::string_view ext = name.substr(dot);
    return std::any_of(season_kinds.begin(), season_kinds.end(), [&](std::string_view a) { return same_text(a, ext); });
}

std::string name_of(std::string_view file, int year, int month, int day, int hour, int minute) {
    std::array<char, 24> t{};
    std::snprintf(t.data(), t.size(), ".%04d%02d%02d-%02d%02d", std::clamp(year, 0, 9999), std::clamp(month, 0, 99),
                  std::clamp(day, 0, 99), std::clamp(hour, 0, 99), std::clamp(minute, 0, 99));
    return std::string(file) + t.data();
}

bool keep(const std::string& host_path) {
    if (!season_file(host_path)) return true;
    std::error_code ec;
    // Through links to the file itself: its backups go beside it, as its saves do (the host's
    // resolution, which knows the links std::filesystem does not see on Windows).
    std::string real;
    if (!hostfs::canonical(host_path, real)) return true;  // nothing there yet to keep
    const fs::path file = from_utf8(real);
    if (!fs::is_regular_file(file, ec)) return true;

    fs::path folder;
    if (!sicher_of(file.parent_path(), folder, ec)) return failed();
    int weekday = 0, year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0, hundredths = 0;
    dos::get_date(weekday, year, month, day);
    dos::get_time(hour, minute, second, hundredths);
    const std::string name = utf8_of(file.filename());
    const fs::path ziel = folder / name_of(name, year, month, day, hour, minute);
    // The minute's backup is there: it holds the older state, which is the one to keep.
    if (fs::exists(ziel, ec)) return true;

    // Copied under a name the count of backups ignores, so that a stopped copy is never taken
    // for a backup.
    const fs::path teil = folder / (name + ".teil");
    fs::remove(teil, ec);
    if (!fs::copy_file(file, teil, ec) || (fs::rename(teil, ziel, ec), ec)) {
        std::error_code ignore;
        fs::remove(teil, ignore);
        return failed();
    }
    prune(folder, name);
    return true;
}

bool keep_dos(const char* dos_path) {
    std::string host;
    const int err = dos::last_error();
    const bool found = dos::host_path(dos_path, host);
    dos::set_last_error(err);
    return !found || keep(host);
}

void set_notice(void (*notice)()) { notice_fn = notice; }

void reset_notice() { said = false; }

}  // namespace backup

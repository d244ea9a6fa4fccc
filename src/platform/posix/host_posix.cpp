// The host of the programs' main functions on POSIX: /proc/self/exe, access(2), $HOME, localtime_r and timegm.
#include "platform/host.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>

namespace host {

// Answers the main functions' questions from the environment, the file system and the C library's
// clock. Paths pass through as plain bytes, without conversion. Folder lookups return an empty
// string when they find nothing, and they create nothing; make_private_folder does that as a
// separate step.
std::filesystem::path fs_path(const std::string& utf8) { return utf8; }

std::string utf8(const std::filesystem::path& p) { return p.string(); }

// Needs argc of at least 1, since the range starts behind the program's name.
std::vector<std::string> args(int argc, char** argv) { return std::vector<std::string>(argv + 1, argv + argc); }

std::string exe_dir() {
    std::error_code ec;
    const auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    return ec ? std::string() : exe.parent_path().string();
}

bool readable_folder(const std::string& dir, std::string& why) {
    if (::access(dir.c_str(), R_OK | X_OK) == 0) return true;
    why = std::strerror(errno);
    return false;
}

std::string home_folder(std::string& why) {
    const char* env = std::getenv("KORVANT_HOME");
    const char* home = std::getenv("HOME");
    if (env && *env) return env;
    if (home && *home) return (std::filesystem::path(home) / "korvant").string();
    why = "neither KORVANT_HOME nor HOME names a folder";
    return {};
}

std::string state_folder() {
    // A relative value is passed over, and HOME is tried next.
    if (const char* x = std::getenv("XDG_STATE_HOME"); x && *x == '/') return std::string(x) + "/korvant";
    if (const char* h = std::getenv("HOME"); h && *h == '/') return std::string(h) + "/.local/state/korvant";
    return {};
}

bool make_private_folder(const std::string& dir) {
    // The search starts at 1 to skip the root slash: "/a/b" tries "/a", then "/a/b", where find
    // gives npos and substr takes the whole path.
    for (size_t slash = dir.find('/', 1);; slash = dir.find('/', slash + 1)) {
        const std::string part = dir.substr(0, slash);
        struct stat sb {};
        // EEXIST is accepted because another process may make the folder between stat and mkdir.
        if (::stat(part.c_str(), &sb) != 0 && ::mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) return false;
        if (slash == std::string::npos) break;
    }
    struct stat sb {};
    // lstat does not follow a link in the last place, so a link to a folder gives false; links in
    // parent folders are followed.
    return ::lstat(dir.c_str(), &sb) == 0 && S_ISDIR(sb.st_mode) && sb.st_uid == ::geteuid();
}

bool home_by_default() { return false; }

std::tm local_now() {
    const std::time_t now = std::time(nullptr);
    std::tm tm{};
    ::localtime_r(&now, &tm);
    return tm;
}

long long utc_seconds(const std::tm& t) {
    // timegm may normalise the fields it is given, so it works on a copy.
    std::tm copy = t;
    return static_cast<long long>(::timegm(&copy));
}

}  // namespace host

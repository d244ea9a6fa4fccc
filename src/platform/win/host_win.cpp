// The host of the programs' main functions on Windows: the UTF-16 command line, GetModuleFileNameW, Documents\KORVANT through SHGetKnownFolderPath.
#include "platform/host.h"

#include <windows.h>
#include <shellapi.h>
#include <shlobj.h>

#include <fcntl.h>
#include <io.h>

#include <cstdio>
#include <cstdlib>

#include "platform/hostfs.h"
#include "platform/win/wide.h"

namespace host {
namespace {

// Standard output and error carry the same bytes as on Linux: no CR before each LF.
[[maybe_unused]] const bool binary_streams = [] {
    ::_setmode(::_fileno(stdout), _O_BINARY);
    ::_setmode(::_fileno(stderr), _O_BINARY);
    return true;
}();

}  // namespace

// std::filesystem reads a narrow string byte by byte here, not as UTF-8: the conversions go
// through char8_t.
std::filesystem::path fs_path(const std::string& utf8) { return std::u8string(utf8.begin(), utf8.end()); }

std::string utf8(const std::filesystem::path& p) {
    const std::u8string u = p.u8string();
    return std::string(u.begin(), u.end());
}

std::vector<std::string> args(int argc, char** argv) {
    std::vector<std::string> out;
    int n = 0;
    LPWSTR* w = ::CommandLineToArgvW(::GetCommandLineW(), &n);
    if (!w) return std::vector<std::string>(argv + 1, argv + argc);
    for (int i = 1; i < n; ++i) out.push_back(win::utf8(w[i], wcslen(w[i])));
    ::LocalFree(w);
    return out;
}

std::string exe_dir() {
    const std::string exe = hostfs::exe_path();
    const size_t sep = exe.find_last_of("\\/");
    return sep == std::string::npos ? std::string() : exe.substr(0, sep);
}

bool readable_folder(const std::string& dir, std::string& why) {
    hostfs::Dir d(dir);
    if (d) return true;
    why = "access denied";
    return false;
}

std::string home_folder(std::string& why) {
    if (const wchar_t* env = ::_wgetenv(L"KORVANT_HOME"); env && *env) return win::utf8(env, wcslen(env));
    PWSTR docs = nullptr;
    std::string out;
    if (::SHGetKnownFolderPath(FOLDERID_Documents, KF_FLAG_CREATE, nullptr, &docs) == S_OK)
        out = win::utf8(docs, wcslen(docs)) + "\\KORVANT";
    ::CoTaskMemFree(docs);
    if (out.empty()) why = "Windows names no Documents folder";
    return out;
}

std::string state_folder() {
    // %APPDATA% as Windows sets it for every program, else the known folder it names.
    if (const wchar_t* env = ::_wgetenv(L"APPDATA"); env && *env) return win::utf8(env, wcslen(env)) + "\\KORVANT";
    PWSTR app = nullptr;
    std::string out;
    if (::SHGetKnownFolderPath(FOLDERID_RoamingAppData, KF_FLAG_CREATE, nullptr, &app) == S_OK)
        out = win::utf8(app, wcslen(app)) + "\\KORVANT";
    ::CoTaskMemFree(app);
    return out;
}

bool make_private_folder(const std::string& dir) {
    // Every missing folder on the way, as the user's own (the profile's folders are private).
    for (size_t sep = dir.find_first_of("\\/", 3);; sep = dir.find_first_of("\\/", sep + 1)) {
        ::CreateDirectoryW(win::wide(dir.substr(0, sep)).c_str(), nullptr);
        if (sep == std::string::npos) break;
    }
    hostfs::Info in;
    return hostfs::info(dir, in) && in.kind == hostfs::Kind::directory;
}

bool home_by_default() { return true; }

std::tm local_now() {
    std::tm tm{};
    hostfs::local_time(std::time(nullptr), tm);
    return tm;
}

long long utc_seconds(const std::tm& t) {
    std::tm copy = t;
    return static_cast<long long>(::_mkgmtime(&copy));
}

}  // namespace host

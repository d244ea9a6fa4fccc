// The build machine's tools on Windows. Under Wine they are the Linux programs of the machine
// Wine runs on, started through its shell; on a real Windows they are programs on the PATH.
#include <windows.h>
#include <winsock2.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/win/command_line.h"
#include "platform/win/wide.h"
#include "support/host.h"
#include "support/win/wine.h"

namespace ktest {

namespace {

// One of Wine's own functions (in its kernel32 only), or nullptr.
template <class F>
F wine_function(const char* name) {
    return reinterpret_cast<F>(
        reinterpret_cast<void (*)()>(::GetProcAddress(::GetModuleHandleW(L"kernel32.dll"), name)));
}

using UnixName = char*(__cdecl*)(const wchar_t*);
using DosName = wchar_t*(__cdecl*)(const char*);

struct HeapText {
    void operator()(void* p) const { ::HeapFree(::GetProcessHeap(), 0, p); }
};

// A socket closed at the end.
struct Socket {
    SOCKET s = INVALID_SOCKET;
    Socket() = default;
    explicit Socket(SOCKET s) : s(s) {}
    Socket(const Socket&) = delete;
    Socket& operator=(const Socket&) = delete;
    ~Socket() { close(); }
    void close() {
        if (s != INVALID_SOCKET) ::closesocket(s);
        s = INVALID_SOCKET;
    }
};

// Two connected ends of a TCP connection on the loopback.
bool socket_pair(Socket& a, Socket& b) {
    static const bool started = [] {
        WSADATA data;
        return ::WSAStartup(MAKEWORD(2, 2), &data) == 0;
    }();
    if (!started) return false;
    Socket listener(::socket(AF_INET, SOCK_STREAM, IPPROTO_TCP));
    sockaddr_in at{};
    at.sin_family = AF_INET;
    at.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    int len = sizeof at;
    if (listener.s == INVALID_SOCKET || ::bind(listener.s, reinterpret_cast<sockaddr*>(&at), sizeof at) != 0 ||
        ::listen(listener.s, 1) != 0 || ::getsockname(listener.s, reinterpret_cast<sockaddr*>(&at), &len) != 0)
        return false;
    a.s = ::socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    if (a.s == INVALID_SOCKET || ::connect(a.s, reinterpret_cast<sockaddr*>(&at), sizeof at) != 0) return false;
    b.s = ::accept(listener.s, nullptr, nullptr);
    return b.s != INVALID_SOCKET;
}

// Runs the script in the Linux shell with these arguments ($1 on); returns the number the
// script writes, or -1. Wine starts a Linux program it is given, but hands back no process
// (the handle is null: nothing to wait for, no exit status) and passes on standard input and
// output alone (CREATE_NO_WINDOW makes them /dev/null). So the script gets a socket of ours as
// its standard output, sets up the tool's files itself and writes the status there; the
// socket's end says that the shell is done.
int in_linux_shell(const std::string& script, const std::vector<std::string>& args, int timeout_s) {
    const auto dos_name = wine_function<DosName>("wine_get_dos_file_name");
    const std::unique_ptr<wchar_t, HeapText> shell(dos_name ? dos_name("/bin/sh") : nullptr);
    Socket ours, theirs;
    if (!shell || !socket_pair(ours, theirs)) throw std::runtime_error("cannot start the Linux shell");
    std::wstring line = L"sh -c " + win::quoted(win::wide(script)) + L" sh";
    for (const std::string& a : args) line += L" " + win::quoted(win::wide(a));
    STARTUPINFOW si{};
    si.cb = sizeof si;
    si.dwFlags = STARTF_USESTDHANDLES;
    si.hStdOutput = reinterpret_cast<HANDLE>(theirs.s);
    PROCESS_INFORMATION pi{};
    if (!::CreateProcessW(shell.get(), line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi))
        throw std::runtime_error("cannot start the Linux shell");
    theirs.close();
    std::string said;
    for (;;) {
        fd_set ready;
        FD_ZERO(&ready);
        FD_SET(ours.s, &ready);
        timeval limit{timeout_s + 60, 0};  // the script's own limit comes first
        if (::select(0, &ready, nullptr, nullptr, &limit) != 1) return -1;
        char buf[64];
        const int n = ::recv(ours.s, buf, sizeof buf, 0);
        if (n <= 0) break;
        said.append(buf, static_cast<size_t>(n));
    }
    return said.empty() ? -1 : std::atoi(said.c_str());
}

// A real Windows: the tool's program, a path as it is or a name from the PATH; "" where there is none.
std::wstring windows_program(const std::string& tool) {
    const std::wstring w = win::wide(tool);
    if (w.find_first_of(L"\\/:") != std::wstring::npos)
        return ::GetFileAttributesW(w.c_str()) != INVALID_FILE_ATTRIBUTES ? w : L"";
    std::wstring found(MAX_PATH, L'\0');
    for (;;) {
        const DWORD n =
            ::SearchPathW(nullptr, w.c_str(), L".exe", static_cast<DWORD>(found.size()), found.data(), nullptr);
        if (n == 0) return L"";
        if (n < found.size()) return found.substr(0, n);
        found.resize(n);
    }
}

}  // namespace

bool under_wine() { return wine_function<UnixName>("wine_get_unix_file_name") != nullptr; }

std::string unix_path(const std::filesystem::path& p) {
    const auto unix_name = wine_function<UnixName>("wine_get_unix_file_name");
    if (!unix_name) return "";
    const std::unique_ptr<char, HeapText> name(unix_name(std::filesystem::absolute(p).wstring().c_str()));
    return name ? name.get() : "";
}

bool tool_found(const std::string& tool) {
    if (!under_wine()) return !windows_program(tool).empty();
    // A path must be a program; a name one the shell finds.
    return in_linux_shell(
               "case $1 in */*) test -f \"$1\" && test -x \"$1\";; *) command -v \"$1\" >/dev/null;; esac; "
               "echo $?",
               {tool}, 60) == 0;
}

std::string tool_arg(const std::filesystem::path& p) {
    if (!under_wine()) return win::utf8(p.wstring());
    const std::string unix = unix_path(p);
    if (unix.empty()) throw std::runtime_error("no Linux path for " + win::utf8(p.wstring()));
    return unix;
}

int run_tool(const std::vector<std::string>& argv, const std::filesystem::path& out, const std::filesystem::path& err,
             int timeout_s) {
    if (!under_wine()) {
        std::vector<std::string> all = argv;
        if (const std::wstring program = windows_program(all.at(0)); !program.empty()) all[0] = win::utf8(program);
        return run_and_wait(all, out, err, timeout_s);
    }
    std::vector<std::string> args{tool_arg(out), tool_arg(err), std::to_string(timeout_s)};
    args.insert(args.end(), argv.begin(), argv.end());
    return in_linux_shell(
        "out=$1 err=$2 limit=$3; shift 3; timeout -s KILL \"$limit\" \"$@\" </dev/null >\"$out\" 2>\"$err\"; echo $?",
        args, timeout_s);
}

}  // namespace ktest

// Running programs from the tests on Windows: CreateProcessW with the output in files, a wait with a deadline.
#include "support/host.h"

#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <stdexcept>

#include "platform/win/command_line.h"
#include "platform/win/wide.h"
#include "support/win/command_line.h"

namespace ktest {

std::wstring quoted(const std::wstring& a) { return win::quoted(a); }

namespace {

HANDLE inheritable(const std::filesystem::path& p, DWORD access, DWORD disposition) {
    SECURITY_ATTRIBUTES sa{sizeof sa, nullptr, TRUE};
    return ::CreateFileW(p.wstring().c_str(), access, FILE_SHARE_READ | FILE_SHARE_WRITE, &sa, disposition,
                         FILE_ATTRIBUTE_NORMAL, nullptr);
}

}  // namespace

int process_id() { return static_cast<int>(::GetCurrentProcessId()); }

int run_and_wait(const std::vector<std::string>& args, const std::filesystem::path& out,
                 const std::filesystem::path& err, int timeout_s) {
    std::wstring line;
    for (const std::string& a : args) {
        if (!line.empty()) line += L' ';
        line += quoted(win::wide(a));
    }
    HANDLE in = inheritable("NUL", GENERIC_READ, OPEN_EXISTING);
    HANDLE o = inheritable(out, GENERIC_WRITE, CREATE_ALWAYS);
    HANDLE e = inheritable(err, GENERIC_WRITE, CREATE_ALWAYS);
    STARTUPINFOW si{};
    si.cb = sizeof si;
    si.dwFlags = STARTF_USESTDHANDLES;
    si.hStdInput = in;
    si.hStdOutput = o;
    si.hStdError = e;
    PROCESS_INFORMATION pi{};
    const BOOL started =
        ::CreateProcessW(nullptr, line.data(), nullptr, nullptr, TRUE, CREATE_NO_WINDOW, nullptr, nullptr, &si, &pi);
    for (HANDLE h : {in, o, e})
        if (h != INVALID_HANDLE_VALUE) ::CloseHandle(h);
    if (!started) throw std::runtime_error("cannot start " + args.at(0));
    ::CloseHandle(pi.hThread);
    DWORD status = 0;
    if (::WaitForSingleObject(pi.hProcess, static_cast<DWORD>(timeout_s) * 1000) != WAIT_OBJECT_0) {
        ::TerminateProcess(pi.hProcess, 128 + 9);
        ::WaitForSingleObject(pi.hProcess, INFINITE);
    }
    const bool ok = ::GetExitCodeProcess(pi.hProcess, &status);
    ::CloseHandle(pi.hProcess);
    return ok ? static_cast<int>(status) : -1;
}

bool make_fifo(const std::filesystem::path&) { return false; }

void hold_open(const std::filesystem::path&, int) {}

std::string output_of(const std::string& cmd) {
    std::string out;
    FILE* p = ::_wpopen(win::wide(cmd).c_str(), L"rb");
    if (!p) return out;
    char buf[4096];
    for (size_t n; (n = std::fread(buf, 1, sizeof buf, p)) > 0;) out.append(buf, n);
    ::_pclose(p);
    return out;
}

const char* state_variable() { return "APPDATA"; }
const char* state_subfolder() { return "KORVANT"; }

void set_env(const std::string& name, const std::string& value) {
    ::_wputenv_s(win::wide(name).c_str(), win::wide(value).c_str());
}

void unset_env(const std::string& name) { ::_wputenv_s(win::wide(name).c_str(), L""); }

std::string linux_only(const std::string& what) { return "not on Windows: " + what; }

int run_in_child(const std::function<void()>&) { return -1; }

}  // namespace ktest

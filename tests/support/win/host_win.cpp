// Running programs from the tests on Windows: CreateProcessW with the output in files, a wait with a deadline.
#include "support/host.h"

#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <vector>

#include <gtest/gtest.h>

#include "platform/dos.h"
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

const char* state_variable() { return "APPDATA"; }
const char* state_subfolder() { return "KORVANT"; }

void set_env(const std::string& name, const std::string& value) {
    ::_wputenv_s(win::wide(name).c_str(), win::wide(value).c_str());
}

void unset_env(const std::string& name) { ::_wputenv_s(win::wide(name).c_str(), L""); }

std::string linux_only(const std::string& what) { return "not on Windows: " + what; }

namespace {

// The variables that make a started copy re-run its test: the number of the run_in_child call
// to run for real, then what the calls before it returned; and the test's temporary folders.
constexpr wchar_t kRerunCalls[] = L"KORVANT_TEST_RERUN_CALLS";
constexpr wchar_t kRerunFolders[] = L"KORVANT_TEST_RERUN_FOLDERS";
constexpr wchar_t kSeparator = L'|';  // in no Windows file name

std::vector<std::wstring> split(const std::wstring& s) {
    std::vector<std::wstring> parts;
    size_t from = 0;
    for (size_t at; (at = s.find(kSeparator, from)) != std::wstring::npos; from = at + 1)
        parts.push_back(s.substr(from, at - from));
    parts.push_back(s.substr(from));
    return parts;
}

std::wstring variable(const wchar_t* name) {
    const wchar_t* v = ::_wgetenv(name);
    return v ? v : L"";
}

// What a re-run copy takes from the first run; empty in the first run.
struct Rerun {
    bool on = false;
    size_t call = 0;
    std::vector<int> statuses;  // of the calls before it
    std::vector<std::filesystem::path> folders;
};

const Rerun& rerun() {
    static const Rerun r = [] {
        Rerun r;
        const std::wstring calls = variable(kRerunCalls);
        if (calls.empty()) return r;
        r.on = true;
        const std::vector<std::wstring> parts = split(calls);
        r.call = std::stoul(parts.at(0));
        for (size_t i = 1; i < parts.size(); ++i) r.statuses.push_back(std::stoi(parts[i]));
        if (const std::wstring folders = variable(kRerunFolders); !folders.empty())
            for (const std::wstring& f : split(folders)) r.folders.emplace_back(f);
        return r;
    }();
    return r;
}

// The current test's temporary folders and run_in_child answers so far.
struct TestLog {
    const ::testing::TestInfo* test = nullptr;
    std::vector<std::filesystem::path> folders;
    std::vector<int> statuses;
    size_t folders_taken = 0;  // in a re-run: of the first run's folders
};

TestLog& test_log() {
    static TestLog log;
    const ::testing::TestInfo* t = ::testing::UnitTest::GetInstance()->current_test_info();
    if (t != log.test) log = TestLog{t, {}, {}, 0};
    return log;
}

// Starts this program again on the current test, its output discarded, and waits for it.
int start_copy(const TestLog& log) {
    std::wstring calls = std::to_wstring(log.statuses.size());
    for (int s : log.statuses) calls += kSeparator + std::to_wstring(s);
    std::wstring folders;
    for (const auto& f : log.folders) folders += (folders.empty() ? L"" : std::wstring(1, kSeparator)) + f.wstring();
    std::wstring exe(MAX_PATH, L'\0');
    for (;;) {
        const DWORD n = ::GetModuleFileNameW(nullptr, exe.data(), static_cast<DWORD>(exe.size()));
        if (n == 0) return -1;
        if (n < exe.size()) {
            exe.resize(n);
            break;
        }
        exe.resize(exe.size() * 2);
    }
    const std::string test = std::string(log.test->test_suite_name()) + "." + log.test->name();
    std::wstring line = ktest::quoted(exe) + L" " + ktest::quoted(L"--gtest_filter=" + win::wide(test));

    ::_wputenv_s(kRerunCalls, calls.c_str());
    ::_wputenv_s(kRerunFolders, folders.c_str());
    HANDLE in = inheritable("NUL", GENERIC_READ, OPEN_EXISTING);
    HANDLE out = inheritable("NUL", GENERIC_WRITE, OPEN_EXISTING);
    STARTUPINFOW si{};
    si.cb = sizeof si;
    si.dwFlags = STARTF_USESTDHANDLES;
    si.hStdInput = in;
    si.hStdOutput = out;
    si.hStdError = out;
    PROCESS_INFORMATION pi{};
    std::fflush(nullptr);
    const BOOL started =
        ::CreateProcessW(nullptr, line.data(), nullptr, nullptr, TRUE, CREATE_NO_WINDOW, nullptr, nullptr, &si, &pi);
    ::_wputenv_s(kRerunCalls, L"");
    ::_wputenv_s(kRerunFolders, L"");
    for (HANDLE h : {in, out})
        if (h != INVALID_HANDLE_VALUE) ::CloseHandle(h);
    if (!started) return -1;
    ::CloseHandle(pi.hThread);
    ::WaitForSingleObject(pi.hProcess, INFINITE);
    DWORD status = 0;
    const bool ok = ::GetExitCodeProcess(pi.hProcess, &status);
    ::CloseHandle(pi.hProcess);
    return ok ? static_cast<int>(status) : -1;
}

// In a re-run copy, a call before the one to run: it answers what it answered in the first run.
int replayed(TestLog& log, const Rerun& r) {
    const size_t call = log.statuses.size();
    const int status = call < r.statuses.size() ? r.statuses[call] : -1;
    log.statuses.push_back(status);
    return status;
}

}  // namespace

bool copy_skips_step() {
    const Rerun& r = rerun();
    if (!r.on || !::testing::UnitTest::GetInstance()->current_test_info()) return false;
    TestLog& log = test_log();
    if (log.statuses.size() >= r.call) return false;
    replayed(log, r);
    return true;
}

std::filesystem::path rerun_folder() {
    const Rerun& r = rerun();
    if (!r.on || !::testing::UnitTest::GetInstance()->current_test_info()) return {};
    TestLog& log = test_log();
    return log.folders_taken < r.folders.size() ? r.folders[log.folders_taken++] : std::filesystem::path();
}

void note_folder(const std::filesystem::path& p) {
    if (::testing::UnitTest::GetInstance()->current_test_info()) test_log().folders.push_back(p);
}

// No fork here: the copy re-runs the test up to this call; the calls before it answer what they
// answered in the first run, which leaves the test where the first run was when it called.
int run_in_child(const std::function<void()>& body) {
    TestLog& log = test_log();
    const Rerun& r = rerun();
    if (r.on) {
        if (log.statuses.size() >= r.call) {
            std::fflush(nullptr);
            body();
            std::fflush(nullptr);
            std::_Exit(0);
        }
        return replayed(log, r);
    }
    if (!log.test) return -1;
    // A fork would share this process's file lock; the copy takes its own, so this one lets go
    // of it while the copy runs.
    dos::set_lock_aside();
    const int status = start_copy(log);
    if (!dos::take_lock_back())
        ADD_FAILURE() << "the file lock is not taken again after the copy: DOS error " << dos::last_error();
    log.statuses.push_back(status);
    return status;
}

}  // namespace ktest

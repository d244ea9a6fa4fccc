// Running programs from the tests on Windows: CreateProcessW with the output in files, a wait with a deadline.
#include "support/host.h"

#include <windows.h>
#include <aclapi.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <stdexcept>
#include <vector>

#include <gtest/gtest.h>

#include "platform/dos.h"
#include "platform/win/command_line.h"
#include "platform/win/wide.h"
#include "support/harness.h"
#include "support/win/command_line.h"
#include "support/win/wine.h"

#ifndef SYMBOLIC_LINK_FLAG_ALLOW_UNPRIVILEGED_CREATE
#define SYMBOLIC_LINK_FLAG_ALLOW_UNPRIVILEGED_CREATE 0x2
#endif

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

namespace {

bool there(const std::filesystem::path& p) { return ::GetFileAttributesW(p.wstring().c_str()) != INVALID_FILE_ATTRIBUTES; }

// The path of the file p opens, every link resolved.
std::wstring final_path(const std::filesystem::path& p) {
    HANDLE h = ::CreateFileW(p.wstring().c_str(), FILE_READ_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                             nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (h == INVALID_HANDLE_VALUE) return {};
    std::wstring buf(32768, L'\0');
    const DWORD n = ::GetFinalPathNameByHandleW(h, buf.data(), static_cast<DWORD>(buf.size()), FILE_NAME_NORMALIZED);
    ::CloseHandle(h);
    buf.resize(n < buf.size() ? n : 0);
    return buf;
}

// The links made through Wine's host, for undo_host_changes_in.
std::vector<std::filesystem::path>& host_links() {
    static std::vector<std::filesystem::path> links;
    return links;
}

// Runs a program of the machine Wine runs on (through tool_run, which waits for it); true when
// it ends with status 0.
bool run_unix(const std::string& tool, std::vector<std::string> args) {
    return tool_run(tool, std::move(args), 30).status == 0;
}

}  // namespace

std::vector<std::string> device_names() { return {"NUL", "CON", "AUX", "PRN", "COM1", "LPT1"}; }

std::string make_symlink(const std::filesystem::path& to, const std::filesystem::path& link) {
    const std::filesystem::path target = std::filesystem::path(to).make_preferred();
    if (::CreateSymbolicLinkW(link.wstring().c_str(), target.wstring().c_str(),
                              SYMBOLIC_LINK_FLAG_ALLOW_UNPRIVILEGED_CREATE)) {
        if (there(link) || !under_wine()) return there(link) ? "" : "CreateSymbolicLinkW reported a link it did not make";
        // Wine's CreateSymbolicLinkW answers success and makes nothing: the host makes the link.
        const std::string from = unix_path(link);
        std::string t = to.is_absolute() ? unix_path(to) : to.generic_string();
        if (from.empty() || t.empty()) return "Wine gives no Unix name for " + link.string();
        run_unix("ln", {"-sf", t, from});
        host_links().push_back(std::filesystem::absolute(link));
        return there(link) ? "" : "Wine's CreateSymbolicLinkW makes no link, nor did ln -s";
    }
    const DWORD e = ::GetLastError();
    if (e == ERROR_PRIVILEGE_NOT_HELD) return "this Windows makes symbolic links for administrators or in developer mode only";
    return "CreateSymbolicLinkW failed with error " + std::to_string(e);
}

bool is_symlink(const std::filesystem::path& p) {
    const DWORD a = ::GetFileAttributesW(p.wstring().c_str());
    if (a == INVALID_FILE_ATTRIBUTES) return false;
    if (a & FILE_ATTRIBUTE_REPARSE_POINT) return true;
    // A link Wine shows as its file: the name leads elsewhere than to its own entry in the folder.
    const std::filesystem::path abs = std::filesystem::absolute(p);
    std::wstring own = final_path(abs.parent_path());
    const std::wstring file = final_path(abs);
    if (own.empty() || file.empty()) return false;
    if (own.back() != L'\\') own += L'\\';
    own += abs.filename().wstring();
    return ::CompareStringOrdinal(own.data(), static_cast<int>(own.size()), file.data(), static_cast<int>(file.size()),
                                  TRUE) != CSTR_EQUAL;
}

void remove_link(const std::filesystem::path& p) {
    const DWORD a = ::GetFileAttributesW(p.wstring().c_str());
    // A Unix link (also one that leads nowhere) goes by Wine's host, a Windows one by itself.
    const bool reparse = a != INVALID_FILE_ATTRIBUTES && (a & FILE_ATTRIBUTE_REPARSE_POINT);
    if (reparse || !under_wine() || (a != INVALID_FILE_ATTRIBUTES && !ktest::is_symlink(p))) {
        std::error_code ec;
        std::filesystem::remove(p, ec);
        return;
    }
    run_unix("rm", {"-f", unix_path(p)});
}


namespace {

// The access lists forbid_writing_in replaced, for allow_writing_in.
std::map<std::wstring, std::vector<BYTE>>& saved_lists() {
    static std::map<std::wstring, std::vector<BYTE>> lists;
    return lists;
}

// Whether a new file can be made in the folder now (the probe is removed again).
bool writable(const std::wstring& folder) {
    const std::wstring probe = folder + L"\\.korvant-probe";
    HANDLE h = ::CreateFileW(probe.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) return false;
    ::CloseHandle(h);
    ::DeleteFileW(probe.c_str());
    return true;
}

// The folders Wine's host made immutable (forbid_writing_in), for allow_writing_in.
std::vector<std::wstring>& immutable_folders() {
    static std::vector<std::wstring> folders;
    return folders;
}

}  // namespace

std::string forbid_writing_in(const std::filesystem::path& folder) {
    const std::wstring name = std::filesystem::absolute(folder).wstring();
    PACL old = nullptr;
    PSECURITY_DESCRIPTOR sd = nullptr;
    if (::GetNamedSecurityInfoW(name.c_str(), SE_FILE_OBJECT, DACL_SECURITY_INFORMATION, nullptr, nullptr, &old,
                                nullptr, &sd) != ERROR_SUCCESS)
        return "the folder's access list cannot be read";
    std::vector<BYTE> kept;
    if (old) kept.assign(reinterpret_cast<const BYTE*>(old), reinterpret_cast<const BYTE*>(old) + old->AclSize);
    std::array<BYTE, SECURITY_MAX_SID_SIZE> everyone{};
    DWORD sid_size = static_cast<DWORD>(everyone.size());
    ::CreateWellKnownSid(WinWorldSid, nullptr, everyone.data(), &sid_size);
    EXPLICIT_ACCESSW deny{};
    deny.grfAccessPermissions = FILE_ADD_FILE | FILE_ADD_SUBDIRECTORY | FILE_DELETE_CHILD;
    deny.grfAccessMode = DENY_ACCESS;
    deny.grfInheritance = NO_INHERITANCE;
    deny.Trustee.TrusteeForm = TRUSTEE_IS_SID;
    deny.Trustee.TrusteeType = TRUSTEE_IS_WELL_KNOWN_GROUP;
    deny.Trustee.ptstrName = reinterpret_cast<LPWSTR>(everyone.data());
    PACL with_deny = nullptr;
    const DWORD made = ::SetEntriesInAclW(1, &deny, old, &with_deny);
    ::LocalFree(sd);
    if (made != ERROR_SUCCESS) return "no access list with a deny entry could be made";
    const DWORD set = ::SetNamedSecurityInfoW(const_cast<LPWSTR>(name.c_str()), SE_FILE_OBJECT,
                                              DACL_SECURITY_INFORMATION, nullptr, nullptr, with_deny, nullptr);
    ::LocalFree(with_deny);
    if (set != ERROR_SUCCESS) return "the folder's access list cannot be set";
    saved_lists()[name] = std::move(kept);
    if (!writable(name)) return "";
    if (!under_wine()) {
        allow_writing_in(folder);
        return "a deny entry for everyone in the folder's access list did not stop a new file there";
    }
    // Wine turns the deny entry into the folder's Unix write bits, which bind no program run by
    // root (as CI runs). The folder made immutable on Wine's host refuses new, renamed and
    // deleted entries to root as well, and Windows calls then fail with "access denied" as under
    // the deny entry.
    if (run_unix("chattr", {"+i", unix_path(folder)})) {
        immutable_folders().push_back(name);
        if (!writable(name)) return "";
    }
    allow_writing_in(folder);
    return "Wine turns a deny entry of a folder's access list into the folder's Unix write bits, which bind no "
           "program run by root, and the host would not make the folder immutable (chattr +i) either";
}

void allow_writing_in(const std::filesystem::path& folder) {
    const std::wstring name = std::filesystem::absolute(folder).wstring();
    auto& immutable = immutable_folders();
    if (const auto it = std::find(immutable.begin(), immutable.end(), name); it != immutable.end()) {
        run_unix("chattr", {"-i", unix_path(folder)});
        immutable.erase(it);
    }
    auto& lists = saved_lists();
    const auto it = lists.find(name);
    if (it == lists.end()) return;
    PACL old = it->second.empty() ? nullptr : reinterpret_cast<PACL>(it->second.data());
    ::SetNamedSecurityInfoW(const_cast<LPWSTR>(name.c_str()), SE_FILE_OBJECT, DACL_SECURITY_INFORMATION, nullptr,
                            nullptr, old, nullptr);
    lists.erase(it);
}

void undo_host_changes_in(const std::filesystem::path& folder) {
    const std::wstring in = std::filesystem::absolute(folder).wstring() + L"\\";
    auto& links = host_links();
    for (auto l = links.begin(); l != links.end();) {
        if (l->wstring().rfind(in, 0) != 0) {
            ++l;
            continue;
        }
        remove_link(*l);
        l = links.erase(l);
    }
    // A folder left immutable (a test that ended before giving the right back) would stay.
    std::vector<std::wstring> forbidden;
    for (const std::wstring& f : immutable_folders())
        if (f.rfind(in, 0) == 0 || f + L"\\" == in) forbidden.push_back(f);
    for (const std::wstring& f : forbidden) allow_writing_in(f);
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

    ::_wputenv_s(kRerunCalls, calls.c_str());
    ::_wputenv_s(kRerunFolders, folders.c_str());
    std::fflush(nullptr);
    int status = -1;
    try {
        // A copy that hangs is ended after ten minutes (status 137) rather than the whole test run.
        status = run_and_wait({win::utf8(exe), "--gtest_filter=" + test}, "NUL", "NUL", 600);
    } catch (const std::runtime_error&) {
    }
    ::_wputenv_s(kRerunCalls, L"");
    ::_wputenv_s(kRerunFolders, L"");
    return status;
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

// The printer's host part on Windows: descriptors of the C runtime opened by UTF-16 name, and
// programs started with CreateProcessW (no shell) and fed through a pipe.
#include "platform/printer_host.h"

#include <windows.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>

#include "platform/win/command_line.h"
#include "platform/win/wide.h"

namespace printer_host {
namespace {

constexpr int kW_OK = 2;  // _waccess's write right

// A handle that closes itself.
class Handle {
public:
    Handle() = default;
    Handle(const Handle&) = delete;
    Handle& operator=(const Handle&) = delete;
    ~Handle() { reset(); }
    void reset(HANDLE h = nullptr) {
        if (h_ && h_ != INVALID_HANDLE_VALUE) ::CloseHandle(h_);
        h_ = h;
    }
    HANDLE get() const { return h_; }
    HANDLE* out() { return &h_; }

private:
    HANDLE h_ = nullptr;
};

void set_errno(DWORD err) {
    switch (err) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND: errno = ENOENT; break;
    case ERROR_ACCESS_DENIED:
    case ERROR_SHARING_VIOLATION: errno = EACCES; break;
    case ERROR_FILE_EXISTS:
    case ERROR_ALREADY_EXISTS: errno = EEXIST; break;
    default: errno = EIO; break;
    }
}

// The reason the system gives for an error, in its words.
std::string message(DWORD err) {
    wchar_t* text = nullptr;
    const DWORD n = ::FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM |
                                         FORMAT_MESSAGE_IGNORE_INSERTS,
                                     nullptr, err, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
    std::string s = n > 0 ? win::utf8(text, n) : "error " + std::to_string(err);
    if (text) ::LocalFree(text);
    while (!s.empty() && (s.back() == '\n' || s.back() == '\r' || s.back() == ' ' || s.back() == '.')) s.pop_back();
    return s;
}

bool is_file(const std::wstring& p) {
    const DWORD a = ::GetFileAttributesW(p.c_str());
    return a != INVALID_FILE_ATTRIBUTES && !(a & FILE_ATTRIBUTE_DIRECTORY);
}

// An inheritable copy of one of our standard handles for the program (null when we have none).
HANDLE inheritable_copy(DWORD which) {
    const HANDLE h = ::GetStdHandle(which);
    HANDLE copy = nullptr;
    if (h && h != INVALID_HANDLE_VALUE &&
        ::DuplicateHandle(::GetCurrentProcess(), h, ::GetCurrentProcess(), &copy, 0, TRUE, DUPLICATE_SAME_ACCESS))
        return copy;
    return nullptr;
}

// Starts args[0] with the three standard handles given (inheritable ones); the program inherits
// those alone, none of the other handles this process holds. Its command line: the program
// quoted as a whole, each argument quoted for the C runtime's parser.
bool start(const std::vector<std::string>& args, HANDLE in, HANDLE out, HANDLE err, PROCESS_INFORMATION& pi,
           DWORD& failure) {
    std::wstring line = L"\"" + win::wide(args[0]) + L"\"";
    for (size_t i = 1; i < args.size(); ++i) line += L" " + win::quoted(win::wide(args[i]));

    std::array<HANDLE, 3> handles{};
    size_t count = 0;
    for (HANDLE h : {in, out, err})
        if (h) {
            bool seen = false;
            for (size_t i = 0; i < count; ++i) seen = seen || handles[i] == h;
            if (!seen) handles[count++] = h;
        }
    SIZE_T size = 0;
    ::InitializeProcThreadAttributeList(nullptr, 1, 0, &size);
    std::vector<char> list_mem(size);
    auto* list = reinterpret_cast<LPPROC_THREAD_ATTRIBUTE_LIST>(list_mem.data());
    const bool listed = ::InitializeProcThreadAttributeList(list, 1, 0, &size) &&
                        (count == 0 || ::UpdateProcThreadAttribute(list, 0, PROC_THREAD_ATTRIBUTE_HANDLE_LIST,
                                                                    handles.data(), count * sizeof(HANDLE),
                                                                    nullptr, nullptr));
    STARTUPINFOEXW si{};
    si.StartupInfo.cb = sizeof si;
    si.StartupInfo.dwFlags = STARTF_USESTDHANDLES;
    si.StartupInfo.hStdInput = in;
    si.StartupInfo.hStdOutput = out;
    si.StartupInfo.hStdError = err;
    si.lpAttributeList = listed && count > 0 ? list : nullptr;
    const DWORD flags = CREATE_NO_WINDOW | CREATE_UNICODE_ENVIRONMENT | (si.lpAttributeList ? EXTENDED_STARTUPINFO_PRESENT : 0);
    const BOOL ok = ::CreateProcessW(nullptr, line.data(), nullptr, nullptr, count > 0, flags, nullptr, nullptr,
                                     &si.StartupInfo, &pi);
    failure = ok ? 0 : ::GetLastError();
    if (listed) ::DeleteProcThreadAttributeList(list);
    if (ok) ::CloseHandle(pi.hThread);
    return ok;
}

// Waits for the program's end; its exit code, or false when it cannot be read.
bool exit_code(HANDLE process, DWORD& code) {
    ::WaitForSingleObject(process, INFINITE);
    return ::GetExitCodeProcess(process, &code) != 0;
}

}  // namespace

int open(const std::string& path, Open how) {
    constexpr int base = _O_WRONLY | _O_BINARY | _O_NOINHERIT;  // the printer's bytes, unchanged
    int flags = base;
    switch (how) {
    case Open::append: flags |= _O_APPEND | _O_CREAT; break;
    case Open::device: break;
    case Open::create_new: flags |= _O_CREAT | _O_EXCL; break;
    case Open::replace: flags |= _O_CREAT | _O_TRUNC; break;
    }
    return ::_wopen(win::wide(path).c_str(), flags, _S_IREAD | _S_IWRITE);
}

void close(int fd) { ::_close(fd); }

bool write_all(int fd, const char* data, size_t n) {
    while (n > 0) {
        const unsigned chunk = n > (1u << 30) ? (1u << 30) : static_cast<unsigned>(n);
        const int w = ::_write(fd, data, chunk);
        if (w <= 0) return false;
        data += w;
        n -= static_cast<size_t>(w);
    }
    return true;
}

bool sync(int fd) { return ::_commit(fd) == 0; }

// A device opened by name (LPT1, a share) has no status lines Windows would hand out.
bool device_lines(int, int&) { return false; }

Put device_put(int fd, uint8_t ch, int) { return ::_write(fd, &ch, 1) == 1 ? Put::written : Put::failed; }

bool exists(const std::string& path) { return ::_waccess(win::wide(path).c_str(), 0) == 0; }

// There is no right to enter a folder on Windows: a folder that is there and not read-only is
// one entries can be made in.
bool may_write(const std::string& path, bool) { return ::_waccess(win::wide(path).c_str(), kW_OK) == 0; }

bool make_folder(const std::string& path) { return ::_wmkdir(win::wide(path).c_str()) == 0; }
void remove_folder(const std::string& path) { ::_wrmdir(win::wide(path).c_str()); }

bool rename(const std::string& from, const std::string& to) {
    if (::MoveFileExW(win::wide(from).c_str(), win::wide(to).c_str(), MOVEFILE_REPLACE_EXISTING)) return true;
    set_errno(::GetLastError());
    return false;
}

// A path is taken as it is or with ".exe"; a name is looked up as CreateProcessW looks it up.
bool program_found(const std::string& prog) {
    const std::wstring w = win::wide(prog);
    if (prog.find_first_of("/\\:") != std::string::npos) return is_file(w) || is_file(w + L".exe");
    return !prog.empty() && ::SearchPathW(nullptr, w.c_str(), L".exe", 0, nullptr, nullptr) > 0;
}

// No SIGPIPE on Windows: a write to a pipe whose reader is gone fails.
void keep_broken_pipes_from_ending() {}

bool run_command(const std::vector<std::string>& args, const std::string& data, std::string& why) {
    SECURITY_ATTRIBUTES sa{sizeof sa, nullptr, TRUE};
    Handle rd, wr, out, err;
    if (!::CreatePipe(rd.out(), wr.out(), &sa, 0)) return why = message(::GetLastError()), false;
    ::SetHandleInformation(wr.get(), HANDLE_FLAG_INHERIT, 0);  // the program gets the reading end only
    out.reset(inheritable_copy(STD_OUTPUT_HANDLE));
    err.reset(inheritable_copy(STD_ERROR_HANDLE));
    PROCESS_INFORMATION pi{};
    DWORD failure = 0;
    const bool started = start(args, rd.get(), out.get(), err.get(), pi, failure);
    rd.reset();
    if (!started) return why = args[0] + ": " + message(failure), false;
    Handle process;
    process.reset(pi.hProcess);

    // A program that stops reading makes the write fail; its exit code tells the rest.
    for (size_t at = 0; at < data.size();) {
        const DWORD chunk = static_cast<DWORD>(std::min<size_t>(data.size() - at, 1u << 20));
        DWORD w = 0;
        if (!::WriteFile(wr.get(), data.data() + at, chunk, &w, nullptr) || w == 0) break;
        at += w;
    }
    wr.reset();
    DWORD code = 0;
    if (!exit_code(process.get(), code)) return why = message(::GetLastError()), false;
    if (code == 0) return true;
    why = args[0] + " ended with " + std::to_string(code);
    return false;
}

bool run_program(const std::vector<std::string>& args, std::string& out) {
    SECURITY_ATTRIBUTES sa{sizeof sa, nullptr, TRUE};
    Handle rd, wr, in, err;
    if (!::CreatePipe(rd.out(), wr.out(), &sa, 0)) return false;
    ::SetHandleInformation(rd.get(), HANDLE_FLAG_INHERIT, 0);
    in.reset(::CreateFileW(L"NUL", GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, &sa, OPEN_EXISTING, 0, nullptr));
    if (in.get() == INVALID_HANDLE_VALUE) in.reset();
    err.reset(inheritable_copy(STD_ERROR_HANDLE));
    PROCESS_INFORMATION pi{};
    DWORD failure = 0;
    const bool started = start(args, in.get(), wr.get(), err.get(), pi, failure);
    wr.reset();
    if (!started) return false;
    Handle process;
    process.reset(pi.hProcess);
    std::array<char, 512> buf{};
    for (;;) {
        DWORD n = 0;
        if (!::ReadFile(rd.get(), buf.data(), static_cast<DWORD>(buf.size()), &n, nullptr) || n == 0) break;
        if (out.size() < 4096) out.append(buf.data(), n);
    }
    DWORD code = 0;
    return exit_code(process.get(), code) && code == 0;
}

}  // namespace printer_host

// A file lock held from the test process on Windows: the program's own lock here, or a lock of the whole file in a second process.
#include "support/held_lock.h"

#include <windows.h>

#include <gtest/gtest.h>

#include "platform/hostfs.h"
#include "platform/win/wide.h"
#include "support/win/command_line.h"

namespace ktest {

HeldLock::HeldLock(const std::filesystem::path& p, LockBy by) {
    const std::u8string u8 = p.u8string();
    const std::string path(u8.begin(), u8.end());
    if (by == LockBy::korvant) {
        fd_ = hostfs::open(path, hostfs::rdwr);
        held_ = fd_ >= 0 && hostfs::lock(fd_, true) == hostfs::Lock::held;
        EXPECT_TRUE(held_) << "no file lock on " << p;
        return;
    }
    // The holder locks every byte of the file, answers "y" on its standard output and waits to be
    // ended, the lock ending with it.
    SECURITY_ATTRIBUTES sa{sizeof sa, nullptr, TRUE};
    HANDLE rd = nullptr, wr = nullptr;
    if (!::CreatePipe(&rd, &wr, &sa, 0)) {
        ADD_FAILURE() << "no pipe for the lock holder";
        return;
    }
    ::SetHandleInformation(rd, HANDLE_FLAG_INHERIT, 0);
    std::wstring line = quoted(win::wide(KORVANT_LOCK_HOLDER_EXE)) + L" " + quoted(win::wide(path));
    STARTUPINFOW si{};
    si.cb = sizeof si;
    si.dwFlags = STARTF_USESTDHANDLES;
    si.hStdInput = INVALID_HANDLE_VALUE;
    si.hStdOutput = wr;
    si.hStdError = ::GetStdHandle(STD_ERROR_HANDLE);
    PROCESS_INFORMATION pi{};
    const BOOL started =
        ::CreateProcessW(nullptr, line.data(), nullptr, nullptr, TRUE, CREATE_NO_WINDOW, nullptr, nullptr, &si, &pi);
    ::CloseHandle(wr);
    char ok = 0;
    DWORD got = 0;
    if (started) {
        pid_ = static_cast<pid_t>(pi.dwProcessId);
        ::CloseHandle(pi.hThread);
        ::CloseHandle(pi.hProcess);
        held_ = ::ReadFile(rd, &ok, 1, &got, nullptr) && got == 1 && ok == 'y';
    }
    ::CloseHandle(rd);
    EXPECT_TRUE(held_) << "no lock on " << p << " in a second process";
}

void HeldLock::let_go() {
    if (fd_ >= 0) hostfs::close(fd_);
    fd_ = -1;
    if (pid_ > 0) {
        if (HANDLE h = ::OpenProcess(PROCESS_TERMINATE | SYNCHRONIZE, FALSE, static_cast<DWORD>(pid_))) {
            ::TerminateProcess(h, 1);
            ::WaitForSingleObject(h, INFINITE);
            ::CloseHandle(h);
        }
    }
    pid_ = -1;
    held_ = false;
}

}  // namespace ktest

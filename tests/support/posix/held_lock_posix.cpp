// A file lock held from the test process: an open-file lock here, or a classic lock in a child.
#include "support/held_lock.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <array>
#include <cstdio>

namespace ktest {
namespace {

// Holds a write lock on a whole file so that tests can see how other code meets it. One kind is an
// open-file-description lock held in this process; the other is a classic record lock, held by a
// forked child that reports through a pipe and then sleeps. let_go drops either kind.
struct flock whole_file_write_lock() {
    struct flock fl {};
    fl.l_type = F_WRLCK;
    fl.l_whence = SEEK_SET;
    return fl;
}

}  // namespace

HeldLock::HeldLock(const std::filesystem::path& p, LockBy by) {
    if (by == LockBy::korvant) {
        fd_ = ::open(p.c_str(), O_RDWR | O_CLOEXEC);
        struct flock fl = whole_file_write_lock();
        // The lock belongs to this open file, not to the process, so another open of the same file
        // conflicts even within this process.
        held_ = fd_ >= 0 && ::fcntl(fd_, F_OFD_SETLK, &fl) == 0;
        EXPECT_TRUE(held_) << "no open-file lock on " << p;
        return;
    }
    std::array<int, 2> ready{};
    if (::pipe(ready.data()) != 0) {
        ADD_FAILURE() << "no pipe for the lock holder";
        return;
    }
    std::fflush(nullptr);
    pid_ = ::fork();
    if (pid_ == 0) {
        const int fd = ::open(p.c_str(), O_RDWR);
        struct flock fl = whole_file_write_lock();
        const char ok = ::fcntl(fd, F_SETLK, &fl) == 0 ? 'y' : 'n';
        (void)!::write(ready[1], &ok, 1);
        for (;;) ::pause();
    }
    ::close(ready[1]);
    char ok = 0;
    // The parent's write end is closed by now, so a child that dies gives end of file here instead
    // of a hang.
    held_ = pid_ > 0 && ::read(ready[0], &ok, 1) == 1 && ok == 'y';
    ::close(ready[0]);
    EXPECT_TRUE(held_) << "no record lock on " << p << " in a child";
}

void HeldLock::let_go() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
    if (pid_ > 0) {
        ::kill(pid_, SIGKILL);
        // Once the child is reaped, its lock is gone too.
        int status = 0;
        ::waitpid(pid_, &status, 0);
    }
    pid_ = -1;
    held_ = false;
}

}  // namespace ktest

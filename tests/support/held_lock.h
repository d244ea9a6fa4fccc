// A file lock held from the test process, as another program would hold it on a file the program under test wants.
#pragma once

#include <sys/types.h>

#include <filesystem>

namespace ktest {

// Who holds the lock: a second KORVANT (an open-file lock on an open file of its own, so that
// it binds this process too), or another program with a classic record lock (a child process
// that holds it until it is killed, the lock dying with it).
enum class LockBy { korvant, process };

// A write lock on the whole of p, held until let_go or the end of the holder. A lock that
// cannot be had fails the test; held() says whether it was had.
class HeldLock {
public:
    explicit HeldLock(const std::filesystem::path& p, LockBy by = LockBy::korvant);
    ~HeldLock() { let_go(); }
    HeldLock(const HeldLock&) = delete;
    HeldLock& operator=(const HeldLock&) = delete;
    bool held() const { return held_; }
    void let_go();

private:
    int fd_ = -1;
    pid_t pid_ = -1;
    bool held_ = false;
};

}  // namespace ktest

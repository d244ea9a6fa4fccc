// Running a part of a test as an ordinary user: directly, or as root in a child that gives up root for the user nobody.
#include "support/unprivileged.h"

#include <grp.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <exception>

namespace fs = std::filesystem;

namespace ktest {
namespace {

// The failed parts of the running test so far.
int failed_parts() {
    // Needs a running test, as there is no current test info outside one.
    const ::testing::TestResult* r = ::testing::UnitTest::GetInstance()->current_test_info()->result();
    int n = 0;
    for (int i = 0; i < r->total_part_count(); ++i) n += r->GetTestPartResult(i).failed() ? 1 : 0;
    return n;
}

// Ends with 1 when the body fails or throws, 3 when root cannot be given up and 4 when the folder
// is out of reach; the parent takes any status but 0 as a failure.
[[noreturn]] void child(const fs::path& folder, const std::function<void()>& body, int failed_before) {
    const uid_t id = kUnprivilegedId;
    // The order matters: once the user id is changed, the process may no longer change its groups.
    // Setting the real, effective and saved ids leaves no way back to root.
    if (::setgroups(0, nullptr) != 0 || ::setresgid(id, id, id) != 0 || ::setresuid(id, id, id) != 0) {
        std::fprintf(stderr, "cannot give up root for user %u: %s\n", id, std::strerror(errno));
        std::fflush(stderr);
        ::_exit(3);
    }
    // Changed ids make a process undumpable; the sanitizers read /proc/self for their reports.
    ::prctl(PR_SET_DUMPABLE, 1);
    // Owning the folder is not enough if a parent folder shuts this user out.
    if (::access(folder.c_str(), R_OK | W_OK | X_OK) != 0) {
        std::fprintf(stderr, "user %u cannot reach %s: %s\n", id, folder.c_str(), std::strerror(errno));
        std::fflush(stderr);
        ::_exit(4);
    }
    int status = 0;
    try {
        body();
        // The forked copy also holds failures from before the fork, so only an increase counts: 2
        // before and 3 now gives 1, 2 and 2 gives 0.
        status = failed_parts() > failed_before ? 1 : 0;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "exception as user %u: %s\n", id, e.what());
        status = 1;
    }
    // _exit does not flush stdio, so the failure messages would be lost without this.
    std::fflush(stdout);
    std::fflush(stderr);
    ::_exit(status);
}

}  // namespace

void as_unprivileged(const fs::path& folder, const std::function<void()>& body) {
    if (::geteuid() != 0) {
        body();
        return;
    }
    std::error_code ec;
    ASSERT_EQ(::lchown(folder.c_str(), kUnprivilegedId, kUnprivilegedId), 0) << folder << ": " << std::strerror(errno);
    // lchown changes a link itself, not the file it leads to. If the folder cannot be opened, the
    // loop does not run and ec tells why.
    for (const auto& e : fs::recursive_directory_iterator(folder, ec))
        ASSERT_EQ(::lchown(e.path().c_str(), kUnprivilegedId, kUnprivilegedId), 0) << e.path();
    ASSERT_FALSE(ec) << folder << ": " << ec.message();

    const int failed_before = failed_parts();
    // Emptied before the fork so that the child does not print the same buffered text again.
    std::fflush(stdout);
    std::fflush(stderr);
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0) << std::strerror(errno);
    if (pid == 0) child(folder, body, failed_before);
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    // Checked first, because an exit status has meaning only for a normal end.
    ASSERT_TRUE(WIFEXITED(status)) << "the part run as user " << kUnprivilegedId << " ended by signal "
                                   << (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
    EXPECT_EQ(WEXITSTATUS(status), 0) << "the part run as user " << kUnprivilegedId
                                      << " failed: its failures are printed above";
}

}  // namespace ktest

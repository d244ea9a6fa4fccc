// The printer's host part on POSIX systems: descriptors, the parallel port's lines, and programs run through posix_spawn.
#include "platform/printer_host.h"

#include <array>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sstream>

#include <fcntl.h>
#include <linux/lp.h>
#include <poll.h>
#include <pthread.h>
#include <signal.h>
#include <spawn.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

// Turns the printer's needs into POSIX calls and keeps no state between them, so the caller owns
// each descriptor that open returns and must pass it to close. Bytes leave by write_all for files
// and by device_put, with a bounded wait, for a device. The two spawn functions are mirror images:
// run_command feeds a program's standard input, run_program collects its standard output, and both
// judge it by its exit status. A thread calls keep_broken_pipes_from_ending before its first
// run_command.
extern char** environ;

namespace printer_host {
namespace {

// A descriptor that closes itself.
class Fd {
public:
    explicit Fd(int fd) : fd_(fd) {}
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    ~Fd() { reset(); }
    void reset() {
        // Setting -1 after closing makes a second reset harmless, so the pipe ends can be closed
        // early and the destructor still run.
        if (fd_ >= 0) ::close(fd_);
        fd_ = -1;
    }
    int get() const { return fd_; }

private:
    int fd_;
};

}  // namespace

int open(const std::string& path, Open how) {
    switch (how) {
    case Open::append: return ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0666);
    // O_NONBLOCK makes a write to a busy printer fail with EAGAIN instead of hanging, which
    // device_put needs for its time limit.
    case Open::device: return ::open(path.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
    // With O_EXCL an existing name fails with EEXIST, by which the caller knows to try another
    // name.
    case Open::create_new: return ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    case Open::replace: return ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    }
    return -1;
}

void close(int fd) { ::close(fd); }

// A write may take only part: of 10 bytes with 4 taken, the next round starts at data + 4 with n =
// 6.
bool write_all(int fd, const char* data, size_t n) {
    while (n > 0) {
        ssize_t w = ::write(fd, data, n);
        if (w < 0 && errno == EINTR) continue;
        if (w <= 0) return false;
        data += w;
        n -= static_cast<size_t>(w);
    }
    return true;
}

bool sync(int fd) { return ::fsync(fd) == 0; }

bool device_lines(int fd, int& lines) { return ::ioctl(fd, LPGETSTATUS, &lines) == 0; }

Put device_put(int fd, uint8_t ch, int wait_ms) {
    for (;;) {
        ssize_t w = ::write(fd, &ch, 1);
        if (w == 1) return Put::written;
        if (w < 0 && errno == EINTR) continue;
        if (w < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            pollfd pf{fd, POLLOUT, 0};
            // Room in the device leads back to the write; otherwise the byte counts as not sent
            // and the caller decides what follows.
            if (::poll(&pf, 1, wait_ms) > 0) continue;
            return Put::busy;
        }
        return Put::failed;
    }
}

bool exists(const std::string& path) { return ::access(path.c_str(), F_OK) == 0; }

bool may_write(const std::string& path, bool folder) {
    // Creating a file in a folder needs search permission as well as write permission.
    return ::access(path.c_str(), folder ? W_OK | X_OK : W_OK) == 0;
}

bool make_folder(const std::string& path) { return ::mkdir(path.c_str(), 0777) == 0; }
void remove_folder(const std::string& path) { ::rmdir(path.c_str()); }
bool rename(const std::string& from, const std::string& to) { return ::rename(from.c_str(), to.c_str()) == 0; }

bool program_found(const std::string& prog) {
    // A name with a slash is a path and is not looked up in PATH, just as posix_spawnp treats it.
    if (prog.find('/') != std::string::npos) return ::access(prog.c_str(), X_OK) == 0;
    const char* path = std::getenv("PATH");
    std::istringstream dirs(path ? path : "/usr/bin:/bin");
    std::string dir;
    // An empty entry means the current folder: "/usr/bin::/bin" tries /usr/bin, then ".", then
    // /bin.
    while (std::getline(dirs, dir, ':'))
        if (::access(((dir.empty() ? "." : dir) + "/" + prog).c_str(), X_OK) == 0) return true;
    return false;
}

// Runs on the command thread, where SIGPIPE is blocked: a program that stops reading makes the
// write fail, not our program end. The program itself gets SIGPIPE back at its default.
bool run_command(const std::vector<std::string>& args, const std::string& data, std::string& why) {
    int pipefd[2];
    // Close-on-exec keeps the write end out of the started program, which would otherwise hold its
    // own input open and never see its end.
    if (::pipe2(pipefd, O_CLOEXEC) != 0) return why = std::strerror(errno), false;
    Fd rd(pipefd[0]), wr(pipefd[1]);

    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    // The copy made as descriptor 0 lacks close-on-exec, so it survives into the program.
    posix_spawn_file_actions_adddup2(&fa, rd.get(), 0);
    posix_spawnattr_t attr;
    posix_spawnattr_init(&attr);
    sigset_t def, none;
    sigemptyset(&def);
    sigaddset(&def, SIGPIPE);
    sigemptyset(&none);
    posix_spawnattr_setsigdefault(&attr, &def);
    // A blocked signal stays blocked across exec, so the mask is emptied as well as the default
    // action restored.
    posix_spawnattr_setsigmask(&attr, &none);
    posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);

    std::vector<char*> argv;
    // The pointers borrow from args, which must outlive the spawn and hold at least the program's
    // name.
    for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    pid_t pid = 0;
    int rc = posix_spawnp(&pid, argv[0], &fa, &attr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&fa);
    posix_spawnattr_destroy(&attr);
    // With our read end gone, a write to a program that has quit fails instead of filling the pipe
    // and blocking.
    rd.reset();
    // posix_spawnp returns its error number rather than setting errno.
    if (rc != 0) return why = args[0] + ": " + std::strerror(rc), false;

    write_all(wr.get(), data.data(), data.size());
    // Closing the write end is what ends the program's input; waiting first could block forever on
    // a program that reads to the end.
    wr.reset();
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0)
        if (errno != EINTR) return why = std::strerror(errno), false;
    if (WIFEXITED(status) && WEXITSTATUS(status) == 0) return true;
    why = args[0] + (WIFEXITED(status) ? " ended with " + std::to_string(WEXITSTATUS(status))
                                        : " was stopped by signal " + std::to_string(WTERMSIG(status)));
    return false;
}

bool run_program(const std::vector<std::string>& args, std::string& out) {
    int pipefd[2];
    if (::pipe2(pipefd, O_CLOEXEC) != 0) return false;
    Fd rd(pipefd[0]), wr(pipefd[1]);
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_addopen(&fa, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&fa, wr.get(), 1);  // "request id is …"
    std::vector<char*> argv;
    for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    pid_t pid = 0;
    const int rc = posix_spawnp(&pid, argv[0], &fa, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&fa);
    // While our own write end is open, the read loop below would never reach the end of the
    // output.
    wr.reset();
    if (rc != 0) return false;
    std::array<char, 512> buf{};
    for (;;) {
        const ssize_t n = ::read(rd.get(), buf.data(), buf.size());
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        // Reading goes on past the limit so that the program never blocks on a full pipe. The size
        // is tested before appending, so an out that starts empty ends at 4095 + 512 = 4607 bytes
        // at most.
        if (out.size() < 4096) out.append(buf.data(), static_cast<size_t>(n));
    }
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0)
        if (errno != EINTR) return false;
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// Blocks the signal for the calling thread alone; a write to a closed pipe then returns EPIPE.
void keep_broken_pipes_from_ending() {
    sigset_t pipe;
    sigemptyset(&pipe);
    sigaddset(&pipe, SIGPIPE);
    ::pthread_sigmask(SIG_BLOCK, &pipe, nullptr);
}

}  // namespace printer_host

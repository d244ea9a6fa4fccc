// Running programs from the tests on POSIX: posix_spawn with the output in files, waitpid with a
// deadline; the build machine's tools are this machine's, from the PATH.
#include "support/host.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <thread>
#include <utility>

// Gives the tests their POSIX means of running programs, making links and pipes, changing
// permissions and environment variables, and forking. run_tool looks a name up in the PATH and
// hands the result to run_and_wait, which polls the started program until it ends or its time is
// up. Functions that return a string answer with an empty one for success and otherwise with the
// reason. forbid_writing_in and allow_writing_in work as a pair on the same folder.
extern char** environ;

namespace ktest {

int process_id() { return static_cast<int>(::getpid()); }

// Returns the exit status, 128 plus the signal number for a program ended by a signal, or -1 when
// waiting fails. A program past its deadline is killed with SIGKILL (9) and so gives 137.
int run_and_wait(const std::vector<std::string>& args, const std::filesystem::path& out,
                 const std::filesystem::path& err, int timeout_s) {
    // argv points into these strings, so the copy must stay unchanged until the spawn is done.
    std::vector<std::string> all = args;
    std::vector<char*> argv;
    for (auto& a : all) argv.push_back(a.data());
    argv.push_back(nullptr);

    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    // The child reads end of file at once instead of waiting on the terminal. Output and errors
    // are opened separately, each with its own offset, so the two paths should differ.
    posix_spawn_file_actions_addopen(&fa, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&fa, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&fa, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    pid_t pid = 0;
    // posix_spawn does not search the PATH: argv[0] must be a path, which is why run_tool resolves
    // names first.
    int rc = posix_spawn(&pid, argv[0], &fa, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&fa);
    if (rc != 0) throw std::runtime_error("cannot start " + all[0]);

    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(timeout_s);
    int status = 0;
    for (;;) {
        // WNOHANG returns 0 while the program still runs, which leads to the deadline check and a
        // 5 ms sleep.
        pid_t r = ::waitpid(pid, &status, WNOHANG);
        if (r == pid) break;
        if (r < 0) return -1;
        if (std::chrono::steady_clock::now() > deadline) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, &status, 0);
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    if (WIFEXITED(status)) return WEXITSTATUS(status);
    if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
    return -1;
}

bool make_fifo(const std::filesystem::path& p) { return ::mkfifo(p.c_str(), 0666) == 0; }

void hold_open(const std::filesystem::path& p, int ms) {
    // On Linux, opening a FIFO for reading and writing succeeds without a partner, so this holds
    // both ends open for the given time.
    int fd = ::open(p.c_str(), O_RDWR | O_NONBLOCK);
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
    if (fd >= 0) ::close(fd);
}

namespace {

// The tool's program: a path as it is, a name from the PATH; "" where there is none.
std::string tool_program(const std::string& tool) {
    // The regular-file test is needed because a directory with its search bit set also passes
    // X_OK.
    auto runnable = [](const std::string& p) {
        struct stat st {};
        return ::stat(p.c_str(), &st) == 0 && S_ISREG(st.st_mode) && ::access(p.c_str(), X_OK) == 0;
    };
    if (tool.find('/') != std::string::npos) return runnable(tool) ? tool : "";
    const char* path = std::getenv("PATH");
    const std::string dirs = path ? path : "/usr/bin:/bin";
    // Walks the colon-separated list; an empty entry means the current folder. "/usr/bin::/bin"
    // tries /usr/bin, then ".", then /bin, and the missing colon after the last entry ends the
    // search.
    for (size_t from = 0;;) {
        const size_t colon = dirs.find(':', from);
        const std::string dir = dirs.substr(from, colon == std::string::npos ? std::string::npos : colon - from);
        if (const std::string p = (dir.empty() ? "." : dir) + "/" + tool; runnable(p)) return p;
        if (colon == std::string::npos) return "";
        from = colon + 1;
    }
}

}  // namespace

bool tool_found(const std::string& tool) { return !tool_program(tool).empty(); }

std::string tool_arg(const std::filesystem::path& p) { return p.string(); }

int run_tool(const std::vector<std::string>& argv, const std::filesystem::path& out, const std::filesystem::path& err,
             int timeout_s) {
    std::vector<std::string> all = argv;
    // A name not found stays as it was, so the failure shows up when run_and_wait tries to start
    // it.
    if (std::string program = tool_program(all.at(0)); !program.empty()) all[0] = std::move(program);
    return run_and_wait(all, out, err, timeout_s);
}

std::vector<std::string> device_names() { return {}; }

// The target is stored as given, so a relative one is resolved from the link's own folder.
std::string make_symlink(const std::filesystem::path& to, const std::filesystem::path& link) {
    std::error_code ec;
    std::filesystem::create_symlink(to, link, ec);
    return ec ? "cannot make the link " + link.string() + ": " + ec.message() : "";
}

bool is_symlink(const std::filesystem::path& p) { return std::filesystem::is_symlink(p); }

void remove_link(const std::filesystem::path& p) { std::filesystem::remove(p); }

void undo_host_changes_in(const std::filesystem::path&) {}

namespace {

constexpr auto kWrite = std::filesystem::perms::owner_write | std::filesystem::perms::group_write |
                        std::filesystem::perms::others_write;

}  // namespace

// Takes all write bits away, then tries to create a file, because permission bits do not stop
// root. If the probe succeeds, it is deleted, the owner's write bit is given back and the reason
// is returned.
std::string forbid_writing_in(const std::filesystem::path& folder) {
    std::filesystem::permissions(folder, kWrite, std::filesystem::perm_options::remove);
    const std::filesystem::path probe = folder / ".korvant-probe";
    const int fd = ::open(probe.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0) return "";
    ::close(fd);
    ::unlink(probe.c_str());
    allow_writing_in(folder);
    return "the folder's permission bits do not bind this process (root)";
}

void allow_writing_in(const std::filesystem::path& folder) {
    std::filesystem::permissions(folder, std::filesystem::perms::owner_write, std::filesystem::perm_options::add);
}

const char* state_variable() { return "XDG_STATE_HOME"; }
const char* state_subfolder() { return "korvant"; }

void set_env(const std::string& name, const std::string& value) { ::setenv(name.c_str(), value.c_str(), 1); }

void unset_env(const std::string& name) { ::unsetenv(name.c_str()); }

// Empty means that the step can run here; the Windows version returns a reason instead.
std::string linux_only(const std::string&) { return ""; }

// The body runs in a forked copy that already has the test's whole state. A normal return from it
// gives 0; a body that exits by itself passes on its own status.
int run_in_child(const std::function<void()>& body) {
    // Text still buffered would be copied into the child and could be printed twice.
    std::fflush(nullptr);
    const pid_t pid = ::fork();
    if (pid < 0) return -1;
    if (pid == 0) {
        body();
        ::_exit(0);
    }
    int status = 0;
    if (::waitpid(pid, &status, 0) != pid) return -1;
    if (WIFEXITED(status)) return WEXITSTATUS(status);
    if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
    return -1;
}

// A forked child goes on from the call itself, so there are no earlier steps to skip and no
// folders to hand over, unlike the re-run copy on Windows.
bool copy_skips_step() { return false; }

std::filesystem::path rerun_folder() { return {}; }
void note_folder(const std::filesystem::path&) {}

}  // namespace ktest

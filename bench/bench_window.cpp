// The real window as a user starts it: the korvant process under X (Xvfb when there is no
// display), start to the first presented frame, idle wake-ups, the exit question's J to the
// process's end, peak memory; the whole start and exit against DOSBox booting an empty prompt.
#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "bench.h"
#include "platform/sdl/sdl_present.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;

long long now_us() {
    timespec ts{};
    clock_gettime(CLOCK_REALTIME, &ts);
    return static_cast<long long>(ts.tv_sec) * 1000000 + ts.tv_nsec / 1000;
}

bool on_path(const char* tool) {
    const char* path = std::getenv("PATH");
    std::stringstream ss(path ? path : "");
    std::string dir;
    while (std::getline(ss, dir, ':'))
        if (!dir.empty() && ::access((dir + "/" + tool).c_str(), X_OK) == 0) return true;
    return false;
}

// Who the program runs as. A desktop user is not root, and libX11 keeps its table of compose
// sequences in a cache only for other users; so when the benchmark runs as root, the program
// (and DOSBox beside it) runs as nobody with a home of its own in the work folder.
struct User {
    bool drop = false;
    uid_t uid = 0;
    gid_t gid = 0;
};

pid_t spawn(const std::vector<std::string>& args, const std::vector<std::string>& env_add, const fs::path& cwd,
            const User& as = {}) {
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) {
        const std::string_view v(*e);
        const bool replaced = std::any_of(env_add.begin(), env_add.end(), [&](const std::string& a) {
            return v.substr(0, v.find('=') + 1) == a.substr(0, a.find('=') + 1);
        });
        if (!replaced) env.emplace_back(v);
    }
    env.insert(env.end(), env_add.begin(), env_add.end());
    std::vector<char*> argv, envp;
    for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    for (const auto& e : env) envp.push_back(const_cast<char*>(e.c_str()));
    envp.push_back(nullptr);
    if (as.drop) {
        const pid_t pid = ::fork();
        if (pid != 0) return pid;
        const int null = ::open("/dev/null", O_WRONLY);
        if (null < 0 || ::dup2(null, 1) < 0 || ::dup2(null, 2) < 0 || ::chdir(cwd.c_str()) != 0 ||
            ::setgroups(0, nullptr) != 0 || ::setgid(as.gid) != 0 || ::setuid(as.uid) != 0)
            ::_exit(127);
        ::execvpe(argv[0], argv.data(), envp.data());
        ::_exit(127);
    }
    const fs::path old = fs::current_path();
    fs::current_path(cwd);
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_addopen(&fa, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&fa, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = -1;
    if (posix_spawnp(&pid, argv[0], &fa, nullptr, argv.data(), envp.data()) != 0) pid = -1;
    posix_spawn_file_actions_destroy(&fa);
    fs::current_path(old);
    return pid;
}

int run_quiet(const std::string& cmd) { return std::system((cmd + " >/dev/null 2>&1").c_str()); }

// The lines "WHAT MICROSECONDS" the window writes to KORVANT_TRACE.
std::vector<long long> trace_times(const fs::path& file, const std::string& what) {
    std::vector<long long> t;
    std::ifstream in(file);
    std::string w;
    long long us = 0;
    while (in >> w >> us)
        if (w == what) t.push_back(us);
    return t;
}

bool wait_trace(const fs::path& file, const std::string& what, size_t count, pid_t pid, int timeout_ms) {
    for (int i = 0; i < timeout_ms; ++i) {
        if (trace_times(file, what).size() >= count) return true;
        if (::waitpid(pid, nullptr, WNOHANG) == pid) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return false;
}

// Context switches of all the process's threads: each one is a wake-up.
long long wakeups(pid_t pid) {
    long long n = 0;
    std::error_code ec;
    for (const auto& t : fs::directory_iterator("/proc/" + std::to_string(pid) + "/task", ec)) {
        std::ifstream in(t.path() / "status");
        std::string line;
        while (std::getline(in, line))
            if (line.rfind("voluntary_ctxt_switches:", 0) == 0 || line.rfind("nonvoluntary_ctxt_switches:", 0) == 0)
                n += std::atoll(line.substr(line.find(':') + 1).c_str());
    }
    return n;
}

struct Ended {
    long long at_us = 0;
    long maxrss_kib = 0;
    int status = -1;
};
Ended wait_end(pid_t pid, int timeout_ms) {
    Ended e;
    for (int i = 0; i < timeout_ms * 10; ++i) {
        int st = 0;
        rusage ru{};
        if (::wait4(pid, &st, WNOHANG, &ru) == pid) {
            e.at_us = now_us();
            e.maxrss_kib = ru.ru_maxrss;
            e.status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
            return e;
        }
        std::this_thread::sleep_for(std::chrono::microseconds(100));
    }
    ::kill(pid, SIGKILL);
    ::waitpid(pid, nullptr, 0);
    return e;
}

// An X display: the one there is, or an Xvfb of our own.
class Display {
public:
    Display() {
        const char* d = std::getenv("DISPLAY");
        if (d && *d && run_quiet("xdotool getdisplaygeometry") == 0) {
            ok_ = true;
            return;
        }
        if (!on_path("Xvfb")) return;
        for (int n = 170; n < 200 && !ok_; ++n) {
            std::string name = std::to_string(n);
            if (fs::exists(fs::path("/tmp") / (".X" + name + "-lock"))) continue;
            name.insert(0, 1, ':');
            // -noreset: a desktop's X server has other clients and does not start over (and
            // compile its keymap again) each time its last client leaves, as a bare Xvfb would.
            xvfb_ = spawn({"Xvfb", name, "-screen", "0", "1024x768x24", "-nolisten", "tcp", "-noreset"}, {},
                          fs::current_path());
            if (xvfb_ < 0) return;
            ::setenv("DISPLAY", name.c_str(), 1);
            for (int i = 0; i < 50 && !ok_; ++i) {
                std::this_thread::sleep_for(std::chrono::milliseconds(100));
                ok_ = run_quiet("xdotool getdisplaygeometry") == 0;
            }
            if (!ok_) stop();
        }
    }
    ~Display() { stop(); }
    bool ok() const { return ok_; }

private:
    void stop() {
        if (xvfb_ > 0) {
            ::kill(xvfb_, SIGTERM);
            ::waitpid(xvfb_, nullptr, 0);
            ::unsetenv("DISPLAY");  // it named our own display, which is gone now
        }
        xvfb_ = -1;
    }
    pid_t xvfb_ = -1;
    bool ok_ = false;
};

void keys(const std::string& k) {
    run_quiet("xdotool search --sync --name '^KORVANT$' windowfocus --sync key --clearmodifiers " + k);
}

struct Run {
    double first_frame_ms = 0, j_to_end_ms = 0, whole_ms = 0, idle_per_s = 0, peak_mib = 0;
    bool ok = false;
};

// The user the program runs as, and the environment that gives it its home.
User program_user(const fs::path& work) {
    User u;
    if (::geteuid() != 0) return u;
    const passwd* pw = ::getpwnam("nobody");
    if (!pw) return u;
    u = {true, pw->pw_uid, pw->pw_gid};
    std::error_code ec;
    fs::create_directories(work / "home", ec);
    for (const auto& p : {work, work / "home"})
        if (::chown(p.c_str(), u.uid, u.gid) != 0) return User{};
    return u;
}
std::vector<std::string> user_env(const User& u, const fs::path& work) {
    if (!u.drop) return {};
    return {"HOME=" + (work / "home").string(), "XDG_CACHE_HOME=" + (work / "home" / ".cache").string()};
}

// One start of the program: first frame, idle at the main menu, E and J.
Run one_run(const fs::path& korvant, const fs::path& work, bool idle, const User& as) {
    Run r;
    const fs::path trace = work / "trace";
    fs::remove(trace);
    std::vector<std::string> env = user_env(as, work);
    env.push_back("KORVANT_TRACE=" + trace.string());
    const long long t0 = now_us();
    const pid_t pid = spawn({korvant.string()}, env, work, as);
    if (pid < 0) return r;
    if (!wait_trace(trace, "frame", 1, pid, 5000)) {
        wait_end(pid, 100);
        return r;
    }
    r.first_frame_ms = static_cast<double>(trace_times(trace, "frame")[0] - t0) / 1000.0;
    keys("space");
    if (!wait_trace(trace, "key", 1, pid, 5000)) return wait_end(pid, 100), r;
    if (idle) {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        const long long w0 = wakeups(pid);
        const long long s0 = now_us();
        std::this_thread::sleep_for(std::chrono::seconds(2));
        r.idle_per_s = static_cast<double>(wakeups(pid) - w0) * 1e6 / static_cast<double>(now_us() - s0);
    }
    keys("e");
    if (!wait_trace(trace, "key", 2, pid, 5000)) return wait_end(pid, 100), r;
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    // xdotool goes on after the press (the release, its own end): the program's end is
    // watched meanwhile.
    const pid_t xdo = spawn({"xdotool", "key", "--clearmodifiers", "j"}, {}, work);
    const Ended e = wait_end(pid, 5000);
    if (xdo > 0) ::waitpid(xdo, nullptr, 0);
    const auto k = trace_times(trace, "key");
    if (e.status != 0 || k.size() < 3) return r;
    r.j_to_end_ms = static_cast<double>(e.at_us - k.back()) / 1000.0;
    // The program's own share of the whole run: to its first frame and from the last key to
    // its end; the pauses this benchmark makes between the keys do not count.
    r.whole_ms = r.first_frame_ms + r.j_to_end_ms;
    r.peak_mib = static_cast<double>(e.maxrss_kib) / 1024.0;
    r.ok = true;
    return r;
}

// The window resized by the user as the desktop delivers it: the size change reaching the
// program to the frame presented at the new size (smooth, no scale set), best of each size.
struct Resize {
    double event_to_frame_ms = 1e9, command_to_frame_ms = 1e9;
    bool ok = false;
};
Resize resize_run(const fs::path& korvant, const fs::path& work, const User& as) {
    Resize r;
    const fs::path trace = work / "trace";
    fs::remove(trace);
    std::ofstream(work / "korvant.cfg") << "# no scale: the picture fills the window\n";
    std::vector<std::string> env = user_env(as, work);
    env.push_back("KORVANT_TRACE=" + trace.string());
    const pid_t pid = spawn({korvant.string()}, env, work, as);
    if (pid < 0) return r;
    const bool started = wait_trace(trace, "frame", 1, pid, 5000);
    std::ofstream(work / "korvant.cfg") << "scale = 1\n";
    if (!started) return wait_end(pid, 100), r;
    keys("space");
    if (!wait_trace(trace, "key", 1, pid, 5000)) return wait_end(pid, 100), r;
    size_t n = 0;
    for (int round = 0; round < 3; ++round)
        for (const char* size : {"1000 700", "1366 768", "1920 1080", "640 480"}) {
            const long long t0 = now_us();
            run_quiet("xdotool search --sync --name '^KORVANT$' windowsize --sync " + std::string(size));
            if (!wait_trace(trace, "redraw", ++n, pid, 2000)) {
                // The same size again (or none the server gives): no frame to wait for.
                n = trace_times(trace, "redraw").size();
                continue;
            }
            const auto rs = trace_times(trace, "resize"), rd = trace_times(trace, "redraw");
            r.event_to_frame_ms = std::min(r.event_to_frame_ms, static_cast<double>(rd.back() - rs.back()) / 1000.0);
            r.command_to_frame_ms = std::min(r.command_to_frame_ms, static_cast<double>(rd.back() - t0) / 1000.0);
            r.ok = true;
        }
    keys("e");
    if (!wait_trace(trace, "key", 2, pid, 5000)) return wait_end(pid, 100), r;
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    keys("j");
    wait_end(pid, 5000);
    return r;
}

// DOSBox started with an empty prompt that it leaves at once: wall time and peak memory.
bool dosbox_run(const fs::path& work, const User& as, double& ms, double& mib) {
    std::vector<std::string> env = user_env(as, work);
    env.push_back("SDL_AUDIODRIVER=dummy");
    const long long t0 = now_us();
    const pid_t pid = spawn({"dosbox", "-noconsole", "-c", "exit"}, env, work, as);
    if (pid < 0) return false;
    const Ended e = wait_end(pid, 20000);
    if (e.at_us == 0 || e.status != 0) {
        std::printf("  (dosbox ended with status %d)\n", e.status);
        return false;
    }
    ms = static_cast<double>(e.at_us - t0) / 1000.0;
    mib = static_cast<double>(e.maxrss_kib) / 1024.0;
    return true;
}

}  // namespace

KORVANT_BENCH(real_window) {
    (void)folder;
    std::error_code ec;
    const fs::path korvant = fs::read_symlink("/proc/self/exe", ec).parent_path() / "korvant";
    if (ec || !fs::exists(korvant)) {
        std::printf("%-58s skipped: no korvant beside the benchmark\n", "window: start to the first frame");
        return;
    }
    Display display;
    if (!display.ok() || !on_path("xdotool")) {
        std::printf("%-58s skipped: no X display (or no xdotool)\n", "window: start to the first frame");
        return;
    }
    const fs::path work = fs::temp_directory_path() / ("korvant-bench-window-" + std::to_string(::getpid()));
    fs::remove_all(work, ec);
    fs::create_directories(work);
    std::ofstream(work / "korvant.cfg") << "scale = 1\n";
    const User as = program_user(work);

    // As root, without the compose cache, for comparison.
    double root_first = 1e9;
    if (as.drop) {
        for (int i = 0; i < 3; ++i) {
            const Run r = one_run(korvant, work, false, User{});
            if (r.ok) root_first = std::min(root_first, r.first_frame_ms);
        }
        for (const auto& e : fs::recursive_directory_iterator(work, ec))
            if (::lchown(e.path().c_str(), as.uid, as.gid) != 0) break;
    }

    Run best;
    best.first_frame_ms = best.j_to_end_ms = best.whole_ms = best.peak_mib = 1e9;
    int good = 0;
    for (int i = 0; i < 5; ++i) {
        const Run r = one_run(korvant, work, i == 0, as);
        if (!r.ok) continue;
        if (i == 0) best.idle_per_s = r.idle_per_s;
        best.first_frame_ms = std::min(best.first_frame_ms, r.first_frame_ms);
        best.j_to_end_ms = std::min(best.j_to_end_ms, r.j_to_end_ms);
        best.whole_ms = std::min(best.whole_ms, r.whole_ms);
        best.peak_mib = std::min(best.peak_mib, r.peak_mib);
        ++good;
    }
    if (!good) {
        std::printf("%-58s FAILED: korvant did not start, draw and end\n", "window: start to the first frame");
        fs::remove_all(work, ec);
        return;
    }
    bench::report(as.drop ? "window: process start to the first presented frame (nobody)"
                          : "window: process start to the first presented frame",
                  best.first_frame_ms, 40);
    if (root_first < 1e9)
        std::printf("%-58s %9.3f ms  (for comparison: no compose cache)\n", "window: the same as root", root_first);
    bench::report("window: the exit question's J to the process's end", best.j_to_end_ms, 15);
    std::printf("%-58s %9.1f MiB (target < 23 MiB) %s\n", "window: peak memory (resident)", best.peak_mib,
                best.peak_mib < 23 ? "ok" : "SLOW");
    std::printf("%-58s %9.1f /s  (target < 20 /s) %s\n", "window: wake-ups a second, idle at the main menu",
                best.idle_per_s, best.idle_per_s < 20 ? "ok" : "SLOW");

    const Resize rz = resize_run(korvant, work, as);
    if (rz.ok) {
        bench::report("window: a size change reaching the program to its frame", rz.event_to_frame_ms, 16.7);
        std::printf("%-58s %9.3f ms  (for comparison: xdotool's own start included)\n",
                    "window: the resize command to the frame at the new size", rz.command_to_frame_ms);
    } else {
        std::printf("%-58s FAILED: no frame after a resize\n", "window: a size change reaching the program to its frame");
    }

    if (!on_path("dosbox")) {
        std::printf("%-58s %9.3f ms  skipped DOSBox: not installed\n", "window: whole start and exit", best.whole_ms);
    } else {
        double dms = 1e9, dmib = 0;
        for (int i = 0; i < 3; ++i) {
            double ms = 0, mib = 0;
            if (dosbox_run(work, as, ms, mib) && ms < dms) dms = ms, dmib = mib;
        }
        if (dms >= 1e9) {
            std::printf("%-58s %9.3f ms  DOSBox did not run\n", "window: whole start and exit", best.whole_ms);
        } else {
            std::printf("%-58s %9.3f ms  DOSBox %.1f ms, %.1f MiB; a tenth: %.1f ms, a third: %.1f MiB %s\n",
                        "window: whole start and exit against DOSBox", best.whole_ms, dms, dmib, dms / 10,
                        dmib / 3, best.whole_ms < dms / 10 && best.peak_mib < dmib / 3 ? "ok" : "SLOW");
        }
    }

    // The harness as a process: start, the start window waiting for its first key, end. The
    // start-up itself is measured in the process above; this adds loading the executable and
    // its shared libraries and the process's end.
    const fs::path headless = korvant.parent_path() / "korvant-headless";
    if (fs::exists(headless)) {
        double best_ms = 1e9;
        for (int i = 0; i < 10; ++i) {
            const long long t0 = now_us();
            const pid_t pid = spawn({headless.string(), "--dir", work.string()}, {}, work);
            if (pid < 0) break;
            const Ended e = wait_end(pid, 5000);
            if (e.status == 0) best_ms = std::min(best_ms, static_cast<double>(e.at_us - t0) / 1000.0);
        }
        std::printf("%-58s %9.3f ms  (for comparison)\n", "korvant-headless: the whole process, exec to end", best_ms);
    }
    fs::remove_all(work, ec);
}

// One frame presented into the window's surface at the sizes of common screens: at a whole
// factor, and smoothly at the largest 4:3 size (full screen at 1366 x 768 and 1920 x 1080).
KORVANT_BENCH(window_present) {
    (void)folder;
    std::vector<uint8_t> fb(static_cast<size_t>(sdl::pic_w * sdl::pic_h));
    for (size_t i = 0; i < fb.size(); ++i) fb[i] = static_cast<uint8_t>((i * 7 + i / 640) % 16);
    std::array<uint32_t, 16> colours{};
    for (size_t i = 0; i < colours.size(); ++i) colours[i] = static_cast<uint32_t>(i * 0x111111u);
    struct Size {
        int w, h;
        bool whole_only;
        const char* what;
    };
    for (const Size s : {Size{640, 480, true, "640 x 480, whole"}, Size{1280, 960, true, "1280 x 960, whole"},
                         Size{1366, 768, false, "1366 x 768 full screen, smooth"},
                         Size{1920, 1080, false, "1920 x 1080 full screen, smooth"},
                         Size{1000, 700, false, "a window of 1000 x 700, smooth"}}) {
        std::vector<uint32_t> surf(static_cast<size_t>(s.w) * s.h);
        constexpr int frames = 50;
        const long long t0 = now_us();
        for (int i = 0; i < frames; ++i)
            sdl::present_scaled(fb, colours, sdl::Pointer{true, i, i, 0, ~0u}, reinterpret_cast<uint8_t*>(surf.data()),
                                s.w, s.h, s.w * 4, i == 0, 0, s.whole_only);
        const double ms = static_cast<double>(now_us() - t0) / 1000.0 / frames;
        const std::string what = std::string("window: one frame drawn at ") + s.what;
        bench::report(what.c_str(), ms, 8);
    }
}

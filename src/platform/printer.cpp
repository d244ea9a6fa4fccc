// The parallel port: status and bytes to a file, a printer device, a program run per printout, or the simulated printer.
#include "platform/printer.h"

#include <array>
#include <cerrno>
#include <chrono>
#include <ctime>
#include <iostream>
#include <cstdio>
#include <cstdlib>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <filesystem>
#include <memory>
#include <mutex>
#include <span>
#include <sstream>
#include <string_view>
#include <system_error>
#include <thread>
#include <vector>

#include "platform/hostfs.h"
#include "platform/printer_host.h"
#include "platform/vprint/vprint.h"
#ifdef _WIN32
#include "platform/win/printer_win.h"
#endif

namespace printer {
namespace {

constexpr int kReady = st_selected | st_not_busy;
constexpr int kNotReady = st_io_error;  // not selected, I/O error
constexpr int kDeviceWaitMs = 1000;     // how long a byte waits for a busy device, as the BIOS did
constexpr size_t kFileChunk = 64 * 1024; // a file target writes its bytes in chunks of this size

// win and raw: an installed Windows printer, drawn on page by page or sent the bytes unchanged.
enum class Kind { file, device, command, pdf, cups, win, raw };

// A host descriptor that closes itself.
class Fd {
public:
    Fd() = default;
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    ~Fd() { reset(); }
    void reset(int fd = -1) {
        if (fd_ >= 0) printer_host::close(fd_);
        fd_ = fd;
    }
    int get() const { return fd_; }

private:
    int fd_ = -1;
};

using printer_host::write_all;

// The printouts of a command target, run one after the other on a thread of their own so that
// the program goes on while a command takes its time. The thread owns a share of this, so
// that it never outlives what it uses.
struct CommandQueue {
    struct Job {
        std::vector<std::string> argv;
        std::string data;
    };
    std::mutex m;
    std::condition_variable cv;       // a job queued, or the end
    std::condition_variable cv_idle;  // a job ended
    std::deque<Job> jobs;
    bool running = false;             // the front job is being run
    bool stop = false;
    bool abandoned = false;           // the program ended first and kept the bytes itself
    bool front_kept = false;          // the running job's command failed; the thread keeps its bytes
    std::vector<JobResult> done;      // results not yet collected
};

void finish_commands(const std::shared_ptr<CommandQueue>& q, std::chrono::milliseconds grace);

struct Port {
    Port() = default;
    Port(const Port&) = delete;
    Port& operator=(const Port&) = delete;
    // Bytes a file target still holds reach the file when the program ends.
    ~Port() {
        if (!pending.empty() && out.get() >= 0) write_all(out.get(), pending.data(), pending.size());
        finish_commands(commands, std::chrono::seconds(5));
    }
    Kind kind = Kind::pdf;
    std::string path = "DRUCK";  // the file, device or PDF folder
    std::string queue;           // the printing service's queue or the Windows printer; empty: the default
    std::vector<std::string> argv;
    vprint::Paper paper = vprint::Paper::a4;  // the sheet rendered printouts are printed on
    Fd out;                  // open file or device
    std::string job;         // bytes of the current printout for a command, PDF or service target
    JobResult last;
    std::string pending;     // bytes accepted by a file target and not written yet
    bool command_ok = false; // the command target's program was found at the last status read
    bool simulated = false;
    State state = State::ready;
    long state_after = -1;   // accepted bytes until next_state takes over (negative: never)
    State next_state = State::ready;
    Fd capture;
    std::shared_ptr<CommandQueue> commands;  // made at the first command printout
    bool record = false;
    std::vector<uint8_t> offered;  // simulated: every byte offered while recording
};

Port& port() {
    static Port p;
    return p;
}

int simulated_status(State s) {
    switch (s) {
    case State::ready: return kReady;
    case State::offline: return kNotReady;
    case State::paperout: return st_paper_out | st_selected | st_io_error;
    case State::busy: return st_selected;
    case State::error: return st_selected | st_io_error;
    }
    return kNotReady;
}

// Whether the file target could be opened for appending, without creating it yet.
bool file_writable(const std::string& path) {
    if (printer_host::exists(path)) return printer_host::may_write(path, false);
    size_t slash = path.find_last_of(hostfs::separators());
    std::string dir = slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
    return printer_host::may_write(dir, true);
}

// Whether the PDF folder exists and can be written, or can be made: a missing one is made and
// removed again, so that a name the system refuses (too long, say) reads as not ready and a
// status read leaves nothing behind (the folder comes with the first printout).
bool folder_usable(const std::string& dir) {
    hostfs::Info st;
    if (hostfs::info(dir, st)) return st.kind == hostfs::Kind::directory && printer_host::may_write(dir, true);
    if (!printer_host::make_folder(dir)) return false;
    const bool ok = printer_host::may_write(dir, true);
    printer_host::remove_folder(dir);
    return ok;
}

// Opens a file or device target when it is not open yet; false when it cannot be opened.
bool ensure_open(Port& p) {
    if (p.out.get() >= 0) return true;
    int fd = printer_host::open(p.path, p.kind == Kind::file ? printer_host::Open::append : printer_host::Open::device);
    p.out.reset(fd);
    return fd >= 0;
}

// Writes the bytes a file target holds; false (and the file closed) when the write fails.
bool flush_file(Port& p) {
    if (p.pending.empty()) return true;
    const bool ok = p.out.get() >= 0 && write_all(p.out.get(), p.pending.data(), p.pending.size());
    p.pending.clear();
    if (!ok) p.out.reset();
    return ok;
}

// The status a printer device reports, in the BIOS's bits; a device without status reads ready.
int device_status(int fd) {
    int raw = 0;
    if (!printer_host::device_lines(fd, raw)) return kReady;
    // The port's error and acknowledge lines are active low; the BIOS reports them inverted.
    return ((raw & 0xF8) ^ 0x48) & (st_not_busy | st_paper_out | st_selected | st_io_error);
}

int target_status(Port& p) {
    switch (p.kind) {
    case Kind::file:
        if (!flush_file(p)) return kNotReady;
        return p.out.get() >= 0 || file_writable(p.path) ? kReady : kNotReady;
    case Kind::device: return ensure_open(p) ? device_status(p.out.get()) : kNotReady;
    case Kind::command:
        p.command_ok = !p.argv.empty() && printer_host::program_found(p.argv[0]);
        return p.command_ok ? kReady : kNotReady;
    case Kind::pdf: return folder_usable(p.path) ? kReady : kNotReady;
    case Kind::cups:
        p.command_ok = printer_host::program_found("lp");
        return p.command_ok ? kReady : kNotReady;
    case Kind::win:
    case Kind::raw: {
#ifdef _WIN32
        std::string found, why;
        return winprint::find_printer(p.queue, found, why) ? kReady : kNotReady;
#else
        return kNotReady;
#endif
    }
    }
    return kNotReady;
}

int device_put(Port& p, uint8_t ch) {
    const int fd = p.out.get();
    switch (printer_host::device_put(fd, ch, kDeviceWaitMs)) {
    case printer_host::Put::written: return device_status(fd);
    case printer_host::Put::busy: return device_status(fd) | st_timeout;
    case printer_host::Put::failed: break;
    }
    p.out.reset();  // unplugged or failed: opened again at the next status
    return kNotReady;
}

// The request id in lp's answer "request id is QUEUE-17 (1 file(s))", or "".
std::string request_id(const std::string& answer) {
    constexpr std::string_view lead = "request id is ";
    const size_t at = answer.find(lead);
    if (at == std::string::npos) return "";
    const size_t from = at + lead.size();
    const size_t end = answer.find_first_of(" \t\r\n", from);
    return answer.substr(from, end == std::string::npos ? std::string::npos : end - from);
}

// Writes a new file; one that could not be written whole is removed again.
bool write_file(const std::string& path, const std::string& data) {
    Fd f;
    f.reset(printer_host::open(path, printer_host::Open::create_new));
    if (f.get() < 0) return false;
    if (write_all(f.get(), data.data(), data.size()) && printer_host::sync(f.get())) return true;
    f.reset();
    hostfs::remove(path);
    return false;
}

// A name in the folder from the date, the time and a running number that no file has yet.
std::string free_name(const std::string& dir) {
    const std::time_t now = std::time(nullptr);
    std::tm tm {};
    hostfs::local_time(now, tm);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &tm);
    for (int n = 1;; ++n) {
        char num[16];
        std::snprintf(num, sizeof num, "-%03d", n);
        const std::string base = dir + hostfs::separator() + stamp + num;
        if (!printer_host::exists(base + ".pdf") && !printer_host::exists(base + ".prn"))
            return base;
    }
}

// Keeps a printout's raw bytes as a new .prn file: in the folder if it can be made, else in
// "DRUCK" in the working folder, else in the working folder itself, and says so on standard
// error with why the printout did not go out. Returns the file, or "" when none could be
// written.
std::string keep_raw(const std::string& dir, const std::string& data, const std::string& why) {
    std::string kept;
    for (const std::string& d : {dir, std::string("DRUCK"), std::string(".")}) {
        printer_host::make_folder(d);
        for (int tries = 0; tries < 100 && kept.empty(); ++tries) {  // another printout may take the name
            const std::string path = free_name(d) + ".prn";
            if (write_file(path, data)) kept = path;
            else if (errno != EEXIST) break;
        }
        if (!kept.empty()) break;
    }
    std::cerr << "korvant: printout: " << why
              << (kept.empty() ? ", and its bytes could not be kept" : ", its bytes kept in " + kept) << '\n';
    return kept;
}

void command_thread(std::shared_ptr<CommandQueue> q) {
    printer_host::keep_broken_pipes_from_ending();
    std::unique_lock lock(q->m);
    for (;;) {
        q->cv.wait(lock, [&] { return q->stop || !q->jobs.empty(); });
        if (q->jobs.empty()) return;
        q->running = true;
        const CommandQueue::Job& job = q->jobs.front();  // only this thread pops it
        lock.unlock();
        std::string why;
        JobResult r;
        const bool ok = printer_host::run_command(job.argv, job.data, why);
        lock.lock();
        if (!ok) {
            r.ok = false;
            // The bytes are never lost: kept here, unless the program's end kept them already.
            if (!q->abandoned) {
                q->front_kept = true;
                lock.unlock();
                r.where = keep_raw("DRUCK", job.data, why);
                lock.lock();
            }
        }
        q->jobs.pop_front();
        q->running = false;
        q->front_kept = false;
        q->done.push_back(r);
        q->cv_idle.notify_all();
    }
}

void queue_command(Port& p, std::string data) {
    if (!p.commands) {
        auto q = std::make_shared<CommandQueue>();
        try {
            std::thread(command_thread, q).detach();
        } catch (const std::system_error& e) {
            keep_raw("DRUCK", data, std::string("no thread for the printout's command: ") + e.what());
            return;
        }
        p.commands = std::move(q);
    }
    std::lock_guard lock(p.commands->m);
    p.commands->jobs.push_back({p.argv, std::move(data)});
    p.commands->cv.notify_all();
}

// The program's end: the commands still running get a while to end; a printout still waiting
// for its command then is kept as raw bytes, so that nothing is lost, and the thread is left
// to end with the program.
void finish_commands(const std::shared_ptr<CommandQueue>& q, std::chrono::milliseconds grace) {
    if (!q) return;
    std::unique_lock lock(q->m);
    if (q->stop) return;  // finished once already
    const bool idle = q->cv_idle.wait_for(lock, grace, [&] { return q->jobs.empty(); });
    if (!idle) {
        // A running printout whose command failed is being kept by the thread: let it finish.
        q->cv_idle.wait_for(lock, std::chrono::seconds(5), [&] { return !q->front_kept; });
        q->abandoned = true;
        const size_t first = q->running && q->front_kept ? 1 : 0;
        for (size_t i = first; i < q->jobs.size(); ++i)
            keep_raw("DRUCK", q->jobs[i].data, q->jobs[i].argv[0] + " had not ended with the program");
        if (q->running) q->jobs.erase(q->jobs.begin() + 1, q->jobs.end());
        else q->jobs.clear();
    }
    q->stop = true;
    q->cv.notify_all();
}

// Renders a printout to PDF and puts it in the folder or hands it to the printing service; what
// cannot be rendered or is refused stays in the folder as the raw bytes.
// The driver's pins as the virtual printer takes them: 9, 24 or unknown (0).
vprint::Pins pins_of(int pins) {
    return pins == 9 ? vprint::Pins::nine : pins == 24 ? vprint::Pins::twentyfour : vprint::Pins::unknown;
}

JobResult deliver(const Port& p, const std::string& data, int pins) {
    JobResult r;
    const std::string dir = p.kind == Kind::pdf ? p.path : std::string("DRUCK");
    printer_host::make_folder(dir);
    const std::string base = free_name(dir);
    const std::span<const uint8_t> bytes(reinterpret_cast<const uint8_t*>(data.data()), data.size());
    std::string why;
    const std::string tmp = base + ".pdf.tmp";
    // Each page is drawn as soon as it is finished.
    vprint::PdfWriter pdf(tmp, p.paper);
    const vprint::Pins told = pins_of(pins);
    const vprint::Document doc =
        vprint::interpret(bytes, vprint::detect(bytes), [&](const vprint::Page& page) { pdf.add(page); }, told);
    const std::string w = vprint::warnings(doc);
    if (!w.empty()) std::cerr << "korvant: printout: " << w << '\n';
    bool ok = pdf.finish(why);
    if (ok && p.kind == Kind::pdf) {
        ok = printer_host::rename(tmp, base + ".pdf");
        if (ok) r.where = base + ".pdf";
        else why = base + ".pdf: " + std::strerror(errno);
    } else if (ok) {
        std::vector<std::string> args{"lp"};
        if (!p.queue.empty()) args.insert(args.end(), {"-d", p.queue});
        args.insert(args.end(), {"-t", "KORVANT", "--", tmp});
        std::string answer;
        ok = printer_host::run_program(args, answer);
        if (ok) {
            r.where = p.queue.empty() ? std::string("cups:") : "cups:" + p.queue;
            r.request = request_id(answer);
        } else {
            why = "the printing service refused the printout" + (p.queue.empty() ? "" : " for " + p.queue);
            // The rendered pages stay in the folder, to be printed from there.
            if (printer_host::rename(tmp, base + ".pdf")) r.where = base + ".pdf";
        }
    }
    hostfs::remove(tmp);
    r.ok = ok;
    if (ok) return r;
    // The bytes are never lost: beside the refused PDF under its name, else as a raw file.
    if (!r.where.empty()) {
        if (write_file(base + ".prn", data)) {
            r.raw = base + ".prn";
            std::cerr << "korvant: printout: " << why << ", kept in " << r.where << " and " << r.raw << '\n';
        } else {
            r.raw = keep_raw(dir, data, why + ", kept in " + r.where);
        }
    } else {
        r.where = keep_raw(dir, data, why);
    }
    return r;
}

#ifdef _WIN32
// Hands a printout to an installed Windows printer, drawn or raw; what the printer does not
// take stays in the print folder as the raw bytes.
JobResult deliver_windows(const Port& p, const std::string& data, int pins) {
    JobResult r;
    const std::span<const uint8_t> bytes(reinterpret_cast<const uint8_t*>(data.data()), data.size());
    std::string name, why;
    long job = 0;
    bool ok = winprint::find_printer(p.queue, name, why);
    if (ok && p.kind == Kind::raw) {
        ok = winprint::print_raw(bytes, name, job, why);
    } else if (ok) {
        const vprint::Pins told = pins_of(pins);
        const vprint::Document doc = vprint::interpret(bytes, vprint::detect(bytes), told);
        const std::string w = vprint::warnings(doc);
        if (!w.empty()) std::cerr << "korvant: printout: " << w << '\n';
        ok = winprint::print_pages(doc, name, job, why);
    }
    r.ok = ok;
    // Told as the printing service's jobs are: the printer's name, '-' and the job's number.
    if (ok) r.where = (p.kind == Kind::raw ? "raw:" : "win:") + name, r.request = name + "-" + std::to_string(job);
    else r.where = keep_raw("DRUCK", data, why);
    return r;
}
#endif

}  // namespace

JobResult last_job() { return port().last; }

bool jobs_pending() {
    const auto& q = port().commands;
    if (!q) return false;
    std::lock_guard lock(q->m);
    return !q->jobs.empty() || !q->done.empty();
}

std::vector<JobResult> finished_jobs() {
    std::vector<JobResult> r;
    const auto& q = port().commands;
    if (!q) return r;
    std::lock_guard lock(q->m);
    r.swap(q->done);
    return r;
}

std::string keep_raw(std::span<const uint8_t> bytes) {
    return keep_raw(port().kind == Kind::pdf ? port().path : std::string("DRUCK"),
                    std::string(reinterpret_cast<const char*>(bytes.data()), bytes.size()),
                    "the program ended before the printout was sent");
}

void finish_jobs(std::chrono::milliseconds grace) { finish_commands(port().commands, grace); }

void wait_jobs() {
    const auto& q = port().commands;
    if (!q) return;
    std::unique_lock lock(q->m);
    q->cv_idle.wait(lock, [&] { return q->jobs.empty(); });
}

bool parse_state(const std::string& name, State& out) {
    static constexpr std::pair<const char*, State> names[] = {
        {"ready", State::ready}, {"offline", State::offline}, {"paperout", State::paperout},
        {"busy", State::busy},   {"error", State::error}};
    for (const auto& [n, s] : names)
        if (name == n) return out = s, true;
    return false;
}

namespace {

// A target taken apart: its kind and what it names (the file, device or PDF folder, "DRUCK" when
// the folder is left out; the printing service's queue, empty for its default; the program and
// its arguments).
struct Target {
    Kind kind = Kind::pdf;
    std::string path;
    std::string queue;
    std::vector<std::string> argv;
};

// The one reading of a target's text, for setting it and for describing it; false with a reason
// for a malformed target.
bool parse_target(const std::string& target, Target& t, std::string& why) {
    size_t colon = target.find(':');
    std::string kind = target.substr(0, colon == std::string::npos ? 0 : colon);
    std::string rest = colon == std::string::npos ? "" : target.substr(colon + 1);
    t = Target{};
    if (kind == "file" || kind == "device") {
        if (rest.empty()) return why = "no path given for the " + kind + " target", false;
        t.kind = kind == "file" ? Kind::file : Kind::device;
        t.path = rest;
    } else if (kind == "command") {
        std::istringstream words(rest);
        for (std::string w; words >> w;) t.argv.push_back(w);
        if (t.argv.empty()) return why = "no program given for the command target", false;
        t.kind = Kind::command;
    } else if (kind == "pdf") {
        t.kind = Kind::pdf;
        t.path = rest.empty() ? "DRUCK" : rest;
    } else if (kind == "cups") {
        if (rest.find_first_of(" \t/") != std::string::npos || (!rest.empty() && rest[0] == '-'))
            return why = "the queue name \"" + rest + "\" is not a queue name", false;
        t.kind = Kind::cups;
        t.queue = rest;
    } else if (kind == "win" || kind == "raw") {
#ifdef _WIN32
        // The printer must be installed; it is looked up again at each printout.
        std::string found;
        if (kind == "raw" && rest.empty()) return why = "no printer given for the raw target", false;
        if (!winprint::find_printer(rest, found, why)) return false;
        t.kind = kind == "win" ? Kind::win : Kind::raw;
        t.queue = rest;
#else
        return why = "the " + kind + ": printer target is only on Windows", false;
#endif
    } else {
        return why = "the printer target must start with pdf:, cups:, file:, device:, command:, win: or raw:", false;
    }
    return true;
}

}  // namespace

bool set_target(const std::string& target, std::string& why) {
    Port& p = port();
    flush_file(p);
    Target t;
    if (!parse_target(target, t, why)) return false;
    p.kind = t.kind;
    p.path = std::move(t.path);
    p.queue = std::move(t.queue);
    p.argv = std::move(t.argv);
    p.out.reset();
    p.job.clear();
    return true;
}

void set_paper(vprint::Paper paper) { port().paper = paper; }

bool describe_target(const std::string& target, const std::string& dir, std::string& where, std::string& why) {
    Target t;
    if (!parse_target(target, t, why)) return false;
    const auto in_dir = [&](const std::string& path) {
        return (std::filesystem::path(dir) / path).lexically_normal().string();
    };
    switch (t.kind) {
    case Kind::pdf: where = "PDF files in " + in_dir(t.path); break;
    case Kind::cups:
        where = t.queue.empty() ? "the printing service's default queue" : "the printing service's queue " + t.queue;
        break;
    case Kind::file: where = "the raw bytes, appended to " + in_dir(t.path); break;
    case Kind::device: where = "the raw bytes, to the device " + t.path; break;
    // The command line as written after the colon.
    case Kind::command: where = "the raw bytes, to the program " + target.substr(target.find(':') + 1); break;
    case Kind::win: where = t.queue.empty() ? "the default Windows printer" : "the Windows printer " + t.queue; break;
    case Kind::raw: where = "the raw bytes, to the Windows printer " + t.queue; break;
    }
    return true;
}

void set_capture_file(const std::string& path) {
    Port& p = port();
    p.capture.reset(path.empty() ? -1 : printer_host::open(path, printer_host::Open::replace));
}

void record_offered(bool on) {
    port().record = on;
    port().offered.clear();
}
const std::vector<uint8_t>& offered() { return port().offered; }

void set_simulated(bool on) { port().simulated = on; }
void set_state(State s) {
    port().state = s;
    port().state_after = -1;
}

void set_state_after(long bytes, State s) {
    Port& p = port();
    p.state_after = bytes;
    p.next_state = s;
    if (bytes == 0) {
        p.state = s;
        p.state_after = -1;
    }
}

int status() {
    Port& p = port();
    return p.simulated ? simulated_status(p.state) : target_status(p);
}

int print_char(uint8_t ch) {
    Port& p = port();
    if (p.simulated) {
        if (p.record) p.offered.push_back(ch);
        if (p.state == State::busy) return simulated_status(p.state) | st_timeout;
        if (p.state != State::ready) return simulated_status(p.state);
        if (p.capture.get() >= 0) write_all(p.capture.get(), reinterpret_cast<const char*>(&ch), 1);
        if (p.state_after > 0 && --p.state_after == 0) {
            p.state = p.next_state;
            p.state_after = -1;
        }
        return kReady;
    }
    switch (p.kind) {
    case Kind::file:
        // One write per byte would make a large printout crawl; the bytes go out in chunks and
        // at every status read, the end of a printout and the program's end.
        if (!ensure_open(p)) return kNotReady;
        p.pending += static_cast<char>(ch);
        if (p.pending.size() >= kFileChunk && !flush_file(p)) return kNotReady;
        return kReady;
    case Kind::device:
        if (!ensure_open(p)) return kNotReady;
        return device_put(p, ch);
    case Kind::command:
    case Kind::cups:
        if (p.job.empty()) target_status(p);  // looked up once per printout
        if (!p.command_ok) return kNotReady;
        p.job += static_cast<char>(ch);
        return kReady;
    case Kind::pdf:
    case Kind::win:
    case Kind::raw:
        p.job += static_cast<char>(ch);
        return kReady;
    }
    return kNotReady;
}

JobResult end_job(int pins) {
    Port& p = port();
    if (p.simulated) return {};
    if (p.kind == Kind::file) flush_file(p);
    if (p.kind == Kind::file || p.kind == Kind::device || p.job.empty()) return {};
    std::string data;
    data.swap(p.job);
    if (p.kind == Kind::command) {
        queue_command(p, std::move(data));
        return {};
    }
#ifdef _WIN32
    if (p.kind == Kind::win || p.kind == Kind::raw) return p.last = deliver_windows(p, data, pins);
#endif
    p.last = deliver(p, data, pins);
    return p.last;
}

bool never_busy() {
    const Port& p = port();
    if (p.simulated) return false;
    switch (p.kind) {
    case Kind::file:
    case Kind::command:
    case Kind::pdf:
    case Kind::cups:
    case Kind::win:
    case Kind::raw: return true;
    case Kind::device: return false;
    }
    return false;
}

}  // namespace printer

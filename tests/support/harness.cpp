// Helpers shared by the tests: temporary folders, whole-file reads and writes, running korvant-headless.
#include "support/harness.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <fstream>
#include <iterator>
#include <memory>
#include <random>
#include <stdexcept>

#include <png.h>

#include "support/host.h"

namespace fs = std::filesystem;

namespace ktest {

// Output folders of runs that asked for a picture; kept until the test program ends.
static std::vector<std::unique_ptr<TempDir>> kept_dirs;

// Takes one of two paths: a re-run reuses the folder that rerun_folder names, and any other run
// makes a new one and registers it through note_folder. Either way path_ is set, or the
// constructor throws.
TempDir::TempDir() {
    if (fs::path again = rerun_folder(); !again.empty()) {
        // Emptied, not removed: the first run may have its working folder there.
        fs::create_directories(again);
        for (const auto& e : fs::directory_iterator(again)) fs::remove_all(e.path());
        path_ = again;
        return;
    }
    // Shared by the whole process, so each attempt here gets another number. The process number in
    // the name separates test programs running side by side, and the random part avoids folders
    // left by an earlier process with the same number.
    static std::atomic<unsigned> counter{0};
    std::random_device rd;
    for (int attempt = 0; attempt < 100; ++attempt) {
        auto name = "korvant-test-" + std::to_string(process_id()) + "-" + std::to_string(counter++) + "-" +
                    std::to_string(rd() % 100000);
        auto p = fs::temp_directory_path() / name;
        std::error_code ec;
        // False when the name is already taken, and also on an error, since ec keeps it from
        // throwing; both lead to another attempt with a new name.
        if (fs::create_directory(p, ec)) {
            path_ = p;
            note_folder(p);
            return;
        }
    }
    throw std::runtime_error("cannot make a temporary folder");
}

TempDir::~TempDir() {
    // Must come before the removal: a folder still barred from writing, or holding links made
    // through the host, would not be deleted properly.
    undo_host_changes_in(path_);
    std::error_code ec;
    // The ec form reports failure without throwing, as an exception leaving a destructor would end
    // the test program.
    fs::remove_all(path_, ec);
}

// Looks at the top level only: a subfolder counts as one entry, whatever it holds.
long entries_besides_backups(const fs::path& dir) {
    return std::count_if(fs::directory_iterator(dir), fs::directory_iterator(),
                         [](const fs::directory_entry& e) { return e.path().filename() != "SICHER"; });
}

std::vector<uint8_t> read_bytes(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    if (!in) return {};
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::vector<uint8_t> read_png(const std::string& path, int& w, int& h) {
    png_image img{};
    img.version = PNG_IMAGE_VERSION;
    std::vector<uint8_t> px;
    if (!png_image_begin_read_from_file(&img, path.c_str())) return px;
    img.format = PNG_FORMAT_GRAY;
    // The size follows from img.format, so the format has to be set first.
    px.resize(PNG_IMAGE_SIZE(img));
    // A failed decode gives no pixels, yet w and h are still set; when the file cannot even be
    // opened as a PNG they keep the caller's values.
    if (!png_image_finish_read(&img, nullptr, px.data(), 0, nullptr)) px.clear();
    w = static_cast<int>(img.width);
    h = static_cast<int>(img.height);
    return px;
}

Ink ink(const std::vector<uint8_t>& grey, int w, int h) {
    Ink k;
    // The box starts inside out, so the first dark pixel sets all four edges. Dark pixels at
    // columns 3 and 7 give x0 = 3 and x1 = 7, hence a width of 5.
    int x1 = -1, y1 = -1, x0 = w, y0 = h;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            if (grey[static_cast<size_t>(y * w + x)] < 128) {
                x0 = std::min(x0, x), y0 = std::min(y0, y), x1 = std::max(x1, x), y1 = std::max(y1, y);
                ++k.count;
            }
    // x1 is still -1 only when no pixel was below 128; a blank page gives the default Ink, all
    // zeros and no pixels.
    if (x1 < 0) return k;
    k.x0 = x0, k.y0 = y0, k.w = x1 - x0 + 1, k.h = y1 - y0 + 1;
    k.px.resize(static_cast<size_t>(k.w) * static_cast<size_t>(k.h));
    // Copies relative to the box, so the same shape elsewhere on a page gives the same px. With x0
    // = 3, box column 2 reads page column 5.
    for (int y = 0; y < k.h; ++y)
        for (int x = 0; x < k.w; ++x)
            k.px[static_cast<size_t>(y * k.w + x)] = grey[static_cast<size_t>((y + y0) * w + x + x0)] < 128;
    return k;
}

std::string read_text(const fs::path& p) {
    auto b = read_bytes(p);
    return {b.begin(), b.end()};
}

std::vector<std::string> read_lines(const fs::path& p) { return lines_of(read_text(p)); }

std::vector<std::string> lines_of(const std::string& text) {
    std::vector<std::string> lines;
    size_t start = 0;
    while (start < text.size()) {
        size_t nl = text.find('\n', start);
        // A last line without a line feed still counts. "a\n\nb" gives "a", "" and "b", while
        // "a\n" gives just "a", because start then equals the size and the loop ends.
        if (nl == std::string::npos) nl = text.size();
        lines.push_back(text.substr(start, nl - start));
        start = nl + 1;
    }
    return lines;
}

void write_file(const fs::path& p, std::string_view bytes) {
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // A file that could not be opened is caught here too, as the stream stays failed through the
    // write.
    if (!out) throw std::runtime_error("cannot write " + p.string());
}

void write_file(const fs::path& p, const std::vector<uint8_t>& bytes) {
    write_file(p, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

namespace {

std::vector<std::string> headless_command(const std::vector<std::string>& args) {
    std::vector<std::string> all{KORVANT_HEADLESS_EXE};
    all.insert(all.end(), args.begin(), args.end());
    return all;
}

}  // namespace

RunResult run_headless_raw(const std::vector<std::string>& args, int timeout_s) {
    TempDir io;
    RunResult r;
    r.status = run_and_wait(headless_command(args), io / "stdout", io / "stderr", timeout_s);
    // The outputs are read before the return, when io removes its folder. The screen, log and shot
    // of the result stay empty in this kind of run.
    r.out = read_text(io / "stdout");
    r.err = read_text(io / "stderr");
    return r;
}

namespace {

// A run of argv with its standard output and error caught in files of a folder of their own.
ProgramRun caught(int (*run)(const std::vector<std::string>&, const fs::path&, const fs::path&, int),
                  const std::vector<std::string>& argv, int timeout_s) {
    const TempDir io;
    ProgramRun r;
    // run is run_and_wait or run_tool, which share one signature; that is all that differs between
    // program_run and tool_run.
    r.status = run(argv, io / "out", io / "err", timeout_s);
    r.out = read_text(io / "out");
    r.err = read_text(io / "err");
    return r;
}

}  // namespace

ProgramRun program_run(const std::string& exe, std::vector<std::string> args) {
    args.insert(args.begin(), exe);
    return caught(run_and_wait, args, 120);
}

ProgramRun tool_run(const std::string& tool, std::vector<std::string> args, int timeout_s) {
    args.insert(args.begin(), tool);
    return caught(run_tool, args, timeout_s);
}

std::string tool_missing(const std::string& tool, const std::string& package) {
    return tool_found(tool) ? "" : tool + " (" + package + ") is not installed";
}

RunResult run_headless(const fs::path& dir, std::string_view script, const RunOptions& opt) {
    // The run's own files stay out of the program's folder.
    auto io = std::make_unique<TempDir>();
    RunResult r;
    r.script_path = (*io / "keys.txt").string();
    write_file(r.script_path, script);
    std::vector<std::string> args{"--dir", dir.string(), "--keys", r.script_path, "--text",
                                  (*io / "screen.txt").string(), "--log", (*io / "log.txt").string()};
    if (opt.shot) {
        // Set before the run, so the path alone does not prove that a picture was written.
        r.shot = *io / "shot.png";
        args.push_back("--shot");
        args.push_back(r.shot.string());
    }
    args.insert(args.end(), opt.extra_args.begin(), opt.extra_args.end());
    r.status = run_and_wait(headless_command(args), *io / "stdout", *io / "stderr", opt.timeout_s);
    r.out = read_text(*io / "stdout");
    r.err = read_text(*io / "stderr");
    r.screen = read_lines(*io / "screen.txt");
    r.log = read_lines(*io / "log.txt");
    // Moving the folder into kept_dirs keeps r.shot readable after the return. Without a picture
    // the folder goes here, and r.script_path is then only a name for messages.
    if (opt.shot) kept_dirs.push_back(std::move(io));
    return r;
}

RunResult run_headless(const fs::path& dir, std::string_view script, const std::vector<std::string>& extra_args) {
    RunOptions opt;
    opt.extra_args = extra_args;
    return run_headless(dir, script, opt);
}


void put16(std::string& s, int v) {
    // Low byte first: 300 is 0x012C and becomes 2C 01. Bits above the sixteenth are dropped, and
    // -1 becomes FF FF.
    s += static_cast<char>(v & 0xFF);
    s += static_cast<char>((v >> 8) & 0xFF);
}

std::string field(const std::string& text, size_t width, char pad) {
    std::string f = text;
    // Cuts or pads to width - 1 bytes, leaving room for the closing NUL, so the result is exactly
    // width bytes long. "Links" at width 16 keeps its 5 letters, then 10 pad bytes and the NUL.
    // width must be at least 1.
    f.resize(width - 1, pad);
    f += '\0';
    return f;
}

// The head takes 2 + 31 + 2 + 2 = 37 bytes, each name 21 and each goal kind 16, so two players and
// seven kinds make 191 bytes. splr is written as given and not compared with names, so the caller
// keeps the two in step.
std::string stl_file(const std::string& title, int sptg, int splr, const std::vector<std::string>& names,
                     const std::vector<std::string>& torarten) {
    std::string s;
    put16(s, 200);
    s += field(title, 31, '\0');
    put16(s, sptg);
    put16(s, splr);
    for (const auto& n : names) s += field(n, 21);
    for (const auto& t : torarten) s += field(t, 16, '\0');
    return s;
}

void write_season(const std::filesystem::path& dir, const std::vector<std::string>& players) {
    static const std::vector<std::string> torarten = {"Schuss", "Freistoss", "Elfmeter", "Eigentor",
                                                      "Kopfball", "Links", "Rechts"};
    write_file(dir / "SAISON.STL",
               stl_file("Saison 2026", 0, static_cast<int>(players.size()), players, torarten));
    write_file(dir / "SAISON.AUF", std::string());
}

std::string T(const TempDir& d, const std::string& name) { return "<text " + (d / name).string() + ">"; }
std::string T8(const TempDir& d, const std::string& name) { return "<text8 " + (d / name).string() + ">"; }

// The text must lie within a single line; one that runs over a line break is not found.
bool shows(const std::vector<std::string>& lines, const std::string& what) {
    return std::any_of(lines.begin(), lines.end(), [&](const std::string& l) { return l.find(what) != std::string::npos; });
}

// Counts lines that are exactly "bell", not those that merely contain the word.
int bells(const std::vector<std::string>& log) { return static_cast<int>(std::count(log.begin(), log.end(), "bell")); }

}  // namespace ktest

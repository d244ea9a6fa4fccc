// KORVANT in a real window: the command line, host settings, drives and the SDL2 backend, then the program.
#include <exception>
#include <filesystem>
#include <iostream>
#include <sstream>
#include <string>
#include <string_view>

#include "platform/backend.h"
#include "platform/dos.h"
#include "platform/host.h"
#include "platform/host_memory.h"
#include "platform/mouse.h"
#include "platform/printer.h"
#include "platform/reopen.h"
#include "platform/sdl/sdl_backend.h"
#include "platform/settings.h"
#include "shell/program.h"

#ifndef KORVANT_VERSION
// Chooses the working folder, reads the settings found there, hands them to the drive, printer,
// mouse and reopen modules, and opens the window last, just before prog_main runs in it. The data
// folder is looked up ahead of the home folder, because the first run copies the demo season out
// of it. Help takes a branch of its own and starts none of this. An unknown option ends with
// status 2, a failed start or an exception with 1.
#define KORVANT_VERSION "unknown"
#endif

namespace fs = std::filesystem;

namespace {

// Ends in the middle of the settings section: write_help continues it with the list of keys.
constexpr std::string_view usage_head =
    "usage: korvant [--home] [--help | --version]\n"
    "\n"
    "KORVANT keeps the season chronicle of a football club in a window of its own.\n"
    "\n"
    "  --home     work in ~/korvant (or $KORVANT_HOME); on the first run the folder\n"
    "             is made and the demo season is copied into it\n"
    "  --help     show this text\n"
    "  --version  show the program's version\n"
    "\n"
    "The working folder (the current one, or the one --home names) is drive C:.\n"
    "\n"
    "Keys of the window: Alt-Enter toggles full screen; F12 or Ctrl-Shift-C copies\n"
    "the screen's text (30 lines of 80 characters, UTF-8) to the desktop's\n"
    "clipboard; Shift-Ins or Ctrl-Shift-V types the clipboard's text into the\n"
    "program.\n"
    "\n"
    "Settings: korvant.cfg in the working folder, optional, lines \"key = value\",\n"
    "'#' starts a comment:\n";

constexpr std::string_view usage_printouts =
    "Printouts: a printout is one document, or one hardcopy of the screen. With the\n"
    "default printer = pdf:DRUCK each becomes a PDF file in the folder DRUCK of the\n"
    "working folder, named by date, time and a running number. A printout that\n"
    "cannot be rendered, or that the printing service refuses, stays in DRUCK as a\n"
    "raw .prn file, which korvant-druck renders.\n";

// Text wrapped to lines of at most 79 characters, each line indented by `indent` blanks; '\n' breaks a line.
void write_wrapped(std::ostream& out, std::string_view text, size_t indent) {
    constexpr size_t width = 79;
    // end becomes npos on the last line, which ends the loop after that line is written. An empty
    // text therefore still gives one line break, and a text ending in '\n' gives a blank line
    // after it.
    for (size_t end = 0; end != std::string_view::npos;) {
        end = text.find('\n');
        std::string_view line = text.substr(0, end);
        if (end != std::string_view::npos) text.remove_prefix(end + 1);
        size_t col = 0;
        while (!line.empty()) {
            const size_t blank = line.find(' ');
            const std::string_view word = line.substr(0, blank);
            // Only one blank is taken off. Two blanks in a row give an empty word, which keeps the
            // second blank in the output.
            line = blank == std::string_view::npos ? std::string_view() : line.substr(blank + 1);
            // The 1 is the blank before the word: at column 70 a word of 8 just fits, 70 + 1 + 8 =
            // 79, and one of 9 moves to the next line. A word longer than the width is not split.
            // Sizes are bytes, so text with umlauts in UTF-8 breaks a little early.
            if (col > 0 && col + 1 + word.size() > width) {
                out << '\n';
                col = 0;
            }
            out << (col == 0 ? std::string(indent, ' ') : std::string(" ")) << word;
            // Tests the same old value of col as the output line above; changing col between the
            // two would put the count out of step with the text.
            col += (col == 0 ? indent : 1) + word.size();
        }
        out << '\n';
    }
}

// The list of settings comes from settings::keys(), so a key added to that table shows up here by
// itself. The closing paragraph about this folder is written only when dir is known.
void write_help(const fs::path& dir) {
    std::cout << usage_head;
    for (const settings::Key& k : settings::keys()) {
        std::cout << "  " << k.name << " = " << k.values << '\n';
        write_wrapped(std::cout, k.meaning, 6);
    }
    std::cout << '\n' << usage_printouts << '\n';
    // What this folder's own korvant.cfg says; its faults show when the program starts.
    std::ostringstream faults;
    // dir is empty when there is no home folder or the current one cannot be read; the general
    // help has been printed by then.
    if (dir.empty()) return;
    const auto cfg = settings::load(host::utf8(dir / "korvant.cfg"), faults);
    // A target the start refuses leaves the default in force.
    std::string where, why;
    const bool taken = printer::describe_target(cfg.printer, host::utf8(dir), where, why);
    if (!taken) printer::describe_target(settings::Settings{}.printer, host::utf8(dir), where, why);
    write_wrapped(std::cout,
                  "Here (" + host::utf8(dir) + "): printer = " + cfg.printer + (taken ? "" : " (not taken: " + why + ")") +
                      ", so printouts go to " + where + ".",
                  0);
}

fs::path exe_dir() { return host::fs_path(host::exe_dir()); }

// The data files: beside the executable in a build tree, share/korvant after installation,
// else the build tree the program was built in.
std::string find_data_dir(const fs::path& exe) {
    std::error_code ec;
    if (!exe.empty()) {
        // The first folder that exists wins. For an executable in /opt/k/bin these are
        // /opt/k/bin/data and then /opt/k/share/korvant, the ".." being removed from the text of
        // the path.
        for (const fs::path& d : {exe / "data", (exe / ".." / "share" / "korvant").lexically_normal()})
            if (fs::is_directory(d, ec)) return host::utf8(d);
    }
#ifdef KORVANT_DATA_DIR
    // Returned without a check that it exists; a caller that needs a part of it has to look for
    // itself, as enter_home does for the demo.
    return KORVANT_DATA_DIR;
#else
    return host::utf8(exe / "data");
#endif
}

// --home: the user's own working folder ("" when there is none).
fs::path home_folder() {
    // The reason is dropped, since help shows no message for a missing home folder.
    std::string why;
    return host::fs_path(host::home_folder(why));
}

// Enters the home folder, made on the first run with the demo season in it.
bool enter_home(const std::string& data, std::string& why) {
    const fs::path dir = host::fs_path(host::home_folder(why));
    if (dir.empty()) return false;
    std::error_code ec;
    // The demo is copied only in the run that makes the folder. In a folder that exists already
    // nothing is added, so demo files the user has deleted do not come back.
    if (!fs::exists(dir, ec)) {
        // The comma expression stores the reason and then yields false, so message and failure
        // leave in one statement.
        if (!fs::create_directories(dir, ec)) return why = "cannot make " + host::utf8(dir) + ": " + ec.message(), false;
        const fs::path demo = host::fs_path(data) / "demo";
        if (fs::is_directory(demo, ec)) {
            fs::copy(demo, dir, fs::copy_options::recursive | fs::copy_options::skip_existing, ec);
            // A failed copy is only reported: the new folder can be used without the demo season.
            if (ec) std::cerr << "korvant: the demo season was not copied: " << ec.message() << '\n';
        }
        std::cerr << "korvant: working folder " << host::utf8(dir) << " (drive C:)\n";
    }
    // The process itself has to change folder, because main takes the current directory as drive
    // C: afterwards.
    fs::current_path(dir, ec);
    if (ec) return why = "cannot enter " + host::utf8(dir) + ": " + ec.message(), false;
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    plat::large_buffers_apart();  // the printouts render page by page
    // The host decides the starting value; --home can only switch it on, and no option switches it
    // off.
    bool home = host::home_by_default(), help = false;
    for (const std::string& arg : host::args(argc, argv)) {
        const std::string_view a = arg;
        if (a == "--help" || a == "-h") {
            // Only noted here, so that --help --home and --home --help describe the same folder.
            // An unknown option later on the line still ends with status 2.
            help = true;
            continue;
        }
        if (a == "--version") {
            std::cout << "korvant " KORVANT_VERSION "\n";
            return 0;
        }
        if (a == "--home") {
            home = true;
            continue;
        }
        std::cerr << "korvant: unknown option " << a << " (korvant --help shows the options)\n";
        return 2;
    }
    if (help) {
        std::error_code ec;
        // enter_home is not called for help, so asking for it does not copy the demo season.
        const fs::path dir = home ? home_folder() : fs::current_path(ec);
        write_help(dir);
        return 0;
    }

    // Must come before enter_home, which needs the path for its copy.
    const std::string data = find_data_dir(exe_dir());
    std::string why;
    if (home && !enter_home(data, why)) {
        std::cerr << "korvant: " << why << '\n';
        return 1;
    }
    std::error_code ec;
    // Reading the directory back serves both ways in, with --home and without, and gives the path
    // the settings and drives are built on.
    const fs::path cwd = fs::current_path(ec);
    if (ec) {
        std::cerr << "korvant: cannot read the working directory\n";
        return 1;
    }
    // A folder that cannot be written still works (saving reports the program's own errors);
    // one that cannot be read or entered would show no files at all.
    if (!host::readable_folder(host::utf8(cwd), why)) {
        std::cerr << "korvant: cannot read the working directory " << host::utf8(cwd) << ": " << why << '\n';
        return 1;
    }
    const auto cfg = settings::load(host::utf8(cwd / "korvant.cfg"), std::cerr);

    dos::set_drive('C', host::utf8(cwd));
    for (size_t d = 0; d < cfg.drives.size(); ++d) {
        // Index 2 is drive C, already set to the working folder above; an entry for it in the
        // settings is passed over.
        if (cfg.drives[d].empty() || d == 2) continue;
        // Relative folders are taken from the working folder, absolute ones replace it in the
        // join: index 3 with "../disk" in /a/b makes drive D /a/disk.
        dos::set_drive(static_cast<char>('A' + d), host::utf8((cwd / host::fs_path(cfg.drives[d])).lexically_normal()));
    }
    dos::set_data_dir(data);

    // A refused printer target is only a warning, and the start goes on.
    if (!printer::set_target(cfg.printer, why))
        std::cerr << "korvant: korvant.cfg: printer: " << why << '\n';
    printer::set_paper(cfg.paper);
    mouse::set_present(cfg.mouse);
    reopen::set_enabled(cfg.reopen);

    // The window is opened after the checks above, so a start they refuse never shows one. An
    // empty result comes with its reason in why.
    auto backend = sdl::SdlBackend::create(cfg.scale, cfg.fullscreen, why);
    if (!backend) {
        std::cerr << "korvant: cannot open the window: " << why << '\n';
        return 1;
    }
    // Only the bare pointer is registered. The owner is the local variable, which must live until
    // prog_main has returned or thrown.
    plat::set_backend(backend.get());
    try {
        prog_main();
        backend->on_exit(0);
        return 0;
    } catch (const plat::Terminate& t) {
        // The program's own way to end from deep inside its calls: the status it carries becomes
        // the exit status, with no on_exit call here.
        return t.status;
    } catch (const std::exception& e) {
        std::cerr << "korvant: " << e.what() << '\n';
        return 1;
    }
}

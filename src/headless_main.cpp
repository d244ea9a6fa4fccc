// korvant-headless: the program on the headless backend, driven by key scripts.
#include <array>
#include <ctime>
#include <exception>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "platform/backend.h"
#include "platform/dos.h"
#include "platform/headless/backend.h"
#include "platform/headless/script.h"
#include "platform/host.h"
#include "platform/mouse.h"
#include "platform/printer.h"
#include "platform/reopen.h"
#include "platform/settings.h"
#include "shell/program.h"

#ifndef KORVANT_VERSION
// Reads the command line into Options, parses the key scripts into one token list, then sets up
// the process-wide state for drives, clock, mouse and printer before prog_main runs on a backend
// that is given those tokens. The order matters: output names are made absolute before the working
// folder changes, and the backend is registered before the program starts. Checks that fail before
// the start end with status 2, an exception out of the program with 1, and plat::Terminate with
// the status it carries.
#define KORVANT_VERSION "unknown"
#endif

namespace fs = std::filesystem;

namespace {

constexpr const char* usage_text =
    "usage: korvant-headless [--dir DIR] [--keys FILE]... [--type SCRIPT]...\n"
    "                        [--date YYYY-MM-DD] [--time HH:MM[:SS]] [--no-mouse]\n"
    "                        [--printer-out FILE] [--printer STATE]\n"
    "                        [--shot FILE.png] [--text FILE] [--text8 FILE] [--log FILE]\n"
    "       korvant-headless --help | --version\n";

// Returns the exit status, so a caller can refuse and leave main in one statement. The text goes
// to stderr here, while --help sends it to stdout.
int usage(const std::string& why) {
    std::cerr << "korvant-headless: " << why << '\n' << usage_text;
    return 2;
}

// Scripts are kept in command-line order and not opened until the options have all been read. Only
// a script with from_file set treats "-" as standard input; given to --type, "-" is just text.
struct Script {
    std::string name;  // for fault messages: the file, "-" or "--type"
    bool from_file = false;
    std::string source;  // file name or the script itself
};

// The optional members tell an option that was not given from one that was, so the host's date or
// time is replaced only on request. An empty printer_out means that no capture file was asked for.
struct Options {
    std::string dir = ".";
    std::vector<Script> scripts;
    std::optional<std::array<int, 3>> date;
    std::optional<std::array<int, 3>> time;
    bool no_mouse = false;
    std::string printer_out;
    std::optional<printer::State> printer_state;
    headless::EndOutputs out;
};

// Fills f from the left and leaves missing fields as the caller set them: "12:30" with ':' and a
// zeroed array gives {12, 30, 0}. max_fields may not exceed the three places of f, and f may be
// partly filled when the result is false.
bool parse_fields(const std::string& s, char sep, int min_fields, int max_fields, std::array<int, 3>& f) {
    std::istringstream in(s);
    int n = 0;
    std::string part;
    while (std::getline(in, part, sep)) {
        // The count is tested before the store, so f is not written past max_fields. Four digits
        // at most keep std::stoi within int, and "12::30" fails on its empty middle part.
        if (n == max_fields || part.empty() || part.size() > 4) return false;
        for (char c : part)
            if (c < '0' || c > '9') return false;
        f[static_cast<size_t>(n++)] = std::stoi(part);
    }
    // getline delivers no empty part after a final separator, so "12:30:" would pass as two fields
    // without the look at the last character.
    return n >= min_fields && !s.empty() && s.back() != sep;
}

// Expects year, month, day in that order. The month is checked before it serves as an index into
// days.
bool valid_date(const std::array<int, 3>& d) {
    static constexpr int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    int y = d[0], m = d[1], day = d[2];
    if (y < 1980 || y > 2099 || m < 1 || m > 12 || day < 1) return false;
    bool leap = (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
    // For 2024-02-29 the limit is 28 + 1 and the day passes; for 2023-02-29 it is 28 and the date
    // is refused.
    return day <= days[m - 1] + (m == 2 && leap ? 1 : 0);
}

// An empty name stays empty, because it stands for an output nobody asked for. Anything else is
// resolved against the current folder, so the calls must come before fs::current_path changes it.
std::string abs_path(const std::string& p) {
    return p.empty() ? p : host::utf8(fs::absolute(host::fs_path(p)).lexically_normal());
}

}  // namespace

int main(int argc, char** argv) {
    Options o;
    const std::vector<std::string> args = host::args(argc, argv);
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // Moves i on to the value, so the loop does not look at that argument as an option:
        // "--type --help" types the text "--help".
        auto value = [&](std::string& into) {
            if (i + 1 >= args.size()) return false;
            into = args[++i];
            return true;
        };
        std::string v;
        if (a == "--help" || a == "-h") {
            std::cout << usage_text;
            return 0;
        } else if (a == "--version") {
            std::cout << "korvant-headless " KORVANT_VERSION "\n";
            return 0;
        } else if (a == "--no-mouse") {
            o.no_mouse = true;
        } else if (a != "--dir" && a != "--keys" && a != "--type" && a != "--date" && a != "--time" &&
                   a != "--printer-out" && a != "--printer" && a != "--shot" && a != "--text" &&
                   a != "--text8" && a != "--log") {
            // Unknown names are turned away before value() is tried, so the branches below it can
            // rely on v being filled.
            return usage("unknown option '" + a + "'");
        } else if (!value(v)) {
            return usage("option " + a + " needs a value");
        } else if (a == "--dir") {
            o.dir = v;
        } else if (a == "--keys") {
            o.scripts.push_back({v, true, v});
        } else if (a == "--type") {
            o.scripts.push_back({"--type", false, v});
        } else if (a == "--date") {
            std::array<int, 3> d{};
            if (!parse_fields(v, '-', 3, 3, d) || !valid_date(d)) return usage("bad date '" + v + "' (YYYY-MM-DD)");
            o.date = d;
        } else if (a == "--time") {
            std::array<int, 3> t{};
            // The fields hold digits only and cannot be negative, so the upper bounds are enough.
            if (!parse_fields(v, ':', 2, 3, t) || t[0] > 23 || t[1] > 59 || t[2] > 59)
                return usage("bad time '" + v + "' (HH:MM[:SS])");
            o.time = t;
        } else if (a == "--printer-out") {
            o.printer_out = v;
        } else if (a == "--printer") {
            printer::State s{};
            if (!printer::parse_state(v, s))
                return usage("unknown printer state '" + v + "' (ready, offline, paperout, busy, error)");
            o.printer_state = s;
        } else if (a == "--shot") {
            o.out.shot = v;
        } else if (a == "--text") {
            o.out.text = v;
        } else if (a == "--text8") {
            o.out.text8 = v;
        } else if (a == "--log") {
            o.out.log = v;
        }
    }

    // Every script is read and parsed before the program starts; a fault refuses the run.
    std::vector<headless::Token> tokens;
    // Each script is parsed with the same token list, in the order given, so --keys and --type can
    // be mixed.
    for (const auto& s : o.scripts) {
        std::string text = s.source;
        if (s.from_file) {
            if (s.source == "-") {
                text.assign(std::istreambuf_iterator<char>(std::cin), std::istreambuf_iterator<char>());
            } else {
                // Binary mode hands the parser the bytes as they stand in the file, without
                // line-end translation.
                std::ifstream in(s.source, std::ios::binary);
                if (!in) {
                    std::cerr << "korvant-headless: cannot read the key script " << s.source << '\n';
                    return 2;
                }
                text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
            }
        }
        headless::ScriptFault fault;
        if (!headless::parse_script(text, tokens, fault)) {
            // The form is name:line:column: message, for example "--type:1:5: ...".
            std::cerr << s.name << ':' << fault.line << ':' << fault.col << ": " << fault.message << '\n';
            return 2;
        }
    }

    std::error_code ec;
    if (!fs::is_directory(host::fs_path(o.dir), ec)) {
        std::cerr << "korvant-headless: no such folder: " << o.dir << '\n';
        return 2;
    }
    // Output files are named relative to where the harness was started, not to DIR.
    o.out.shot = abs_path(o.out.shot);
    o.out.text = abs_path(o.out.text);
    o.out.text8 = abs_path(o.out.text8);
    o.out.log = abs_path(o.out.log);
    o.printer_out = abs_path(o.printer_out);
    // Scripts can name output files too. Resolving them here puts "a.png" from a script into the
    // same folder as "a.png" given to --shot.
    for (auto& t : tokens)
        if (t.kind == headless::TokKind::shot || t.kind == headless::TokKind::text ||
            t.kind == headless::TokKind::text8)
            t.arg = abs_path(t.arg);

    // Must be worked out before the folder is entered: started in /a with --dir b it is /a/b,
    // while the same call afterwards would give /a/b/b.
    const std::string dir = abs_path(o.dir);
    fs::current_path(host::fs_path(dir), ec);
    if (ec) {
        std::cerr << "korvant-headless: cannot enter " << dir << '\n';
        return 2;
    }
    dos::set_drive('C', dir);
    // Only the drives and the reopen setting are taken from the file here; mouse and printer
    // follow the command line.
    const auto cfg = settings::load(host::utf8(host::fs_path(dir) / "korvant.cfg"), std::cerr);
    for (size_t d = 0; d < cfg.drives.size(); ++d) {
        // Index 0 is drive A and index 2 is C, which already stands for the working folder and
        // cannot be moved by the settings.
        if (cfg.drives[d].empty() || d == 2) continue;
        // An absolute folder in the settings replaces dir in the join, a relative one is taken
        // from dir.
        dos::set_drive(static_cast<char>('A' + d),
                       host::utf8((host::fs_path(dir) / host::fs_path(cfg.drives[d])).lexically_normal()));
    }
    std::string data = host::exe_dir() + "/data";
#ifdef KORVANT_DATA_DIR
    // The folder fixed at build time is used only when there is no data folder beside the
    // executable.
    if (!fs::is_directory(host::fs_path(data), ec)) data = KORVANT_DATA_DIR;
#endif
    dos::set_data_dir(data);

    if (o.date || o.time) {
        // Starts from the host's local time, so that --date alone keeps the current time of day
        // and --time alone keeps today's date.
        std::tm tm = host::local_now();
        if (o.date) {
            // std::tm counts years from 1900 and months from 0, so 1995-03-07 becomes 95, 2, 7.
            tm.tm_year = (*o.date)[0] - 1900;
            tm.tm_mon = (*o.date)[1] - 1;
            tm.tm_mday = (*o.date)[2];
        }
        if (o.time) {
            tm.tm_hour = (*o.time)[0];
            tm.tm_min = (*o.time)[1];
            tm.tm_sec = (*o.time)[2];
        }
        tm.tm_isdst = 0;
        dos::set_clock_base(host::utc_seconds(tm));  // local time as seconds since the epoch
    }

    mouse::set_present(!o.no_mouse);
    reopen::set_enabled(cfg.reopen);
    printer::set_simulated(true);
    if (!o.printer_out.empty()) {
        // Creating the file now refuses the run early when the path cannot be written, and empties
        // what an earlier run left in it.
        std::ofstream create(o.printer_out, std::ios::binary | std::ios::trunc);
        if (!create) {
            std::cerr << "korvant-headless: cannot create " << o.printer_out << '\n';
            return 2;
        }
    }
    printer::set_capture_file(o.printer_out);
    if (o.printer_state) printer::set_state(*o.printer_state);

    // The tokens are moved into the backend; the local list must not be used after this.
    headless::HeadlessBackend backend(std::move(tokens), o.out);
    // The backend is registered by address and lives in main, so it has to stay in scope until
    // prog_main has ended.
    plat::set_backend(&backend);
    try {
        prog_main();
        backend.on_exit(0);
        return 0;
    } catch (const plat::Terminate& t) {
        // The status is passed on as it is, with no on_exit call from here; the other two ways out
        // call it themselves.
        return t.status;
    } catch (const std::exception& e) {
        std::cerr << "korvant-headless: " << e.what() << '\n';
        backend.on_exit(1);
        return 1;
    }
}

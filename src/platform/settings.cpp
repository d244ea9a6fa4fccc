// Reading "korvant.cfg": key = value lines with comments; a bad line is reported with its number and skipped.
#include "platform/settings.h"

#include <array>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string_view>

#include "platform/dos.h"
#include "platform/host.h"
#include "platform/hostfs.h"

namespace settings {
namespace {

// The result is a view into the caller's text, so it lives only as long as that text; a string of
// blanks alone gives an empty view. The casts matter because std::isspace is undefined for
// negative char values, which bytes above 127 can be.
std::string_view trim(std::string_view s) {
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) s.remove_prefix(1);
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.remove_suffix(1);
    return s;
}

std::string lower(std::string_view s) {
    std::string out(s);
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

// A comment starts with '#' at the beginning of a line or after a blank.
std::string_view strip_comment(std::string_view line) {
    // A '#' inside a word stays: "drive.d = /src/c#" keeps its whole value, while "scale = 2 #
    // big" is cut to "scale = 2 ", whose trailing blank the caller trims.
    for (size_t i = 0; i < line.size(); ++i)
        if (line[i] == '#' && (i == 0 || std::isspace(static_cast<unsigned char>(line[i - 1]))))
            return line.substr(0, i);
    return line;
}

bool parse_bool(std::string_view v, bool& out) {
    std::string l = lower(v);
    // The comma operator stores the flag first and then returns true for success. Any other word
    // leaves out as it was.
    if (l == "yes") return out = true, true;
    if (l == "no") return out = false, true;
    return false;
}

bool valid_printer(std::string_view v) {
    // The PDF folder, the printing service's queue and the Windows printer may be left out:
    // "DRUCK", the default queue, the default printer.
    for (std::string_view kind : {"pdf:", "cups:", "win:"})
        if (v.substr(0, kind.size()) == kind) return true;
    // These kinds have no default target, so the bare prefix is refused. Prefixes are compared as
    // written: "PDF:" matches nothing here.
    for (std::string_view kind : {"file:", "device:", "command:", "raw:"})
        if (v.substr(0, kind.size()) == kind) return !trim(v.substr(kind.size())).empty();
    return false;
}

// The setters share one signature so that the key table can hold them; the unnamed last parameter
// is the drive index, which only set_drive uses. Each returns false without touching the settings
// when it refuses the value.
bool set_printer(Settings& s, std::string_view v, size_t) {
    if (!valid_printer(v)) return false;
    s.printer = v;
    return true;
}

bool set_paper(Settings& s, std::string_view v, size_t) {
    const auto p = vprint::paper_named(lower(v));
    if (!p) return false;
    s.paper = *p;
    return true;
}

// The index comes from find_key as 0 for A to 25 for Z and is not checked again here. Drive C: is
// refused by parse_named before this is called.
bool set_drive(Settings& s, std::string_view v, size_t drive) {
    if (v.empty()) return false;
    s.drives[drive] = v;
    return true;
}

bool set_scale(Settings& s, std::string_view v, size_t) {
    int n = 0;
    for (char c : v) {
        // Testing n before taking another digit stops a long number from overflowing: "9999" is
        // refused at its third digit, when n is 99. Leading zeros pass, so "007" gives 7.
        if (c < '0' || c > '9' || n > 16) return false;
        n = n * 10 + (c - '0');
    }
    // Still needed after the loop: "17" runs through it with n = 17, and "0" leaves n at 0.
    if (v.empty() || n < 1 || n > 16) return false;
    s.scale = n;
    return true;
}

bool set_fullscreen(Settings& s, std::string_view v, size_t) { return parse_bool(v, s.fullscreen); }
bool set_mouse(Settings& s, std::string_view v, size_t) { return parse_bool(v, s.mouse); }
bool set_reopen(Settings& s, std::string_view v, size_t) { return parse_bool(v, s.reopen); }

// Names are in lower case, as find_key gets the key lowered; a name ending in ".X" stands for any
// letter in that place.
constexpr std::array key_table{
    Key{"printer", "TARGET",
        "where printouts go (default pdf:DRUCK):\n"
        "pdf:FOLDER: each printout a PDF file in FOLDER;\n"
        "cups:QUEUE: the PDF to the printing service's QUEUE (cups: its default queue);\n"
        "file:PATH: the raw printer bytes appended to PATH;\n"
        "device:PATH: the raw bytes to a printer device such as /dev/usb/lp0;\n"
        "command:PROGRAM ARG...: the raw bytes of each printout to a program, without a shell;\n"
        "win:PRINTER: on Windows, the pages drawn on an installed printer (win: the default one);\n"
        "raw:PRINTER: on Windows, the raw bytes to an installed printer through the spooler",
        set_printer},
    Key{"paper", "a4 | letter | form",
        "the sheet the virtual printer renders each page on (default a4): a4 or letter with the page "
        "at its true size where it fits 5 mm from every edge, scaled down to fit where not; form: the "
        "printer's own form",
        set_paper},
    Key{"drive.X", "FOLDER", "the host folder of drive X: (A, B, D to Z; C: is the working folder)", set_drive},
    Key{"scale", "1 ... 16", "the window's whole scale factor (default: the largest that fits the screen)", set_scale},
    Key{"fullscreen", "yes | no", "start in full screen (default no)", set_fullscreen},
    Key{"mouse", "yes | no", "whether a mouse is there for the program (default yes)", set_mouse},
    Key{"reopen", "yes | no",
        "at the start, after the start window, load the season loaded or made last in this working folder "
        "again, as L loads it (default no); it is remembered for each user in $XDG_STATE_HOME/korvant "
        "(~/.local/state/korvant)",
        set_reopen},
};

// The table row of a key as written in the file (any case), and the drive letter of drive.X.
const Key* find_key(const std::string& key, size_t& drive) {
    drive = 0;
    for (const Key& k : key_table) {
        if (k.name == key) return &k;
        // For "drive.d" the first six characters must equal "drive." and the last gives 'd' - 'a'
        // = 3. The equal lengths rule out "drive.dd".
        if (k.name.ends_with(".X") && key.size() == k.name.size() &&
            key.compare(0, k.name.size() - 1, k.name.substr(0, k.name.size() - 1)) == 0 && key.back() >= 'a' &&
            key.back() <= 'z') {
            drive = static_cast<size_t>(key.back() - 'a');
            return &k;
        }
    }
    return nullptr;
}

// Starts from the defaults and applies the lines in order, so the last good line for a key wins
// and a bad one leaves the earlier value standing.
Settings parse_named(const std::string& text, const std::string& name, std::ostream& err) {
    Settings s;
    std::istringstream in(text);
    std::string raw;
    for (int lineno = 1; std::getline(in, raw); ++lineno) {
        // line, and value below, are views into raw and hold only until the next getline.
        std::string_view line = trim(strip_comment(raw));
        if (line.empty()) continue;
        auto report = [&](const std::string& what) { err << name << ':' << lineno << ": " << what << '\n'; };
        // Only the first '=' splits the line, so a value such as "command:prog a=b" keeps its own.
        size_t eq = line.find('=');
        if (eq == std::string_view::npos) {
            report("expected \"key = value\"");
            continue;
        }
        std::string key = lower(trim(line.substr(0, eq)));
        std::string_view value = trim(line.substr(eq + 1));
        size_t drive = 0;
        const Key* k = find_key(key, drive);
        if (!k) report("unknown key \"" + key + "\"");
        else if (k->set == set_drive && drive == 2) report("drive C: is the working directory and cannot be set");
        else if (!k->set(s, value, drive))
            report("bad value for " + key + ": \"" + std::string(value) + "\"" +
                   (k->set == set_paper ? " (one of " + std::string(vprint::paper_choices) + ")" : ""));
    }
    return s;
}

}  // namespace

// The table has static storage, so the span stays valid for the whole run.
std::span<const Key> keys() { return key_table; }

Settings parse(const std::string& text, std::ostream& err) { return parse_named(text, "korvant.cfg", err); }

Settings load(const std::string& host_path, std::ostream& err) {
    // Only a regular file is read: a pipe of that name would keep the start waiting for ever, a
    // device (Windows' CON) on the console.
    hostfs::Info in;
    if (!hostfs::info(host_path, in)) {
        // A missing file or folder is normal and gives the defaults silently; any other failure
        // falls through to the report below.
        if (hostfs::error() == dos::e_nofile || hostfs::error() == dos::e_nopath) return Settings{};
        in.kind = hostfs::Kind::other;
    }
    if (in.kind != hostfs::Kind::regular) {
        err << host_path << ": not a regular file, ignored\n";
        return Settings{};
    }
    // Binary mode leaves the '\r' of CR LF line ends in the text; trim drops it, as it counts as a
    // blank.
    std::ifstream f(host::fs_path(host_path), std::ios::binary);
    if (!f) return Settings{};
    std::ostringstream text;
    text << f.rdbuf();
    return parse_named(text.str(), hostfs::file_name(host_path), err);
}

}  // namespace settings

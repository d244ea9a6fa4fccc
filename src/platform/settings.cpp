// Reading "korvant.cfg": key = value lines with comments; a bad line is reported with its number and skipped.
#include "platform/settings.h"

#include <cctype>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string_view>

namespace settings {
namespace {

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
    for (size_t i = 0; i < line.size(); ++i)
        if (line[i] == '#' && (i == 0 || std::isspace(static_cast<unsigned char>(line[i - 1]))))
            return line.substr(0, i);
    return line;
}

bool parse_bool(std::string_view v, bool& out) {
    std::string l = lower(v);
    if (l == "yes") return out = true, true;
    if (l == "no") return out = false, true;
    return false;
}

bool valid_printer(std::string_view v) {
    // The PDF folder and the printing service's queue may be left out: "DRUCK", the default queue.
    for (std::string_view kind : {"pdf:", "cups:"})
        if (v.substr(0, kind.size()) == kind) return true;
    for (std::string_view kind : {"file:", "device:", "command:"})
        if (v.substr(0, kind.size()) == kind) return !trim(v.substr(kind.size())).empty();
    return false;
}

Settings parse_named(const std::string& text, const std::string& name, std::ostream& err) {
    Settings s;
    std::istringstream in(text);
    std::string raw;
    for (int lineno = 1; std::getline(in, raw); ++lineno) {
        std::string_view line = trim(strip_comment(raw));
        if (line.empty()) continue;
        auto report = [&](const std::string& what) { err << name << ':' << lineno << ": " << what << '\n'; };
        size_t eq = line.find('=');
        if (eq == std::string_view::npos) {
            report("expected \"key = value\"");
            continue;
        }
        std::string key = lower(trim(line.substr(0, eq)));
        std::string_view value = trim(line.substr(eq + 1));
        auto bad = [&] { report("bad value for " + key + ": \"" + std::string(value) + "\""); };
        if (key == "printer") {
            if (valid_printer(value)) s.printer = value;
            else bad();
        } else if (key.size() == 7 && key.compare(0, 6, "drive.") == 0 && key[6] >= 'a' && key[6] <= 'z') {
            if (key[6] == 'c') report("drive C: is the working directory and cannot be set");
            else if (value.empty()) bad();
            else s.drives[static_cast<size_t>(key[6] - 'a')] = value;
        } else if (key == "scale") {
            int n = 0;
            std::string v(value);
            size_t used = 0;
            bool ok = !v.empty() && std::isdigit(static_cast<unsigned char>(v[0]));
            if (ok) {
                try {
                    n = std::stoi(v, &used);
                } catch (...) {
                    ok = false;
                }
            }
            if (ok && used == v.size() && n >= 1 && n <= 16) s.scale = n;
            else bad();
        } else if (key == "fullscreen") {
            if (!parse_bool(value, s.fullscreen)) bad();
        } else if (key == "mouse") {
            if (!parse_bool(value, s.mouse)) bad();
        } else {
            report("unknown key \"" + key + "\"");
        }
    }
    return s;
}

}  // namespace

Settings parse(const std::string& text, std::ostream& err) { return parse_named(text, "korvant.cfg", err); }

Settings load(const std::string& host_path, std::ostream& err) {
    // Only a regular file is read: a pipe of that name would keep the start waiting for ever.
    std::error_code ec;
    const auto kind = std::filesystem::status(host_path, ec).type();
    if (kind == std::filesystem::file_type::not_found) return Settings{};
    if (kind != std::filesystem::file_type::regular) {
        err << host_path << ": not a regular file, ignored\n";
        return Settings{};
    }
    std::ifstream f(host_path, std::ios::binary);
    if (!f) return Settings{};
    std::ostringstream text;
    text << f.rdbuf();
    size_t slash = host_path.find_last_of('/');
    std::string name = slash == std::string::npos ? host_path : host_path.substr(slash + 1);
    return parse_named(text.str(), name, err);
}

}  // namespace settings

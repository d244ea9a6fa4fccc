// Remembering the season loaded last: one line per working folder in the user's state folder, written whole through the safe save.
#include "platform/reopen.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string_view>
#include <vector>

#include "platform/cp437.h"
#include "platform/dos.h"
#include "platform/host.h"
#include "platform/hostfs.h"

namespace fs = std::filesystem;

namespace reopen {
namespace {

bool on = false;
bool reported = false;

// The state of this user, not of the working folder: a working folder may be shared by several
// users (or be read-only), and each of them left off in a season of their own.
constexpr std::string_view file_name = "last-season";
constexpr std::string_view head = "# KORVANT: the season loaded last in each working folder (reopen = yes)\n";
constexpr size_t max_records = 20;      // working folders remembered, the latest first
constexpr size_t max_bytes = 64 * 1024;  // more is no file of ours
constexpr size_t max_path = 79;          // the longest season path the program holds

// One line: the season's DOS path (UTF-8), a tab, the working folder's host path.
struct Record {
    std::string season, folder;
};

std::string state_dir() { return host::state_folder(); }

// The working folder as the records name it: drive C:'s folder with its links resolved, so that
// two ways to the same folder find the same record.
std::string working_folder() {
    std::string host;
    const int keep = dos::last_error();
    const bool ok = dos::host_path("C:\\", host);
    dos::set_last_error(keep);
    if (!ok) return {};
    std::error_code ec;
    const fs::path p = fs::weakly_canonical(host::fs_path(host), ec);
    return ec ? host : host::utf8(p);
}

// A season path the loader takes: printable code page 437, short enough for its field.
bool usable(std::string_view cp) {
    return !cp.empty() && cp.size() <= max_path &&
           std::all_of(cp.begin(), cp.end(), [](char c) { return static_cast<unsigned char>(c) >= 0x20; });
}

std::vector<Record> read_records(const std::string& path) {
    std::vector<Record> out;
    std::error_code ec;
    if (path.empty() || fs::status(host::fs_path(path), ec).type() != fs::file_type::regular) return out;
    std::ifstream in(host::fs_path(path), std::ios::binary);
    std::string text(max_bytes + 1, '\0');
    in.read(text.data(), static_cast<std::streamsize>(text.size()));
    text.resize(static_cast<size_t>(in.gcount()));
    if (text.size() > max_bytes) return out;
    std::string_view rest = text;
    while (!rest.empty()) {
        const size_t nl = rest.find('\n');
        const std::string_view line = rest.substr(0, nl);
        rest.remove_prefix(nl == std::string_view::npos ? rest.size() : nl + 1);
        const size_t tab = line.find('\t');
        if (line.empty() || line[0] == '#' || tab == std::string_view::npos) continue;
        Record r{std::string(line.substr(0, tab)), std::string(line.substr(tab + 1))};
        if (!r.season.empty() && host::fs_path(r.folder).is_absolute()) out.push_back(std::move(r));
    }
    return out;
}

bool write_records(const std::string& dir, const std::vector<Record>& records) {
    if (!host::make_private_folder(dir)) return false;
    std::string text(head);
    for (const Record& r : records) text += r.season + '\t' + r.folder + '\n';
    dos::SafeWrite w;
    if (!w.begin_host(dir + hostfs::separator() + std::string(file_name))) return false;
    if (!w.write_all(text.data(), static_cast<unsigned>(text.size())) || !w.commit()) {
        w.abandon();
        return false;
    }
    return true;
}

// The file of the records: $XDG_STATE_HOME/korvant/last-season, or
// ~/.local/state/korvant/last-season; "" when neither variable names a folder.
std::string state_file() {
    const std::string dir = state_dir();
    return dir.empty() ? dir : dir + hostfs::separator() + std::string(file_name);
}

}  // namespace

void set_enabled(bool enable) { on = enable; }

bool last_season(std::string& dos_path) {
    if (!on) return false;
    const std::string folder = working_folder();
    for (const Record& r : read_records(state_file())) {
        if (r.folder != folder) continue;
        std::string cp;
        if (!cp437::from_utf8(r.season, cp) || !usable(cp)) return false;
        dos_path = cp;
        return true;
    }
    return false;
}

void record_season(const char* dos_path) {
    if (!on || !dos_path || !usable(dos_path)) return;
    const std::string folder = working_folder();
    if (folder.empty() || folder.find('\n') != std::string::npos) return;
    const Record now{cp437::to_utf8(dos_path), folder};
    std::vector<Record> records = read_records(state_file());
    if (!records.empty() && records.front().folder == now.folder && records.front().season == now.season) return;
    std::erase_if(records, [&](const Record& r) { return r.folder == now.folder; });
    records.insert(records.begin(), now);
    if (records.size() > max_records) records.resize(max_records);

    const int keep = dos::last_error();
    const std::string dir = state_dir();
    const bool ok = !dir.empty() && write_records(dir, records);
    dos::set_last_error(keep);
    if (!ok && !reported) {
        reported = true;
        std::cerr << "korvant: the season loaded last cannot be recorded in "
                  << (dir.empty() ? std::string("a state folder (neither XDG_STATE_HOME nor HOME is set)") : state_file())
                  << '\n';
    }
}

}  // namespace reopen

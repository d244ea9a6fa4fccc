// Running korvant-export and korvant-import from the tests (no shell: the arguments go to the
// program as they are), and lineup records built by hand.
#pragma once

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/host.h"
#include "season/auf_disk.h"
#include "support/harness.h"
#include "support/host.h"

namespace ktest {

inline ProgramRun export_run(std::vector<std::string> args) {
    return program_run(KORVANT_EXPORT_EXE, std::move(args));
}

inline ProgramRun import_run(std::vector<std::string> args) {
    return program_run(KORVANT_IMPORT_EXE, std::move(args));
}

// A path as an argument of the programs (UTF-8, as they read their command line).
inline std::string arg(const std::filesystem::path& p) { return host::utf8(p); }

// The arguments one after the other, for a test's messages.
inline std::string joined(const std::vector<std::string>& args) {
    std::string s;
    for (const std::string& a : args) s += (s.empty() ? "" : " ") + a;
    return s;
}

// The goal kinds of the export tests' small seasons.
inline const std::vector<std::string> torarten = {"Schuss",   "Freistoss", "Elfmeter", "Eigentor",
                                                  "Kopfball", "Links",     "Rechts"};

// An empty lineup: no players, no goals.
inline aufstlg_record empty_lineup() {
    aufstlg_record r{};
    for (auto& p : r.aufstlg.splnr) p = splnr_leer;
    r.torsch_index = max_torsch - 1;
    for (auto& e : r.torsch) {
        e.tor_sch = -1;
        e.torart = -1;
    }
    return r;
}

template <size_t N>
void set_text(std::array<char, N>& f, const std::string& t) {
    f.fill(0);
    std::memcpy(f.data(), t.data(), std::min(t.size(), N - 1));
}

inline std::string record_bytes(const aufstlg_record& r) {
    return std::string(reinterpret_cast<const char*>(&r), sizeof r);
}

}  // namespace ktest

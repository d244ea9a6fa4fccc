// Running korvant-export from a test, and lineup records built by hand.
#pragma once

#include <sys/wait.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "season/auf_disk.h"
#include "support/harness.h"

namespace ktest {

struct ExportResult {
    int status = -1;
    std::string err;
};

// korvant-export with these arguments (already quoted), its standard error kept.
inline ExportResult export_run(const TempDir& d, const std::string& args) {
    const std::string err = (d / "export.err").string();
    const std::string cmd = std::string(KORVANT_EXPORT_EXE) + " " + args + " 2>'" + err + "'";
    const int r = std::system(cmd.c_str());
    return {WIFEXITED(r) ? WEXITSTATUS(r) : -1, read_text(err)};
}

inline std::string quoted(const std::filesystem::path& p) { return "'" + p.string() + "'"; }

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

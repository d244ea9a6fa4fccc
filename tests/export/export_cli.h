// Running korvant-export from the tests: its exit status and what it said on stderr.
#pragma once

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "support/harness.h"

namespace etest {

struct Run {
    int status = -1;
    std::string err;
};

// korvant-export with args (quoted by the caller), its stderr caught in a file of d.
inline Run korvant_export(const ktest::TempDir& d, const std::string& args) {
    const std::string err = (d / "export.err").string();
    const std::string cmd = std::string(KORVANT_EXPORT_EXE) + " " + args + " 2>" + err;
    const int r = std::system(cmd.c_str());
    return {WIFEXITED(r) ? WEXITSTATUS(r) : -1, ktest::read_text(err)};
}

// The path in single quotes for the shell (built by appending: GCC 12 warns falsely about
// "'" + string in an optimised build).
inline std::string q(const std::filesystem::path& p) {
    std::string s = "'";
    s += p.string();
    s += '\'';
    return s;
}

}  // namespace etest

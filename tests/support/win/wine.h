// Wine, where the tests run under it: whether they do, and the names its files have on the
// machine it runs on.
#pragma once

#include <filesystem>
#include <string>

namespace ktest {

bool under_wine();

// The path on the machine Wine runs on of a file, or of one to be made in a folder that is
// there; "" where there is none (or not under Wine).
std::string unix_path(const std::filesystem::path& p);

}  // namespace ktest

// Running a part of a test as an ordinary user, also when the tests run as root (as CI does).
#pragma once

#include <filesystem>
#include <functional>

namespace ktest {

// The user a root test drops to (nobody on Debian; the number serves where no name is given).
inline constexpr unsigned kUnprivilegedId = 65534;

// Runs body as an ordinary user, so that file permissions bind it as they bind every user. Run by
// one, body runs here. Run by root, folder and everything in it are given to the user nobody,
// and body runs in a child that has dropped to that user (groups, group and user ids, for good);
// the child's failures are printed as they happen and fail the test here.
void as_unprivileged(const std::filesystem::path& folder, const std::function<void()>& body);

}  // namespace ktest

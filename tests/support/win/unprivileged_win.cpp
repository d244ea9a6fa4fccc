// Running a part of a test as an ordinary user on Windows: the tests run as one, so body runs here.
#include "support/unprivileged.h"

namespace ktest {

void as_unprivileged(const std::filesystem::path&, const std::function<void()>& body) { body(); }

}  // namespace ktest

// A Windows command line's arguments, for the tests that start programs.
#pragma once

#include <string>

namespace ktest {

// One argument, quoted as the C runtime's command-line parser reads it back.
std::wstring quoted(const std::wstring& a);

}  // namespace ktest

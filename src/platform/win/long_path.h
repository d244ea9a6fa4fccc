// Paths as Windows hands them back in their long form ("\\?\C:\...", "\\?\UNC\server\share\...")
// turned into the form the program names them in ("C:\...", "\\server\share\...").
#pragma once

#include <string>
#include <string_view>

namespace win {

inline std::wstring without_long_prefix(std::wstring_view w) {
    if (w.substr(0, 8) == L"\\\\?\\UNC\\") return L"\\\\" + std::wstring(w.substr(8));
    if (w.substr(0, 4) == L"\\\\?\\") w.remove_prefix(4);
    return std::wstring(w);
}

}  // namespace win

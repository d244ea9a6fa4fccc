// One argument of a Windows command line, quoted as the C runtime's parser reads it back.
#pragma once

#include <string>

namespace win {

// Blanks, tabs and quotes make the argument quoted; backslashes before a quote (and before the
// closing one) are doubled, and a quote inside gets one of its own.
inline std::wstring quoted(const std::wstring& a) {
    if (!a.empty() && a.find_first_of(L" \t\"") == std::wstring::npos) return a;
    std::wstring q = L"\"";
    size_t slashes = 0;
    for (wchar_t c : a) {
        if (c == L'\\') {
            ++slashes;
            continue;
        }
        q.append(c == L'"' ? slashes * 2 + 1 : slashes, L'\\');
        slashes = 0;
        q += c;
    }
    q.append(slashes * 2, L'\\');
    return q + L"\"";
}

}  // namespace win

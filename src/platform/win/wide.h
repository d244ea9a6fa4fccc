// UTF-8 (the program's host strings) and UTF-16 (Windows' own) at the host boundary.
#pragma once

#include <windows.h>

#include <string>

namespace win {

// Converts between UTF-8 and UTF-16 in two calls, one measuring and one filling a string of
// exactly that size. Lengths are passed explicitly, so embedded zeros survive and no terminator is
// counted.
inline std::wstring wide(const std::string& utf8) {
    if (utf8.empty()) return {};
    const int n = ::MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
    std::wstring w(static_cast<size_t>(n), L'\0');
    ::MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), w.data(), n);
    return w;
}

inline std::string utf8(const wchar_t* w, size_t len) {
    // The API rejects a zero length as an error, so empty text is answered here.
    if (len == 0) return {};
    const int n = ::WideCharToMultiByte(CP_UTF8, 0, w, static_cast<int>(len), nullptr, 0, nullptr, nullptr);
    std::string s(static_cast<size_t>(n), '\0');
    ::WideCharToMultiByte(CP_UTF8, 0, w, static_cast<int>(len), s.data(), n, nullptr, nullptr);
    return s;
}

inline std::string utf8(const std::wstring& w) { return utf8(w.data(), w.size()); }

}  // namespace win

// File helpers shared by the data converters: whole-file read and an all-or-nothing write.
#pragma once

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>

namespace tool_io {

inline std::optional<std::string> read_file(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    if (!in) return std::nullopt;
    std::string s((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) return std::nullopt;
    return s;
}

// Writes to a temporary file beside the target and renames it over the target, so a failed
// build never leaves a half-written data file behind.
inline bool write_file(const std::filesystem::path& p, std::string_view bytes) {
    std::filesystem::path tmp = p;
    tmp += ".tmp";
    {
        std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
        if (!out) return false;
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        out.close();
        if (!out) {
            std::error_code ec;
            std::filesystem::remove(tmp, ec);
            return false;
        }
    }
    std::error_code ec;
    std::filesystem::rename(tmp, p, ec);
    return !ec;
}

// The next line of a source text (without its line feed) from pos on; false at the end.
inline bool next_line(std::string_view source, size_t& pos, std::string_view& line) {
    if (pos >= source.size()) return false;
    const size_t end = source.find('\n', pos);
    line = source.substr(pos, end == std::string_view::npos ? std::string_view::npos : end - pos);
    pos = end == std::string_view::npos ? source.size() : end + 1;
    return true;
}

}  // namespace tool_io

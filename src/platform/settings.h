// Host settings from "korvant.cfg": printer target and paper, drive folders, scale, full screen, mouse, reopening the last season.
#pragma once

#include <array>
#include <cstddef>
#include <ostream>
#include <span>
#include <string>
#include <string_view>

#include "platform/vprint/vprint.h"

namespace settings {

struct Settings {
    std::string printer = "pdf:DRUCK";  // every printout a PDF file in the folder DRUCK
    vprint::Paper paper = vprint::Paper::a4;  // the sheet the rendered pages are printed on
    std::array<std::string, 26> drives{};  // host folder of each drive letter; C: is set by the backend
    int scale = 0;                          // 0: the largest that fits
    bool fullscreen = false;
    bool mouse = true;
    bool reopen = false;                    // load the season loaded last again at the start
};

// One key of the file: how it is written, what it takes and means (for --help), and how its
// value is set. The table is the one list of keys: the reader knows no other.
struct Key {
    std::string_view name;     // "drive.X": X stands for any drive letter
    std::string_view values;   // the value's form
    std::string_view meaning;  // what it does, and its default
    // Sets the value; false for a value the key does not take. drive: 0 for A:, 1 for B: ...
    bool (*set)(Settings& s, std::string_view value, size_t drive);
};
std::span<const Key> keys();

// Reads the file if it exists; a bad line is reported on err with its number and ignored.
Settings load(const std::string& host_path, std::ostream& err);
Settings parse(const std::string& text, std::ostream& err);

}  // namespace settings

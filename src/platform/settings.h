// Host settings from "korvant.cfg": printer target, drive folders, scale, full screen, mouse.
#pragma once

#include <array>
#include <ostream>
#include <string>

namespace settings {

struct Settings {
    std::string printer = "pdf:DRUCK";  // every printout a PDF file in the folder DRUCK
    std::array<std::string, 26> drives{};  // host folder of each drive letter; C: is set by the backend
    int scale = 0;                          // 0: the largest that fits
    bool fullscreen = false;
    bool mouse = true;
};

// Reads the file if it exists; a bad line is reported on err with its number and ignored.
Settings load(const std::string& host_path, std::ostream& err);
Settings parse(const std::string& text, std::ostream& err);

}  // namespace settings

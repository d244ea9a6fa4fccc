// The program's application icon: one picture of icon1, the white around it transparent,
// scaled by a whole factor; as RGBA pixels for a PNG, or as a Windows .ico.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "icon_convert.h"

namespace app_icon {

// The picture scaled by a whole factor: RGBA rows from the top, the white that reaches the
// picture's edge transparent (white inside an outline is kept).
std::vector<uint8_t> draw(const icons::Picture& pic, int scale);

// A Windows icon file with the picture at each of the scales.
std::string ico(const icons::Picture& pic, std::span<const int> scales);

}  // namespace app_icon

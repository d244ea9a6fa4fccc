// Writing the framebuffer as an 8-bit palette PNG in the standard VGA colours.
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "platform/graphics.h"

namespace headless {

// Writes a 640 x 480 picture of palette indices to path; false (with why) when it cannot.
bool write_png(const std::string& path, std::span<const uint8_t, gfx::screen_w * gfx::screen_h> fb,
               std::string& why);

}  // namespace headless

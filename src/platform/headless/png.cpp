// Writing the framebuffer as an 8-bit palette PNG in the standard VGA colours (libpng).
#include "platform/headless/png.h"

#include <png.h>

#include <array>
#include <cstdio>
#include <memory>
#include <vector>

namespace headless {
namespace {

struct FileCloser {
    void operator()(FILE* f) const { std::fclose(f); }
};

// The libpng part, kept free of objects with destructors because libpng reports errors by longjmp.
bool write_rows(FILE* f, png_bytep* rows, const png_color* pal) {
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    if (!png) return false;
    png_infop info = png_create_info_struct(png);
    if (!info) {
        png_destroy_write_struct(&png, nullptr);
        return false;
    }
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_init_io(png, f);
    png_set_IHDR(png, info, gfx::screen_w, gfx::screen_h, 8, PNG_COLOR_TYPE_PALETTE, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_set_PLTE(png, info, pal, 16);
    png_write_info(png, info);
    png_write_image(png, rows);
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return true;
}

}  // namespace

bool write_png(const std::string& path, std::span<const uint8_t, gfx::screen_w * gfx::screen_h> fb,
               std::string& why) {
    std::unique_ptr<FILE, FileCloser> f(std::fopen(path.c_str(), "wb"));
    if (!f) {
        why = "cannot create " + path;
        return false;
    }
    std::array<png_color, 16> pal{};
    for (size_t i = 0; i < pal.size(); ++i) {
        uint32_t rgb = gfx::palette[i];
        pal[i] = {static_cast<png_byte>(rgb >> 16), static_cast<png_byte>(rgb >> 8), static_cast<png_byte>(rgb)};
    }
    // Indices above 15 cannot occur in the framebuffer; they are masked so the PNG stays valid.
    std::vector<uint8_t> pixels(fb.begin(), fb.end());
    for (auto& p : pixels) p &= 0x0F;
    std::array<png_bytep, gfx::screen_h> rows{};
    for (int y = 0; y < gfx::screen_h; ++y) rows[static_cast<size_t>(y)] = pixels.data() + y * gfx::screen_w;
    if (!write_rows(f.get(), rows.data(), pal.data())) {
        why = "cannot write the picture " + path;
        return false;
    }
    if (std::fclose(f.release()) != 0) {
        why = "cannot write the picture " + path;
        return false;
    }
    return true;
}

}  // namespace headless

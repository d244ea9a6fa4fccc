// mkappicon: the desktop's application icon, drawn from one picture of the program's icon
// file "icon1": scaled by a whole factor, the white around the picture made transparent; as a
// PNG, or as a Windows .ico holding the picture at 32, 64, 128 and 256 pixels.
#include <png.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "app_icon.h"
#include "icon_convert.h"
#include "tool_io.h"

namespace {

// Cuts one icon out of the icon file, decodes it to palette indices and writes it enlarged as a
// picture file. main tells the two command forms apart, checks the numbers before they serve as
// offsets, and hands the picture to app_icon::ico or app_icon::draw. write_png stores the RGBA
// bytes from draw row by row, so they must hold side * side * 4 bytes; row 2 of a 64-pixel picture
// starts at byte 512.
bool write_png(const char* path, const std::vector<uint8_t>& rgba, int side) {
    FILE* f = std::fopen(path, "wb");
    if (!f) return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    bool ok = png && info;
    // libpng reports an error by jumping back here with a nonzero value, which leads to the else
    // branch, so the cleanup below still runs.
    if (ok && setjmp(png_jmpbuf(png)) == 0) {
        png_init_io(png, f);
        png_set_IHDR(png, info, static_cast<png_uint_32>(side), static_cast<png_uint_32>(side), 8,
                     PNG_COLOR_TYPE_RGB_ALPHA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                     PNG_FILTER_TYPE_DEFAULT);
        png_write_info(png, info);
        for (int y = 0; y < side; ++y)
            png_write_row(png, const_cast<png_bytep>(rgba.data() + static_cast<size_t>(y) * side * 4));
        png_write_end(png, nullptr);
    } else {
        ok = false;
    }
    png_destroy_write_struct(png ? &png : nullptr, info ? &info : nullptr);
    // fclose stands first so that the file is closed even when ok is false; its result counts
    // because buffered bytes may fail to reach the disk at this point.
    return std::fclose(f) == 0 && ok;
}

}  // namespace

int main(int argc, char** argv) {
    const bool ico = argc == 5 && std::string(argv[1]) == "--ico";
    if (argc != 5) {
        std::fprintf(stderr, "usage: mkappicon ICON_FILE NUMBER SCALE OUTPUT.png\n"
                             "       mkappicon --ico ICON_FILE NUMBER OUTPUT.ico\n");
        return 2;
    }
    const char* icon_file = ico ? argv[2] : argv[1];
    // The --ico form has no SCALE argument, so it takes 1 to pass the range check below.
    const int nr = std::atoi(ico ? argv[3] : argv[2]), scale = ico ? 1 : std::atoi(argv[3]);
    if (nr < 0 || nr >= icons::count || scale < 1 || scale > 16) {
        std::fprintf(stderr, "mkappicon: NUMBER 0-%d, SCALE 1-16\n", icons::count - 1);
        return 2;
    }
    auto file = tool_io::read_file(icon_file);
    // 17 icons of 516 bytes need 8772 bytes; icon 3, for example, starts at byte 1548.
    if (!file || file->size() < static_cast<size_t>(icons::count) * icons::image_bytes) {
        std::fprintf(stderr, "%s: cannot read %d icons\n", icon_file, icons::count);
        return 1;
    }
    icons::Image img{};
    for (size_t i = 0; i < img.size(); ++i)
        img[i] = static_cast<uint8_t>((*file)[static_cast<size_t>(nr) * icons::image_bytes + i]);
    const icons::Picture pic = icons::decode(img);
    if (ico) {
        constexpr std::array scales{1, 2, 4, 8};  // 32, 64, 128 and 256 pixels
        if (!tool_io::write_file(argv[4], app_icon::ico(pic, scales))) {
            std::fprintf(stderr, "%s: cannot write\n", argv[4]);
            return 1;
        }
        return 0;
    }
    const int side = icons::size * scale;
    if (!write_png(argv[4], app_icon::draw(pic, scale), side)) {
        std::fprintf(stderr, "%s: cannot write\n", argv[4]);
        return 1;
    }
    return 0;
}

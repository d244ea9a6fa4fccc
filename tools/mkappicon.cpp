// mkappicon: the desktop's application icon, drawn from one picture of the program's icon
// file "icon1": scaled by a whole factor, the white around the picture made transparent.
#include <png.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "icon_convert.h"
#include "platform/graphics.h"
#include "tool_io.h"

namespace {

// The white that reaches the picture's edge is background; white inside an outline is kept.
std::array<std::array<bool, icons::size>, icons::size> background(const icons::Picture& pic) {
    std::array<std::array<bool, icons::size>, icons::size> bg{};
    std::vector<std::pair<int, int>> todo;
    for (int i = 0; i < icons::size; ++i)
        for (auto [r, c] : {std::pair{0, i}, {icons::size - 1, i}, {i, 0}, {i, icons::size - 1}}) todo.push_back({r, c});
    while (!todo.empty()) {
        auto [r, c] = todo.back();
        todo.pop_back();
        if (r < 0 || c < 0 || r >= icons::size || c >= icons::size) continue;
        if (bg[r][c] || pic[r][c] != 15) continue;
        bg[r][c] = true;
        todo.insert(todo.end(), {{r + 1, c}, {r - 1, c}, {r, c + 1}, {r, c - 1}});
    }
    return bg;
}

bool write_png(const char* path, const std::vector<uint8_t>& rgba, int side) {
    FILE* f = std::fopen(path, "wb");
    if (!f) return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    bool ok = png && info;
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
    return std::fclose(f) == 0 && ok;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 5) {
        std::fprintf(stderr, "usage: mkappicon ICON_FILE NUMBER SCALE OUTPUT.png\n");
        return 2;
    }
    const int nr = std::atoi(argv[2]), scale = std::atoi(argv[3]);
    if (nr < 0 || nr >= icons::count || scale < 1 || scale > 16) {
        std::fprintf(stderr, "mkappicon: NUMBER 0-%d, SCALE 1-16\n", icons::count - 1);
        return 2;
    }
    auto file = tool_io::read_file(argv[1]);
    if (!file || file->size() < static_cast<size_t>(icons::count) * icons::image_bytes) {
        std::fprintf(stderr, "%s: cannot read %d icons\n", argv[1], icons::count);
        return 1;
    }
    icons::Image img{};
    for (size_t i = 0; i < img.size(); ++i)
        img[i] = static_cast<uint8_t>((*file)[static_cast<size_t>(nr) * icons::image_bytes + i]);
    const icons::Picture pic = icons::decode(img);
    const auto bg = background(pic);

    const int side = icons::size * scale;
    std::vector<uint8_t> rgba(static_cast<size_t>(side) * side * 4);
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x) {
            const int r = y / scale, c = x / scale;
            const uint32_t rgb = gfx::palette[pic[r][c] & 15];
            uint8_t* p = &rgba[(static_cast<size_t>(y) * side + x) * 4];
            p[0] = static_cast<uint8_t>(rgb >> 16);
            p[1] = static_cast<uint8_t>(rgb >> 8);
            p[2] = static_cast<uint8_t>(rgb);
            p[3] = bg[r][c] ? 0 : 255;
        }
    if (!write_png(argv[4], rgba, side)) {
        std::fprintf(stderr, "%s: cannot write\n", argv[4]);
        return 1;
    }
    return 0;
}

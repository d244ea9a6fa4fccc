// mkappicon: the desktop's application icon, drawn from one picture of the program's icon
// file "icon1": scaled by a whole factor, the white around the picture made transparent; as a
// PNG, or as a Windows .ico holding the picture at 32, 64, 128 and 256 pixels.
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

// The picture scaled by a whole factor, as RGBA rows from the top.
std::vector<uint8_t> draw(const icons::Picture& pic, int scale) {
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
    return rgba;
}

void put16(std::string& out, unsigned v) {
    out += static_cast<char>(v & 0xFF);
    out += static_cast<char>((v >> 8) & 0xFF);
}
void put32(std::string& out, uint32_t v) {
    put16(out, v & 0xFFFF);
    put16(out, v >> 16);
}

// A Windows icon file: one 32-bit bitmap image per scale (colour rows from the bottom, then the
// transparency mask, one bit a pixel, rows padded to whole 32-bit words), which every
// Windows, the resource compiler and the setup program's builder read.
bool write_ico(const char* path, const icons::Picture& pic, const std::vector<int>& scales) {
    std::string dir, images;
    put16(dir, 0);
    put16(dir, 1);  // an icon
    put16(dir, static_cast<unsigned>(scales.size()));
    const uint32_t first = 6 + 16 * static_cast<uint32_t>(scales.size());
    for (int scale : scales) {
        const int side = icons::size * scale;
        const std::vector<uint8_t> rgba = draw(pic, scale);
        const size_t mask_stride = (static_cast<size_t>(side) + 31) / 32 * 4;
        std::string img;
        put32(img, 40);  // BITMAPINFOHEADER
        put32(img, static_cast<uint32_t>(side));
        put32(img, static_cast<uint32_t>(side) * 2);  // the colours and the mask
        put16(img, 1);
        put16(img, 32);
        put32(img, 0);
        put32(img, static_cast<uint32_t>(static_cast<size_t>(side) * side * 4 + mask_stride * side));
        for (int i = 0; i < 4; ++i) put32(img, 0);
        for (int y = side - 1; y >= 0; --y)
            for (int x = 0; x < side; ++x) {
                const uint8_t* p = &rgba[(static_cast<size_t>(y) * side + x) * 4];
                img += {static_cast<char>(p[2]), static_cast<char>(p[1]), static_cast<char>(p[0]), static_cast<char>(p[3])};
            }
        for (int y = side - 1; y >= 0; --y) {
            std::string row(mask_stride, '\0');
            for (int x = 0; x < side; ++x)
                if (rgba[(static_cast<size_t>(y) * side + x) * 4 + 3] == 0) row[x / 8] = static_cast<char>(row[x / 8] | (0x80 >> (x % 8)));
            img += row;
        }
        dir += static_cast<char>(side >= 256 ? 0 : side);  // 0 stands for 256
        dir += static_cast<char>(side >= 256 ? 0 : side);
        dir += '\0';  // no palette
        dir += '\0';
        put16(dir, 1);
        put16(dir, 32);
        put32(dir, static_cast<uint32_t>(img.size()));
        put32(dir, first + static_cast<uint32_t>(images.size()));
        images += img;
    }
    FILE* f = std::fopen(path, "wb");
    if (!f) return false;
    const std::string all = dir + images;
    const bool ok = std::fwrite(all.data(), 1, all.size(), f) == all.size();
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
    const int nr = std::atoi(ico ? argv[3] : argv[2]), scale = ico ? 1 : std::atoi(argv[3]);
    if (nr < 0 || nr >= icons::count || scale < 1 || scale > 16) {
        std::fprintf(stderr, "mkappicon: NUMBER 0-%d, SCALE 1-16\n", icons::count - 1);
        return 2;
    }
    auto file = tool_io::read_file(icon_file);
    if (!file || file->size() < static_cast<size_t>(icons::count) * icons::image_bytes) {
        std::fprintf(stderr, "%s: cannot read %d icons\n", icon_file, icons::count);
        return 1;
    }
    icons::Image img{};
    for (size_t i = 0; i < img.size(); ++i)
        img[i] = static_cast<uint8_t>((*file)[static_cast<size_t>(nr) * icons::image_bytes + i]);
    const icons::Picture pic = icons::decode(img);
    if (ico) {
        if (!write_ico(argv[4], pic, {1, 2, 4, 8})) {
            std::fprintf(stderr, "%s: cannot write\n", argv[4]);
            return 1;
        }
        return 0;
    }
    const int side = icons::size * scale;
    if (!write_png(argv[4], draw(pic, scale), side)) {
        std::fprintf(stderr, "%s: cannot write\n", argv[4]);
        return 1;
    }
    return 0;
}

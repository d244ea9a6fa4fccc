// The application icon's pixels and its Windows icon file.
#include "app_icon.h"

#include <array>
#include <utility>

#include "platform/graphics.h"

namespace app_icon {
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

void put16(std::string& out, unsigned v) {
    out += static_cast<char>(v & 0xFF);
    out += static_cast<char>((v >> 8) & 0xFF);
}
void put32(std::string& out, uint32_t v) {
    put16(out, v & 0xFFFF);
    put16(out, v >> 16);
}

}  // namespace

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

// One 32-bit bitmap image per scale (colour rows from the bottom, then the
// transparency mask, one bit a pixel, rows padded to whole 32-bit words), which every
// Windows, the resource compiler and the setup program's builder read.
std::string ico(const icons::Picture& pic, std::span<const int> scales) {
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
    return dir + images;
}


}  // namespace app_icon

// mkicons: builds the icon file "icon1" from the text pictures 00.txt ... 16.txt.
#include <cstdio>
#include <string>

#include "icon_convert.h"
#include "tool_io.h"

// Parses the numbered text pictures, encodes each one and joins the images in number order without
// a header or separators. An icon is thus found by position alone: icon i starts at i * 516. The
// file is written after the last picture has been accepted.
int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: mkicons PICTURE_DIR OUTPUT\n");
        return 2;
    }
    const std::filesystem::path dir = argv[1];
    std::string out;
    out.reserve(icons::count * icons::image_bytes);
    for (int i = 0; i < icons::count; ++i) {
        // "16.txt" needs 6 characters and a NUL, so 8 bytes are enough for the two-digit numbers
        // used here.
        char name[8];
        std::snprintf(name, sizeof name, "%02d.txt", i);
        const auto path = dir / name;
        auto text = tool_io::read_file(path);
        if (!text) {
            std::fprintf(stderr, "%s: cannot read\n", path.c_str());
            return 1;
        }
        std::string error;
        auto pic = icons::parse_picture(*text, path.string(), error);
        if (!pic) {
            std::fprintf(stderr, "%s\n", error.c_str());
            return 1;
        }
        const auto img = icons::encode(*pic);
        out.append(reinterpret_cast<const char*>(img.data()), img.size());
    }
    if (!tool_io::write_file(argv[2], out)) {
        std::fprintf(stderr, "%s: cannot write\n", argv[2]);
        return 1;
    }
    return 0;
}

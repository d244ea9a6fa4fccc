// mkwindat: compiles the window texts (data/windat.txt) into "WINDAT.WD1".
#include <cstdio>

#include "tool_io.h"
#include "windat_compile.h"

// Compiles the window texts in memory and writes their serialized form; a source that cannot be
// read or compiled ends with status 1 before the output file is touched.
int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: mkwindat SOURCE OUTPUT\n");
        return 2;
    }
    auto src = tool_io::read_file(argv[1]);
    if (!src) {
        std::fprintf(stderr, "%s: cannot read\n", argv[1]);
        return 1;
    }
    std::string error;
    auto texts = windat::compile(*src, argv[1], error);
    if (!texts) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 1;
    }
    if (!tool_io::write_file(argv[2], windat::serialize(*texts))) {
        std::fprintf(stderr, "%s: cannot write\n", argv[2]);
        return 1;
    }
    return 0;
}

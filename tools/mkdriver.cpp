// mkdriver: builds a printer driver (".PRN") from its source in data/drivers/, or with --cnf
// the "druck.cnf" that names the driver loaded at start-up.
#include <cstdio>
#include <cstring>
#include <string_view>

#include "driver_convert.h"
#include "tool_io.h"

int main(int argc, char** argv) {
    const bool cnf = argc == 4 && std::strcmp(argv[1], "--cnf") == 0;
    if (argc != 3 && !cnf) {
        std::fprintf(stderr, "usage: mkdriver SOURCE OUTPUT.PRN | mkdriver --cnf SOURCE druck.cnf\n");
        return 2;
    }
    const char* in = argv[cnf ? 2 : 1];
    const char* out = argv[cnf ? 3 : 2];
    auto src = tool_io::read_file(in);
    if (!src) {
        std::fprintf(stderr, "%s: cannot read\n", in);
        return 1;
    }
    std::string error;
    std::string bytes;
    if (cnf) {
        auto b = drvconv::compile_cnf(*src, in, error);
        if (b) bytes.assign(b->begin(), b->end());
    } else {
        auto b = drvconv::compile(*src, in, error);
        if (b) bytes.assign(b->begin(), b->end());
    }
    if (bytes.empty()) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 1;
    }
    if (!tool_io::write_file(out, bytes)) {
        std::fprintf(stderr, "%s: cannot write\n", out);
        return 1;
    }
    return 0;
}

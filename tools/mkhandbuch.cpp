// mkhandbuch: builds the manual "handbuch.txt" (code page 437, CR LF, 958 lines) from data/handbuch.txt.
#include <cstdio>

#include "handbuch_build.h"
#include "tool_io.h"

// Passes the manual's source text through handbuch::build and writes the result; each failure ends
// with a message and status 1 before the output is written.
int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: mkhandbuch SOURCE OUTPUT\n");
        return 2;
    }
    auto src = tool_io::read_file(argv[1]);
    if (!src) {
        std::fprintf(stderr, "%s: cannot read\n", argv[1]);
        return 1;
    }
    std::string error, warning;
    auto out = handbuch::build(*src, argv[1], error, warning);
    if (!out) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 1;
    }
    // A warning does not stop the build: the manual is still written and the status stays 0.
    if (!warning.empty()) std::fprintf(stderr, "warning: %s\n", warning.c_str());
    if (!tool_io::write_file(argv[2], *out)) {
        std::fprintf(stderr, "%s: cannot write\n", argv[2]);
        return 1;
    }
    return 0;
}

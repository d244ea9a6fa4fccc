// mkhelp: builds the help file "korvant.hlp" from data/help/text1.txt, text2.txt, text3.txt.
#include <cstdio>

#include "help_build.h"
#include "tool_io.h"

// Builds the help texts one after another and joins them into a single output file. Writing waits
// until the last text is built, so an error in any of them leaves an existing output file as it
// was.
int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: mkhelp HELP_DIR OUTPUT\n");
        return 2;
    }
    const std::filesystem::path dir = argv[1];
    std::string out;
    // Files count from 1 and pages from 0: text1.txt goes with help::pages[0].
    for (size_t t = 0; t < help::pages.size(); ++t) {
        const auto path = dir / ("text" + std::to_string(t + 1) + ".txt");
        auto src = tool_io::read_file(path);
        if (!src) {
            std::fprintf(stderr, "%s: cannot read\n", path.c_str());
            return 1;
        }
        std::string error;
        auto text = help::build_text(*src, help::pages[t], path.string(), error);
        if (!text) {
            std::fprintf(stderr, "%s\n", error.c_str());
            return 1;
        }
        out += *text;
    }
    if (!tool_io::write_file(argv[2], out)) {
        std::fprintf(stderr, "%s: cannot write\n", argv[2]);
        return 1;
    }
    return 0;
}

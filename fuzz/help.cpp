// Fuzz target: the help texts ("korvant.hlp"), every text shown page by page.
#include "shell/auf_ext1.h"
#include "support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::begin({13, 13, 13, 13, 13, 13, 13, 13});
    fuzz::put_file("korvant.hlp", data, size);
    fuzz::run([] {
        for (int t = 0; t <= 4; ++t) h_text(t);
    });
    return 0;
}

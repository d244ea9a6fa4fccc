// Fuzz target: the icons ("icon1"), every icon drawn.
#include <algorithm>

#include "shell/auf_in2.h"
#include "shell/aufstlg.h"
#include "support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::begin();
    fuzz::put_file("icon1", data, size);
    std::fill(icon_ptr.begin(), icon_ptr.end(), 0);  // as allocated at start-up
    fuzz::run([] {
        if (load_all_icons() != 1) __builtin_trap();
        for (int k = -1; k <= anz_icons; ++k) write_icon(100, 100, k);
        write_icon(479, 620, 0);  // at the screen's corner
    });
    return 0;
}

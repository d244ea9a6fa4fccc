// Fuzz target: the window texts ("WINDAT.WD1"); texts that load are shown in a window each.
#include "shell/auf_in2.h"
#include "shell/window12.h"
#include "support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::begin();
    fuzz::put_file("FUZZ.WD1", data, size);
    fuzz::run([] {
        // Each input starts from the shipped texts, as after start-up.
        if (load_wtxt("WINDAT.WD1") != 0) __builtin_trap();
        if (load_wtxt("FUZZ.WD1") != 0) return;  // start-up would end here
        for (int t = 1; t <= max_txtnr; ++t) {
            VWOPEN(window2, t);
            VWCLOSE(window2);
        }
    });
    return 0;
}

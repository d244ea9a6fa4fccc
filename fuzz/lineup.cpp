// Fuzz target: the lineup file (".AUF") beside the demo season's file; every record is read into the mask and for the statistics.
#include <algorithm>

#include "season/auf_disk.h"
#include "support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::begin();
    fuzz::put_file("EICHEN.STL", fuzz::demo_file("EICHEN.STL"));
    fuzz::put_file("EICHEN.AUF", data, size);
    fuzz::run([size] {
        if (load_stfl_path("EICHEN") != 1) __builtin_trap();  // the season file is sound
        // One record past the end, and the count's limit, are read too.
        const int last = std::min<int>(max_sptg, static_cast<int>(size / sizeof(aufstlg_record)) + 1);
        for (int i = 0; i <= last; ++i) {
            load_ausw_aufstlg(i);
            load_splr_aufstlg(i);
        }
    });
    return 0;
}

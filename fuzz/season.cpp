// Fuzz target: the season file (".STL"); a season that loads is saved and loads again the same.
#include <cstring>

#include "season/auf_disk.h"
#include "support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::begin();
    fuzz::put_file("SAISON.STL", data, size);
    fuzz::put_file("SAISON.AUF", "");
    fuzz::run([] {
        if (load_stfl_path("SAISON") != 1) return;
        const int n = anzsplr, m = anzsptg;
        const auto namen = splrinh;
        const auto titel = stflb_v;
        const auto torarten = torart_v;
        if (s_dat_stfl() != 1 || load_stfl_path("SAISON") != 1) __builtin_trap();
        if (anzsplr != n || anzsptg != m || titel != stflb_v || torarten != torart_v) __builtin_trap();
        for (int k = 0; k < n; ++k)
            if (namen[static_cast<size_t>(k)].feld != splrinh[static_cast<size_t>(k)].feld) __builtin_trap();
    });
    return 0;
}

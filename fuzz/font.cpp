// Fuzz target: the program's font ("SSATZ17.SFT"), read at start-up; every character drawn with it.
#include <array>

#include "shell/auf_bdos.h"
#include "shell/auf_in2.h"
#include "support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::begin();
    fuzz::put_file("SSATZ17.SFT", data, size);
    fuzz::run([] {
        init();  // a short file ends the program here
        std::array<char, 81> zeile{};
        for (int z = 0; z < 4; ++z) {
            for (int k = 0; k < 80; ++k) zeile[static_cast<size_t>(k)] = static_cast<char>(z * 64 + k % 64 + 1);
            wr_str(z, 0, 79, color0, zeile.data());
        }
    });
    return 0;
}

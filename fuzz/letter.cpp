// Fuzz target: a letter file (".BRF"), read by the format's reader and loaded through the letter editor's load command from the file picker.
#include <vector>

#include "office/auf_br1.h"
#include "office/auf_br3.h"
#include "shell/auf_in2.h"
#include "support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // A letter that reads is written back as bytes that read as the same letter, but for the
    // zero bytes at the end of a line, which count as blanks and are not written.
    std::vector<uint8_t> a(brf_bytes, ' '), b(brf_bytes, ' ');
    if (brf_from_bytes({data, size}, a)) {
        if (!brf_from_bytes(brf_to_bytes(a), b)) __builtin_trap();
        for (size_t z = 0; z < brf_bytes; z += brf_zl_bytes) {
            size_t n = brf_zl_bytes;
            while (n > 0 && (a[z + n - 1] == ' ' || a[z + n - 1] == 0)) a[z + --n] = ' ';
        }
        if (a != b) __builtin_trap();
    }
    // The path field and the first name of the list: Enter, Enter.
    fuzz::begin({13, 13});
    fuzz::put_file("FUZZ.BRF", data, size);
    fuzz::run([] {
        brf_puffer();
        load_brf();
        if (brf_spplatz.size() != brf_bytes) __builtin_trap();  // the letter keeps its size
    });
    return 0;
}

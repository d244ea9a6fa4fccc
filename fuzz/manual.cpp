// Fuzz target: the manual ("handbuch.txt"), read block by block while the viewer pages to its end and back and moves line by line across the block ends.
#include "office/auf_ext4.h"
#include "shell/auf_in2.h"
#include "support.h"

namespace {
constexpr uint16_t down = 0x5000, up = 0x4800, pgdn = 0x5100, pgup = 0x4900;
}  // namespace

// Ten of a key, and forty.
#define ZEHN(k) k, k, k, k, k, k, k, k, k, k
#define VIERZIG(k) ZEHN(k), ZEHN(k), ZEHN(k), ZEHN(k)

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // To the end by pages, back over a block start by lines, to the start by pages, and over
    // a block end by lines.
    fuzz::begin({VIERZIG(pgdn), VIERZIG(up), VIERZIG(pgup), ZEHN(pgdn), VIERZIG(down), 27});
    fuzz::put_file("handbuch.txt", data, size);
    fuzz::run([] {
        view_handbuch();
        if (handb_sppl_ptr.size() != handb_pgraph * 16u || handb_z_przl.size() != handb_max_zln) __builtin_trap();
    });
    return 0;
}

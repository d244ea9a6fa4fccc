// Fuzz target: the cup schedule (".PSP"), read when the form opens and written when it is left; the file left is what was read, up to the form's 1525 bytes, the rest blank.
#include <algorithm>
#include <string>

#include "office/auf_ext5.h"
#include "season/auf_disk.h"
#include "shell/window12.h"
#include "support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::begin({0x4800, 0x4B00, 'x', 0x5300, 8, '7', 27});  // Up, Left, a character, Del, BS, a digit, Esc
    fuzz::put_file("EICHEN.STL", fuzz::demo_file("EICHEN.STL"));
    fuzz::put_file("EICHEN.AUF", fuzz::demo_file("EICHEN.AUF"));
    fuzz::put_file("EICHEN.PSP", data, size);
    fuzz::run([] {
        if (load_stfl_path("EICHEN") != 1) __builtin_trap();
        pokal_fr_inp(1);
        if (open_windows() != 0) __builtin_trap();
        if (load_pokal_fr_spiele(1) != 1) __builtin_trap();
    });
    // The cursor stays on cell (0, 0), outside the fields, so the grid written is the one read.
    std::string want(reinterpret_cast<const char*>(data), std::min<size_t>(size, sppl_bytes));
    want.resize(sppl_bytes, ' ');
    if (std::string(reinterpret_cast<const char*>(pokal_grid()), sppl_bytes) != want) __builtin_trap();
    return 0;
}

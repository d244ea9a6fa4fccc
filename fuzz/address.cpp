// Fuzz target: the address file (".ADR"), read when the demo season is loaded.
#include "office/auf_tel.h"
#include "season/auf_disk.h"
#include "shell/auf_in2.h"
#include "support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::begin();
    fuzz::put_file("EICHEN.STL", fuzz::demo_file("EICHEN.STL"));
    fuzz::put_file("EICHEN.AUF", fuzz::demo_file("EICHEN.AUF"));
    fuzz::put_file("EICHEN.ADR", data, size);
    fuzz::run([] {
        if (load_stfl_path("EICHEN") != 1) __builtin_trap();
        for (const auto* l : {&adr_ptr1, &adr_ptr2, &termin_ptr})
            if (l->size() != adr_block) __builtin_trap();  // the lists keep their size
    });
    return 0;
}

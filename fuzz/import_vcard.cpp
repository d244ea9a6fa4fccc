// Fuzz target: korvant-import's vCard reader.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "export/import_read.h"

// Input need not be valid UTF-8 here: the bytes go straight to the reader, and the checks apply to
// what it returns.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const importer::Addresses a = importer::addresses_from_vcard(bytes);
    std::vector<std::string> warnings;
    for (const importer::Address& e : a.entries) {
        // Lines count from 1, so an address left at 0 traps.
        if (e.line < 1) __builtin_trap();
        for (const std::string* t : {&e.name, &e.first_name, &e.street, &e.place, &e.phone})
            if (!importer::valid_utf8(*t)) __builtin_trap();  // every text converted
        const importer::Entry x = importer::to_entry(e, warnings);
        // Text that overruns its field replaces one of these separating blanks.
        for (const size_t k : {25, 41, 62, 78})
            if (x[k] != ' ') __builtin_trap();
    }
    return 0;
}

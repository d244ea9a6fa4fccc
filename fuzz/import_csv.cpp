// Fuzz target: korvant-import's CSV reader, as a squad list and as a member list.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "export/import_read.h"

namespace {

void check_entry(const importer::Entry& e) {
    // The bytes between and after the fields stay blanks.
    for (const size_t k : {25, 41, 62, 78})
        if (e[k] != ' ') __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const std::string text = importer::to_utf8(bytes);
    if (!importer::valid_utf8(text)) __builtin_trap();

    int line = 0;
    for (const importer::Row& r : importer::read_csv(text, importer::find_separator(text))) {
        if (r.line <= line || r.fields.empty()) __builtin_trap();  // rows in order, none without a field
        line = r.line;
    }

    const importer::Squad s = importer::squad_from_csv(text);
    if (s.problems.empty()) {
        // A squad that passes is one the program's new season could hold.
        if (s.names.empty() || s.names.size() > max_splr) __builtin_trap();
        for (const std::string& n : s.names) {
            if (n.empty() || n.size() > splrlength) __builtin_trap();
            for (const char c : n)
                if (static_cast<unsigned char>(c) < 0x20) __builtin_trap();
        }
    }
    for (const importer::Problem& p : s.problems)
        if (p.line < 1 || p.what.empty()) __builtin_trap();

    const importer::Addresses a = importer::addresses_from_csv(text);
    std::vector<std::string> warnings;
    for (const importer::Address& e : a.entries) check_entry(importer::to_entry(e, warnings));
    return 0;
}

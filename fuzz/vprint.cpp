// Fuzz target: the virtual printer's interpreter reads any bytes as ESC/P and as PCL without a
// hang, a crash or a read past the input, and keeps its pages within their bounds.
#include "platform/vprint/vprint.h"

#include <cstddef>
#include <cstdint>
#include <span>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::span<const uint8_t> bytes(data, size);
    for (vprint::Lang lang : {vprint::Lang::escp, vprint::Lang::pcl}) {
        const vprint::Document doc = vprint::interpret(bytes, lang);
        if (doc.pages.empty() || doc.pages.size() > vprint::max_pages) __builtin_trap();
        for (const auto& p : doc.pages)
            for (const auto& img : p.images)
                if (img.bits.size() != img.stride() * static_cast<size_t>(img.rows)) __builtin_trap();
    }
    (void)vprint::detect(bytes);
    return 0;
}

// Fuzz target: a printer driver (".PRN") named in "druck.cnf"; a driver that loads goes through
// the control-code editor and its save, and the saved driver loads again with the same codes
// (a code that does not fit its three-character cell comes back as the byte it sends).
#include <array>

#include "print/auf_ext6.h"
#include "print/auf_trb.h"
#include "support.h"

namespace {

constexpr uint16_t f3 = 61 << 8;

int16_t kept(int16_t c) {
    if (c == 1000) return c;
    return c > 999 || c < -99 ? static_cast<int16_t>(c & 0xFF) : c;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // F3 ends the editor, "a" is the printer type, F3 ends the description.
    fuzz::begin({f3, 'a', f3});
    fuzz::put_file("DRUCK.CNF", std::string_view("FUZZ\0\0\0\0\0", 9));
    fuzz::put_file("FUZZ.PRN", data, size);
    fuzz::run([] {
        trb_reset();
        if (load_anf_treiber() != 1) return;
        for (const auto& t : drck_st_v)
            if (t[3] != 0) __builtin_trap();
        const auto codes = drck_st_zchn;
        const auto pages = drck_zln_zchn;
        steuer_zchn(1);
        trb_reset();
        if (load_anf_treiber() != 1 || drucker_typ != 1) __builtin_trap();
        for (size_t i = 0; i < codes.size(); ++i)
            if (drck_st_zchn[i] != kept(codes[i])) __builtin_trap();
        for (size_t i = 0; i < pages.size(); ++i)
            if (drck_zln_zchn[i] != kept(pages[i])) __builtin_trap();
    });
    return 0;
}

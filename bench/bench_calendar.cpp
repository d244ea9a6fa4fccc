// The month calendar: opening it and paging 120 months, per month drawn; the date display opened and left.
#include <algorithm>
#include <string>

#include "bench.h"
#include "office/auf_kal.h"
#include "platform/backend.h"
#include "platform/bios.h"
#include "platform/dos.h"
#include "season/auf_ext3.h"

namespace {

// Gives n Page Down keys, then Esc.
class Blaettern : public plat::Backend {
public:
    int rest = 0;
    void wait_key() override {
        if (rest-- > 0) bios::kbd_put(static_cast<uint16_t>(81 << 8));
        else bios::kbd_put(27);
    }
    void wait_ms(int) override {}
    void bell() override {}
    void on_exit(int) override {}
};

}  // namespace

KORVANT_BENCH(calendar_figures) {
    (void)folder;
    plat::Backend& old = plat::backend();
    Blaettern b;
    plat::set_backend(&b);
    dos::set_date(2008, 5, 10);
    constexpr int monate = 120;
    const double ms = bench::best_of(20, [&] {
        b.rest = monate;
        monat_kal();
    });
    bench::report("calendar: open and page 120 months, per month drawn", ms / (monate + 1), 1);
    const double anzeige = bench::best_of(20, [&] {
        b.rest = 0;
        lies_uhr_dat();
    });
    bench::report("time and date display: open and leave", anzeige, 5);
    plat::set_backend(&old);
}

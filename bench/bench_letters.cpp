// Letters and the manual: a full two-page letter with marks built into the spool; a page move in the manual viewer with and without reading the next block.
#include <algorithm>
#include <string>

#include "bench.h"
#include "office/auf_br1.h"
#include "office/auf_br2.h"
#include "office/auf_ext4.h"
#include "print/auf_drck.h"
#include "shell/auf_in2.h"

KORVANT_BENCH(letter_figures) {
    (void)folder;
    // Every line of both pages full, with a bold and an underline mark pair in each.
    brf_puffer();
    for (int z = 0; z < brf_zln; ++z) {
        uint8_t* zl = brf_zeile(z);
        for (int s = 0; s < brf_zl_bytes; ++s) zl[s] = static_cast<uint8_t>('a' + (z + s) % 26);
        zl[3] = zl[20] = mk_fett;
        zl[30] = zl[60] = mk_ustr;
    }
    l_bschr_brfzl = {brf_ustrzl_v[0], brf_ustrzl_v[1]};
    anzzl = 1;
    const double ms = bench::best_of(50, [] { write_spool1(); });
    char what[80];
    std::snprintf(what, sizeof what, "letter: two full pages with marks into the spool (%u bytes)", spool_ptr1);
    bench::report(what, ms, 0.5);
    spool_ptr1 = 0;
    std::fill_n(brf_spplatz.begin(), brf_bytes, ' ');
}

KORVANT_BENCH(manual_figures) {
    (void)folder;
    if (handb_anfang() != 1) {
        std::printf("manual: handbuch.txt not found\n");
        return;
    }
    // Page forward from lines 200-224 of the first block: the next block is read.
    double reload = 1e9;
    for (int i = 0; i < 30; ++i) {
        handb_anfang();
        scr_o_strzl = 200;
        scr_u_strzl = 224;
        const auto t0 = bench::clk::now();
        handb_seite_vor();
        reload = std::min(reload, bench::ms_since(t0));
    }
    bench::report("manual: page forward with the next block read", reload, 2);
    handb_anfang();
    const double seite = bench::best_of(30, [] {
        scr_o_strzl = 0;
        scr_u_strzl = 24;
        handb_seite_vor();
    });
    bench::report("manual: page forward within the block", seite, 2);
}

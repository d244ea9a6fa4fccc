// The statistics: each of the eight evaluations over 40 players and 50 full lineups, from its call to the drawn table or chart.
#include <cstring>
#include <deque>
#include <filesystem>
#include <fstream>
#include <string>

#include "bench.h"
#include "platform/backend.h"
#include "platform/bios.h"
#include "season/auf_disk.h"
#include "stats/auf_ext2.h"

namespace {

// Notes when the program first waits for a key (the evaluation is drawn), then gives Esc.
class Stoppuhr : public plat::Backend {
public:
    bench::clk::time_point t0{}, gezeichnet{};
    // Guards the time taken: only the first wait after a reset is recorded, and later ones in the
    // same evaluation do not move it.
    bool gewartet = false;
    void wait_key() override {
        if (!gewartet) {
            gezeichnet = bench::clk::now();
            gewartet = true;
        }
        // Each wait is answered with Esc, so an evaluation ends by returning, and the loop below
        // needs no try block, unlike measurements that use Keys.
        bios::kbd_put(27);
    }
    void wait_ms(int) override {}
    void bell() override {}
    void on_exit(int) override {}
};

}  // namespace

KORVANT_BENCH(stats_figures) {
    namespace fs = std::filesystem;
    const fs::path dir = fs::path(folder) / "STATS";
    fs::create_directories(dir);
    {
        // The head announces max_sptg lineups, and the loop below writes just as many records. The
        // block closes the stream before the load.
        bench::write_season_file(dir, "Statistik-Saison", max_sptg, max_splr);
        std::ofstream auf(dir / "SAISON.AUF", std::ios::binary);
        for (int k = 0; k < max_sptg; ++k) {
            // voller_satz varies players, minutes and goal kinds with k, so the evaluations have
            // spread-out figures to count.
            const aufstlg_record r = bench::voller_satz(k);
            auf.write(reinterpret_cast<const char*>(&r), sizeof r);
        }
    }
    plat::Backend& old = plat::backend();
    Stoppuhr uhr;
    plat::set_backend(&uhr);
    if (load_stfl_path("C:\\STATS\\SAISON.STL") != 1) std::printf("  (the statistics season did not load)\n");

    struct Auswertung {
        const char* was;
        // A plain function pointer: the evaluations without arguments fit directly, and
        // splr_einsatz is wrapped in lambdas without captures to fix its argument at 0 or 1.
        void (*run)();
    };
    const Auswertung auswertungen[] = {
        {"statistics 1: appearances without substitutions", [] { splr_einsatz(0); }},
        {"statistics 2: appearances with substitutions", [] { splr_einsatz(1); }},
        {"statistics 3: times on as substitute", splr_ersatz},
        {"statistics 4: times taken off", splr_auswlung},
        {"statistics 5: minutes played", splr_einstz_min},
        {"statistics 6: scorer list", torsch_liste},
        {"statistics 7: goals per interval (chart)", tore_in_min},
        {"statistics 8: goals per goal kind", torart_stat},
    };
    for (const Auswertung& a : auswertungen) {
        double best = 1e9;
        for (int i = 0; i < 20; ++i) {
            // Without this reset gezeichnet would keep the time of an earlier run and lie before
            // t0.
            uhr.gewartet = false;
            const auto t0 = bench::clk::now();
            a.run();
            // Measured up to the first wait, so the handling of Esc and the closing of the display
            // are left out.
            best = std::min(best, std::chrono::duration<double, std::milli>(uhr.gezeichnet - t0).count());
        }
        bench::report(a.was, best, 5);
    }
    // uhr ends with this function, so the former backend is put back first.
    plat::set_backend(&old);
}

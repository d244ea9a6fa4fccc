// Benchmarks of the program's hot paths, run on demand: start-up, the main screen, text, windows.
#include <chrono>
#include <algorithm>
#include <cstring>
#include <vector>
#include <filesystem>
#include <fstream>
#include <cstdio>
#include <string>

#include "bench.h"
#include "platform/backend.h"
#include "platform/bios.h"
#include "platform/dos.h"
#include "platform/graphics.h"
#include "platform/mouse.h"
#include "platform/printer.h"
#include "platform/sdl/sdl_backend.h"
#include "print/auf_drck.h"
#include "print/auf_graf.h"
#include "print/auf_trb.h"
#include "season/auf_disk.h"
#include "shell/auf_bdos.h"
#include "shell/auf_ext1.h"
#include "shell/auf_in2.h"
#include "shell/aufstlg.h"
#include "shell/program.h"
#include "shell/window12.h"

namespace {

using clk = std::chrono::steady_clock;

using bench::ms_since;
using bench::best_of;
using bench::report;

// Stops the program at its n-th wait for a key and records when that happened.
class StopAt : public plat::Backend {
public:
    // Must be set before each run, since it is not refilled here: after a stop it stands at 0, and
    // a further wait throws at once.
    int waits_left = 0;
    clk::time_point reached{};
    void wait_key() override {
        // With waits_left = 2, the first wait leaves 1 and answers with a space; the second
        // reaches 0, takes the time and throws. The caller must catch plat::Terminate.
        if (--waits_left <= 0) {
            reached = clk::now();
            throw plat::Terminate{0};
        }
        bios::kbd_put(' ');
    }
    void wait_ms(int) override {}
    void bell() override {}
    void on_exit(int) override {}
};



}  // namespace

int main(int argc, char** argv) {
    // This folder becomes drive C:, so a path such as dir/BENCH is reached by the program as
    // C:\BENCH.
    const std::string dir = argc > 1 ? argv[1] : ".";
    dos::set_drive('C', dir);
    dos::set_data_dir(KORVANT_DATA_DIR);
    mouse::set_present(true);

    StopAt stop;
    plat::set_backend(&stop);
    // Start-up: the start window takes the first key, the menu then waits for the second.
    double startup = 1e9;
    for (int i = 0; i < 5; ++i) {
        stop.waits_left = 2;
        const auto t0 = clk::now();
        try {
            prog_main();
        } catch (const plat::Terminate&) {
        }
        // The end is the moment noted in wait_key, not the arrival here, so unwinding out of
        // prog_main is not counted.
        startup = std::min(startup, std::chrono::duration<double, std::milli>(stop.reached - t0).count());
    }
    report("headless start-up to the main menu waiting for its key", startup, 3);

    report("drawing the full main screen", best_of(50, [] {
               // The two closes lie inside the timed body, so the figure includes them.
               VWCLOSE(window34);
               VWCLOSE(hwndw);
               main_screen();
           }), 2);

    // 80 characters fill columns 0 to 79, the range each wr_str call below is given.
    std::string row(80, 'W');
    report("full-screen wr_str of 30 x 80 characters", best_of(50, [&] {
               for (int r = 0; r < 30; ++r) wr_str(r, 0, 79, color0, row.c_str());
           }), 1);

    report("VWOPEN + VWCLOSE of the largest window", best_of(200, [] {
               VWOPEN(window36, wtxt36);
               VWCLOSE(window36);
           }), 0.5);

    // A season of 40 players and 50 lineups: load it, draw it, read and draw its last lineup.
    namespace fs = std::filesystem;
    const fs::path sdir = fs::path(dir) / "BENCH";
    fs::create_directories(sdir);
    {
        std::string stl;
        // Low byte first: 200 is written as C8 00.
        auto put16 = [&](int v) { stl += static_cast<char>(v & 0xFF); stl += static_cast<char>((v >> 8) & 0xFF); };
        // The file has fixed lengths: 2 + 31 + 2 + 2 = 37 bytes of head, 40 x 21 for the players
        // and 7 x 16 for the goal kinds, 989 bytes in all.
        put16(200);
        std::string title = "Benchmark-Saison";
        title.resize(31, '\0');
        stl += title;
        put16(50);
        put16(40);
        for (int i = 0; i < 40; ++i) {
            std::string n = "Spieler " + std::to_string(i + 1);
            // Names are padded with blanks to 20 characters; the zero byte added next makes 21.
            n.resize(20, ' ');
            stl += n + '\0';
        }
        for (int k = 0; k < 7; ++k) stl += std::string("Torart") + std::string(10, '\0');
        // The temporary stream closes at the end of this statement, so the file is complete before
        // it is loaded.
        std::ofstream(sdir / "SAISON.STL", std::ios::binary) << stl;
        aufstlg_record rec{};
        // The blanks also land in the number fields, so those must be set after this line. The
        // cast to void* states that overwriting the raw bytes is intended.
        std::memset(static_cast<void*>(&rec), ' ', sizeof rec);
        // Places 0 to 10 get players 0 to 10, the other six get 0xFFFF.
        for (int p = 0; p < 17; ++p) rec.aufstlg.splnr[p] = static_cast<uint16_t>(p < 11 ? p : 0xFFFF);
        rec.torsch_index = 14;
        for (auto& t : rec.torsch) {
            t.tor_sch = -1;
            t.torart = -1;
        }
        std::ofstream auf(sdir / "SAISON.AUF", std::ios::binary);
        // The same record is written 50 times, to match the lineup count in the season file's
        // head. The stream closes with the block, before the load.
        for (int i = 0; i < 50; ++i) auf.write(reinterpret_cast<const char*>(&rec), sizeof rec);
    }
    report("loading a season of 40 players and 50 lineups and drawing it", best_of(50, [] {
               load_stfl_path("C:\\BENCH\\SAISON.STL");
               // Lineups count from 0, so 49 is the last of 50.
               load_ausw_aufstlg(49);
           }), 5);
    // A load that failed early could show a fine time, so the counts are checked as well.
    if (anzsptg != 50 || anzsplr != 40) std::printf("  (the benchmark season did not load: %d lineups, %d players)\n", anzsptg, anzsplr);

    // A picker over 500 season files: from the call until it waits in its path field.
    const fs::path pdir = fs::path(dir) / "VIELE";
    fs::create_directories(pdir);
    for (int i = 0; i < 500; ++i) {
        std::string name = "S";
        // 7919 has no factor in common with 500, so the remainders run through 0 to 499 without a
        // repeat: 500 different names, created out of order (S10000, S10419, S10338, ...) to give
        // the sort some work.
        name += std::to_string(10000 + (i * 7919) % 500);
        name += ".STL";
        std::ofstream(pdir / name) << "x";
    }
    report("building and sorting a picker list of 500 names", best_of(20, [&] {
               // With 1 the very first wait throws, which is the picker waiting in its path field.
               stop.waits_left = 1;
               dos::chdir("C:\\VIELE");
               first_dat_dir();
               std::array<char, 80> name{};
               try {
                   datei_ausw(name.data(), 0);
               } catch (const plat::Terminate&) {
               }
               // The exception cuts datei_ausw short, so the window is closed and the folder reset
               // here, for the next round to start alike.
               VWCLOSE(window43);
               dos::chdir("C:\\");
           }), 20);

    // Printing: the 48-line lineup printout into the spool (all 15 scorer entries used).
    for (size_t k = 0; k < torsch_inh.size(); ++k) {
        torsch_inh[k].tor_sch = static_cast<int16_t>(k % 11);
        torsch_inh[k].torart = static_cast<int16_t>(k % 7);
        // Minutes 3, 8, 13 and so on up to 73 for the last of the 15 entries.
        std::snprintf(torsch_inh[k].in_minute.data(), torsch_inh[k].in_minute.size(), "%zu", 5 * k + 3);
    }
    report("building the 48-line lineup printout into the spool", best_of(200, [] { write_spool(); }), 0.2);

    // A hardcopy of the schedules' area, 640 x 432 pixels, to a file target, for each type.
    {
        std::string why;
        const fs::path hc = fs::path(dir) / "HARDCOPY.PRN";
        printer::set_simulated(false);
        std::string ziel = "file:";
        ziel += hc.string();
        printer::set_target(ziel, why);
        struct Typ {
            int16_t typ;
            std::vector<int16_t> kopf;
            const char* was;
        };
        const Typ typen[] = {
            {1, {27, '*', 5}, "hardcopy 640 x 432 to a file, type 1 (8-dot passes)"},
            {2, {27, '*', 39}, "hardcopy 640 x 432 to a file, type 2 (24-dot columns)"},
            {3, {27, '*', 'b', 999, 'W'}, "hardcopy 640 x 432 to a file, type 3 (raster rows)"},
        };
        // The loop overwrites the program's printer type and codes; these copies bring them back
        // for the measurements that follow.
        const int16_t alt_typ = drucker_typ;
        const auto alt_codes = drck_st_zchn;
        for (const Typ& t : typen) {
            drucker_typ = t.typ;
            // All six places are written each time, so no code of the previous type stays behind:
            // type 1 has three codes and gets code_end in the last three places.
            for (int i = 0; i < 6; ++i)
                drck_st_zchn[static_cast<size_t>(trb::grfk_daten + i)] =
                    i < static_cast<int>(t.kopf.size()) ? t.kopf[static_cast<size_t>(i)] : code_end;
            // The corners are inclusive: 0 to 639 and 0 to 431 give 640 x 432.
            report(t.was, best_of(10, [] { printmetafile(0, 0, 639, 431, 15, 10, 0); }), 20);
        }
        drucker_typ = alt_typ;
        drck_st_zchn = alt_codes;
        // Three types with ten runs each make the 30. The size must be read before the file is
        // removed, and file_size throws if there is no file.
        std::printf("  (%ju bytes reached the file target in the 30 hardcopies)\n",
                    static_cast<uintmax_t>(fs::file_size(hc)));
        fs::remove(hc);
    }

    // The background sender's tick while nothing is pending.
    {
        // One tick is too short to time alone, so the total is divided: 50 ms over ten million
        // ticks would be 0.005 us each.
        constexpr int ticks = 10'000'000;
        const auto t0 = clk::now();
        for (int i = 0; i < ticks; ++i) newfunc_1c();
        const double us = ms_since(t0) * 1000.0 / ticks;
        std::printf("%-58s %9.4f us  (target < 1 us) %s\n", "background sender, one idle tick", us, us < 1 ? "ok" : "SLOW");
    }

    // The measurements of the program's further areas (bench_*.cpp).
    bench::run_all(dir);

    // The real window: a host key press to the changed frame presented. Each presented frame
    // queues the next key (F1 and Esc in turn open and close the key overview).
    std::string why;
    auto win = sdl::SdlBackend::create(1, false, why);
    // Without a window this part is skipped and the run still ends with 0, as the other figures
    // are already printed.
    if (!win) {
        std::printf("%-58s skipped: %s\n", "SDL: key press to the changed frame presented", why.c_str());
        return 0;
    }
    plat::set_backend(win.get());
    // Being static, these can be used by the hook below without a capture.
    static std::vector<double> lat;
    static clk::time_point pushed{};
    static bool pending = false;
    static int n = 0;
    sdl::set_present_hook([] {
        // The first frame has no key before it and only starts the chain. Each later one records
        // its delay before pushed is set anew; after 200 values the exception ends prog_main.
        if (pending) lat.push_back(ms_since(pushed));
        if (lat.size() >= 200) throw plat::Terminate{0};
        pending = true;
        pushed = clk::now();
        sdl::push_key(n++ % 2 == 0 ? sdl::TestKey::f1 : sdl::TestKey::esc);
    });
    try {
        prog_main();
    } catch (const plat::Terminate&) {
    }
    sdl::set_present_hook(nullptr);
    std::sort(lat.begin(), lat.end());
    // The list is sorted, so the middle element is the median and the last the worst; with no
    // values both accesses would be invalid.
    if (!lat.empty()) {
        std::printf("%-58s median %.3f ms, worst %.3f ms over %zu keys (target: one refresh, 16.7 ms)\n",
                    "SDL: key press to the changed frame presented", lat[lat.size() / 2], lat.back(), lat.size());
    }
    // win is destroyed on return, so the backend must no longer point to it; stop was declared
    // earlier and outlives it.
    plat::set_backend(&stop);
    return 0;
}

namespace bench {
namespace {
struct Entry {
    const char* name;
    Fn fn;
};
std::vector<Entry>& entries() {
    // The add calls run while static objects of other source files are initialised, in an order
    // C++ does not fix between files. A local static is built at the first call, so the table
    // exists whichever comes first.
    static std::vector<Entry> e;
    return e;
}
}  // namespace
int add(const char* name, Fn fn) {
    entries().push_back({name, fn});
    // The result serves to give KORVANT_BENCH a value for its static constant, whose
    // initialisation is what makes the entry.
    return static_cast<int>(entries().size());
}
void run_all(const std::string& folder) {
    // Entries run in the order they were added, so a measurement must not count on one from
    // another file having run before it.
    for (const Entry& e : entries()) e.fn(folder);
}
}  // namespace bench

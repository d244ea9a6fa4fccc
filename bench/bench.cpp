// Benchmarks of the program's hot paths, run on demand: start-up, the main screen, text, windows.
#include <chrono>
#include <cstdio>
#include <string>

#include "platform/backend.h"
#include "platform/bios.h"
#include "platform/dos.h"
#include "platform/graphics.h"
#include "platform/mouse.h"
#include "shell/auf_bdos.h"
#include "shell/auf_in2.h"
#include "shell/aufstlg.h"
#include "shell/program.h"
#include "shell/window12.h"

namespace {

using clk = std::chrono::steady_clock;

double ms_since(clk::time_point t0) {
    return std::chrono::duration<double, std::milli>(clk::now() - t0).count();
}

// Stops the program at its n-th wait for a key and records when that happened.
class StopAt : public plat::Backend {
public:
    int waits_left = 0;
    clk::time_point reached{};
    void wait_key() override {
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

template <typename F>
double best_of(int n, F f) {
    double best = 1e9;
    for (int i = 0; i < n; ++i) {
        const auto t0 = clk::now();
        f();
        best = std::min(best, ms_since(t0));
    }
    return best;
}

void report(const char* what, double ms, double target) {
    std::printf("%-58s %9.3f ms  (target < %g ms) %s\n", what, ms, target, ms < target ? "ok" : "SLOW");
}

}  // namespace

int main(int argc, char** argv) {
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
        startup = std::min(startup, std::chrono::duration<double, std::milli>(stop.reached - t0).count());
    }
    report("start-up to the main menu waiting for its first key", startup, 50);

    report("drawing the full main screen", best_of(50, [] {
               VWCLOSE(window34);
               VWCLOSE(hwndw);
               main_screen();
           }), 2);

    std::string row(80, 'W');
    report("full-screen wr_str of 30 x 80 characters", best_of(50, [&] {
               for (int r = 0; r < 30; ++r) wr_str(r, 0, 79, color0, row.c_str());
           }), 1);

    report("VWOPEN + VWCLOSE of the largest window", best_of(200, [] {
               VWOPEN(window36, wtxt36);
               VWCLOSE(window36);
           }), 0.5);
    return 0;
}

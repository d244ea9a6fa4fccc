// The benchmark's shared helpers and its table of further measurements: each area of the
// program adds its figures in a file bench/bench_<area>.cpp of its own with KORVANT_BENCH.
#pragma once

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdint>
#include <cstring>
#include <deque>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/backend.h"
#include "platform/bios.h"
#include "season/auf_disk.h"

namespace bench {

using clk = std::chrono::steady_clock;

inline double ms_since(clk::time_point t0) {
    return std::chrono::duration<double, std::milli>(clk::now() - t0).count();
}

// The best of n runs of f, in milliseconds.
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

inline void report(const char* what, double ms, double target) {
    std::printf("%-58s %9.3f ms  (target < %g ms) %s\n", what, ms, target, ms < target ? "ok" : "SLOW");
}

// Gives the program the listed keys; an empty list ends the run.
class Keys : public plat::Backend {
public:
    std::deque<uint16_t> keys;
    void wait_key() override {
        if (keys.empty()) throw plat::Terminate{0};
        bios::kbd_put(keys.front());
        keys.pop_front();
    }
    void wait_ms(int) override {}
    void bell() override {}
    void on_exit(int) override {}
};

// A season file SAISON.STL in dir: the title, the lineup count, players "Spieler 1" ... "Spieler
// n" and seven goal kinds. The lineup file is the caller's.
inline void write_season_file(const std::filesystem::path& dir, const std::string& titel, int sptg, int splr) {
    std::string stl;
    auto put16 = [&](int v) {
        stl += static_cast<char>(v & 0xFF);
        stl += static_cast<char>((v >> 8) & 0xFF);
    };
    put16(200);
    std::string t = titel;
    t.resize(31, '\0');
    stl += t;
    put16(sptg);
    put16(splr);
    for (int k = 0; k < splr; ++k) {
        std::string n = "Spieler " + std::to_string(k + 1);
        n.resize(20, ' ');
        stl += n + '\0';
    }
    for (int k = 0; k < 7; ++k) stl += std::string("Torart") + std::string(10, '\0');
    std::ofstream(dir / "SAISON.STL", std::ios::binary) << stl;
}

template <size_t N>
void set_text(std::array<char, N>& f, const std::string& t) {
    f.fill(0);
    std::memcpy(f.data(), t.data(), std::min(t.size(), N - 1));
}

// Lineup k: eleven starters, three substitutions, fifteen goals, three remark lines.
inline aufstlg_record voller_satz(int k) {
    aufstlg_record r{};
    set_text(r.aufstlg.spielbez_v, std::to_string(k + 1) + ". Spieltag");
    for (int p = 0; p < 17; ++p) r.aufstlg.splnr[static_cast<size_t>(p)] = static_cast<uint16_t>((p + k) % max_splr);
    set_text(r.aufstlg.minute1, "60");
    set_text(r.aufstlg.minute2, "70");
    set_text(r.aufstlg.minute3, "80");
    r.torsch_index = max_torsch - 1;
    for (int e = 0; e < max_torsch; ++e) {
        auto& t = r.torsch[static_cast<size_t>(e)];
        t.tor_sch = static_cast<int16_t>((k * 3 + e) % max_splr);
        set_text(t.in_minute, std::to_string((k * 7 + e * 31) % 95 + 1));
        t.torart = static_cast<int16_t>((k + e) % anz_torart);
    }
    for (auto& b : r.bem) set_text(b, std::string(bem_bytes - 1, 'x'));
    return r;
}

// A measurement of one area; folder is the benchmark's working folder (drive C:), with the
// program started once on the headless backend.
using Fn = void (*)(const std::string& folder);
int add(const char* name, Fn fn);
void run_all(const std::string& folder);

}  // namespace bench

#define KORVANT_BENCH(fn)                                  \
    static void fn(const std::string& folder);             \
    [[maybe_unused]] static const int fn##_entry = bench::add(#fn, fn); \
    static void fn(const std::string& folder)

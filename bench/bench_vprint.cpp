// The virtual printer: the 48-line lineup form to PDF, a full-screen hardcopy through the
// 24-pin driver to PDF, and the renderer's peak memory for a 60000-byte letter.
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "bench.h"
#include "platform/vprint/vprint.h"

namespace {

const std::string ESC = "\x1B";

// A framed form of 48 lines as the lineup printout sends it: box lines, an expanded title,
// bold marks and the page length.
std::string lineup_form() {
    std::string s = ESC + "@" + ESC + "C\x48" + ESC + "t\x01" + ESC + "P";
    s += "\xC9" + std::string(70, '\xCD') + "\xBB\r\n";
    s += "\xBA" + ESC + "W\x01" + "  MANNSCHAFTSAUFSTELLUNG          " + ESC + "W" + std::string(1, '\0') + "   \xBA\r\n";
    for (int i = 0; i < 45; ++i) {
        char line[80];
        std::snprintf(line, sizeof line, "\xBA\xB0\xB0 %3d   Spieler M\x81ller %-2d   " "\x1B" "E" "%2d:%-2d" "\x1B" "F" "  Tor       ", i + 1, i, i % 7, i % 5);
        s += line + std::string(12, ' ') + "\xB0\xB0\xBA\r\n";
    }
    s += "\xC8" + std::string(70, '\xCD') + "\xBC\r\n\f";
    return s;
}

// The screen area 0,0-639,479 through the 24-pin driver: 20 bands of 958 columns.
std::string hardcopy24() {
    std::string s = ESC + "@" + ESC + "P";
    uint32_t seed = 7;
    for (int band = 0; band < 20; ++band) {
        s += ESC + "3\x18\r" + ESC + "*\x27" + std::string("\xBE\x03", 2);
        for (int i = 0; i < 958 * 3; ++i) s += static_cast<char>((seed = seed * 1103515245 + 12345) >> 24);
        s += "\r\n";
    }
    return s + "\r\f";
}

std::string letter(size_t n) {
    std::string s = ESC + "@";
    while (s.size() < n) {
        s += "Sehr geehrte Damen und Herren, " + ESC + "E" + "der Verein" + ESC + "F" + " l\x84" "dt Sie herzlich ein.\r\n";
        if (s.size() % 3000 < 80) s += "\f";
    }
    s.resize(n);
    return s;
}

std::span<const uint8_t> bytes_of(const std::string& s) {
    return {reinterpret_cast<const uint8_t*>(s.data()), s.size()};
}

}  // namespace

KORVANT_BENCH(vprint_figures) {
    const std::string pdf = folder + "/bench.pdf";
    std::string why;
    const std::string form = lineup_form();
    double ms = bench::best_of(10, [&] {
        vprint::render_pdf(vprint::interpret(bytes_of(form), vprint::Lang::escp), pdf, why);
    });
    bench::report("virtual printer: 48-line lineup form to PDF", ms, 30);
    const std::string hc = hardcopy24();
    ms = bench::best_of(5, [&] {
        vprint::render_pdf(vprint::interpret(bytes_of(hc), vprint::Lang::escp), pdf, why);
    });
    bench::report("virtual printer: full-screen hardcopy, 24 pins, to PDF", ms, 150);

    // Peak memory in a process of its own, above what the process held when it started.
    const std::string text = letter(60000);
    std::fflush(stdout);  // the child must not print what the parent has buffered
    const pid_t pid = ::fork();
    if (pid == 0) {
        rusage before{}, after{};
        ::getrusage(RUSAGE_SELF, &before);
        vprint::render_pdf(vprint::interpret(bytes_of(text), vprint::Lang::escp), pdf, why);
        ::getrusage(RUSAGE_SELF, &after);
        std::printf("%-58s %9.1f MiB (target < 30 MiB) %s\n", "virtual printer: peak memory, 60000-byte letter to PDF",
                    (after.ru_maxrss - before.ru_maxrss) / 1024.0, after.ru_maxrss - before.ru_maxrss < 30 * 1024 ? "ok" : "HIGH");
        std::fflush(stdout);
        ::_exit(0);
    }
    int st = 0;
    if (pid > 0) ::waitpid(pid, &st, 0);
    ::unlink(pdf.c_str());
}

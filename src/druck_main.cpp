// korvant-druck: renders a file of raw printer bytes (ESC/P or PCL) to PDF, or to one PNG per page.
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <optional>
#include <string>
#include <system_error>

#include "platform/host_memory.h"
#include "platform/vprint/vprint.h"

#ifndef KORVANT_VERSION
// Stands in when the build passes no version, so that the string pasting in --version still
// compiles.
#define KORVANT_VERSION "unknown"
#endif

namespace {

constexpr const char* kUsage =
    "usage: korvant-druck CAPTURE [-o OUT.pdf] [--png DIR] [--dpi N] [--lang escp|pcl]\n"
    "                     [--paper a4|letter|form]\n"
    "       korvant-druck --help | --version\n"
    "  Renders raw printer bytes to PDF (default: CAPTURE with .pdf) or, with --png, to\n"
    "  DIR/page-001.png ... at N dots per inch (default 150); DIR is made when missing.\n"
    "  The language is told by the bytes unless --lang names it. Each page is printed on\n"
    "  an A4 sheet (default) or a US Letter one, at its true size where it fits 5 mm from\n"
    "  every edge and scaled down to fit where not; form keeps the printer's own form.\n";

// Gives back 2, so main can end with "return usage(...)"; status 2 means a wrong command line, 1 a
// file that could not be read or written.
int usage(const std::string& why) {
    std::cerr << "korvant-druck: " << why << '\n' << kUsage;
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    plat::large_buffers_apart();
    std::string in, out, png_dir, lang;
    double dpi = 150;
    vprint::Paper paper = vprint::Paper::a4;
    // When an option is repeated the last one counts. Everything not begun by a dash is the
    // capture, and a second such name is refused rather than silently replacing the first.
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "-h" || a == "--help") {
            std::cout << kUsage;
            return 0;
        }
        if (a == "--version") {
            std::cout << "korvant-druck " KORVANT_VERSION "\n";
            return 0;
        }
        // These options take the next argument as their value whatever it looks like: "-o --png"
        // names an output file "--png".
        if (a == "-o" || a == "--png" || a == "--lang" || a == "--dpi" || a == "--paper") {
            if (i + 1 >= argc) return usage(a + " needs a value");
            const std::string v = argv[++i];
            if (a == "-o") out = v;
            else if (a == "--png") png_dir = v;
            else if (a == "--lang") lang = v;
            else if (a == "--paper") {
                const std::optional<vprint::Paper> p = vprint::paper_named(v);
                if (!p) return usage("--paper must be " + std::string(vprint::paper_choices) + ", not \"" + v + "\"");
                paper = *p;
            } else {
                char* end = nullptr;
                dpi = std::strtod(v.c_str(), &end);
                // An end still at the start means that no number was read; a character left after
                // the number refuses values like "150dpi".
                if (end == v.c_str() || *end != '\0' || dpi < 10 || dpi > 1200)
                    return usage("--dpi must be a number from 10 to 1200");
            }
        } else if (!a.empty() && a[0] == '-') {
            return usage("unknown option " + a);
        } else if (in.empty()) {
            in = a;
        } else {
            return usage("one capture only");
        }
    }
    if (in.empty()) return usage("no capture given");
    // An empty lang means that detection decides, so --lang "" acts as if the option had not been
    // given.
    if (!lang.empty() && lang != "escp" && lang != "pcl") return usage("--lang must be escp or pcl");

    std::ifstream f(in, std::ios::binary);
    if (!f) {
        std::cerr << "korvant-druck: " << in << ": " << std::strerror(errno) << '\n';
        return 1;
    }
    // The capture is read a block at a time, once to tell the language and once to render.
    vprint::Lang l = lang == "pcl" ? vprint::Lang::pcl : vprint::Lang::escp;
    if (lang.empty()) {
        l = vprint::detect(f);
        // Detection may have run into the end of the file. The stream's fail bit has to go first,
        // as seekg does nothing while it is set.
        f.clear();
        // A pipe cannot be rewound. With --lang the stream is read only once, so this step is not
        // needed there.
        if (!f.seekg(0)) {
            std::cerr << "korvant-druck: " << in << ": cannot be read a second time; name the language with --lang\n";
            return 1;
        }
    }
    if (!png_dir.empty()) {
        std::error_code ec;
        std::filesystem::create_directories(png_dir, ec);
        if (ec) {
            std::cerr << "korvant-druck: " << png_dir << ": " << ec.message() << '\n';
            return 1;
        }
    }
    // With --png alone no PDF is made; with -o and --png both are.
    if (out.empty() && png_dir.empty()) {
        const size_t dot = in.find_last_of('.');
        const size_t slash = in.find_last_of('/');
        // The dot must come after the last slash to count as an extension: "a/b.prn" gives
        // "a/b.pdf", but "run.1/capture" gives "run.1/capture.pdf".
        out = (dot != std::string::npos && (slash == std::string::npos || dot > slash) ? in.substr(0, dot) : in) + ".pdf";
    }

    // Each page is drawn when it is finished and dropped, so that a long capture needs no more
    // memory than its largest page.
    std::optional<vprint::PdfWriter> pdf;
    std::optional<vprint::PngWriter> png;
    if (!out.empty()) pdf.emplace(out, paper);
    if (!png_dir.empty()) png.emplace(png_dir, dpi, paper);
    // Both writers are fed from one pass over the capture, so they have to exist before it starts.
    // The page is lent to them for the length of the call.
    const vprint::Document doc = vprint::interpret(f, l, [&](const vprint::Page& p) {
        if (png) png->add(p);
        if (pdf) pdf->add(p);
    });
    const std::string w = vprint::warnings(doc);
    // A warning goes to stderr and leaves the exit status as it is.
    if (!w.empty()) std::cerr << "korvant-druck: " << in << ": warning: " << w << '\n';

    std::string why;
    if (png) {
        // The PNG files are finished first; a failure here ends the program before the PDF's
        // finish is reached.
        if (!png->finish(why)) {
            std::cerr << "korvant-druck: " << why << '\n';
            return 1;
        }
        for (const auto& name : png->files()) std::cout << name << '\n';
    }
    if (!pdf) return 0;
    if (!pdf->finish(why)) {
        std::cerr << "korvant-druck: " << why << '\n';
        return 1;
    }
    // Naming the language shows the user what detection chose, so a wrong guess can be overruled
    // with --lang.
    std::cout << out << ": " << doc.page_count << (doc.page_count == 1 ? " page" : " pages") << " ("
              << (l == vprint::Lang::pcl ? "PCL" : "ESC/P") << ")\n";
    return 0;
}

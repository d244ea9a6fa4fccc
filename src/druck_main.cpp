// korvant-druck: renders a file of raw printer bytes (ESC/P or PCL) to PDF, or to one PNG per page.
#include <cerrno>
#include <cstring>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/vprint/vprint.h"

#ifndef KORVANT_VERSION
#define KORVANT_VERSION "unknown"
#endif

namespace {

constexpr const char* kUsage =
    "usage: korvant-druck CAPTURE [-o OUT.pdf] [--png DIR] [--dpi N] [--lang escp|pcl]\n"
    "       korvant-druck --help | --version\n"
    "  Renders raw printer bytes to PDF (default: CAPTURE with .pdf) or, with --png, to\n"
    "  DIR/page-001.png ... at N dots per inch (default 150). The language is told by the\n"
    "  bytes unless --lang names it.\n";

int usage(const std::string& why) {
    std::cerr << "korvant-druck: " << why << '\n' << kUsage;
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    std::string in, out, png_dir, lang;
    double dpi = 150;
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
        if (a == "-o" || a == "--png" || a == "--lang" || a == "--dpi") {
            if (i + 1 >= argc) return usage(a + " needs a value");
            const std::string v = argv[++i];
            if (a == "-o") out = v;
            else if (a == "--png") png_dir = v;
            else if (a == "--lang") lang = v;
            else {
                char* end = nullptr;
                dpi = std::strtod(v.c_str(), &end);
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
    if (!lang.empty() && lang != "escp" && lang != "pcl") return usage("--lang must be escp or pcl");

    std::ifstream f(in, std::ios::binary);
    if (!f) {
        std::cerr << "korvant-druck: " << in << ": " << std::strerror(errno) << '\n';
        return 1;
    }
    const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
    const vprint::Lang l = lang == "escp" ? vprint::Lang::escp
                           : lang == "pcl" ? vprint::Lang::pcl
                                           : vprint::detect(bytes);
    const vprint::Document doc = vprint::interpret(bytes, l);
    const std::string w = vprint::warnings(doc);
    if (!w.empty()) std::cerr << "korvant-druck: " << in << ": warning: " << w << '\n';

    std::string why;
    if (!png_dir.empty()) {
        std::vector<std::string> files;
        if (!vprint::render_png(doc, png_dir, dpi, files, why)) {
            std::cerr << "korvant-druck: " << why << '\n';
            return 1;
        }
        for (const auto& name : files) std::cout << name << '\n';
        if (out.empty()) return 0;
    }
    if (out.empty()) {
        const size_t dot = in.find_last_of('.');
        const size_t slash = in.find_last_of('/');
        out = (dot != std::string::npos && (slash == std::string::npos || dot > slash) ? in.substr(0, dot) : in) + ".pdf";
    }
    if (!vprint::render_pdf(doc, out, why)) {
        std::cerr << "korvant-druck: " << why << '\n';
        return 1;
    }
    std::cout << out << ": " << doc.pages.size() << (doc.pages.size() == 1 ? " page" : " pages") << " ("
              << (l == vprint::Lang::pcl ? "PCL" : "ESC/P") << ")\n";
    return 0;
}

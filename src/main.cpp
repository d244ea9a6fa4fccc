// KORVANT in a real window: the command line, host settings, drives and the SDL2 backend, then the program.
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <filesystem>
#include <iostream>
#include <string>
#include <string_view>

#include "platform/backend.h"
#include "platform/dos.h"
#include "platform/mouse.h"
#include "platform/printer.h"
#include "platform/sdl/sdl_backend.h"
#include "platform/settings.h"
#include "shell/program.h"

#ifndef KORVANT_VERSION
#define KORVANT_VERSION "unknown"
#endif

namespace fs = std::filesystem;

namespace {

constexpr std::string_view usage =
    "usage: korvant [--home | --help | --version]\n"
    "\n"
    "KORVANT keeps the season chronicle of a football club in a window of its own.\n"
    "\n"
    "  --home     work in ~/korvant (or $KORVANT_HOME); on the first run the folder is\n"
    "             made and the demo season is copied into it\n"
    "  --help     show this text\n"
    "  --version  show the program's version\n"
    "\n"
    "The working folder (the current one, or the one --home names) is drive C:. Optional\n"
    "settings are read from korvant.cfg there, lines \"key = value\": printer, drive.X,\n"
    "scale, fullscreen, mouse. Alt-Enter toggles full screen.\n";

fs::path exe_dir() {
    std::error_code ec;
    auto exe = fs::read_symlink("/proc/self/exe", ec);
    return ec ? fs::path() : exe.parent_path();
}

// The data files: beside the executable in a build tree, share/korvant after installation,
// else the build tree the program was built in.
std::string find_data_dir(const fs::path& exe) {
    std::error_code ec;
    if (!exe.empty()) {
        for (const fs::path& d : {exe / "data", (exe / ".." / "share" / "korvant").lexically_normal()})
            if (fs::is_directory(d, ec)) return d.string();
    }
#ifdef KORVANT_DATA_DIR
    return KORVANT_DATA_DIR;
#else
    return (exe / "data").string();
#endif
}

// --home: the user's own working folder, made on the first run with the demo season in it.
bool enter_home(const std::string& data, std::string& why) {
    const char* env = std::getenv("KORVANT_HOME");
    const char* home = std::getenv("HOME");
    fs::path dir;
    if (env && *env) dir = env;
    else if (home && *home) dir = fs::path(home) / "korvant";
    else return why = "neither KORVANT_HOME nor HOME names a folder", false;
    std::error_code ec;
    if (!fs::exists(dir, ec)) {
        if (!fs::create_directories(dir, ec)) return why = "cannot make " + dir.string() + ": " + ec.message(), false;
        const fs::path demo = fs::path(data) / "demo";
        if (fs::is_directory(demo, ec)) {
            fs::copy(demo, dir, fs::copy_options::recursive | fs::copy_options::skip_existing, ec);
            if (ec) std::cerr << "korvant: the demo season was not copied: " << ec.message() << '\n';
        }
        std::cerr << "korvant: working folder " << dir.string() << " (drive C:)\n";
    }
    fs::current_path(dir, ec);
    if (ec) return why = "cannot enter " + dir.string() + ": " + ec.message(), false;
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    bool home = false;
    for (int i = 1; i < argc; ++i) {
        const std::string_view a = argv[i];
        if (a == "--help" || a == "-h") {
            std::cout << usage;
            return 0;
        }
        if (a == "--version") {
            std::cout << "korvant " KORVANT_VERSION "\n";
            return 0;
        }
        if (a == "--home") {
            home = true;
            continue;
        }
        std::cerr << "korvant: unknown option " << a << " (korvant --help shows the options)\n";
        return 2;
    }

    const std::string data = find_data_dir(exe_dir());
    std::string why;
    if (home && !enter_home(data, why)) {
        std::cerr << "korvant: " << why << '\n';
        return 1;
    }
    std::error_code ec;
    const fs::path cwd = fs::current_path(ec);
    if (ec) {
        std::cerr << "korvant: cannot read the working directory\n";
        return 1;
    }
    // A folder that cannot be written still works (saving reports the program's own errors);
    // one that cannot be read or entered would show no files at all.
    if (::access(cwd.c_str(), R_OK | X_OK) != 0) {
        std::cerr << "korvant: cannot read the working directory " << cwd.string() << ": " << std::strerror(errno)
                  << '\n';
        return 1;
    }
    const auto cfg = settings::load((cwd / "korvant.cfg").string(), std::cerr);

    dos::set_drive('C', cwd.string());
    for (size_t d = 0; d < cfg.drives.size(); ++d) {
        if (cfg.drives[d].empty() || d == 2) continue;
        dos::set_drive(static_cast<char>('A' + d), (cwd / cfg.drives[d]).lexically_normal().string());
    }
    dos::set_data_dir(data);

    if (!printer::set_target(cfg.printer, why))
        std::cerr << "korvant: korvant.cfg: printer: " << why << '\n';
    mouse::set_present(cfg.mouse);

    auto backend = sdl::SdlBackend::create(cfg.scale, cfg.fullscreen, why);
    if (!backend) {
        std::cerr << "korvant: cannot open the window: " << why << '\n';
        return 1;
    }
    plat::set_backend(backend.get());
    try {
        prog_main();
        backend->on_exit(0);
        return 0;
    } catch (const plat::Terminate& t) {
        return t.status;
    } catch (const std::exception& e) {
        std::cerr << "korvant: " << e.what() << '\n';
        return 1;
    }
}

// KORVANT in a real window: host settings, drives and the SDL2 backend, then the program.
#include <unistd.h>

#include <exception>
#include <filesystem>
#include <iostream>
#include <string>

#include "platform/backend.h"
#include "platform/dos.h"
#include "platform/mouse.h"
#include "platform/printer.h"
#include "platform/sdl/sdl_backend.h"
#include "platform/settings.h"
#include "shell/program.h"

namespace fs = std::filesystem;

int main() {
    std::error_code ec;
    const fs::path cwd = fs::current_path(ec);
    if (ec) {
        std::cerr << "korvant: cannot read the working directory\n";
        return 1;
    }
    const auto cfg = settings::load((cwd / "korvant.cfg").string(), std::cerr);

    dos::set_drive('C', cwd.string());
    for (size_t d = 0; d < cfg.drives.size(); ++d) {
        if (cfg.drives[d].empty() || d == 2) continue;
        dos::set_drive(static_cast<char>('A' + d), (cwd / cfg.drives[d]).lexically_normal().string());
    }
    // The data files lie beside the executable; a build tree has its own folder.
    std::string data;
    auto exe = fs::read_symlink("/proc/self/exe", ec);
    if (!ec) data = (exe.parent_path() / "data").string();
#ifdef KORVANT_DATA_DIR
    if (data.empty() || !fs::is_directory(data, ec)) data = KORVANT_DATA_DIR;
#endif
    dos::set_data_dir(data);

    std::string why;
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

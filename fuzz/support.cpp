// The fuzz targets' drive, program set-up, key-giving backend and file helpers.
#include "support.h"

#include <deque>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <system_error>

#include <unistd.h>

#include "platform/bios.h"
#include "platform/dos.h"
#include "platform/graphics.h"
#include "season/auf_disk.h"
#include "shell/auf_bdos.h"
#include "shell/auf_in2.h"
#include "shell/auf_inp.h"
#include "shell/window12.h"

namespace fs = std::filesystem;

namespace fuzz {
namespace {

// Gives the listed keys one at a time; a key read after the last ends the run.
class Keys final : public plat::Backend {
public:
    std::deque<uint16_t> keys;
    void wait_key() override {
        if (keys.empty()) throw plat::Terminate{99};
        bios::kbd_put(keys.front());
        keys.pop_front();
    }
    void wait_ms(int) override {}
    void bell() override {}
    void on_exit(int) override {}
};

Keys backend;
fs::path drive_c;

std::string slurp(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

const std::string& cached(const fs::path& p) {
    static std::map<fs::path, std::string> files;
    auto it = files.find(p);
    if (it == files.end()) it = files.emplace(p, slurp(p)).first;
    return it->second;
}

void set_drives() {
    dos::reset_all();
    dos::set_drive('C', drive_c.string());
    dos::setdisk(2);
    dos::set_data_dir(KORVANT_DATA_DIR);
}

}  // namespace

void setup() {
    static bool done = false;
    if (done) return;
    done = true;
    // A memory file system where there is one: the runs write and sync files all the time.
    std::error_code ec;
    const fs::path base = ::access("/dev/shm", W_OK) == 0 ? fs::path("/dev/shm") : fs::temp_directory_path(ec);
    std::string tmpl = (base / "korvant-fuzz-XXXXXX").string();
    if (!::mkdtemp(tmpl.data())) std::abort();
    drive_c = tmpl;
    // The folder goes when the process ends normally; a crash leaves it for the inquiry.
    std::atexit([] {
        std::error_code ec;
        fs::remove_all(drive_c, ec);
    });
    set_drives();
    plat::set_backend(&backend);
    int d = 0, m = 0;
    gfx::initgraph(d, m, "");
    run([] { init(); });
    aufstlg_bytes();
}

void begin(std::initializer_list<uint16_t> keys) {
    setup();
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(drive_c, ec)) fs::remove_all(e.path(), ec);
    set_drives();
    bios::kbd_clear();
    backend.keys.assign(keys.begin(), keys.end());
    VMEM();  // no window open
    ins_flag = 0;
    stflname.fill(0);
    anzsplr = anzsptg = 0;
    stfl_flag = 0;
}

void put_file(const char* name, const uint8_t* data, size_t size) {
    std::ofstream out(drive_c / name, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
}

void put_file(const char* name, std::string_view bytes) {
    put_file(name, reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
}

const std::string& data_file(const char* name) { return cached(fs::path(KORVANT_DATA_DIR) / name); }
const std::string& demo_file(const char* name) { return cached(fs::path(KORVANT_DEMO_DIR) / name); }

}  // namespace fuzz

// Saves with their backup in SICHER: the same safe save of a season's file with the backup (a
// new minute each time, so that every save copies and the newest ten are kept) and without it
// (the same bytes under a name that is no season's file).
#include <filesystem>
#include <string>

#include "bench.h"
#include "platform/dos.h"

namespace {

void save(const std::string& dos_path, const std::string& bytes) {
    dos::SafeWrite w;
    if (!w.begin(dos_path.c_str()) || !w.write_all(bytes.data(), static_cast<unsigned>(bytes.size())) || !w.commit())
        std::printf("  (the save of %s failed)\n", dos_path.c_str());
}

}  // namespace

KORVANT_BENCH(backup_figures) {
    std::filesystem::create_directories(std::filesystem::path(folder) / "SICHERN");
    const struct {
        const char* what;
        const char* file;
        size_t bytes;
    } faelle[] = {
        {"season file (40 players)", "SAISON.STL", 37 + 40 * 21 + 112},
        {"lineup file (50 lineups)", "SAISON.AUF", 50 * 547},
        {"address file", "SAISON.ADR", 3 * 3792},
    };
    for (const auto& f : faelle) {
        const std::string bytes(f.bytes, 'x');
        const std::string mit = std::string("C:\\SICHERN\\") + f.file, ohne = "C:\\SICHERN\\OHNE.DAT";
        save(mit, bytes);
        save(ohne, bytes);
        int minute = 0;
        const double with_backup = bench::best_of(30, [&] {
            ++minute;
            dos::set_time(minute / 60 % 24, minute % 60, 0, 0);
            save(mit, bytes);
        });
        const double without = bench::best_of(30, [&] { save(ohne, bytes); });
        const std::string what = std::string("save with its backup: ") + f.what;
        bench::report(what.c_str(), with_backup, 2 * without);
        std::printf("  the same save without a backup: %.3f ms (ratio %.2f, target < 2)\n", without,
                    without > 0 ? with_backup / without : 0.0);
    }
}

// The address book and the schedules: the editor opened on full lists and left with the save of the ".ADR", the schedule form opened and left with its file.
#include <deque>
#include <filesystem>
#include <fstream>
#include <string>

#include "bench.h"
#include "office/auf_ext5.h"
#include "office/auf_tel.h"
#include "platform/backend.h"
#include "platform/bios.h"
#include "season/auf_disk.h"
#include "shell/auf_in2.h"

namespace {

using bench::Keys;

}  // namespace

KORVANT_BENCH(office_figures) {
    namespace fs = std::filesystem;
    const fs::path dir = fs::path(folder) / "BUERO";
    fs::create_directories(dir);
    {
        // No lineups and no players: a head of 37 bytes and the goal kinds, 149 bytes in all. The
        // lists are what is measured here.
        bench::write_season_file(dir, "Buero-Saison", 0, 0);
        // Creates an empty lineup file, which fits the count of 0.
        std::ofstream(dir / "SAISON.AUF", std::ios::binary);
    }
    plat::Backend& old = plat::backend();
    Keys feed;
    plat::set_backend(&feed);
    if (load_stfl_path("C:\\BUERO\\SAISON.STL") != 1) std::printf("  (the office season did not load)\n");
    // Every entry of every list filled to its last column.
    for (auto* l : {&adr_ptr1, &adr_ptr2, &termin_ptr})
        for (size_t i = 0; i < l->size(); ++i) (*l)[i] = static_cast<uint8_t>('A' + i % 26);

    // The flag picks the list: 1 is reported as players, 3 as appointments; the paging below uses
    // 2.
    for (int flag : {1, 3}) {
        const double ms = bench::best_of(20, [&] {
            // Set inside the timed body because each run uses up its Esc.
            feed.keys = {27};
            try {
                telnr_inp(flag);
            } catch (const plat::Terminate&) {
            }
        });
        bench::report(flag == 1 ? "address editor on full lists: open, Esc, save (players)"
                                : "address editor on full lists: open, Esc, save (appointments)",
                      ms, 5);
    }
    bench::report("address editor: paging to entry 47 and back (94 keys)", bench::best_of(10, [&] {
                      feed.keys.clear();
                      // Scan code 80 is Down and 72 is Up: 47 of each make the 94 keys, and the
                      // Esc after them leaves the editor.
                      for (int i = 0; i < 47; ++i) feed.keys.push_back(80 << 8);
                      for (int i = 0; i < 47; ++i) feed.keys.push_back(72 << 8);
                      feed.keys.push_back(27);
                      try {
                          telnr_inp(2);
                      } catch (const plat::Terminate&) {
                      }
                  }), 50);
    bench::report("schedule form: open with its file, Esc, save", bench::best_of(20, [&] {
                      feed.keys = {27};
                      try {
                          // As with the editor, one Esc is supplied, and a further wait would end
                          // the run through Terminate.
                          pokal_fr_inp(1);
                      } catch (const plat::Terminate&) {
                      }
                  }), 5);
    // Needed before feed goes out of scope, as the backend would otherwise point to a dead object.
    plat::set_backend(&old);
}

// korvant-export's work inside the process: a full season (40 players, 50 full lineups) to JSON,
// CSV and the web page, the page's size; the club's history over 30 such seasons. The seasons
// are written by the program's own savers.
#include <cstdio>
#include <filesystem>
#include <string>

#include "bench.h"
#include "export/export.h"
#include "export/history.h"
#include "export/html.h"
#include "platform/dos.h"
#include "season/auf_disk.h"

namespace {

constexpr int saisonen = 30;

// Season n in C:\HISTORY, saved as the program saves a new season and each lineup entered.
void speichere_saison(int n) {
    char name[32];
    std::snprintf(name, sizeof name, "C:\\HISTORY\\S%02d.STL", n);
    stflname.fill(0);
    std::copy(name, name + std::strlen(name), stflname.begin());
    bench::set_text(stflb_v, "Saison " + std::to_string(1995 + n) + "/" + std::to_string((96 + n) % 100 + 100).substr(1));
    anzsptg = 0;
    anzsplr = max_splr;
    // The squad changes a little each season, so that careers run over several seasons.
    for (int k = 0; k < max_splr; ++k) {
        std::string s = "Spieler " + std::to_string(k + 2 * n);
        s.resize(20, ' ');
        bench::set_text(splrinh[static_cast<size_t>(k)].feld, s);
    }
    for (int k = 0; k < anz_torart; ++k)
        bench::set_text(torart_v[static_cast<size_t>(k)], "Torart " + std::to_string(k + 1));
    if (s_dat_stfl() != 1) std::printf("  (season %d was not saved)\n", n);
    for (int k = 0; k < max_sptg; ++k) {
        aufstlg_record r = bench::voller_satz(k + n);
        bench::set_text(r.aufstlg.mannr1, k % 2 ? "FC Gegner " + std::to_string(k) : "SV Bench");
        bench::set_text(r.aufstlg.mannr2, k % 2 ? "SV Bench" : "FC Gegner " + std::to_string(k));
        bench::set_text(r.aufstlg.end_ergb1, std::to_string(k % 4));
        bench::set_text(r.aufstlg.end_ergb2, std::to_string((k + n) % 3));
        aufstlg_inh = r.aufstlg;
        torsch_inh = r.torsch;
        bem_v = r.bem;
        ++anzsptg;
        save_new_aufstlg();
    }
    stfl_freigeben();
}

}  // namespace

KORVANT_BENCH(export_season_and_history) {
    namespace fs = std::filesystem;
    const fs::path dir = fs::path(folder) / "HISTORY";
    fs::create_directories(dir);
    for (int n = 0; n < saisonen; ++n) speichere_saison(n);

    exporter::Season s;
    std::string why;
    const std::string erste = (dir / "S00.STL").string();
    if (!exporter::read_season(erste, s, why)) std::printf("  (%s)\n", why.c_str());
    size_t groesse = 0;
    bench::report("export: a full season read and counted",
                  bench::best_of(10,
                                 [&] {
                                     exporter::Season t;
                                     exporter::read_season(erste, t, why);
                                 }),
                  20);
    bench::report("export: a full season to JSON", bench::best_of(10, [&] { exporter::to_json(s); }), 20);
    bench::report("export: a full season to CSV", bench::best_of(10, [&] { exporter::to_csv(s, ';'); }), 20);
    bench::report("export: a full season to HTML", bench::best_of(10, [&] { groesse = exporter::to_html(s).size(); }),
                  20);
    std::printf("%-58s %9zu KB  (target < 300 KB) %s\n", "export: the HTML page of a full season", groesse / 1024,
                groesse < 300 * 1024 ? "ok" : "BIG");

    size_t gezaehlt = 0;
    bench::report("export: history of 30 seasons (40 players, 50 match days)",
                  bench::best_of(5,
                                 [&] {
                                     exporter::History h;
                                     exporter::read_history(dir.string(), "", h, why);
                                     exporter::history_json(h);
                                     gezaehlt = h.seasons.size();
                                 }),
                  200);
    if (gezaehlt != saisonen) std::printf("  (the history counted %zu seasons)\n", gezaehlt);
    // The season reader made the seasons' folder drive C:; the other measurements expect theirs.
    dos::set_drive('C', folder);
    dos::setdisk(2);
}

// Inserting and deleting lineups in a full season: the flows from the browse to the rewritten files, and the rewrites alone.
#include <cstring>
#include <deque>
#include <filesystem>
#include <fstream>
#include <string>

#include "bench.h"
#include "platform/backend.h"
#include "platform/bios.h"
#include "season/auf_del.h"
#include "season/auf_disk.h"
#include "season/auf_ins.h"

namespace {

using bench::Keys;

// Unlike bench::set_text, which pads with zeros, this pads with blanks up to the closing zero.
template <size_t N>
void fill(std::array<char, N>& f, const char* s) {
    f.fill(' ');
    // Text longer than N - 1 is cut, which keeps the last byte free for the zero.
    std::memcpy(f.data(), s, std::min(std::strlen(s), N - 1));
    f.back() = 0;
}

// A lineup with every place, substitution, scorer entry and remark filled.
aufstlg_record full_record(int k) {
    aufstlg_record r{};
    fill(r.aufstlg.spielbez_v, (std::to_string(k + 1) + ". Spieltag").c_str());
    fill(r.aufstlg.wtag_v, "Sonntag");
    fill(r.aufstlg.datum_v, "12.04.2026");
    fill(r.aufstlg.mannr1, "SV Eichenhain");
    fill(r.aufstlg.mannr2, "FC Gegner");
    // Lineup k starts with player k and wraps round at max_splr, so the numbers stay valid and
    // neighbouring lineups differ.
    for (size_t p = 0; p < r.aufstlg.splnr.size(); ++p) r.aufstlg.splnr[p] = static_cast<uint16_t>((k + p) % max_splr);
    for (auto* m : {&r.aufstlg.minute1, &r.aufstlg.minute2, &r.aufstlg.minute3}) fill(*m, "60");
    // The index of the last of 15 entries, not their number.
    r.torsch_index = 14;
    for (size_t t = 0; t < r.torsch.size(); ++t) {
        r.torsch[t].tor_sch = static_cast<int16_t>(t % max_splr);
        fill(r.torsch[t].in_minute, "45");
        r.torsch[t].torart = static_cast<int16_t>(t % anz_torart);
    }
    for (auto& b : r.bem) fill(b, "Bemerkung");
    return r;
}

}  // namespace

KORVANT_BENCH(lineup_edit_figures) {
    namespace fs = std::filesystem;
    const fs::path dir = fs::path(folder) / "AUFST";
    fs::create_directories(dir);
    {
        // One lineup short of the maximum, to leave room for the insertion. The count in the head
        // must equal the number of records written below.
        bench::write_season_file(dir, "Volle Saison", max_sptg - 1, max_splr);
        std::ofstream auf(dir / "SAISON.AUF", std::ios::binary);
        for (int k = 0; k < max_sptg - 1; ++k) {
            const aufstlg_record r = full_record(k);
            auf.write(reinterpret_cast<const char*>(&r), sizeof(r));
        }
    }
    plat::Backend& old = plat::backend();
    Keys feed;
    plat::set_backend(&feed);
    // The figures below rest on 49 loaded lineups, so a failed load is reported.
    if (load_stfl_path("C:\\AUFST\\SAISON.STL") != 1 || anzsptg != max_sptg - 1)
        std::printf("  (the full season did not load)\n");

    // Each insertion is followed by a deletion, so every round starts from 49 lineups.
    const auto run = [&](std::initializer_list<uint16_t> k, auto flow) {
        // Assigning replaces keys left over from the previous flow. If a flow asks for more than
        // it was given, Keys throws and the catch below ends it.
        feed.keys = k;
        try {
            flow();
        } catch (const plat::Terminate&) {
        }
    };
    double ins_flow = 1e9, del_flow = 1e9, ins = 1e9, del = 1e9;
    // The count goes 49, 50, 49 through the two flows, then 50 and 49 again through the bare
    // rewrites, so each step meets the same size in every round.
    for (int i = 0; i < 20; ++i) {
        const auto t0 = bench::clk::now();
        // Function keys carry their scan code in the high byte with a low byte of 0: 59 << 8 is
        // 3B00 for F1. Letters are plain character codes.
        run({59 << 8, 62 << 8, 'j'}, [] { insert_aufstlg(); });  // F1 on lineup 0, F4, J
        ins_flow = std::min(ins_flow, bench::ms_since(t0));
        const auto t1 = bench::clk::now();
        run({59 << 8, 'j'}, [] { delete_aufstlg(); });  // F1 on lineup 0, J
        del_flow = std::min(del_flow, bench::ms_since(t1));
        const auto t2 = bench::clk::now();
        // The rewrite called directly, without keys or browse, so the gap to ins_flow shows what
        // the dialogue costs. The deletion below takes the new lineup out again.
        s_ins_aufstlg(0);
        ins = std::min(ins, bench::ms_since(t2));
        const auto t3 = bench::clk::now();
        del_ausw_sptg(0);
        del = std::min(del, bench::ms_since(t3));
    }
    // A flow that broke off before its change would leave the count off, and its time would mean
    // nothing.
    if (anzsptg != max_sptg - 1) std::printf("  (the count is %d, not %d)\n", anzsptg, max_sptg - 1);
    bench::report("insert before lineup 0 of 49: browse, mask, F4, both files", ins_flow, 10);
    bench::report("delete lineup 0 of 50: browse, question, both files", del_flow, 10);
    bench::report("rewrite with insertion before 0 of 49 (both files)", ins, 10);
    bench::report("rewrite with deletion of 0 of 50 (both files)", del, 10);
    // feed is local to this function, so the former backend must be back before it returns.
    plat::set_backend(&old);
}

// Text windows: window definitions, opening with the background saved, closing with it restored, and the window texts.
#include "shell/window12.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <memory>
#include <new>
#include <span>
#include <vector>

#include "platform/cp437.h"
#include "platform/dos.h"
#include "platform/graphics.h"
#include "platform/timer.h"
#include "shell/auf_bdos.h"
#include "shell/aufstlg.h"

namespace {

std::array<w_struc, maxfnr> struct1{};
int F_Nr = 1;
std::array<int, actfnr_max + 1> actfnr_v{-1, -1, -1, -1, -1, -1, -1};

// Window texts, as the file holds them.
std::vector<int16_t> z_puf, sp_puf, f_puf;  // 60 x 45 each, allocated by W_MEM
std::array<int16_t, max_txtnr> anz_puf{}, r_anfzl{}, r_endzl{}, r_anfsp{}, r_endsp{};
std::array<std::vector<char>, max_txtnr> txt_block;

// Saved backgrounds, kept in memory: 7 slots of 30 rows, and the shadows of each slot.
unsigned bs_bytes = 0, shadow1_bytes = 0, shadow2_bytes = 0;
std::vector<uint8_t> shadow1_v, shadow2_v;
// The slots' rows: over 1 MiB, of which a session touches little. calloc leaves the pages
// untouched until used instead of writing zeros into all of them at start.
struct FreeBytes {
    void operator()(uint8_t* p) const { std::free(p); }
};
std::unique_ptr<uint8_t[], FreeBytes> winsppl;
size_t winsppl_bytes = 0;

[[noreturn]] void no_memory(int col) {
    WriteStr(29, col, 79, color2, "Nicht mehr genügend Speicherplatz frei"_cp);
    timer::delay(2000);
    end_prog();
}

std::span<uint8_t> slot_row(int slot, int row) {
    return std::span<uint8_t>(winsppl.get(), winsppl_bytes)
        .subspan((static_cast<size_t>(slot) * 30 + row) * bs_bytes, bs_bytes);
}

// The right-hand and bottom shadow areas of a window, clipped to the screen.
struct Rect { int l, t, r, b; };
Rect right_shadow(const w_struc& w) {
    return {8 * (w.RSpalte + 1), 16 * (w.OZeile + 1), std::min(8 * (w.RSpalte + 3) - 1, 639),
            std::min(16 * (w.UZeile + 2) - 1, 479)};
}
Rect bottom_shadow(const w_struc& w) {
    return {8 * (w.LSpalte + 1), 16 * (w.UZeile + 1), std::min(8 * (w.RSpalte + 1) - 1, 639),
            std::min(16 * (w.UZeile + 2) - 1, 479)};
}
bool on_screen(const Rect& r) { return r.l <= r.r && r.t <= r.b && r.l < 640 && r.t < 480; }

void set_shadow(const w_struc& w, int slot) {
    gfx::setfillstyle(gfx::SOLID_FILL, w.S_Attr);
    if (Rect r = right_shadow(w); on_screen(r)) {
        gfx::getimage(r.l, r.t, r.r, r.b, std::span<uint8_t>(shadow1_v).subspan(slot * shadow1_bytes, shadow1_bytes));
        gfx::bar(r.l, r.t, r.r, r.b);
    }
    if (Rect r = bottom_shadow(w); on_screen(r)) {
        gfx::getimage(r.l, r.t, r.r, r.b, std::span<uint8_t>(shadow2_v).subspan(slot * shadow2_bytes, shadow2_bytes));
        gfx::bar(r.l, r.t, r.r, r.b);
    }
}

void del_shadow(const w_struc& w, int slot) {
    if (Rect r = right_shadow(w); on_screen(r))
        gfx::putimage(r.l, r.t, std::span<const uint8_t>(shadow1_v).subspan(slot * shadow1_bytes, shadow1_bytes), gfx::COPY_PUT);
    if (Rect r = bottom_shadow(w); on_screen(r))
        gfx::putimage(r.l, r.t, std::span<const uint8_t>(shadow2_v).subspan(slot * shadow2_bytes, shadow2_bytes), gfx::COPY_PUT);
}

}  // namespace

int VGR(int ozl, int uzl, int lsp, int rsp, int attr1, int attr2) {
    if (F_Nr > maxfnr) return 0;
    struct1[F_Nr - 1] = {static_cast<int16_t>(ozl), static_cast<int16_t>(uzl), static_cast<int16_t>(lsp),
                         static_cast<int16_t>(rsp), static_cast<int16_t>(attr1), static_cast<int16_t>(attr2)};
    return F_Nr++;
}

void W_MEM() {
    F_Nr = 1;
    try {
        z_puf.assign(max_txtnr * b_anz, 0);
        sp_puf.assign(max_txtnr * b_anz, 0);
        f_puf.assign(max_txtnr * b_anz, 0);
        shadow1_bytes = gfx::imagesize(0, 0, 15, 479);
        shadow2_bytes = gfx::imagesize(0, 0, 639, 15);
        shadow1_v.assign(static_cast<size_t>(actfnr_max + 1) * shadow1_bytes, 0);
        shadow2_v.assign(static_cast<size_t>(actfnr_max + 1) * shadow2_bytes, 0);
    } catch (const std::bad_alloc&) {
        no_memory(0);
    }
}

void VMEM() {
    bs_bytes = gfx::imagesize(0, 0, 639, 15);
    winsppl_bytes = static_cast<size_t>(actfnr_max + 1) * 30 * bs_bytes;
    winsppl.reset(static_cast<uint8_t*>(std::calloc(winsppl_bytes, 1)));
    if (!winsppl) no_memory(0);
    actfnr_v.fill(-1);
}

void VWOPEN(int f_nummer, int txt_nummer) {
    auto free_slot = std::find(actfnr_v.begin(), actfnr_v.end(), -1);
    if (free_slot == actfnr_v.end()) {
        WriteStr(29, 0, 79, color2, "Kann kein weiteres Fenster mehr geöffnet werden"_cp);
        return;
    }
    if (f_nummer < 1 || f_nummer >= F_Nr) return;
    *free_slot = f_nummer;
    const int slot = static_cast<int>(free_slot - actfnr_v.begin());
    const w_struc& w = struct1[f_nummer - 1];

    // The platform runs nothing of the program between these calls (the sender only runs
    // while the program waits), so no status message can land between save and draw.
    for (int r = w.OZeile; r <= w.UZeile; ++r)
        gfx::getimage(8 * w.LSpalte, 16 * r, 8 * (w.RSpalte + 1) - 1, 16 * r + 15, slot_row(slot, r - w.OZeile));

    gfx::setfillstyle(gfx::SOLID_FILL, w.Attribut);
    gfx::bar(8 * w.LSpalte, 16 * w.OZeile, 8 * (w.RSpalte + 1) - 1, 16 * (w.UZeile + 1) - 1);

    if (txt_nummer >= 1 && txt_nummer <= max_txtnr) {
        const int t = txt_nummer - 1;
        if (r_anfzl[t] != 0 || r_endzl[t] != 0 || r_anfsp[t] != 0 || r_endsp[t] != 0) {
            gfx::setcolor(color0);
            gfx::setlinestyle(gfx::SOLID_LINE, 0, gfx::NORM_WIDTH);
            gfx::rectangle(8 * r_anfsp[t], 16 * r_anfzl[t], 8 * (r_endsp[t] + 1) - 1, 16 * (r_endzl[t] + 1) - 1);
        }
        const std::vector<char>& blk = txt_block[t];
        size_t pos = 0;
        for (int j = 0; j < anz_puf[t] && j < b_anz && pos < blk.size(); ++j) {
            const int k = t * b_anz + j;
            const int left = static_cast<int>(blk.size() - pos);  // never beyond the block
            wr_str(z_puf[k], sp_puf[k], std::min(79, left - 1), f_puf[k], &blk[pos]);
            while (pos < blk.size() && blk[pos] != 0) ++pos;
            ++pos;
        }
    }
    if (w.S_Attr >= 0) set_shadow(w, slot);
}

void VWCLOSE(int f_nummer) {
    auto it = std::find(actfnr_v.begin(), actfnr_v.end(), f_nummer);
    if (it == actfnr_v.end() || f_nummer < 1) {
        WriteStr(29, 0, 79, color2, "Fensternummer nicht gefunden"_cp);
        return;
    }
    *it = -1;
    const int slot = static_cast<int>(it - actfnr_v.begin());
    const w_struc& w = struct1[f_nummer - 1];
    for (int r = w.OZeile; r <= w.UZeile; ++r)
        gfx::putimage(8 * w.LSpalte, 16 * r, slot_row(slot, r - w.OZeile), gfx::COPY_PUT);
    if (w.S_Attr >= 0) del_shadow(w, slot);
}

int load_wtxt(const char* name) {
    dos::File f;
    if (!f.adopt(dos::open_data(name))) return 1;
    // The whole file in one read, then taken apart from memory.
    std::vector<uint8_t> file;
    try {
        const long len = dos::filelength(f.handle());
        if (len < 0) return 2;
        file.resize(static_cast<size_t>(len));
        size_t got = 0;
        while (got < file.size()) {
            const int r = f.read(file.data() + got, static_cast<unsigned>(std::min<size_t>(file.size() - got, 1u << 30)));
            if (r < 0) return 2;
            if (r == 0) break;
            got += static_cast<size_t>(r);
        }
        file.resize(got);
    } catch (const std::bad_alloc&) {
        return 3;
    }
    f.close();
    size_t pos = 0;
    auto rd = [&](void* buf, unsigned n) {
        if (file.size() - pos < n) return false;
        std::copy_n(file.data() + pos, n, static_cast<uint8_t*>(buf));
        pos += n;
        return true;
    };
    auto rd16 = [&](int16_t& out) {
        if (file.size() - pos < 2) return false;
        out = static_cast<int16_t>(file[pos] | (file[pos + 1] << 8));
        pos += 2;
        return true;
    };

    uint16_t count = 0;
    int16_t c16 = 0;
    if (!rd16(c16)) return 2;
    count = static_cast<uint16_t>(c16);
    for (auto* tab : {&z_puf, &sp_puf, &f_puf})
        for (int16_t& v : *tab)
            if (!rd16(v)) return 2;
    for (auto* tab : {&anz_puf, &r_anfzl, &r_endzl, &r_anfsp, &r_endsp})
        for (int16_t& v : *tab)
            if (!rd16(v)) return 2;
    for (unsigned i = 0; i < count; ++i) {
        int16_t idx = 0, n = 0;
        if (!rd16(idx) || !rd16(n)) return 2;
        const unsigned bytes = static_cast<uint16_t>(n);
        if (idx < 0 || idx >= max_txtnr) return 2;
        try {
            txt_block[idx].assign(bytes, 0);
        } catch (const std::bad_alloc&) {
            return 3;
        }
        if (bytes > 0 && !rd(txt_block[idx].data(), bytes)) return 2;
        // Each line of a text is zero-terminated; a block whose last line runs to its end
        // would be read past it when shown, so the file is not taken.
        if (bytes > 0 && txt_block[idx].back() != 0) return 2;
    }
    // Rows, columns and colours outside the screen would draw nowhere; keep them in range.
    for (size_t k = 0; k < z_puf.size(); ++k) {
        if (z_puf[k] < 0 || z_puf[k] > 29 || sp_puf[k] < 0 || sp_puf[k] > 79) z_puf[k] = sp_puf[k] = 0;
        f_puf[k] = static_cast<int16_t>(f_puf[k] & 15);
    }
    return 0;
}

int open_windows() {
    return static_cast<int>(std::count_if(actfnr_v.begin(), actfnr_v.end(), [](int v) { return v != -1; }));
}

// Sorting of file lists: the German-letter key order and the non-recursive quicksort of the picker's index table.
#include "shell/auf_ext7.h"

#include <algorithm>
#include <array>
#include <tuple>
#include <utility>
#include <vector>

#include "platform/cp437.h"
#include "platform/dos.h"
#include "shell/auf_bdos.h"
#include "shell/auf_ext1.h"
#include "shell/auf_in2.h"

namespace {

// The base letter a special character stands for (ü é ä è Ä ö Ö Ü ß), 0 for any other.
constexpr uint8_t base_letter(uint8_t c) {
    switch (c) {
    case 0x81: return 'u';
    case 0x82: return 'e';
    case 0x84: return 'a';
    case 0x8A: return 'e';
    case 0x8E: return 'A';
    case 0x94: return 'o';
    case 0x99: return 'O';
    case 0x9A: return 'U';
    case 0xE1: return 's';
    default: return 0;
    }
}

constexpr const char* name_sppl2 = "N_SPPL2";

}  // namespace

bool key_greater(const uint8_t* a, const uint8_t* b) {
    for (int i = 0; i < vergl_vindex1; ++i) {
        const uint8_t x = a[i], y = b[i];
        if (x == y) continue;
        if (const uint8_t bx = base_letter(x)) return y <= bx;
        if (y > 'z' && x < y) return x > base_letter(y);
        return x > y;
    }
    return false;
}

void sort_index(std::span<uint16_t> idx, std::span<const uint8_t> keys) {
    const int n = static_cast<int>(idx.size());
    for (int i = 0; i < n; ++i) idx[i] = static_cast<uint16_t>(i);
    if (n < 2) return;
    auto key = [&](int k) { return keys.data() + static_cast<size_t>(idx[k]) * vergl_vindex1; };
    // Pending ranges; pushing the larger part and working on the smaller keeps the stack at
    // log2(n) entries, far below its 50.
    std::array<std::pair<int, int>, 50> stack{};
    int sp = 0;
    int lo = 0, hi = n - 1;
    for (;;) {
        while (lo < hi) {
            std::array<uint8_t, vergl_vindex1> pivot{};
            const uint8_t* pk = key((lo + hi) / 2);
            std::copy(pk, pk + vergl_vindex1, pivot.begin());
            int i = lo, j = hi;
            while (i <= j) {
                while (i < hi && key_greater(pivot.data(), key(i))) ++i;
                while (j > lo && key_greater(key(j), pivot.data())) --j;
                if (i <= j) {
                    std::swap(idx[i], idx[j]);
                    ++i;
                    --j;
                }
            }
            // [lo, j] and [i, hi] remain
            if (j - lo > hi - i) {
                if (lo < j) stack[sp++] = {lo, j};
                lo = i;
            } else {
                if (i < hi) stack[sp++] = {i, hi};
                hi = j;
            }
        }
        if (sp == 0) break;
        std::tie(lo, hi) = stack[--sp];
    }
}

bool sortiere_dateien(int anz_dnamen) {
    const int n = std::max(0, std::min(anz_dnamen, static_cast<int>(handb_z_przl.size())));
    std::span<uint16_t> idx(handb_z_przl.data(), n);
    std::vector<uint8_t> keys(static_cast<size_t>(n) * vergl_vindex1, 0);
    dos::File f;
    bool ok = f.open(name_sppl2, dos::o_rdonly | dos::o_binary);
    if (ok && n > 0) ok = f.read(keys.data(), static_cast<unsigned>(keys.size())) == static_cast<int>(keys.size());
    if (!ok) {
        pr_message("Datei nicht gefunden"_cp);
        for (int i = 0; i < n; ++i) idx[i] = static_cast<uint16_t>(i);  // directory order
        return false;
    }
    sort_index(idx, keys);
    wr_char(mldg_zl, 1, 219, color15, 40);
    return true;
}

// Sorting of file lists: the German-letter key order and the non-recursive quicksort of the picker's index table.
#include "shell/auf_ext7.h"

#include <algorithm>
#include <array>
#include <tuple>
#include <utility>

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

// The place of each byte in the list order: every byte keeps its own place (in code order),
// and each special letter takes the place right after its base letter and before the next
// one (é before è, both after e). Every byte has a place of its own, so the order is total.
constexpr std::array<uint16_t, 256> key_rank = [] {
    std::array<uint16_t, 256> r{};
    std::array<uint16_t, 256> after_base{};  // special letters placed after each base so far
    for (int c = 0; c < 256; ++c) {
        const uint8_t b = base_letter(static_cast<uint8_t>(c));
        r[c] = b ? static_cast<uint16_t>(4 * b + 1 + after_base[b]++) : static_cast<uint16_t>(4 * c);
    }
    return r;
}();

}  // namespace

bool key_greater(const uint8_t* a, const uint8_t* b) {
    for (int i = 0; i < vergl_vindex1; ++i) {
        const uint16_t x = key_rank[a[i]], y = key_rank[b[i]];
        if (x != y) return x > y;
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

bool name_liste::add(const uint8_t* rec) {
    if (anz >= max_names) return false;
    auto& slot = name[static_cast<size_t>(anz++)];
    std::copy(rec, rec + name_lgth, slot.begin());
    slot[name_lgth] = 0;
    return true;
}

void sortiere_dateien(const name_liste& l) {
    const int n = std::clamp(l.anz, 0, std::min(max_names, static_cast<int>(handb_z_przl.size())));
    std::array<uint8_t, static_cast<size_t>(max_names) * vergl_vindex1> keys{};
    for (int k = 0; k < n; ++k)
        std::copy_n(l.name[static_cast<size_t>(k)].begin(), vergl_vindex1, keys.begin() + k * vergl_vindex1);
    sort_index(std::span<uint16_t>(handb_z_przl.data(), static_cast<size_t>(n)),
               std::span<const uint8_t>(keys.data(), static_cast<size_t>(n) * vergl_vindex1));
    wr_char(mldg_zl, 1, 219, color15, 40);
}

// Sorting of file lists: the German-letter key order and the non-recursive quicksort of the picker's index table.
#pragma once

#include <cstdint>
#include <span>

inline constexpr int vergl_vindex1 = 6;  // bytes of a sort key

// Whether key a sorts after key b (6 bytes each; the German special letters follow their base letter).
bool key_greater(const uint8_t* a, const uint8_t* b);
// Sorts the index table by the keys in "N_SPPL2" (record k at k * 6); returns false when the
// key file cannot be read (the table then holds 0 … n-1, the directory order).
bool sortiere_dateien(int anz_dnamen);
// The sort itself on keys in memory: idx is set to 0 … n-1 and ordered by keys.
void sort_index(std::span<uint16_t> idx, std::span<const uint8_t> keys);

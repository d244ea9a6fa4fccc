// Sorting of file lists: the German-letter key order and the non-recursive quicksort of the picker's index table.
#pragma once

#include <array>
#include <cstdint>
#include <span>

inline constexpr int vergl_vindex1 = 6;  // bytes of a sort key

// Whether key a sorts after key b (6 bytes each): byte by byte, each German special letter
// right after its base letter and before the next letter, every other byte in code order.
bool key_greater(const uint8_t* a, const uint8_t* b);

inline constexpr int name_lgth = 13;   // bytes per listed name: an 8.3 name and its terminator
inline constexpr int max_names = 500;  // names a list holds at most

// A picker's list of found names in directory order, kept in memory, so that a list can be
// built in any folder the user can read. Record k is name[k]; its sort key is its first 6 bytes.
struct name_liste {
    std::array<std::array<char, name_lgth + 1>, max_names> name{};  // each ends inside its slot
    int anz = 0;

    void clear() { anz = 0; }
    // Appends a 13-byte name field as the directory search delivers it; false when full.
    bool add(const uint8_t* rec);
};

// Sorts the index table (handb_z_przl[0 ... anz-1] = record numbers in list order) by the
// names' keys, then blanks columns 1-40 of the message line.
void sortiere_dateien(const name_liste& l);
// The sort itself on keys in memory: idx is set to 0 … n-1 and ordered by keys.
void sort_index(std::span<uint16_t> idx, std::span<const uint8_t> keys);

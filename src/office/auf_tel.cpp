// Address book: the address file (".ADR") with the players' addresses, the other addresses and the appointments.
#include "office/auf_tel.h"

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "platform/dos.h"
#include "season/auf_disk.h"
#include "shell/auf_in2.h"

namespace {

std::string adr_name() {
    std::string drive, dir, base, ext;
    dos::fnsplit(stflname.data(), drive, dir, base, ext);
    return dos::fnmerge(drive, dir, base, adr_ext);
}

// The three lists in the order of the file.
std::array<std::vector<uint8_t>*, 3> listen() { return {&adr_ptr1, &adr_ptr2, &termin_ptr}; }

}  // namespace

void load_adressen() {
    dos::File f;
    if (!f.open(adr_name().c_str(), dos::o_rdonly | dos::o_binary)) return;
    for (std::vector<uint8_t>* l : listen()) {
        const auto n = static_cast<unsigned>(std::min<size_t>(l->size(), adr_block));
        const int r = f.read(l->data(), n);
        if (r < 0) {
            check_error();
            return;
        }
        if (r < static_cast<int>(n)) return;  // the file ends here
    }
}

void save_adressen() {
    dos::SafeWrite w;
    if (!w.begin(adr_name().c_str())) {
        check_error();
        return;
    }
    bool ok = true;
    for (std::vector<uint8_t>* l : listen()) {
        // A list not allocated (it never is in the program) is written as blanks.
        std::array<uint8_t, adr_block> block;
        block.fill(' ');
        std::copy_n(l->begin(), std::min<size_t>(l->size(), adr_block), block.begin());
        ok = ok && w.write_all(block.data(), adr_block);
    }
    if (!ok || !w.commit()) {
        w.abandon();
        check_error();
    }
}

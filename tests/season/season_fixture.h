// Test fixture of the season tests: a key-feeding backend, a temporary drive C: and season files built byte by byte.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "platform/backend.h"
#include "platform/bios.h"
#include "platform/dos.h"
#include "platform/graphics.h"
#include "platform/screen_text.h"
#include "season/auf_disk.h"
#include "shell/auf_bdos.h"
#include "shell/auf_in2.h"
#include "shell/auf_inp.h"
#include "support/harness.h"
#include "support/key_feed.h"
#include "support/screen.h"

namespace stest {

using ktest::ext;
using ktest::KeyFeed;

// The program's data files and windows, set up once for the whole run, as at start-up.
inline void program_ready() {
    dos::set_data_dir(KORVANT_DATA_DIR);
    static const bool defined = [] {
        init();
        return true;
    }();
    (void)defined;
}

// Files built by hand (the harness helpers).
using ktest::field;
using ktest::put16;
using ktest::stl_file;

inline const std::vector<std::string> kTorarten = {"Schuss", "Freistoss", "Elfer", "Eigentor",
                                                   "Kopfball", "Links", "Rechts"};

class SeasonTest : public ::testing::Test {
protected:
    KeyFeed feed;
    ktest::TempDir tmp;

    void SetUp() override {
        dos::reset_all();
        dos::set_drive('C', tmp.str());
        dos::setdisk(2);
        plat::set_backend(&feed);
        bios::kbd_clear();
        ktest::graphics_screen(false);
        h_memory();
        for (auto* l : {&adr_ptr1, &adr_ptr2, &termin_ptr}) l->assign(3792, ' ');
        ins_flag = 0;
        aufstlg_bytes();
        stflname.fill(0);
        anzsplr = anzsptg = 0;
        stfl_flag = 0;
        del_aufstlg();
        del_aufstlg_daten();
    }
    void TearDown() override {
        plat::set_backend(nullptr);
        dos::reset_all();
    }

    void type(const std::string& s) {
        for (unsigned char c : s) feed.keys.push_back(c);
    }
    void press(uint16_t w) { feed.keys.push_back(w); }

    std::string host(const std::string& name) const { return (tmp / name).string(); }
    void write(const std::string& name, const std::string& bytes) const { ktest::write_file(tmp / name, bytes); }
    std::string read(const std::string& name) const {
        auto b = ktest::read_bytes(tmp / name);
        return std::string(b.begin(), b.end());
    }
    std::vector<std::string> screen() const { return plat::screen_lines16(); }

    // Three players, two lineups: the season most tests start from.
    void load_sample() {
        write("SAISON.STL", stl_file("Saison 1990/91", 2, 3, {"Meier", "Huber", "Schulz"}, kTorarten));
        write("SAISON.AUF", "");
        ASSERT_EQ(load_stfl_path("saison"), 1);
    }

    bool season_cleared() const {
        for (const auto& s : splrinh)
            for (char c : s.feld)
                if (c != ' ') return false;
        for (char c : stflb_v)
            if (c != 0) return false;
        return anzsplr == 0 && anzsptg == 0;
    }
};

}  // namespace stest

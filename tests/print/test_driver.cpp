// Printer drivers: code <-> text, the converter, loading at start-up, the driver picker and the
// control-code editor, on a temporary drive C: with keys fed one at a time.
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "driver_convert.h"
#include "platform/backend.h"
#include "platform/bios.h"
#include "platform/dos.h"
#include "platform/graphics.h"
#include "platform/screen_text.h"
#include "print/auf_ext6.h"
#include "print/auf_trb.h"
#include "shell/auf_bdos.h"
#include "shell/auf_in2.h"
#include "shell/auf_maus.h"
#include "shell/window12.h"
#include "support/harness.h"
#include "support/key_feed.h"
#include "tool_io.h"

namespace {

using ktest::ext;

// A control key travels as a plain character code. The named keys below carry scan codes and need
// ext() around them, since a bare 72 would be the letter H.
constexpr uint16_t k_enter = 13, k_esc = 27;
const uint16_t k_f3 = ext(61), k_up = ext(72), k_down = ext(80), k_pgup = ext(73), k_pgdn = ext(81);

// A source that cannot be read comes back as an empty string. The caller then sees a compile
// error, because a source needs its description and type lines.
std::string source(const std::string& name) {
    auto s = tool_io::read_file(std::filesystem::path(KORVANT_SOURCE_DIR) / "data/drivers" / (name + ".txt"));
    return s ? *s : std::string();
}

// Turns a driver source into the bytes of its .PRN file, held in a string so that tests can
// compare, cut and patch them. A failed compile is recorded with the converter's message and
// yields an empty string, so check the size before indexing the result.
std::string compiled(const std::string& name) {
    std::string err;
    auto b = drvconv::compile(source(name), name, err);
    EXPECT_TRUE(b) << err;
    return b ? std::string(b->begin(), b->end()) : std::string();
}

// The file starts with a 31-byte description, followed by 16-bit values, low byte first. Slot 1
// therefore sits at 31 + 2 = 33. The four page values follow the control codes without a gap, so
// slot numbers from anz_st_bytes on reach them too. The bytes go through uint8_t because a signed
// char of 0x80 or more would fill the upper bits. The slot is not range-checked.
int16_t slot_of(const std::string& prn, int slot) {
    const size_t o = 31 + 2 * static_cast<size_t>(slot);
    return static_cast<int16_t>(static_cast<uint8_t>(prn[o]) | (static_cast<uint8_t>(prn[o + 1]) << 8));
}

// Builds the content of "druck.cnf": the driver's base name padded with zeros to exactly 9 bytes.
// A name of eight characters still keeps one closing zero.
std::string cnf(const std::string& base) {
    std::string s = base;
    s.resize(9, '\0');
    return s;
}

// Also keeps the screen text as it is when only peek_at keys are left to give.
struct PeekFeed : ktest::KeyFeed {
    // The default is the largest size_t, which the queue length does not reach, so no screen is
    // kept unless a test sets this. With 1, the screen is taken while one key is still waiting,
    // which shows the effect of all the keys before it.
    size_t peek_at = static_cast<size_t>(-1);
    std::vector<std::string> seen;
    void wait_key() override {
        // This must run before the base class handles the wait, so that the picture belongs to the
        // moment before the next key is used.
        if (keys.size() == peek_at) seen = plat::screen_lines16();
        KeyFeed::wait_key();
    }
};

// Gives each test an empty temporary folder as drive C: and a scripted keyboard. The driver tables
// are globals that outlive a test, so they are reset on both sides of it. Dialogs run to their end
// inside one call, so a test must queue its keys before making that call.
class Driver : public ::testing::Test {
protected:
    PeekFeed feed;
    ktest::TempDir tmp;

    void SetUp() override {
        dos::reset_all();
        dos::set_data_dir(KORVANT_DATA_DIR);
        dos::set_drive('C', tmp.str());
        // Drives count from 0 for A:, so 2 makes C: current, the drive just mapped to the
        // temporary folder.
        dos::setdisk(2);
        plat::set_backend(&feed);
        bios::kbd_clear();
        int d = 0, m = 0;
        gfx::initgraph(d, m, "");
        // The static initialiser runs init() once per process, however many tests follow. It comes
        // after the drive, backend and graphics are set up, so keep that order.
        static const bool ready = [] {
            init();
            return true;
        }();
        (void)ready;
        maus_status = 0;
        trb_reset();
    }
    void TearDown() override {
        // The backend is a pointer to the feed member, which dies with the fixture, so it has to
        // be withdrawn here.
        plat::set_backend(nullptr);
        dos::reset_all();
        trb_reset();
    }

    void type(const std::string& s) {
        // Reading the characters as unsigned keeps codes above 127 from being sign-extended into
        // other 16-bit key words.
        for (unsigned char c : s) feed.keys.push_back(c);
    }
    void press(uint16_t w) { feed.keys.push_back(w); }
    void write(const std::string& name, const std::string& bytes) const { ktest::write_file(tmp / name, bytes); }
    std::string read(const std::string& name) const {
        auto b = ktest::read_bytes(tmp / name);
        return std::string(b.begin(), b.end());
    }
    // Puts the driver on drive C: freshly compiled from its source, not copied from the built data
    // folder.
    void install(const std::string& name) { write(name + ".PRN", compiled(name)); }
    // The text the editor shows for a code slot. It is held apart from the number in drck_st_zchn,
    // and the two can differ after an edit that was not saved.
    std::string txt(int slot) const { return drck_st_v[static_cast<size_t>(slot)].data(); }
};

// ---- code <-> text ---------------------------------------------------------------------------

TEST(DriverCodes, TextToCodeAndBack) {
    struct Case {
        const char* txt;
        int16_t code;
    };
    // Two numbers have a special meaning: 1000 marks an unused slot and 999 the place where a
    // parameter is inserted. A leading # gives 999 whatever follows it. Otherwise leading digits
    // count and the rest is dropped, so "12a" gives 12 and "abc" gives 0.
    for (const Case& c : {Case{"", 1000}, Case{"#", 999}, Case{"#7", 999}, Case{"999", 999}, Case{"27", 27},
                          Case{"0", 0}, Case{"abc", 0}, Case{"12a", 12}, Case{"-5", -5}, Case{"300", 300}})
        EXPECT_EQ(txt_to_code(c.txt), c.code) << '"' << c.txt << '"';
    EXPECT_EQ(txt_to_zln(""), 1000);
    EXPECT_EQ(txt_to_zln("#"), 0);  // page values know no parameter
    EXPECT_EQ(txt_to_zln("72"), 72);
    // A page value of 999 lines is a number, not the parameter, and survives the editor.
    EXPECT_STREQ(zln_to_txt(999).data(), "999");
    EXPECT_STREQ(zln_to_txt(1000).data(), "");
    EXPECT_STREQ(zln_to_txt(4660).data(), "52");

    // The fallback takes the low byte: 4660 is 0x1234, whose low byte 0x34 is 52, and -100 becomes
    // 156. A value such as 300 or -99 fits the three characters and is shown unchanged, although
    // it lies outside a byte.
    struct Back {
        int16_t code;
        const char* txt;
    };
    // Codes that do not fit three characters show the byte the senders send for them.
    for (const Back& b : {Back{1000, ""}, Back{999, "###"}, Back{27, "27"}, Back{0, "0"}, Back{255, "255"},
                          Back{300, "300"}, Back{-99, "-99"}, Back{4660, "52"}, Back{-1, "-1"}, Back{-100, "156"},
                          Back{-32768, "0"}, Back{32767, "255"}}) {
        const code_txt t = code_to_txt(b.code);
        EXPECT_STREQ(t.data(), b.txt) << b.code;
        // A cell holds three characters and a closing zero, which must be there even when all
        // three are used.
        EXPECT_EQ(t[3], 0);
    }
}

TEST(DriverCodes, FileLayoutRoundTrip) {
    trb_daten d;
    std::memcpy(d.info.data(), "Test", 4);
    // The values run from -300 to 1331, so the round trip covers negative numbers, numbers wider
    // than a byte and high bytes that differ from zero.
    for (int i = 0; i < anz_st_bytes; ++i) d.st[static_cast<size_t>(i)] = static_cast<int16_t>(i * 7 - 300);
    d.zln = {72, 63, 1000, -1};
    d.typ = 3;
    const auto bytes = trb_to_bytes(d);
    // -300 is 0xFED4 in 16 bits, so 0xD4 has to come first and 0xFE second.
    EXPECT_EQ(bytes[31], static_cast<uint8_t>(-300 & 0xFF));
    EXPECT_EQ(bytes[32], static_cast<uint8_t>((-300 >> 8) & 0xFF));
    // The 234 codes take 468 bytes, which puts the first page value at 31 + 468 = 499. Four page
    // values of two bytes each then bring the printer type to 507, and the file ends at 509 bytes.
    EXPECT_EQ(bytes[499], 72);
    EXPECT_EQ(bytes[507], 3);
    trb_daten back;
    ASSERT_TRUE(trb_from_bytes(bytes.data(), bytes.size(), back));
    EXPECT_EQ(back.st, d.st);
    EXPECT_EQ(back.zln, d.zln);
    EXPECT_EQ(back.typ, 3);
    EXPECT_STREQ(back.info.data(), "Test");
    // One byte short of the full 509 is refused, so a cut-off file cannot fill a driver partly.
    EXPECT_FALSE(trb_from_bytes(bytes.data(), 508, back));
}

// ---- the converter ---------------------------------------------------------------------------

TEST(DriverConvert, DefaultDriversAreBuiltFromTheirSources) {
    for (const char* name : {"NADEL9", "NADEL24", "LASER"}) {
        const std::string prn = compiled(name);
        ASSERT_EQ(prn.size(), 509u);
        // The .PRN files in the data folder must equal a fresh compile byte for byte. A changed
        // source or converter without rebuilt data shows up here.
        auto built = ktest::read_bytes(std::filesystem::path(KORVANT_DATA_DIR) / (std::string(name) + ".PRN"));
        EXPECT_EQ(std::string(built.begin(), built.end()), prn) << name;
        EXPECT_EQ(prn[30], '\0');
        // Every text function is there: reset, pitch, bold, the page length and the line header.
        for (int slot : {trb::reset, trb::zchn10, trb::fett_ein, trb::slaenge, trb::grfk_daten})
            EXPECT_NE(slot_of(prn, slot), 1000) << name << " slot " << slot;
    }
    const std::string n24 = compiled("NADEL24"), n9 = compiled("NADEL9"), pcl = compiled("LASER");
    EXPECT_EQ(std::string(n24.data()), "24-Nadel ESC/P (LQ)");
    EXPECT_EQ(slot_of(n24, 0), 27);
    EXPECT_EQ(slot_of(n24, 1), '@');
    // ESC @ uses two slots, and the remaining ones of the function must hold the unused mark. A 0
    // there would be a real code.
    EXPECT_EQ(slot_of(n24, 2), 1000);
    EXPECT_EQ(slot_of(n24, trb::dhoch_ein + 5), 1);  // the second half of a 12-slot function
    EXPECT_EQ(slot_of(n24, trb::dhoch_ein + 6), 1000);
    EXPECT_EQ(slot_of(n24, trb::grfk_daten + 2), 39);
    EXPECT_EQ(slot_of(n9, trb::grfk_daten + 2), 1);
    // The page printer: digits for the page length, the byte count placeholder in the header.
    for (int i = 0; i < 6; ++i) {
        // The 999 stands where the number goes in, between the letters of the sequence. The 1000
        // at the end checks that the function stops after five of its six slots.
        const std::array<int, 6> slaenge = {27, '&', 'l', 999, 'P', 1000};
        const std::array<int, 6> header = {27, '*', 'b', 999, 'W', 1000};
        EXPECT_EQ(slot_of(pcl, trb::slaenge + i), slaenge[static_cast<size_t>(i)]);
        EXPECT_EQ(slot_of(pcl, trb::grfk_daten + i), header[static_cast<size_t>(i)]);
    }
    auto type_of = [](const std::string& p) { return static_cast<uint8_t>(p[507]) | (static_cast<uint8_t>(p[508]) << 8); };
    EXPECT_EQ(type_of(n9), 1);
    EXPECT_EQ(type_of(n24), 2);
    EXPECT_EQ(type_of(pcl), 3);
    EXPECT_EQ(slot_of(n24, anz_st_bytes), 72);  // first page value

    auto cnf_built = ktest::read_bytes(std::filesystem::path(KORVANT_DATA_DIR) / "druck.cnf");
    EXPECT_EQ(std::string(cnf_built.begin(), cnf_built.end()), cnf("NADEL24"));
}

TEST(DriverConvert, BadSourcesAreRefusedWithTheirLine) {
    struct Case {
        const char* src;
        const char* says;
    };
    const std::string head = "beschreibung \"x\"\ntyp 1\n";
    for (const Case& c : {
             Case{"fett_ein ESC \"E\"\n", "beschreibung and typ"},
             Case{"frobnicate 1\n", ":3: unknown keyword"},
             Case{"fett_ein ESC 256\n", ":3: a code number"},
             Case{"fett_ein ESC WHAT\n", ":3: unknown code"},
             Case{"fett_ein 1 2 3 4 5 6 7\n", ":3: fett_ein has 7 codes, at most 6"},
             Case{"fett_ein 1\nfett_ein 2\n", ":4: fett_ein given twice"},
             Case{"laenge_endl 1000\n", ":3: laenge_endl"},
             Case{"fett_ein \"E\n", ":3: string without"},
             Case{"typ 4\n", ":3: typ"},
         }) {
        std::string err;
        // The first case tests the missing description and type, so it alone must go without the
        // head.
        const std::string src = std::string(c.src).starts_with("fett_ein ESC \"E\"") ? c.src : head + c.src;
        EXPECT_FALSE(drvconv::compile(src, "t", err)) << c.src;
        EXPECT_NE(err.find(c.says), std::string::npos) << err;
    }
    std::string err;
    // The description field has 31 bytes including its closing zero: 31 characters are refused, 30
    // are accepted.
    EXPECT_FALSE(drvconv::compile("beschreibung \"0123456789012345678901234567890\"\ntyp 1\n", "t", err));
    EXPECT_TRUE(drvconv::compile("beschreibung \"012345678901234567890123456789\"\ntyp 1\n", "t", err)) << err;
    // A "druck.cnf" source must yield a plain base name of at most eight characters. Nothing but a
    // remark, a path and a nine-letter name are each refused.
    EXPECT_FALSE(drvconv::compile_cnf("# nothing\n", "c", err));
    EXPECT_FALSE(drvconv::compile_cnf("..\\X\n", "c", err));
    EXPECT_FALSE(drvconv::compile_cnf("NINECHARS\n", "c", err));
}

// ---- loading ---------------------------------------------------------------------------------

TEST_F(Driver, StartUpLoadsTheDriverNamedInDruckCnf) {
    install("LASER");
    // The name is stored in small letters on purpose: the loader has to arrive at LASER.PRN all
    // the same.
    write("DRUCK.CNF", cnf("laser"));
    ASSERT_EQ(load_anf_treiber(), 1);
    EXPECT_STREQ(treiber_bs_name.data(), "LASER.PRN");
    EXPECT_STREQ(trb_info_txt.data(), "Laserdrucker PCL");
    EXPECT_EQ(drucker_typ, 3);
    EXPECT_EQ(drck_st_zchn[trb::slaenge + 3], 999);
    EXPECT_EQ(txt(trb::slaenge + 3), "###");
    // The code of the letter P, the last one of the page length sequence, shown in decimal.
    EXPECT_EQ(txt(trb::slaenge + 4), "80");
    EXPECT_EQ(txt(trb::slaenge + 5), "");
    EXPECT_EQ(laenge_endl, 66);
    EXPECT_EQ(maxdrckzl_einzel, 60);
    EXPECT_STREQ(drck_zln_v[0].data(), "66");
    EXPECT_TRUE(feed.messages.empty());

    // A page value left unset keeps the default length.
    std::string prn = compiled("LASER");
    // The bytes E8 03 read low byte first give 0x03E8 = 1000, the unused mark, in the first page
    // value. The loader must then leave laenge_endl at the 72 that trb_reset sets, while the other
    // page values are still read.
    prn[499] = '\xE8', prn[500] = '\x03';
    write("LASER.PRN", prn);
    trb_reset();
    ASSERT_EQ(load_anf_treiber(), 1);
    EXPECT_EQ(laenge_endl, 72);
    EXPECT_EQ(laenge_einzel, 66);
    EXPECT_STREQ(drck_zln_v[0].data(), "");
}

// Each case breaks one step of the start-up load and expects 0, a single message and untouched
// tables. The active name shows how far the load came: it stays "IBM" until "druck.cnf" has been
// read, and then holds the name found there even if the driver itself fails.
TEST_F(Driver, BadDriverFilesGetTheirMessageAndChangeNothing) {
    struct Case {
        const char* what;
        std::string cnf_bytes;  // empty: no "druck.cnf"
        std::string prn;        // written as X.PRN unless empty
        bool folder;            // X.PRN is a folder
        const char* says;
        const char* file;       // the active driver's name afterwards: the one read, if any
    };
    const std::string good = compiled("NADEL9");
    const std::vector<Case> cases = {
        {"no druck.cnf", "", good, false, "DRUCK.CNF, Datei nicht gefunden", "IBM"},
        {"druck.cnf too short", "X", good, false, "Fehler beim Laden der Daten", "IBM"},
        {"driver missing", cnf("X"), "", false, "Druckertreiber nicht gefunden", "X"},
        {"driver is a folder", cnf("X"), "", true, "Druckertreiber nicht gefunden", "X"},
        {"empty name", std::string(9, '\0'), good, false, "Druckertreiber nicht gefunden", ""},
        {"driver too short", cnf("X"), good.substr(0, 508), false, "Fehler beim Laden der Daten", "X"},
        {"empty driver", cnf("X"), std::string(), false, "Druckertreiber nicht gefunden", "X"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // X.PRN may be a folder left by the case before, and a leftover file of either kind would
        // change the next result.
        std::filesystem::remove_all(tmp / "X.PRN");
        std::filesystem::remove(tmp / "DRUCK.CNF");
        if (!c.cnf_bytes.empty()) write("DRUCK.CNF", c.cnf_bytes);
        if (c.folder) std::filesystem::create_directory(tmp / "X.PRN");
        else if (!c.prn.empty()) write("X.PRN", c.prn);
        trb_reset();
        // A mark that no reset or driver would leave here. If it is still 42 afterwards, the
        // failed load neither wrote to the table nor cleared it.
        drck_st_zchn[5] = 42;
        feed.messages.clear();
        EXPECT_EQ(load_anf_treiber(), 0);
        ASSERT_EQ(feed.messages.size(), 1u);
        EXPECT_NE(feed.messages[0].find(c.says), std::string::npos) << feed.messages[0];
        EXPECT_EQ(drck_st_zchn[5], 42);
        EXPECT_EQ(drck_st_zchn[0], 0);
        EXPECT_EQ(drucker_typ, 0);
        EXPECT_STREQ(treiber_file.data(), c.file);
        // This name is filled by a successful load, unlike treiber_file, so it has to be empty
        // here.
        EXPECT_EQ(treiber_bs_name[0], 0);
        EXPECT_EQ(laenge_endl, 72);
    }
}

TEST_F(Driver, ADriverOfAnyContentLoadsWithinItsTables) {
    // Codes out of every range, a description without its zero, a huge printer type; the
    // name in "druck.cnf" carries a folder, which is not followed.
    std::string prn(509, '\xFF');
    prn[31] = '\x34', prn[32] = '\x12';  // 0x1234
    write("X.PRN", prn);
    std::filesystem::create_directory(tmp / "sub");
    // The decoy in the subfolder is a valid driver with different codes. The 0x1234 expected below
    // proves that the file in the main folder was read.
    write("sub/X.PRN", compiled("NADEL9"));
    write("DRUCK.CNF", cnf("sub\\X"));
    ASSERT_EQ(load_anf_treiber(), 1);
    // With no zero in the file's 31 bytes, the last one has to become the terminator, which leaves
    // 30 characters.
    EXPECT_EQ(std::strlen(trb_info_txt.data()), 30u);
    EXPECT_EQ(drck_st_zchn[0], 0x1234);
    EXPECT_EQ(txt(0), "52");
    EXPECT_EQ(drck_st_zchn[1], -1);
    EXPECT_EQ(txt(1), "-1");
    for (const auto& t : drck_st_v) EXPECT_EQ(t[3], 0);
    EXPECT_EQ(drucker_typ, -1);
    // Just 1000 counts as unset, so a page value of -1 is taken over as it stands.
    EXPECT_EQ(laenge_endl, -1);
    EXPECT_STREQ(treiber_bs_name.data(), "X.PRN");
    EXPECT_STREQ(treiber_file.data(), "X");  // what a save writes and records
}

TEST_F(Driver, AFreshFolderGetsTheDefaultsAndAnExistingOneKeepsItsOwn) {
    copy_default_treiber();
    EXPECT_EQ(read("DRUCK.CNF"), cnf("NADEL24"));
    for (const char* n : {"NADEL9", "NADEL24", "LASER"}) EXPECT_EQ(read(std::string(n) + ".PRN"), compiled(n)) << n;
    EXPECT_EQ(load_anf_treiber(), 1);
    EXPECT_EQ(drucker_typ, 2);

    ktest::TempDir other;
    dos::set_drive('C', other.str());
    // An existing "druck.cnf" is enough to stop the copying, even though the driver it names is
    // not in the folder. Neither it nor the default drivers may be written.
    ktest::write_file(other / "DRUCK.CNF", cnf("MEIN"));
    copy_default_treiber();
    EXPECT_FALSE(std::filesystem::exists(other / "NADEL24.PRN"));
    EXPECT_EQ(ktest::read_bytes(other / "DRUCK.CNF").size(), 9u);
}

// ---- the driver picker -------------------------------------------------------------------------

TEST_F(Driver, ChoosingADriverLoadsItAndRecordsItButKeepsThePageLengths) {
    install("NADEL24");
    install("NADEL9");
    install("LASER");
    write("DRUCK.CNF", cnf("NADEL24"));
    ASSERT_EQ(load_anf_treiber(), 1);
    ASSERT_EQ(laenge_endl, 72);
    // Sorted: LASER, NADEL24, NADEL9. The second is current after Down.
    press(k_down);
    press(k_down);
    press(k_enter);
    ASSERT_EQ(load_ausw_treiber(), 1);
    EXPECT_STREQ(treiber_bs_name.data(), "NADEL9.PRN");
    EXPECT_EQ(read("DRUCK.CNF"), cnf("NADEL9"));
    EXPECT_EQ(drucker_typ, 1);
    EXPECT_STREQ(trb_info_txt.data(), "9-Nadel ESC/P (FX)");
    EXPECT_EQ(laenge_endl, 72);

    // Enter alone takes LASER: the picker starts at the top again and not at the active driver.
    press(k_enter);
    ASSERT_EQ(load_ausw_treiber(), 1);
    EXPECT_STREQ(treiber_bs_name.data(), "LASER.PRN");
    EXPECT_EQ(laenge_endl, 72);  // the laser's 66 counts from the next start
    EXPECT_EQ(open_windows(), 0);

    press(k_esc);
    EXPECT_EQ(load_ausw_treiber(), 0);
    EXPECT_STREQ(treiber_bs_name.data(), "LASER.PRN");
    // The picker's work files must be gone after a choice as well as after Esc.
    for (const char* w : {"N_SPPL1", "N_SPPL2", "N_SPPL3"}) EXPECT_FALSE(std::filesystem::exists(tmp / w));
}

TEST_F(Driver, PickerShowsNamesAndDescriptionsPageByPage) {
    const std::string base = compiled("NADEL9");
    for (int i = 0; i < 23; ++i) {
        std::string p = base;
        const std::string d = "Treiber " + std::to_string(i);
        // The whole description field is cleared first, or the end of the longer original text
        // would remain behind the new one.
        std::fill(p.begin(), p.begin() + 31, '\0');
        std::copy(d.begin(), d.end(), p.begin());
        char name[16];
        std::snprintf(name, sizeof name, "T%02d.PRN", i);
        write(name, p);
    }
    write("KURZ.PRN", "abc");                          // no description: left out
    std::filesystem::create_directory(tmp / "ORDNER.PRN");  // not a file
    // A page holds 20 entries, so PgDn leads to T20. Down and Up go to T21 and back, and the
    // second Up must not slip to T19 on the page before.
    press(k_pgdn);
    press(k_down);
    press(k_up);
    press(k_up);  // stays on the page's first entry
    press(k_enter);
    ASSERT_EQ(load_ausw_treiber(), 1);
    EXPECT_STREQ(treiber_bs_name.data(), "T20.PRN");
    EXPECT_TRUE(feed.said("Fehler beim Laden der Daten"));

    // The first page: four columns of five, the current entry's description below.
    press(k_down);
    press(k_down);
    press(k_esc);
    feed.peek_at = 1;  // the screen before the Esc
    EXPECT_EQ(load_ausw_treiber(), 0);
    const std::vector<std::string>& seen = feed.seen;
    ASSERT_EQ(seen.size(), 30u);
    const std::string gap(9, ' ');
    // The list runs down the columns, so neighbours in a row are five entries apart. A name of
    // seven characters and a gap of nine make a column 16 wide.
    EXPECT_NE(seen[7].find("T00.PRN" + gap + "T05.PRN" + gap + "T10.PRN" + gap + "T15.PRN"), std::string::npos)
        << seen[7];
    EXPECT_NE(seen[11].find("T04.PRN"), std::string::npos) << seen[11];
    EXPECT_NE(seen[13].find("Treiber 2"), std::string::npos) << seen[13];
    // KURZ would sort before T00 and stand first in this row if it had been listed.
    EXPECT_EQ(seen[7].find("KURZ"), std::string::npos);
}

TEST_F(Driver, AtMost200DriversAreListed) {
    // The picker needs no more of a file than its 31-byte description, so these short files are
    // listed although none of them could be loaded as a driver.
    const std::string desc(31, 'd');
    for (int i = 0; i < 201; ++i) {
        char name[16];
        std::snprintf(name, sizeof name, "D%03d.PRN", i);
        write(name, desc);
    }
    // 200 entries make ten pages, so nine PgDn reach the last one. The 25 Downs are more than its
    // 20 entries and must stop at the end.
    for (int i = 0; i < 10; ++i) press(k_pgdn);  // the tenth finds nothing more
    for (int i = 0; i < 25; ++i) press(k_down);
    press(k_esc);
    feed.peek_at = 1;
    // 27 is the code of the Esc key that ended the picker, while a folder without drivers gives 0.
    EXPECT_EQ(treiber_d_ausw(), 27);
    EXPECT_TRUE(feed.said("Zuviele Dateien"));
    // The last page is full: entries 181-200 (which 200 of the 201 depends on the folder's order).
    int names = 0;
    for (int zl = 7; zl <= 11; ++zl)
        for (size_t at = 0; (at = feed.seen[static_cast<size_t>(zl)].find(".PRN", at)) != std::string::npos; ++at) ++names;
    EXPECT_EQ(names, 20);
}

TEST_F(Driver, NoDriverFilesIsSaidTwice) {
    press(k_enter);
    EXPECT_EQ(treiber_d_ausw(), 0);
    EXPECT_TRUE(feed.said("Keine Druckertreiber gefunden"));
    EXPECT_TRUE(feed.said("Keine Treiber -Dateien gefunden"));
    EXPECT_EQ(open_windows(), 0);
    brf_datname1.fill(0);
    EXPECT_EQ(load_ausw_treiber(), 0);
}

// ---- the control-code editor -----------------------------------------------------------------

TEST_F(Driver, EveryDefaultDriverSurvivesLoadEditAndSaveByteForByte) {
    struct Case {
        const char* name;
        char type_key;
    };
    // The keys a, b and c choose printer types 1, 2 and 3, in small or capital letters. Each
    // driver is given its own type again, since a different one would change the saved bytes.
    for (const Case& c : {Case{"NADEL9", 'a'}, Case{"NADEL24", 'B'}, Case{"LASER", 'c'}}) {
        SCOPED_TRACE(c.name);
        trb_reset();
        install(c.name);
        write("DRUCK.CNF", cnf(c.name));
        ASSERT_EQ(load_anf_treiber(), 1);
        // Through all three pages and back, then F3, the type and the description as it was.
        press(k_pgdn);
        press(k_pgdn);
        press(k_pgup);
        press(k_pgup);
        // The first F3 leaves the code pages and asks for the type. The second accepts the
        // description already filled in.
        press(k_f3);
        type("x");  // not a printer type: a beep
        feed.keys.push_back(static_cast<uint16_t>(c.type_key));
        press(k_f3);
        const int bells = feed.bells;
        steuer_zchn(1);
        // Exactly one beep, for the x: paging and the valid type key must not add any.
        EXPECT_EQ(feed.bells, bells + 1);
        EXPECT_EQ(read(std::string(c.name) + ".PRN"), compiled(c.name));
        EXPECT_EQ(read("DRUCK.CNF"), cnf(c.name));
        EXPECT_EQ(open_windows(), 0);
        // Leftover keys would mean that the dialog ended earlier than the script assumes.
        EXPECT_TRUE(feed.keys.empty());
    }
}

TEST_F(Driver, ANewDriverIsTypedCellByCellAndSavedUnderItsName) {
    install("NADEL24");
    write("DRUCK.CNF", cnf("NADEL24"));
    ASSERT_EQ(load_anf_treiber(), 1);
    // Slot 0 "27", slot 1 "#", slot 2 letters, slot 3 more than three digits; Up and Down.
    type("27");
    press(k_down);
    type("#");
    press(k_down);
    type("ab");
    press(k_down);
    type("1234");
    press(k_up);
    press(k_up);
    // From slot 3 the first three Ups reach slot 0 and the fourth has no effect. The six Downs
    // that follow therefore end on slot 6.
    press(k_up);
    press(k_up);  // the first cell stays
    press(k_down);
    press(k_down);
    press(k_down);
    press(k_down);
    press(k_down);
    press(k_down);
    type("9");  // slot 6: the second row
    // Page 2's first cell is slot 90; page 3: 53 Downs reach slot 233, one more the first
    // page value, four more the last, which stays.
    press(k_pgdn);
    type("5");
    press(k_pgdn);
    // A page holds 90 codes, so the third begins at slot 180, and 180 + 53 = 233 is the last code
    // before the page values.
    for (int i = 0; i < 53; ++i) press(k_down);
    type("7");
    press(k_down);  // the page values keep the active driver's: 72, 63, 66, 60
    // Key 8 is Backspace. Typing adds to what a cell holds, so the two digits taken from the
    // active driver have to be removed first.
    press(8);
    press(8);
    type("70");
    for (int i = 0; i < 4; ++i) press(k_down);
    press(8);
    press(8);
    type("1");
    press(k_up);
    press(8);
    press(8);
    type("2");  // page value 2
    press(k_f3);
    type("c");
    // The name is asked for between type and description, a step that editing an existing driver
    // does not have.
    type("neu");
    press(k_f3);
    type("Mein Drucker");
    press(k_esc);  // Esc saves as well
    steuer_zchn(2);

    const std::string prn = read("NEU.PRN");
    ASSERT_EQ(prn.size(), 509u);
    EXPECT_EQ(std::string(prn.data()), "Mein Drucker");
    EXPECT_EQ(slot_of(prn, 0), 27);
    EXPECT_EQ(slot_of(prn, 1), 999);
    EXPECT_EQ(slot_of(prn, 2), 0);
    // The cell took three characters and dropped the 4.
    EXPECT_EQ(slot_of(prn, 3), 123);
    EXPECT_EQ(slot_of(prn, 4), 1000);
    EXPECT_EQ(slot_of(prn, 6), 9);
    EXPECT_EQ(slot_of(prn, 7), 1000);
    EXPECT_EQ(slot_of(prn, 90), 5);
    EXPECT_EQ(slot_of(prn, 180), 1000);
    EXPECT_EQ(slot_of(prn, 233), 7);
    EXPECT_EQ(slot_of(prn, 234), 70);
    EXPECT_EQ(slot_of(prn, 235), 63);  // kept from the active driver
    EXPECT_EQ(slot_of(prn, 236), 2);
    EXPECT_EQ(slot_of(prn, 237), 1);
    EXPECT_EQ(static_cast<uint8_t>(prn[507]), 3);
    EXPECT_STREQ(treiber_bs_name.data(), "NEU.PRN");
    EXPECT_STREQ(treiber_file.data(), "neu");
    // "druck.cnf" still names the driver that was active before.
    EXPECT_EQ(read("DRUCK.CNF"), cnf("NADEL24"));
    EXPECT_EQ(read("NADEL24.PRN"), compiled("NADEL24"));
    // Saving also makes the new codes the active ones, without loading the file again.
    EXPECT_EQ(drck_st_zchn[1], 999);
    EXPECT_EQ(open_windows(), 0);
}

TEST_F(Driver, ANewDriverWithoutANameIsNotSaved) {
    install("NADEL24");
    write("DRUCK.CNF", cnf("NADEL24"));
    ASSERT_EQ(load_anf_treiber(), 1);
    type("5");
    press(k_f3);
    type("a");
    press(k_f3);  // no name
    steuer_zchn(2);
    EXPECT_TRUE(feed.said("Kein Dateiname"));
    type("5");
    press(k_f3);
    type("a");
    type("abc");
    // Esc gives up the save here, whereas at the description it completes it.
    press(k_esc);  // Esc at the name
    steuer_zchn(2);
    EXPECT_FALSE(std::filesystem::exists(tmp / "ABC.PRN"));
    // The edited text stays, the codes are the last loaded ones.
    EXPECT_EQ(txt(0), "5");
    EXPECT_EQ(txt(1), "");
    EXPECT_EQ(drck_st_zchn[0], 27);
    EXPECT_EQ(open_windows(), 0);
}

TEST_F(Driver, ASaveThatCannotBeWrittenLeavesTheOldDriver) {
    install("NADEL24");
    write("DRUCK.CNF", cnf("NADEL24"));
    ASSERT_EQ(load_anf_treiber(), 1);
    // The driver file is made read-only after loading, so that the failure falls on the save and
    // not on the load.
    std::filesystem::permissions(tmp / "NADEL24.PRN", std::filesystem::perms::owner_read);
    type("99");
    press(k_f3);
    type("b");
    press(k_f3);
    steuer_zchn(1);
    EXPECT_TRUE(feed.said("Datei konnte nicht angelegt werden"));
    // The failed attempt must not have emptied or shortened the file that was there.
    EXPECT_EQ(read("NADEL24.PRN"), compiled("NADEL24"));
    EXPECT_EQ(open_windows(), 0);
}

}  // namespace

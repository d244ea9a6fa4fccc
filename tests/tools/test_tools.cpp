// Tests of the data converters and of the generated icon1, WINDAT.WD1 and korvant.hlp.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <string>
#include <vector>

#include "app_icon.h"
#include "help_build.h"
#include "icon_convert.h"
#include "platform/cp437.h"
#include "support/harness.h"
#include "support/host.h"
#include "windat_compile.h"

namespace fs = std::filesystem;

namespace {

// Built data comes from the first folder and the sources it was made from out of the second. A
// test that reads one file from each compares the bytes the program will load with the text they
// were written from, so a stale or wrongly converted data file fails here.
const fs::path data_dir = KORVANT_DATA_DIR;
const fs::path source_dir = KORVANT_SOURCE_DIR;

// Joins two bytes, the low one first, and reads them as signed, so FF FF gives -1. Reading through
// at() makes a file that is too short throw and fail the test instead of reading past the end.
int u16(const std::vector<uint8_t>& b, size_t at) {
    return static_cast<int16_t>(b.at(at) | (b.at(at + 1) << 8));
}

// Why a converter, a program of the build machine, cannot run here ("" where it can).
std::string converter_missing(const std::string& exe) { return ktest::tool_missing(exe, "a converter of the build"); }

// ---- icons --------------------------------------------------------------------------------

// Pixel (x, y) of icon n of the icon file, read straight from the plane bytes.
int icon_pixel(const std::vector<uint8_t>& file, int n, int x, int y) {
    // An icon takes 516 bytes: 4 of header and 32 rows of 16. Row 2 of icon 1 thus begins at 516 +
    // 4 + 32 = 552.
    const size_t base = static_cast<size_t>(n) * 516 + 4 + static_cast<size_t>(y) * 16;
    int c = 0;
    // A row holds its four planes one after another, 4 bytes each, with the leftmost pixel in the
    // highest bit. Plane p supplies bit p of the colour: for x 9 the bit is 0x40 of the plane's
    // second byte.
    for (int plane = 0; plane < 4; ++plane)
        if (file.at(base + static_cast<size_t>(plane * 4 + x / 8)) & (0x80 >> (x % 8))) c |= 1 << plane;
    return c;
}

TEST(IconFile, HoldsSeventeenIconsEqualToTheirPictures) {
    const auto file = ktest::read_bytes(data_dir / "icon1");
    // 17 icons of 516 bytes make 8772. It has to hold before the loops index the file, and it
    // rules out trailing bytes as well.
    ASSERT_EQ(file.size(), 8772u);
    for (int n = 0; n < 17; ++n) {
        char name[8];
        std::snprintf(name, sizeof name, "%02d.txt", n);
        std::string error;
        auto pic = icons::parse_picture(ktest::read_text(source_dir / "data/icons" / name), name, error);
        ASSERT_TRUE(pic) << error;
        const size_t head = static_cast<size_t>(n) * 516;
        // The two header words hold the last pixel index of each side, 31, and not the size 32.
        EXPECT_EQ(u16(file, head), 31) << name;
        EXPECT_EQ(u16(file, head + 2), 31) << name;
        for (int y = 0; y < 32; ++y)
            for (int x = 0; x < 32; ++x)
                ASSERT_EQ(icon_pixel(file, n, x, y), (*pic)[static_cast<size_t>(y)][static_cast<size_t>(x)])
                    << name << " at x " << x << ", y " << y;
    }
}

TEST(IconFile, PlaneBitsOfOnePixel) {
    // Colour 0xA (bits 1 and 3) at x 9 of row 2: plane 1 and plane 3, second byte, bit 0x40.
    icons::Picture pic{};
    pic[2][9] = 0xA;
    const auto img = icons::encode(pic);
    // Gathers the offset of each nonzero byte after the header, so the comparison also shows that
    // no other plane or row was touched. The header is skipped because it is not zero itself.
    std::vector<size_t> set;
    for (size_t i = 4; i < img.size(); ++i)
        if (img[i]) set.push_back(i);
    // Row 2 begins at 4 + 32 = 36, so the two expected bytes are 41 for plane 1 and 49 for plane
    // 3.
    const size_t row2 = 4 + 2 * 16;
    ASSERT_EQ(set, (std::vector<size_t>{row2 + 1 * 4 + 1, row2 + 3 * 4 + 1}));
    EXPECT_EQ(img[row2 + 4 + 1], 0x40);
    // The byte checks above pin down the layout by hand. The round trip alone would not do: an
    // encoder and a decoder sharing the same mistake would still agree.
    EXPECT_EQ(icons::decode(img), pic);
}

TEST(IconPicture, RefusesPicturesThatAreNot32By32HexDigits) {
    const std::string good_row(32, '7');
    auto rows = [&](int n) {
        std::string s;
        for (int i = 0; i < n; ++i) s += good_row + "\n";
        return s;
    };
    struct Case {
        std::string text, where;
    };
    // Each picture has a single fault. Those with a bad row still have 32 rows in all, such as 4 +
    // 1 + 27, so the row count cannot be what is refused. Lines count from 1, and a missing row is
    // reported at the line where it should have stood.
    const std::vector<Case> cases = {
        {rows(31), "pic:32:"},                                         // a row missing
        {rows(33), "pic:33:"},                                         // a row too many
        {rows(4) + good_row + "7\n" + rows(27), "pic:5:"},             // 33 digits
        {rows(9) + std::string(31, '0') + "G\n" + rows(22), "pic:10:"},  // not a hex digit
        {rows(3) + "\n" + rows(28), "pic:4:"},                          // an empty row
    };
    for (const auto& c : cases) {
        std::string error;
        EXPECT_FALSE(icons::parse_picture(c.text, "pic", error));
        // A search backwards from position 0 can match only there, so this tests that the message
        // begins with the name and line.
        EXPECT_EQ(error.rfind(c.where, 0), 0u) << error;
    }
    std::string error;
    EXPECT_TRUE(icons::parse_picture(rows(32), "pic", error)) << error;  // CR LF and lower case are fine too
    std::string crlf = rows(32);
    crlf[0] = 'a';
    // Index 32 is the line feed of the first row, so the carriage return lands just before it.
    // Only that row ends in CR LF, which means that mixed line ends must be accepted too.
    crlf.insert(crlf.begin() + 32, '\r');
    EXPECT_TRUE(icons::parse_picture(crlf, "pic", error)) << error;
}

TEST(IconTool, RefusesABadPictureWithFileAndLine) {
    if (const std::string why = converter_missing(KORVANT_MKICONS_EXE); !why.empty()) GTEST_SKIP() << why;
    ktest::TempDir dir;
    fs::create_directory(dir / "icons");
    // All 17 pictures are written and only number 12 is wrong, one digit short in its eighth row.
    // The message must therefore name the right file as well as the right line, and the eleven
    // good pictures after it must not hide the failure.
    for (int n = 0; n < 17; ++n) {
        char name[8];
        std::snprintf(name, sizeof name, "%02d.txt", n);
        std::string pic;
        for (int y = 0; y < 32; ++y) pic += (n == 12 && y == 7 ? std::string(31, 'F') : std::string(32, 'F')) + "\n";
        ktest::write_file(dir / "icons" / name, pic);
    }
    const auto r =
        ktest::tool_run(KORVANT_MKICONS_EXE, {ktest::tool_arg(dir / "icons"), ktest::tool_arg(dir / "icon1")});
    EXPECT_NE(r.status, 0);
    EXPECT_NE(r.err.find("12.txt:8:"), std::string::npos) << r.err;
    // A refused picture must leave no icon file behind, not even one with the icons before it, or
    // a later step could take it for a finished one.
    EXPECT_FALSE(fs::exists(dir / "icon1"));
}

// The Windows icon file, read with the layout Windows reads: the directory's entries, and per
// entry a bitmap of twice the height holding the colours from the bottom row up (blue, green,
// red, alpha) and then the transparency mask, one bit a pixel. Each image must show the
// picture drawn at its scale, the outer white transparent.
TEST(AppIcon, WindowsIconHoldsThePictureAtEachScale) {
    icons::Picture pic{};
    for (auto& row : pic) row.fill(15);          // white, reaching the edge: transparent
    // The frame runs from 4 to 27 on all four sides without a gap. That cuts the white inside off
    // from the white at the edge, which the checks at the end rely on.
    for (int i = 4; i < 28; ++i) pic[4][i] = pic[27][i] = pic[i][4] = pic[i][27] = 0;  // a black frame
    pic[6][9] = 4;                               // red, near the top left: shows orientation
    // Sides of 32 and 256. The larger one does not fit the directory's one-byte size field, so
    // both ways of writing a size are covered.
    constexpr std::array scales{1, 8};
    const std::string file = app_icon::ico(pic, scales);
    const std::vector<uint8_t> b(file.begin(), file.end());
    // Puts four bytes together, the low one first. The top byte is made unsigned before its shift,
    // as a value of 0x80 or more would otherwise move into the sign bit of an int.
    const auto le32 = [&](size_t at) {
        return static_cast<uint32_t>(b.at(at) | b.at(at + 1) << 8 | b.at(at + 2) << 16 | static_cast<uint32_t>(b.at(at + 3)) << 24);
    };
    // The icon header is three words: a reserved 0, the type 1 for icons, and the number of
    // images, here one for each scale.
    ASSERT_EQ(u16(b, 0), 0);
    ASSERT_EQ(u16(b, 2), 1);
    ASSERT_EQ(u16(b, 4), 2);
    for (size_t e = 0; e < scales.size(); ++e) {
        const int side = 32 * scales[e];
        // The entries follow the 6-byte header, 16 bytes each, so the second one is at 22.
        const size_t entry = 6 + 16 * e;
        EXPECT_EQ(b.at(entry), side == 256 ? 0 : side);  // 0 stands for 256
        EXPECT_EQ(u16(b, entry + 6), 32);
        // The entry gives the image's length at 8 and its offset in the file at 12. The next check
        // keeps both inside the file before the image is read.
        const size_t at = le32(entry + 12), bytes = le32(entry + 8);
        ASSERT_LE(at + bytes, b.size());
        // The image begins with a 40-byte bitmap header, and the colours follow directly because
        // 32-bit pixels need no palette.
        ASSERT_EQ(le32(at), 40u);
        EXPECT_EQ(le32(at + 4), static_cast<uint32_t>(side));
        EXPECT_EQ(le32(at + 8), static_cast<uint32_t>(2 * side));
        const size_t colours = at + 40, mask = colours + static_cast<size_t>(side) * side * 4;
        // A mask row has one bit a pixel, rounded up to whole groups of 4 bytes: 4 bytes for side
        // 32, 32 bytes for side 256.
        const size_t mask_stride = (static_cast<size_t>(side) + 31) / 32 * 4;
        // For side 32 this is 40 + 4096 + 128 = 4264 bytes.
        EXPECT_EQ(bytes, 40 + (mask - colours) + mask_stride * side);
        const std::vector<uint8_t> rgba = app_icon::draw(pic, scales[e]);
        // Differing pixels are counted and checked once, so a wrong image gives one failure for
        // its size and not up to 65536.
        int mismatches = 0;
        for (int y = 0; y < side; ++y)
            for (int x = 0; x < side; ++x) {
                const uint8_t* want = &rgba[(static_cast<size_t>(y) * side + x) * 4];
                // The file's rows run upwards, so row 0 of the drawing is row side - 1 of the
                // file. The mask is turned over in the same way.
                const size_t px = colours + (static_cast<size_t>(side - 1 - y) * side + x) * 4;
                const bool clear = (b.at(mask + (side - 1 - y) * mask_stride + x / 8) >> (7 - x % 8)) & 1;
                // The drawing has red first and the file blue first, hence the indexes 2, 1, 0.
                // The mask bit must be set exactly where alpha is 0.
                mismatches += b.at(px) != want[2] || b.at(px + 1) != want[1] || b.at(px + 2) != want[0] ||
                              b.at(px + 3) != want[3] || clear != (want[3] == 0);
            }
        EXPECT_EQ(mismatches, 0) << side;
        // The picture itself: transparent outside the frame, white kept inside, red where drawn.
        const auto pixel = [&](int r, int c) { return &rgba[(static_cast<size_t>(r * scales[e]) * side + c * scales[e]) * 4]; };
        EXPECT_EQ(pixel(0, 0)[3], 0);
        // This pixel is as white as the corner but enclosed by the frame, so it must stay opaque:
        // being white is not enough to be transparent.
        EXPECT_EQ(pixel(10, 10)[3], 255);
        EXPECT_EQ(pixel(10, 10)[0], 0xFF);
        // Colour 4 is drawn as the darker red AA 00 00. It has no counterpart across the diagonal,
        // so swapped rows and columns would show here.
        EXPECT_EQ(pixel(6, 9)[0], 0xAA);
        EXPECT_EQ(pixel(6, 9)[1], 0);
    }
}

// ---- window texts -------------------------------------------------------------------------

// One text as read back from the file with the format's own offsets.
struct FileText {
    // Taken from the count table, apart from the lines themselves, which come from the text's
    // block. Keeping both lets a test see whether they agree.
    int count = 0;
    std::array<int, 4> frame{};
    std::vector<windat::Line> lines;
};

// Reads the file by fixed offsets, independently of the compiler's own code. After the block count
// come three tables of 60 x 45 words, for row, column and colour, at 2, 5402 and 10802; then 60
// line counts at 16202, four frame tables of 60 words from 16322, and the blocks with the
// characters from 16802.
std::vector<FileText> read_windat(const std::vector<uint8_t>& f) {
    std::vector<FileText> texts(60);
    const int blocks = u16(f, 0);
    for (size_t t = 0; t < 60; ++t) {
        texts[t].count = u16(f, 16202 + 2 * t);
        for (size_t k = 0; k < 4; ++k) texts[t].frame[k] = u16(f, 16322 + 120 * k + 2 * t);
    }
    size_t at = 16802;
    for (int b = 0; b < blocks; ++b) {
        // A block starts with the index of its text, from 0, and the number of bytes that follow
        // these two words.
        const auto t = static_cast<size_t>(u16(f, at));
        // The byte count is turned back to unsigned first. A count of 40000 arrives as -25536 and
        // would become a huge size if widened directly.
        const auto n = static_cast<size_t>(static_cast<uint16_t>(u16(f, at + 2)));
        at += 4;
        EXPECT_LT(t, 60u);
        // An index out of range has only been reported by the line above, and at() then throws
        // before anything is read or stored with it.
        EXPECT_TRUE(texts.at(t).lines.empty()) << "two blocks for text " << t + 1;
        // The strings are walked with a second position while the block's start is kept, so that
        // the end reached can be compared with the byte count.
        size_t p = at;
        for (int j = 0; j < texts[t].count; ++j) {
            windat::Line l;
            const size_t cell = 2 * (t * 45 + static_cast<size_t>(j));
            l.row = u16(f, 2 + cell);
            l.column = u16(f, 5402 + cell);
            l.colour = u16(f, 10802 + cell);
            while (f.at(p) != 0) l.text += static_cast<char>(f[p++]);
            ++p;
            texts[t].lines.push_back(l);
        }
        // The byte count includes the zero after each string but not the block's two header words.
        // A line count that disagrees with the block also shows up here.
        EXPECT_EQ(p, at + n) << "byte count of the block of text " << t + 1;
        at += n;
    }
    EXPECT_EQ(at, f.size()) << "bytes after the last block";
    return texts;
}

// Gives each test the shipped file in two forms, raw and read back, together with a fresh
// compilation of its source. A failed ASSERT in the setup keeps the test's body from running on
// data that is half loaded.
class WindatFile : public ::testing::Test {
protected:
    void SetUp() override {
        bytes = ktest::read_bytes(data_dir / "WINDAT.WD1");
        // The tables end at 16802, so a larger file is sure to have them whole and to go on into
        // the blocks.
        ASSERT_GT(bytes.size(), 16802u);
        file = read_windat(bytes);
        std::string error;
        auto t = windat::compile(ktest::read_text(source_dir / "data/windat.txt"), "windat.txt", error);
        ASSERT_TRUE(t) << error;
        source = *t;
    }
    std::vector<uint8_t> bytes;
    std::vector<FileText> file;
    windat::Texts source;
};

TEST_F(WindatFile, EveryTextReadsBackAsItsSource) {
    int with_lines = 0;
    for (size_t t = 0; t < 60; ++t) {
        const auto& s = source[t];
        const auto& f = file[t];
        SCOPED_TRACE("text " + std::to_string(t + 1));
        EXPECT_EQ(f.count, static_cast<int>(s.lines.size()));
        EXPECT_EQ(f.frame, s.frame);
        // This one stops the test, since the loop below indexes both lists by the length of one.
        ASSERT_EQ(f.lines.size(), s.lines.size());
        for (size_t j = 0; j < s.lines.size(); ++j) {
            EXPECT_EQ(f.lines[j].row, s.lines[j].row);
            EXPECT_EQ(f.lines[j].column, s.lines[j].column);
            EXPECT_EQ(f.lines[j].colour, s.lines[j].colour);
            EXPECT_EQ(f.lines[j].text, s.lines[j].text);
        }
        with_lines += !s.lines.empty();
    }
    // A text without lines has no block in the file, so the number in the first word must match
    // the texts that have lines, not all 60.
    EXPECT_EQ(u16(bytes, 0), with_lines);
}

TEST_F(WindatFile, StartWindowAsWritten) {
    // Texts are numbered from 1 and stored from 0, so this is text 21.
    const auto& t = file[20];
    EXPECT_EQ(t.frame, (std::array<int, 4>{5, 18, 7, 69}));
    ASSERT_GE(t.lines.size(), 2u);
    EXPECT_EQ(t.lines[1].text, "K O R V A N T");
    EXPECT_EQ(t.lines[1].row, 7);
    EXPECT_EQ(t.lines[1].colour, 15);
    bool umlaut = false;  // the ü of "drücken" is stored as code page 437 0x81
    // The literal is split after \x81 because a hex escape takes in as many hex digits as follow,
    // and the c of "cken" is one.
    for (const auto& l : t.lines) umlaut |= l.text == "Bitte eine Taste dr\x81" "cken";
    EXPECT_TRUE(umlaut);
    EXPECT_EQ(file[0].count, 0);  // the main screen draws its own rows
}

// The windows of the texts written so far, and the places inside them where the program
// draws itself (which no fixed line may touch).
struct Area {
    // All four bounds belong to the area: {10, 10, 11, 40} is a single row of 30 columns.
    int top, bottom, left, right;
};
// A line covers the columns from its own to the last character's. Three characters at column 9 end
// at 11 and so touch an area that begins there.
bool overlaps(const windat::Line& l, const Area& a) {
    const int last = l.column + static_cast<int>(l.text.size()) - 1;
    return l.row >= a.top && l.row <= a.bottom && l.column <= a.right && last >= a.left;
}

TEST_F(WindatFile, LinesStayInTheirWindowsAndOffTheProgramsOwnFields) {
    struct WindowCase {
        int text;
        Area window;
        std::vector<Area> reserved;
    };
    // The text numbers count from 1. An empty list of reserved places leaves only the window check
    // for that text.
    const std::vector<WindowCase> cases = {
        {1, {0, 29, 0, 79}, {}},
        {21, {4, 19, 5, 71}, {}},
        {34,
         {9, 28, 1, 76},
         {
             {10, 10, 11, 40},  // season title
             {11, 11, 11, 25},  // match designation
             {12, 12, 11, 20},  // weekday
             {13, 13, 11, 20},  // date
             {14, 14, 11, 30},  // home team
             {15, 15, 11, 30},  // away team
             {17, 27, 6, 26},   // place marker and starting eleven
             {15, 15, 33, 52},  // substitute 1
             {17, 17, 33, 52},  // taken off 1
             {20, 20, 33, 52},  // substitute 2
             {22, 22, 33, 52},  // taken off 2
             {25, 25, 33, 52},  // substitute 3
             {27, 27, 33, 52},  // taken off 3
             {17, 17, 54, 56},  // minutes 1
             {22, 22, 54, 56},  // minutes 2
             {27, 27, 54, 56},  // minutes 3
             {10, 27, 59, 78},  // squad list
         }},
        {47, {10, 17, 10, 65}, {{11, 13, 12, 65}, {14, 16, 28, 51}}},  // question; buttons and door
        {48, {1, 14, 10, 69}, {}},
        {50, {3, 11, 20, 47}, {{5, 5, 21, 25}, {7, 7, 21, 25}, {9, 9, 21, 25}}},  // F5 F6 F7
    };
    for (const auto& c : cases) {
        const auto& t = file[static_cast<size_t>(c.text - 1)];
        for (const auto& l : t.lines) {
            SCOPED_TRACE("text " + std::to_string(c.text) + " line at " + std::to_string(l.row) + "," +
                         std::to_string(l.column));
            const Area& w = c.window;
            EXPECT_TRUE(l.row >= w.top && l.row <= w.bottom && l.column >= w.left &&
                        l.column + static_cast<int>(l.text.size()) - 1 <= w.right);
            for (const auto& r : c.reserved)
                EXPECT_FALSE(overlaps(l, r)) << "covers " << r.top << "-" << r.bottom << "," << r.left << "-" << r.right;
        }
    }
    // The season view names the places 1 to 11 next to their rows.
    for (int place = 1; place <= 11; ++place) {
        // Place 1 belongs on row 17 and place 11 on row 27, the rows of the reserved area that
        // begins at column 6. The number must therefore end by column 5. Tying it to its row
        // matters, as a search for 1 would also find 10 and 11.
        bool found = false;
        for (const auto& l : file[33].lines)
            found |= l.row == 16 + place && l.column + static_cast<int>(l.text.size()) <= 6 &&
                     l.text.find(std::to_string(place)) != std::string::npos;
        EXPECT_TRUE(found) << "place " << place;
    }
}

TEST(WindatCompiler, LayoutOfASmallSource) {
    std::string error;
    // One text with lines and one with only a frame, to show which parts of the file each fills.
    // The bar at row 4, column 5 is 3 cells wide and comes out as an ordinary line of three
    // full-block characters.
    auto t = windat::compile(
        "# two texts\n"
        "text 3\n"
        "frame 2 5 4 20\n"
        "line 3 5 14 \"Größe \\\"x\\\"\"\n"
        "bar 4 5 3 1\n"
        "text 60\n"
        "frame 1 2 3 4\n",
        "t", error);
    ASSERT_TRUE(t) << error;
    const std::string s = windat::serialize(*t);
    const std::vector<uint8_t> f(s.begin(), s.end());
    // The zeros are added as strings of length 1 because one inside a literal would cut it short
    // when it is joined. The block is 9 + 1 + 3 + 1 = 14 bytes.
    const std::string block = "Gr\x94\xe1" "e \"x\"" + std::string(1, '\0') + "\xdb\xdb\xdb" + std::string(1, '\0');
    ASSERT_EQ(f.size(), 16802u + 4 + block.size());
    EXPECT_EQ(u16(f, 0), 1);
    EXPECT_EQ(u16(f, 16802), 2);  // text index t - 1
    EXPECT_EQ(u16(f, 16804), static_cast<int>(block.size()));
    EXPECT_EQ(s.substr(16806), block);
    EXPECT_EQ(u16(f, 16202 + 4), 2);                        // anz_puf[2]
    EXPECT_EQ(u16(f, 2 + 2 * (2 * 45 + 1)), 4);             // row of line 1 of text 3
    EXPECT_EQ(u16(f, 5402 + 2 * (2 * 45 + 0)), 5);          // column of line 0
    EXPECT_EQ(u16(f, 10802 + 2 * (2 * 45 + 0)), 14);        // colour of line 0
    // A frame's four numbers are not side by side: each is in a table of its own, 120 bytes from
    // the next, at the same place for the text.
    const std::array<int, 4> f3 = {u16(f, 16322 + 4), u16(f, 16442 + 4), u16(f, 16562 + 4), u16(f, 16682 + 4)};
    EXPECT_EQ(f3, (std::array<int, 4>{2, 5, 4, 20}));
    EXPECT_EQ(u16(f, 16202 + 118), 0);  // text 60: a frame, no lines, no block
    // Offset 16800 is the last word before the blocks, so this checks the far end of the tables.
    EXPECT_EQ(u16(f, 16682 + 118), 4);
}

TEST(WindatCompiler, RefusesBadSourcesWithTheirLineNumber) {
    const std::string head = "text 5\nwindow 2 10 4 40\n";  // lines 1 and 2
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"line 30 0 0 \"x\"\n", "row"},
        {"line 3 80 0 \"x\"\n", "column"},
        {"line 3 4 16 \"x\"\n", "colour"},
        {"line 3 4 0 \"€uro\"\n", "code page 437"},
        {"line 3 4 0 \"a\x01\"\n", "code page 437"},
        {"line 3 4 0 \"unclosed\n", "not closed"},
        {"line 3 4 0\n", "expected"},
        {"line 11 4 0 \"below the window\"\n", "outside the window"},
        {"line 3 38 0 \"past its right edge\"\n", "outside the window"},
        {"frame 1 5 4 20\n", "outside the window"},
        {"frame 0 0 0 0\n", "no frame"},
        {"text 61\n", "1-60"},
        {"text 5\n", "twice"},
        {"lines 3 4 0 \"x\"\n", "unknown statement"},
    };
    for (const auto& [bad, what] : cases) {
        std::string error;
        EXPECT_FALSE(windat::compile(head + bad, "src.txt", error)) << bad;
        EXPECT_EQ(error.rfind("src.txt:3: ", 0), 0u) << error;
        EXPECT_NE(error.find(what), std::string::npos) << error;
    }
    // Limits of the format, without a window: 80 characters from column 0 and 45 lines a text.
    std::string error;
    // 80 characters from column 0 fill columns 0 to 79 exactly. Moved one column to the right, the
    // same text no longer fits.
    EXPECT_TRUE(windat::compile("text 1\nline 0 0 0 \"" + std::string(80, 'x') + "\"\n", "s", error)) << error;
    EXPECT_FALSE(windat::compile("text 1\nline 0 1 0 \"" + std::string(80, 'x') + "\"\n", "s", error));
    EXPECT_NE(error.find("s:2: "), std::string::npos) << error;
    EXPECT_FALSE(windat::compile("text 1\nbar 0 0 81 1\n", "s", error));
    std::string many = "text 1\n";
    for (int i = 0; i < 46; ++i) many += "line 0 0 0 \"x\"\n";
    EXPECT_FALSE(windat::compile(many, "s", error));
    EXPECT_EQ(error.rfind("s:47: ", 0), 0u) << error;
    EXPECT_FALSE(windat::compile("line 0 0 0 \"x\"\n", "s", error));  // before any text
    EXPECT_EQ(error.rfind("s:1: ", 0), 0u) << error;
}

TEST(WindatTool, ReportsFileAndLineAndWritesNothing) {
    if (const std::string why = converter_missing(KORVANT_MKWINDAT_EXE); !why.empty()) GTEST_SKIP() << why;
    ktest::TempDir dir;
    ktest::write_file(dir / "w.txt", "text 2\n\n# fine so far\nline 4 4 0 \"ok\"\nline 4 4 0 \"ok\" extra\n");
    const auto r =
        ktest::tool_run(KORVANT_MKWINDAT_EXE, {ktest::tool_arg(dir / "w.txt"), ktest::tool_arg(dir / "W.WD1")});
    EXPECT_NE(r.status, 0);
    EXPECT_NE(r.err.find("w.txt:5: "), std::string::npos) << r.err;
    EXPECT_FALSE(fs::exists(dir / "W.WD1"));
}

// ---- help file ----------------------------------------------------------------------------

TEST(HelpFile, SixPagesOfFixedLinesWithEachTextAtItsOffset) {
    const auto f = ktest::read_bytes(data_dir / "korvant.hlp");
    ASSERT_EQ(f.size(), 6u * 25 * 80);
    for (size_t rec = 0; rec < 150; ++rec) {
        const size_t at = rec * 80;
        ASSERT_EQ(f[at + 78], '\r') << "line " << rec;
        ASSERT_EQ(f[at + 79], '\n') << "line " << rec;
        for (size_t k = 0; k < 78; ++k) {
            const uint8_t b = f[at + k];
            // These bytes would break up a fixed line for a reader of text: 0 ends a C string, and
            // 0x1A is the end-of-file mark of DOS text files.
            ASSERT_TRUE(b != 0 && b != '\r' && b != '\n' && b != 0x1A) << "line " << rec << " column " << k;
        }
    }
    // Text t begins with the first line of its source: text 1 at line 0, 2 at 25, 3 at 75.
    const std::array<size_t, 3> first = {0, 25, 75};
    // A line number times 80 is the byte offset, so text 2 begins at 2000 and text 3 at 6000. The
    // starts also fix the lengths: one page for text 1, two for text 2 and three for text 3.
    for (size_t t = 0; t < 3; ++t) {
        const auto src = ktest::read_lines(source_dir / "data/help" / ("text" + std::to_string(t + 1) + ".txt"));
        ASSERT_FALSE(src.empty());
        std::string line;
        // The conversion comes before the padding because the width is counted in bytes: an umlaut
        // takes two in UTF-8 but one in code page 437.
        ASSERT_TRUE(cp437::from_utf8(src[0], line));
        line.resize(78, ' ');
        EXPECT_EQ(std::string(f.begin() + static_cast<long>(first[t] * 80), f.begin() + static_cast<long>(first[t] * 80 + 78)),
                  line)
            << "text " << t + 1;
    }
}

TEST(HelpBuilder, CutsPagesAndRefusesWhatDoesNotFit) {
    std::string error;
    // A form feed on a line of its own ends the page. The second argument is the number of pages
    // the text must have.
    auto two = help::build_text("Seite eins\n\f\nSeite zwei: \xc3\xa4\n", 2, "h", error);  // ä
    ASSERT_TRUE(two) << error;
    ASSERT_EQ(two->size(), 2u * 25 * 80);
    EXPECT_EQ(two->substr(0, 10), "Seite eins");
    EXPECT_EQ(two->substr(80, 80), std::string(78, ' ') + "\r\n");  // a short page is filled up
    // The second page begins at byte 2000 however short the first was.
    EXPECT_EQ(two->substr(25 * 80, 13), "Seite zwei: \x84");

    // The line reported is where the trouble shows: the form feed that opens a page too many, or
    // the 26th line of a page that holds 25.
    const std::vector<std::pair<std::string, std::string>> bad = {
        {"a\n\f\nb\n", "h:2: "},                                                // a page too many
        {"a\n", "h:1: "},                                                       // a page too few
        {std::string(79, 'x') + "\n", "h:1: "},                                 // too wide
        {"x\n\xe2\x86\x92 ends the text\n", "h:2: "},                           // → is Ctrl-Z in CP437
        {"tab\there\n", "h:1: "},
        {std::string(26 * 2, '\n'), "h:26: "},                                  // 26 lines on one page
    };
    for (const auto& [src, where] : bad) {
        // Only the source with a page too few is asked for two pages. The others are asked for
        // one, so that the page count is not what fails them, apart from the one with a page too
        // many.
        EXPECT_FALSE(help::build_text(src, src == "a\n" ? 2 : 1, "h", error)) << src;
        EXPECT_EQ(error.rfind(where, 0), 0u) << error;
    }
}

}  // namespace

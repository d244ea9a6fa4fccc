// Windows printers: the pages drawn on enhanced metafiles (one per page, as a printer's pages
// would be) and read back, the printer names checked against the installed printers, and,
// under Wine, whole printouts through the spooler to a printer of the test's own.
#include "platform/win/printer_win.h"

#include <gtest/gtest.h>

#include <winspool.h>

#include <array>
#include <cstring>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/win/wide.h"
#include "support/win/wine.h"

namespace {

// One metafile per page, kept in memory.
class MetafilePages : public winprint::PageSink {
public:
    ~MetafilePages() override {
        for (HENHMETAFILE m : pages) DeleteEnhMetaFile(m);
        if (dc_) DeleteEnhMetaFile(CloseEnhMetaFile(dc_));
    }
    HDC begin_page(const vprint::Page& page, std::string& why) override {
        // The frame in hundredths of a millimetre.
        const RECT frame{0, 0, static_cast<LONG>(page.width * 2540 / 72), static_cast<LONG>(page.height * 2540 / 72)};
        dc_ = CreateEnhMetaFileW(nullptr, nullptr, &frame, L"KORVANT\0page\0");
        if (!dc_) return why = "CreateEnhMetaFile failed", nullptr;
        // A metafile has no clip region of its own, as a printer's page has: the page's area.
        const int w = static_cast<int>(page.width * GetDeviceCaps(dc_, LOGPIXELSX) / 72 + 0.5);
        const int h = static_cast<int>(page.height * GetDeviceCaps(dc_, LOGPIXELSY) / 72 + 0.5);
        HRGN page_area = CreateRectRgn(0, 0, w, h);
        SelectClipRgn(dc_, page_area);
        DeleteObject(page_area);
        return dc_;
    }
    bool end_page(std::string& why) override {
        HENHMETAFILE m = CloseEnhMetaFile(dc_);
        dc_ = nullptr;
        if (!m) return why = "CloseEnhMetaFile failed", false;
        pages.push_back(m);
        return true;
    }
    std::vector<HENHMETAFILE> pages;

private:
    HDC dc_ = nullptr;
};

// What a metafile draws: its text, with glyph indices turned back into characters through the
// font they were drawn in, and how many pictures it puts down.
struct Reading {
    std::wstring text;
    int pictures = 0;
    std::map<DWORD, LOGFONTW> fonts;  // by object index
    LOGFONTW current{};
};

// The characters a font draws with each glyph, for the characters a printout can hold.
std::map<WORD, wchar_t> characters_of(const LOGFONTW& lf) {
    std::map<WORD, wchar_t> by_glyph;
    HDC dc = CreateCompatibleDC(nullptr);
    HFONT font = CreateFontIndirectW(&lf);
    HGDIOBJ old = SelectObject(dc, font);
    std::wstring chars;
    for (wchar_t c = 0x20; c < 0x250; ++c) chars += c;
    for (wchar_t c = 0x2500; c < 0x25A0; ++c) chars += c;  // box drawing, blocks
    std::vector<WORD> glyphs(chars.size());
    GetGlyphIndicesW(dc, chars.c_str(), static_cast<int>(chars.size()), glyphs.data(), GGI_MARK_NONEXISTING_GLYPHS);
    for (size_t i = 0; i < chars.size(); ++i)
        if (glyphs[i] != 0xFFFF) by_glyph.emplace(glyphs[i], chars[i]);
    SelectObject(dc, old);
    DeleteObject(font);
    DeleteDC(dc);
    return by_glyph;
}

// The name of the font Windows draws with for lf.
std::wstring face_found(const LOGFONTW& lf) {
    HDC dc = CreateCompatibleDC(nullptr);
    HFONT font = CreateFontIndirectW(&lf);
    HGDIOBJ old = SelectObject(dc, font);
    std::array<wchar_t, LF_FACESIZE> name{};
    GetTextFaceW(dc, static_cast<int>(name.size()), name.data());
    SelectObject(dc, old);
    DeleteObject(font);
    DeleteDC(dc);
    return name.data();
}

int CALLBACK read_record(HDC, HANDLETABLE*, const ENHMETARECORD* rec, int, LPARAM data) {
    Reading& r = *reinterpret_cast<Reading*>(data);
    const auto* bytes = reinterpret_cast<const BYTE*>(rec);
    switch (rec->iType) {
    case EMR_EXTCREATEFONTINDIRECTW: {
        const auto* f = reinterpret_cast<const EMREXTCREATEFONTINDIRECTW*>(rec);
        r.fonts[f->ihFont] = f->elfw.elfLogFont;
        break;
    }
    case EMR_SELECTOBJECT: {
        const auto* s = reinterpret_cast<const EMRSELECTOBJECT*>(rec);
        if (auto it = r.fonts.find(s->ihObject); it != r.fonts.end()) r.current = it->second;
        break;
    }
    case EMR_EXTTEXTOUTW: {
        const auto* t = reinterpret_cast<const EMREXTTEXTOUTW*>(rec);
        const auto* s = reinterpret_cast<const wchar_t*>(bytes + t->emrtext.offString);
        if (t->emrtext.fOptions & ETO_GLYPH_INDEX) {
            const auto chars = characters_of(r.current);
            for (DWORD i = 0; i < t->emrtext.nChars; ++i) {
                auto it = chars.find(static_cast<WORD>(s[i]));
                r.text += it == chars.end() ? L'?' : it->second;
            }
        } else {
            r.text.append(s, t->emrtext.nChars);
        }
        r.text += L'\n';
        break;
    }
    case EMR_STRETCHDIBITS:
    case EMR_BITBLT:
    case EMR_STRETCHBLT:
    case EMR_SETDIBITSTODEVICE:
    case EMR_ALPHABLEND:
    case EMR_MASKBLT: ++r.pictures; break;
    default: break;
    }
    return 1;
}

Reading read(HENHMETAFILE m) {
    Reading r;
    EnumEnhMetaFile(nullptr, m, read_record, &r, nullptr);
    return r;
}

vprint::Document escp(const std::string& bytes) {
    const auto* p = reinterpret_cast<const uint8_t*>(bytes.data());
    return vprint::interpret({p, bytes.size()}, vprint::Lang::escp);
}

}  // namespace

// Each page on a page of its own, its text readable back with the umlauts and frames of code
// page 437; the dots of a bit image as a picture.
TEST(PrinterWin, PagesAreDrawnAsTextAndPictures) {
    const std::string eight_columns = std::string("\x1B*\x00\x08\x00", 5) + std::string(8, '\xFF');
    const vprint::Document doc = escp("Aufstellung 1. Spieltag\r\n\xC9\xCD\xBB M\x81ller\r\n\f" + eight_columns +
                                      "\r\nSeite 2\r\n\f");
    ASSERT_EQ(doc.pages.size(), 2u);
    MetafilePages sink;
    std::string why;
    ASSERT_TRUE(winprint::draw_pages(doc, sink, why)) << why;
    ASSERT_EQ(sink.pages.size(), 2u);

    const Reading one = read(sink.pages[0]), two = read(sink.pages[1]);
    EXPECT_NE(one.text.find(L"Aufstellung 1. Spieltag"), std::wstring::npos) << one.text.size();
    EXPECT_NE(one.text.find(L"\u2554\u2550\u2557 M\u00FCller"), std::wstring::npos);
    EXPECT_EQ(one.text.find(L"Seite 2"), std::wstring::npos);
    EXPECT_EQ(one.pictures, 0);
    EXPECT_NE(two.text.find(L"Seite 2"), std::wstring::npos);
    EXPECT_GE(two.pictures, 1);
    // In DejaVu Sans Mono, which the program brings along: Windows finds a font of that name
    // instead of putting another one in its place.
    EXPECT_EQ(std::wstring(one.current.lfFaceName), L"DejaVu Sans Mono");
    EXPECT_EQ(face_found(one.current), L"DejaVu Sans Mono");

    // The points of the page in the device's pixels: the drawing ends just below the last
    // line's baseline.
    ENHMETAHEADER head{};
    GetEnhMetaFileHeader(sink.pages[0], sizeof head, &head);
    HDC screen = GetDC(nullptr);
    const double px = GetDeviceCaps(screen, LOGPIXELSY) / 72.0;
    ReleaseDC(nullptr, screen);
    const vprint::TextRun& last = doc.pages[0].texts.back();
    EXPECT_NEAR(head.rclBounds.bottom, (last.baseline + last.size / 4) * px, last.size / 4 * px);
}

// A printout with nothing on it still comes out as one blank page.
TEST(PrinterWin, AnEmptyPrintoutIsOneBlankPage) {
    MetafilePages sink;
    std::string why;
    ASSERT_TRUE(winprint::draw_pages(vprint::Document{}, sink, why)) << why;
    ASSERT_EQ(sink.pages.size(), 1u);
    EXPECT_EQ(read(sink.pages[0]).text, L"");
}

// A page the device refuses stops the printout with the reason.
TEST(PrinterWin, ARefusedPageStopsThePrintout) {
    struct Refusing : MetafilePages {
        HDC begin_page(const vprint::Page& page, std::string& why) override {
            if (pages.size() == 1) return why = "no paper", nullptr;
            return MetafilePages::begin_page(page, why);
        }
    } sink;
    std::string why;
    EXPECT_FALSE(winprint::draw_pages(escp("eins\f zwei\f drei\f"), sink, why));
    EXPECT_EQ(sink.pages.size(), 1u);
    EXPECT_EQ(why, "no paper");
}

// A name that is not installed is refused with the names there are; an installed one is found
// whatever its case.
TEST(PrinterWin, UnknownPrintersAreNamedWithThoseInstalled) {
    const std::vector<std::string> installed = winprint::printers();
    std::string found, why;
    EXPECT_FALSE(winprint::find_printer("Gibt es nicht", found, why));
    EXPECT_NE(why.find("\"Gibt es nicht\" is not installed"), std::string::npos) << why;
    if (installed.empty()) {
        EXPECT_NE(why.find("no printer is installed"), std::string::npos) << why;
    }
    for (const auto& name : installed) {
        EXPECT_NE(why.find("\"" + name + "\""), std::string::npos) << why;
        std::string upper = name;
        for (char& c : upper) c = static_cast<char>(c >= 'a' && c <= 'z' ? c - 32 : c);
        ASSERT_TRUE(winprint::find_printer(upper, found, why)) << why;
        EXPECT_EQ(found, name);
    }
    why.clear();
    long job = 0;
    EXPECT_FALSE(winprint::print_raw({}, "Gibt es nicht", job, why));
    EXPECT_NE(why.find("Gibt es nicht"), std::string::npos) << why;
}

namespace {

// Under Wine a printer of the test's own: Wine's PostScript driver with a small PPD, on a port
// that Wine's spooler hands to a command writing each job into a file. Printer and port are
// named after the process, so that tests running side by side in one prefix keep apart, and
// the printer goes again at the end. Not on a real Windows, where setting up a printer would
// change the machine.
class SpoolerPrinter : public ::testing::Test {
protected:
    const std::string name_ = "KORVANT Testdrucker " + std::to_string(GetCurrentProcessId());
    const std::wstring wname_ = std::wstring(name_.begin(), name_.end());
    const std::wstring port_ = L"KORVANT" + std::to_wstring(GetCurrentProcessId()) + L":";

    void SetUp() override {
        if (!ktest::under_wine()) GTEST_SKIP() << "a printer of the test's own is set up only under Wine";
        // Wine's spooler mixes up the jobs of two such printers set up at the same time (a job
        // reaches the other's port, or StartDocPrinter meets a sharing violation): one at a time.
        one_at_a_time_ = CreateMutexW(nullptr, FALSE, L"KORVANT-Testdrucker");
        ASSERT_NE(one_at_a_time_, nullptr);
        ASSERT_NE(WaitForSingleObject(one_at_a_time_, 120000), WAIT_TIMEOUT);
        wchar_t tmp[MAX_PATH];
        ASSERT_TRUE(GetTempPathW(MAX_PATH, tmp));
        ASSERT_TRUE(GetTempFileNameW(tmp, L"kvt", 0, out_));
        const std::string unix_out = ktest::unix_path(out_);
        ASSERT_FALSE(unix_out.empty());
        const std::wstring command = L"|cat > '" + win::wide(unix_out) + L"'";
        HKEY key;
        ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, L"Software\\Wine\\Printing\\Spooler", 0, nullptr, 0, KEY_SET_VALUE,
                                  nullptr, &key, nullptr),
                  ERROR_SUCCESS);
        RegSetValueExW(key, port_.c_str(), 0, REG_SZ, reinterpret_cast<const BYTE*>(command.c_str()),
                       static_cast<DWORD>((command.size() + 1) * sizeof(wchar_t)));
        RegCloseKey(key);

        wchar_t dir[MAX_PATH];
        DWORD n = sizeof dir;
        ASSERT_TRUE(GetPrinterDriverDirectoryW(nullptr, nullptr, 1, reinterpret_cast<BYTE*>(dir), n, &n));
        // The driver's files are the prefix's, shared by tests side by side: a PPD of the process's own.
        std::wstring data = L"korvtest" + std::to_wstring(GetCurrentProcessId()) + L".ppd";
        std::ofstream((std::wstring(dir) + L"\\" + data).c_str(), std::ios::binary) << kPpd;
        wchar_t driver[] = L"Wine PostScript Driver", env[] = L"Windows x64", drv[] = L"wineps.drv";
        DRIVER_INFO_3W di{};
        di.cVersion = 3;
        di.pName = driver;
        di.pEnvironment = env;
        di.pDriverPath = drv;
        di.pDataFile = data.data();
        di.pConfigFile = drv;
        ASSERT_TRUE(AddPrinterDriverW(nullptr, 3, reinterpret_cast<BYTE*>(&di))) << GetLastError();
        std::wstring name = wname_, port = port_;
        wchar_t processor[] = L"winprint", raw[] = L"RAW";
        PRINTER_INFO_2W info{};
        info.pPrinterName = name.data();
        info.pDriverName = driver;
        info.pPortName = port.data();
        info.pPrintProcessor = processor;
        info.pDatatype = raw;
        HANDLE h = AddPrinterW(nullptr, 2, reinterpret_cast<BYTE*>(&info));
        ASSERT_NE(h, nullptr) << GetLastError();
        ClosePrinter(h);
        added_ = true;
    }
    void TearDown() override {
        HANDLE h = nullptr;
        PRINTER_DEFAULTSW all{nullptr, nullptr, PRINTER_ALL_ACCESS};
        std::wstring name = wname_;
        if (added_ && OpenPrinterW(name.data(), &h, &all)) {
            DeletePrinter(h);
            ClosePrinter(h);
        }
        if (*out_) DeleteFileW(out_);
        if (one_at_a_time_) {
            ReleaseMutex(one_at_a_time_);
            CloseHandle(one_at_a_time_);
        }
    }

    // What the port's command wrote: the spooler hands a job on after EndDocPrinter returns, so
    // wait until the file has bytes and stops growing (at most 10 s).
    std::string printed() const {
        std::string got, last;
        for (int i = 0; i < 100; ++i) {
            std::ifstream in(out_, std::ios::binary);
            got.assign(std::istreambuf_iterator<char>(in), {});
            if (!got.empty() && got == last) break;
            last = got;
            Sleep(100);
        }
        return got;
    }

    wchar_t out_[MAX_PATH] = {};
    bool added_ = false;
    HANDLE one_at_a_time_ = nullptr;

    static constexpr const char* kPpd =
        "*PPD-Adobe: \"4.3\"\n*FormatVersion: \"4.3\"\n*FileVersion: \"1.0\"\n*LanguageVersion: English\n"
        "*LanguageEncoding: ISOLatin1\n*PCFileName: \"KORVTEST.PPD\"\n*Manufacturer: \"KORVANT\"\n"
        "*Product: \"(Testdrucker)\"\n*PSVersion: \"(3010) 0\"\n*ModelName: \"Testdrucker\"\n"
        "*ShortNickName: \"Testdrucker\"\n*NickName: \"Testdrucker\"\n*LanguageLevel: \"3\"\n*ColorDevice: False\n"
        "*DefaultColorSpace: Gray\n*FileSystem: False\n*Throughput: \"1\"\n*LandscapeOrientation: Plus90\n"
        "*TTRasterizer: Type42\n*DefaultResolution: 300dpi\n"
        "*OpenUI *PageSize: PickOne\n*DefaultPageSize: A4\n*PageSize A4/A4: \"<</PageSize[595 842]>>setpagedevice\"\n"
        "*CloseUI: *PageSize\n*OpenUI *PageRegion: PickOne\n*DefaultPageRegion: A4\n"
        "*PageRegion A4/A4: \"<</PageSize[595 842]>>setpagedevice\"\n*CloseUI: *PageRegion\n"
        "*DefaultImageableArea: A4\n*ImageableArea A4/A4: \"0 0 595 842\"\n*DefaultPaperDimension: A4\n"
        "*PaperDimension A4/A4: \"595 842\"\n";
};

}  // namespace

// The raw target's bytes reach the printer as they are, every byte value among them.
TEST_F(SpoolerPrinter, RawBytesReachThePrinterUnchanged) {
    std::string bytes;
    for (int i = 0; i < 3 * 256; ++i) bytes += static_cast<char>(i % 256);
    std::string why;
    long job = 0;
    ASSERT_TRUE(winprint::print_raw({reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()}, name_, job, why))
        << why;
    EXPECT_GT(job, 0);
    EXPECT_EQ(printed(), bytes);
}

// The drawn pages go out as one job with every page, on the default printer as on one named
// in another case; the unknown printer's message names this one.
TEST_F(SpoolerPrinter, DrawnPagesAreOneJobOnTheNamedOrDefaultPrinter) {
    ASSERT_TRUE(SetDefaultPrinterW(wname_.c_str()));
    std::string name, why;
    ASSERT_TRUE(winprint::find_printer("", name, why)) << why;
    EXPECT_EQ(name, name_);
    std::string lower = name_;
    for (char& c : lower) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c);
    ASSERT_TRUE(winprint::find_printer(lower, name, why)) << why;
    EXPECT_EQ(name, name_);
    EXPECT_FALSE(winprint::find_printer("Buero", name, why));
    EXPECT_NE(why.find("\"" + name_ + "\""), std::string::npos) << why;

    long job = 0;
    ASSERT_TRUE(winprint::print_pages(escp("Seite 1\r\n\fSeite 2\r\n\fSeite 3\r\n\f"), name, job, why)) << why;
    EXPECT_GT(job, 0);
    const std::string ps = printed();
    EXPECT_EQ(ps.rfind("%!PS", 0), 0u) << ps.substr(0, 40);
    EXPECT_NE(ps.find("%%Pages: 3"), std::string::npos);
}

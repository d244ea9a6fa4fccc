// korvant-export --backup: a folder's seasons with their own files in one zip, read back entry by
// entry (and, on Linux, taken by unzip).
#include <gtest/gtest.h>
#include <zlib.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "export/zip.h"
#include "export_run.h"

namespace fs = std::filesystem;
using ktest::arg;

namespace {

// An entry of a zip archive as its central directory names it, its data inflated.
struct Read {
    std::string name;
    unsigned flags = 0, method = 0, time = 0, date = 0;
    std::string data;
    bool crc_ok = false;
};

unsigned u16(const std::string& z, size_t p) {
    return p + 2 <= z.size() ? static_cast<unsigned char>(z[p]) | static_cast<unsigned char>(z[p + 1]) << 8 : 0;
}
unsigned long u32(const std::string& z, size_t p) { return u16(z, p) | static_cast<unsigned long>(u16(z, p + 2)) << 16; }

// The entries of the archive z in their order; false when its directory, a local header or a
// deflated stream does not hold together.
bool read_zip(const std::string& z, std::vector<Read>& out) {
    out.clear();
    const size_t end = z.size() < 22 ? std::string::npos : z.rfind("PK\x05\x06");
    if (end == std::string::npos || end + 22 > z.size()) return false;
    const unsigned count = u16(z, end + 10);
    size_t c = u32(z, end + 16);
    for (unsigned i = 0; i < count; ++i) {
        if (c + 46 > z.size() || u32(z, c) != 0x02014b50) return false;
        Read e;
        e.flags = u16(z, c + 8);
        e.method = u16(z, c + 10);
        e.time = u16(z, c + 12);
        e.date = u16(z, c + 14);
        const unsigned long crc = u32(z, c + 16), packed = u32(z, c + 20), size = u32(z, c + 24);
        const size_t n = u16(z, c + 28), local = u32(z, c + 42);
        if (c + 46 + n > z.size()) return false;
        e.name = z.substr(c + 46, n);
        c += 46 + n + u16(z, c + 30) + u16(z, c + 32);
        // The local header names the same entry; its data follows it.
        if (local + 30 > z.size() || u32(z, local) != 0x04034b50 || z.compare(local + 30, n, e.name) != 0) return false;
        const size_t at = local + 30 + u16(z, local + 26) + u16(z, local + 28);
        if (at + packed > z.size()) return false;
        if (e.method == 0) {
            e.data = z.substr(at, packed);
        } else if (e.method == 8) {
            e.data.assign(size, '\0');
            z_stream s{};
            if (inflateInit2(&s, -MAX_WBITS) != Z_OK) return false;
            s.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(z.data() + at));
            s.avail_in = static_cast<uInt>(packed);
            s.next_out = reinterpret_cast<Bytef*>(e.data.data());
            s.avail_out = static_cast<uInt>(size);
            const int r = inflate(&s, Z_FINISH);
            const bool whole = r == Z_STREAM_END && s.total_out == size && s.total_in == packed;
            inflateEnd(&s);
            if (!whole) return false;
        } else {
            return false;
        }
        if (e.data.size() != size) return false;
        e.crc_ok = crc32(0, reinterpret_cast<const Bytef*>(e.data.data()), static_cast<uInt>(e.data.size())) == crc;
        out.push_back(std::move(e));
    }
    return true;
}

std::map<std::string, std::string> files_of(const fs::path& dir) {
    std::map<std::string, std::string> m;
    for (const auto& e : fs::recursive_directory_iterator(dir))
        if (e.is_regular_file()) m[fs::relative(e.path(), dir).string()] = ktest::read_text(e.path());
    return m;
}

const fs::path demo = fs::path(KORVANT_DATA_DIR).parent_path() / "demo";

// Two seasons and what lies beside them: a letter, a printer driver, the backups' folder.
void folder_with_two_seasons(const fs::path& d) {
    fs::create_directory(d);
    for (const char* n : {"EICHEN.STL", "EICHEN.AUF"}) fs::copy_file(demo / n, d / n);
    ktest::write_file(d / "EICHEN.ADR", std::string(3 * 3792, ' ') + "");
    ktest::write_file(d / "eichen.psp", std::string(2000, 'P'));  // any case of the name
    ktest::write_file(d / "KLEIN.STL", ktest::stl_file("Klein", 0, 1, {"Meier"}, {"A", "B", "C", "D", "E", "F", "G"}));
    ktest::write_file(d / "KLEIN.AUF", "");
    ktest::write_file(d / "KLEIN.FSP", std::string(100, 'F'));
    ktest::write_file(d / "BRIEF.BRF", "Liebe Spieler");
    ktest::write_file(d / "LASER.PRN", "driver");
    fs::create_directory(d / "SICHER");
    ktest::write_file(d / "SICHER" / "EICHEN.STL.20261225-1530", "old");
}

// 2026-12-25 15:30:10 local time, as a file's time.
fs::file_time_type christmas_afternoon() {
    std::tm t{};
    t.tm_year = 2026 - 1900;
    t.tm_mon = 11;
    t.tm_mday = 25;
    t.tm_hour = 15;
    t.tm_min = 30;
    t.tm_sec = 10;
    t.tm_isdst = -1;
    const auto sys = std::chrono::system_clock::from_time_t(std::mktime(&t));
    return std::chrono::file_clock::from_sys(sys);
}

TEST(BackupZip, PacksEverySeasonWithItsFilesEachReadBackAsItWas) {
    ktest::TempDir t;
    const fs::path d = t / "saisons";
    folder_with_two_seasons(d);
    fs::last_write_time(d / "EICHEN.STL", christmas_afternoon());
    const auto before = files_of(d);

    const ktest::ProgramRun r = ktest::export_run({"--backup", arg(t / "stick.zip"), arg(d)});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(files_of(d), before);  // nothing read is changed

    std::vector<Read> zip;
    ASSERT_TRUE(read_zip(ktest::read_text(t / "stick.zip"), zip));
    std::vector<std::string> names;
    for (const Read& e : zip) names.push_back(e.name);
    EXPECT_EQ(names, (std::vector<std::string>{"EICHEN.STL", "EICHEN.AUF", "EICHEN.ADR", "EICHEN.PSP", "KLEIN.STL",
                                               "KLEIN.AUF", "KLEIN.FSP"}));

    // Each entry is the file byte for byte; the big ones are deflated.
    const std::map<std::string, std::string> host = {{"EICHEN.STL", "EICHEN.STL"}, {"EICHEN.AUF", "EICHEN.AUF"},
                                                     {"EICHEN.ADR", "EICHEN.ADR"}, {"EICHEN.PSP", "eichen.psp"},
                                                     {"KLEIN.STL", "KLEIN.STL"},   {"KLEIN.AUF", "KLEIN.AUF"},
                                                     {"KLEIN.FSP", "KLEIN.FSP"}};
    for (const Read& e : zip) {
        EXPECT_EQ(e.data, before.at(host.at(e.name))) << e.name;
        EXPECT_TRUE(e.crc_ok) << e.name;
    }
    ASSERT_EQ(zip.size(), 7u);
    EXPECT_EQ(zip[0].date, (2026u - 1980) << 9 | 12 << 5 | 25);  // DOS date and time
    EXPECT_EQ(zip[0].time, 15u << 11 | 30 << 5 | 10 / 2);
    EXPECT_EQ(zip[2].method, 8u);  // the address file's blanks, deflated
}

TEST(BackupZip, ADamagedSeasonOrAnEmptyFolderWritesNoArchive) {
    ktest::TempDir t;
    const struct {
        const char* what;
        std::function<void(const fs::path&)> make;
        const char* says;
    } faelle[] = {
        {"a damaged season", [](const fs::path& d) { folder_with_two_seasons(d); ktest::write_file(d / "KAPUTT.STL", "kaputt"); },
         "KAPUTT.STL: not a readable season file"},
        {"no season", [](const fs::path& d) { fs::create_directory(d); ktest::write_file(d / "BRIEF.BRF", "x"); },
         "no season files"},
        {"no folder", [](const fs::path&) {}, "not a folder"},
    };
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.what);
        const fs::path d = t / f.what;
        f.make(d);
        const ktest::ProgramRun r = ktest::export_run({"--backup", arg(t / "x.zip"), arg(d)});
        EXPECT_EQ(r.status, 1);
        EXPECT_NE(r.err.find(f.says), std::string::npos) << r.err;
        EXPECT_FALSE(fs::exists(t / "x.zip"));
    }
    const ktest::ProgramRun r = ktest::export_run({"--backup", arg(t / "x.zip")});
    EXPECT_EQ(r.status, 2) << r.err;
}

const std::vector<exporter::ZipEntry> small_entries = {{"A.STL", "x", 0, 0x21},
                                                       {"B.AUF", std::string(5000, '\0'), 0, 0x21},
                                                       {"\xC3\x84RGER.ADR", "umlaut", 0, 0x21},
                                                       {"LEER.AUF", "", 0, 0x21}};

// An archive whose entries do not shrink stores them; each read back with its CRC.
TEST(BackupZip, ArchiveOfStoredAndDeflatedEntries) {
    std::string zip, why;
    ASSERT_TRUE(exporter::zip_archive(small_entries, zip, why)) << why;
    std::vector<Read> back;
    ASSERT_TRUE(read_zip(zip, back));
    ASSERT_EQ(back.size(), small_entries.size());
    for (size_t i = 0; i < back.size(); ++i) {
        EXPECT_EQ(back[i].name, small_entries[i].name);
        EXPECT_EQ(back[i].data, small_entries[i].data) << back[i].name;
        EXPECT_TRUE(back[i].crc_ok) << back[i].name;
        EXPECT_EQ(back[i].date, 0x21u) << back[i].name;
        // A name beyond ASCII is flagged as UTF-8 (bit 11): a reader that knows the flag gives it back as it is.
        EXPECT_EQ((back[i].flags & 0x800) != 0, i == 2) << back[i].name;
    }
    EXPECT_EQ(back[0].method, 0u);
    EXPECT_EQ(back[1].method, 8u);
    EXPECT_EQ(back[2].method, 0u);
    EXPECT_LT(zip.size(), 1000u);
}

// Both archives as unzip and zipinfo see them: a reader the writer's authors did not write.
TEST(BackupZip, UnzipTakesTheArchives) {
    for (const char* tool : {"unzip", "zipinfo"})
        if (const std::string why = ktest::tool_missing(tool, "unzip"); !why.empty()) GTEST_SKIP() << why;
    ktest::TempDir t;
    const fs::path d = t / "saisons";
    folder_with_two_seasons(d);
    fs::last_write_time(d / "EICHEN.STL", christmas_afternoon());
    ASSERT_EQ(ktest::export_run({"--backup", arg(t / "stick.zip"), arg(d)}).status, 0);
    const std::string stick = ktest::tool_arg(t / "stick.zip");
    const std::string test_out = ktest::tool_run("unzip", {"-t", stick}).out;
    EXPECT_NE(test_out.find("No errors detected"), std::string::npos) << test_out;
    EXPECT_EQ(ktest::tool_run("unzip", {"-Z1", stick}).out,
              "EICHEN.STL\nEICHEN.AUF\nEICHEN.ADR\nEICHEN.PSP\nKLEIN.STL\nKLEIN.AUF\nKLEIN.FSP\n");
    EXPECT_EQ(ktest::tool_run("unzip", {"-p", stick, "EICHEN.ADR"}).out, ktest::read_text(d / "EICHEN.ADR"));
    const std::string info = ktest::tool_run("zipinfo", {"-T", stick, "EICHEN.STL", "EICHEN.ADR"}).out;
    EXPECT_NE(info.find("20261225.153010 EICHEN.STL"), std::string::npos) << info;  // DOS date and time
    EXPECT_NE(info.find("defN"), std::string::npos) << info;

    std::string zip, why;
    ASSERT_TRUE(exporter::zip_archive(small_entries, zip, why)) << why;
    ktest::write_file(t / "a.zip", zip);
    const std::string a = ktest::tool_arg(t / "a.zip");
    const std::string out = ktest::tool_run("unzip", {"-t", a}).out;
    EXPECT_NE(out.find("No errors detected"), std::string::npos) << out;
    // The name flagged as UTF-8 comes back as it is where the tool writes UTF-8.
    const char* locale = std::getenv("LC_ALL");
    const std::string old_locale = locale ? locale : "";
    ktest::set_env("LC_ALL", "C.UTF-8");
    const std::string names = ktest::tool_run("unzip", {"-Z1", a}).out;
    if (locale) ktest::set_env("LC_ALL", old_locale);
    else ktest::unset_env("LC_ALL");
    EXPECT_EQ(names, "A.STL\nB.AUF\n\xC3\x84RGER.ADR\nLEER.AUF\n");
}

}  // namespace

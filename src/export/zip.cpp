// korvant-export --backup: a folder's seasons packed into a zip archive.
#include "export/zip.h"

#include <zlib.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <filesystem>
#include <iostream>
#include <limits>

#include "export/export.h"
#include "platform/backup.h"
#include "platform/cp437.h"
#include "platform/dos.h"
#include "platform/host.h"

namespace exporter {

namespace {

// Low byte first, as zip numbers are laid out: 0x0800 becomes the bytes 00 08. Bits above the
// sixteenth are dropped, so a caller must have checked the range before.
void le16(std::string& s, unsigned v) {
    s += static_cast<char>(v & 0xFF);
    s += static_cast<char>((v >> 8) & 0xFF);
}

// The low half goes out first, which makes the whole value little-endian: 0x04034b50 becomes 50 4B
// 03 04, the letters PK and then 3 and 4.
void le32(std::string& s, uint32_t v) {
    le16(s, v & 0xFFFF);
    le16(s, v >> 16);
}

// Raw deflate (no zlib header), as zip entries hold it; false when zlib fails.
bool deflate_raw(const std::string& in, std::string& out) {
    z_stream z{};
    // The negative window size is what makes zlib leave out its own header and checksum; the zip
    // entry carries its own CRC instead.
    if (deflateInit2(&z, Z_BEST_COMPRESSION, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY) != Z_OK) return false;
    // deflateBound gives the worst case for this stream, so one deflate call with Z_FINISH has
    // room to end. The casts to 32 bits rely on zip_archive refusing larger entries before it
    // calls this.
    out.resize(deflateBound(&z, static_cast<uLong>(in.size())));
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(in.data()));
    z.avail_in = static_cast<uInt>(in.size());
    z.next_out = reinterpret_cast<Bytef*>(out.data());
    z.avail_out = static_cast<uInt>(out.size());
    const int r = deflate(&z, Z_FINISH);
    // Cuts the buffer from the worst case to the bytes produced.
    out.resize(z.total_out);
    deflateEnd(&z);
    return r == Z_STREAM_END;
}

// Tells zip_archive whether a name needs the UTF-8 flag; an empty name counts as ASCII.
bool ascii(const std::string& s) {
    return std::all_of(s.begin(), s.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

std::string upper(std::string s) {
    // The cast to unsigned char is needed because toupper is undefined for negative values, which
    // characters from 0x80 up would be where char is signed.
    for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

// The name in the DTA of the last search hit.
std::string found_name() {
    // The name starts at byte 30 of the DTA and ends at a zero byte or at the end of the buffer,
    // whichever comes first.
    const auto& d = dos::dta();
    std::string n;
    for (size_t i = 30; i < d.size() && d[i] != 0; ++i) n += static_cast<char>(d[i]);
    return n;
}

// One search hit, copied out of the DTA because the next search call overwrites it.
struct Found {
    std::string name;  // code page 437, as the DOS search gives it
    uint16_t time = 0, date = 0;
};

// Any non-zero result ends the loop, so a pattern without a match gives an empty list, not an
// error.
std::vector<Found> search(const std::string& pattern) {
    std::vector<Found> v;
    for (int r = dos::find_first(pattern.c_str(), dos::fa_normal); r == 0; r = dos::find_next()) {
        const auto& d = dos::dta();
        // Time and date are little-endian words at bytes 22 and 24. They are kept packed, since a
        // zip header holds them in the same form.
        v.push_back({found_name(), static_cast<uint16_t>(d[22] | d[23] << 8), static_cast<uint16_t>(d[24] | d[25] << 8)});
    }
    // Sorted by the bytes of the name, so the order of entries in the archive does not depend on
    // the order of the directory.
    std::sort(v.begin(), v.end(), [](const Found& a, const Found& b) { return a.name < b.name; });
    return v;
}

bool read_all(const std::string& dos_path, std::string& out) {
    dos::File f;
    if (!f.open(dos_path.c_str(), dos::o_rdonly | dos::o_binary)) return false;
    const long n = dos::filelength(f.handle());
    if (n < 0) return false;
    out.resize(static_cast<size_t>(n));
    size_t got = 0;
    while (got < out.size()) {
        // A read may return less than asked for, so the loop goes on from what it has, at most 1
        // MiB at a time. An end of file before the length found above counts as a failure; an
        // empty file skips the loop and succeeds.
        const int r = f.read(out.data() + got, static_cast<unsigned>(std::min<size_t>(out.size() - got, 1u << 20)));
        if (r <= 0) return false;
        got += static_cast<size_t>(r);
    }
    return true;
}

}  // namespace

bool zip_archive(const std::vector<ZipEntry>& entries, std::string& out, std::string& why) {
    constexpr uint32_t limit = std::numeric_limits<uint32_t>::max();
    std::string central;
    out.clear();
    // The entry count is a 16-bit field in which 0xFFFF is reserved for the 64-bit extension, so
    // 65534 entries are the most.
    if (entries.size() >= 0xFFFF) {
        why = "too many files for one archive";
        return false;
    }
    for (const ZipEntry& e : entries) {
        if (e.data.size() >= limit || e.name.size() >= 0xFFFF) {
            why = e.name + ": too large for the archive";
            return false;
        }
        std::string packed;
        unsigned method = 8;
        if (!deflate_raw(e.data, packed)) {
            why = e.name + ": cannot be deflated";
            return false;
        }
        // Small or already dense data can grow when deflated: an empty file deflates to two bytes,
        // and 2 >= 0, so it is stored with method 0.
        if (packed.size() >= e.data.size()) {
            packed = e.data;
            method = 0;
        }
        // The CRC is taken over the original data, not the packed bytes, whichever method was
        // chosen. The inner call with Z_NULL gives the starting value.
        const auto crc = static_cast<uint32_t>(
            crc32(crc32(0L, Z_NULL, 0), reinterpret_cast<const Bytef*>(e.data.data()), static_cast<uInt>(e.data.size())));
        const unsigned flags = ascii(e.name) ? 0 : 0x0800;  // bit 11: the name is UTF-8
        // Where this entry's local header begins; the central directory points back to it.
        const size_t offset = out.size();
        // The 30 is the fixed part of a local header: 4 bytes of signature and the 26 that head
        // writes.
        if (offset + packed.size() + e.name.size() + 30 >= limit) {
            why = "the archive grows too large";
            return false;
        }
        // The fields that the local header and the central directory have in common, in the same
        // order. Sharing them keeps the two copies equal, as readers expect; a field added here
        // lands in both.
        const auto head = [&](std::string& s) {
            le16(s, 20);  // version needed: 2.0 (deflate)
            le16(s, flags);
            le16(s, method);
            le16(s, e.dos_time);
            le16(s, e.dos_date);
            le32(s, crc);
            le32(s, static_cast<uint32_t>(packed.size()));
            le32(s, static_cast<uint32_t>(e.data.size()));
            le16(s, static_cast<unsigned>(e.name.size()));
            le16(s, 0);  // no extra field
        };
        le32(out, 0x04034b50);
        head(out);
        out += e.name;
        out += packed;

        le32(central, 0x02014b50);
        // Made by: Unix, 2.0. An archive "made by DOS" gets its names read as code page 437 by
        // unzip, whatever their UTF-8 flag says.
        le16(central, (3u << 8) | 20);
        head(central);
        le16(central, 0);  // comment
        le16(central, 0);  // disk
        le16(central, 0);  // internal attributes
        // The upper 16 bits hold the Unix mode, here 0x81A4, so that unzip gives the files
        // ordinary permissions.
        le32(central, 0100644u << 16);  // external: a regular file, rw-r--r--
        le32(central, static_cast<uint32_t>(offset));
        central += e.name;
    }
    // The central directory can only follow the last entry, so it was collected separately; its
    // start goes into the end record.
    const size_t at = out.size();
    out += central;
    le32(out, 0x06054b50);
    le16(out, 0);
    le16(out, 0);
    le16(out, static_cast<unsigned>(entries.size()));
    le16(out, static_cast<unsigned>(entries.size()));
    le32(out, static_cast<uint32_t>(central.size()));
    le32(out, static_cast<uint32_t>(at));
    le16(out, 0);
    return true;
}

bool season_entries(const std::string& folder, std::vector<ZipEntry>& entries, std::string& why) {
    namespace fs = std::filesystem;
    std::error_code ec;
    // The error code overloads keep a bad path from throwing; a missing folder ends in the message
    // below.
    const fs::path dir = fs::absolute(host::fs_path(folder), ec);
    if (ec || !fs::is_directory(dir, ec)) {
        why = folder + ": not a folder";
        return false;
    }
    // The DOS calls below see the folder as the root of C:. The mapping and the current drive (2
    // is C:) stay set after the return.
    dos::set_drive('C', host::utf8(dir));
    dos::setdisk(2);
    const std::vector<Found> seasons = search("C:\\*.STL");
    const std::vector<Found> all = search("C:\\*.*");
    entries.clear();
    for (const Found& s : seasons) {
        // KLUB.STL gives the base KLUB, to which each season kind is added to find the files that
        // belong to it.
        const std::string base = s.name.substr(0, s.name.rfind('.'));
        const std::string utf8_name = cp437::to_utf8(s.name);
        // Only a file the season loader takes is packed as a season.
        Season probe;
        std::string host;
        if (!dos::host_path(("C:\\" + s.name).c_str(), host) || !read_season(host, probe, why)) {
            if (why.empty()) why = utf8_name + ": cannot be read";
            return false;
        }
        dos::set_drive('C', host::utf8(dir));  // the loader sets the drive to the season's folder
        for (const std::string_view kind : backup::season_kinds) {
            const std::string want = base + std::string(kind);
            // The listed name is upper-cased for the comparison only; the archive keeps it as the
            // directory has it.
            const auto f = std::find_if(all.begin(), all.end(), [&](const Found& x) { return upper(x.name) == want; });
            // A kind the season has no file for is passed over without a message.
            if (f == all.end()) continue;
            ZipEntry e;
            e.name = cp437::to_utf8(f->name);
            e.dos_time = f->time;
            e.dos_date = f->date;
            if (!read_all("C:\\" + f->name, e.data)) {
                why = host::utf8(dir / host::fs_path(e.name)) + ": " + dos_meldung(dos::last_error());
                return false;
            }
            entries.push_back(std::move(e));
        }
    }
    if (seasons.empty()) {
        why = folder + ": no season files in the folder";
        return false;
    }
    return true;
}

int backup_main(const std::vector<std::string>& args) {
    std::string zip, folder;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // Both values must follow: with three arguments, 0 + 2 < 3 holds, with two it does not.
        // They are taken as they are, even when they begin with a dash, and a repeated --backup
        // replaces the earlier pair.
        if (a == "--backup" && i + 2 < args.size()) {
            zip = args[++i];
            folder = args[++i];
        } else {
            std::cerr << "korvant-export: " << (a == "--backup" ? "--backup needs FILE.zip and FOLDER" : a + " does not go with --backup")
                      << "\nusage: korvant-export --backup FILE.zip FOLDER\n";
            return 2;
        }
    }
    std::vector<ZipEntry> entries;
    std::string bytes, why;
    // The order matters: the zip file is written only once every season has been read and the
    // whole archive stands in memory, so an earlier failure leaves an existing file at that path
    // untouched.
    if (!season_entries(folder, entries, why) || !zip_archive(entries, bytes, why) || !write_file(zip, bytes, why)) {
        std::cerr << "korvant-export: " << why << '\n';
        return 1;
    }
    return 0;
}

}  // namespace exporter

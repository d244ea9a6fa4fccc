// korvant-export --addresses: vCards and an iCalendar file from an address file.
#include "export/addresses.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <iostream>
#include <map>

#include "export/export.h"
#include "office/auf_tel.h"
#include "platform/dos.h"

namespace exporter {

namespace {

// Each of the three lists takes adr_block bytes, 11376 / 3 = 3792. read_addresses accepts a file
// of exactly this size.
constexpr unsigned adr_bytes = 3 * adr_block;  // 11376

// Field k of entry nr of a list, by the editor's field table, as UTF-8 with its padding trimmed.
std::string feld(const std::vector<uint8_t>& list, int nr, const std::array<str_pos, 4>& tpos, int k) {
    // tvminsp counts columns from 1 and strspmax is the last position counted from 0, hence the -1
    // and the +1: with tvminsp 31 and strspmax 19 the field is the 20 bytes from offset 30 of the
    // entry.
    const str_pos& p = tpos[static_cast<size_t>(k)];
    const auto* e = reinterpret_cast<const char*>(list.data()) + static_cast<ptrdiff_t>(nr) * txtstr_lgth;
    return text(e + p.tvminsp - 1, static_cast<size_t>(p.strspmax + 1));
}

// An entry of blanks, zero bytes or a mix of both is unused. The exports pass over it without a
// note, unlike an entry that holds something but lacks its name or date.
bool blank(const std::vector<uint8_t>& list, int nr) {
    const auto e = list.begin() + static_cast<ptrdiff_t>(nr) * txtstr_lgth;
    return std::all_of(e, e + txtstr_lgth, [](uint8_t c) { return c == ' ' || c == 0; });
}

// A text value: backslash, comma, semicolon and line breaks escaped.
std::string esc(const std::string& v) {
    // Dropping CR turns a CRLF into a single \n escape. Only single values may go through here:
    // the semicolons that divide the parts of N and ADR are added afterwards, or they would be
    // escaped too. "Meier; Co" becomes "Meier\; Co".
    std::string o;
    for (const char c : v) {
        if (c == '\\' || c == ',' || c == ';') o += '\\';
        if (c == '\n') o += "\\n";
        else if (c != '\r') o += c;
    }
    return o;
}

std::string trim(const std::string& s) {
    const size_t a = s.find_first_not_of(' ');
    return a == std::string::npos ? "" : s.substr(a, s.find_last_not_of(' ') - a + 1);
}

bool digits(std::string_view s) {
    // The empty string is refused here, so a missing day or year never reaches zahl as a 0. The
    // cast is needed because isdigit is undefined for negative char values, which UTF-8 octets can
    // be.
    return !s.empty() && std::all_of(s.begin(), s.end(), [](char c) { return std::isdigit(static_cast<unsigned char>(c)); });
}

// Callers check with digits() first and pass at most four characters, so signs, blanks and
// overflow need no handling.
int zahl(std::string_view s) {
    int v = 0;
    for (const char c : s) v = v * 10 + (c - '0');
    return v;
}

// The same entry gets the same UID in every export (FNV-1a of its bytes), so that a calendar or
// phone updates what it imported before; equal entries are told apart by their count.
std::string uid(const std::vector<uint8_t>& list, int nr, std::map<uint64_t, int>& seen) {
    // The hash covers the raw bytes of the whole entry, padding included, so a changed entry gets
    // a new UID.
    uint64_t h = 1469598103934665603ull;
    for (int i = 0; i < txtstr_lgth; ++i) {
        h ^= list[static_cast<size_t>(nr * txtstr_lgth + i)];
        h *= 1099511628211ull;
    }
    std::array<char, 40> t{};
    // The map starts a new hash at 0, so the first entry ends in "-0" and an equal one after it in
    // "-1". The suffix follows the order in the lists.
    const int k = seen[h]++;
    std::snprintf(t.data(), t.size(), "%016llx-%d", static_cast<unsigned long long>(h), k);
    return std::string(t.data()) + "@korvant";
}

// The value is written as it comes: callers escape the text parts before they join them.
std::string line(std::string_view name, const std::string& value) { return fold(std::string(name) + ':' + value); }

}  // namespace

std::string fold(std::string_view l) {
    std::string o;
    size_t limit = 75;
    while (l.size() > limit) {
        // l[cut] is the first octet of the next line; a continuation octet there moves the cut
        // back to the start of its character. With a two-octet "ü" at 74 and 75, the cut goes from
        // 75 to 74 and the "ü" moves whole to the next line. Plain text of 200 octets is cut into
        // 75, 74 and 51.
        size_t cut = limit;
        while (cut > 0 && (static_cast<unsigned char>(l[cut]) & 0xC0) == 0x80) --cut;
        // Without this the loop would remove nothing and never end.
        if (cut == 0) cut = limit;  // no character start at all: not UTF-8, cut by octets
        o.append(l.substr(0, cut));
        o += "\r\n ";
        l.remove_prefix(cut);
        limit = 74;  // the blank that begins a following line counts
    }
    o.append(l);
    return o + "\r\n";
}

std::optional<Datum> parse_datum(std::string_view s) {
    // When there is no first dot, b takes npos as well, so the one test below covers both dots.
    const size_t a = s.find('.'), b = a == std::string_view::npos ? a : s.find('.', a + 1);
    if (b == std::string_view::npos) return std::nullopt;
    // The year runs to the end of the string, so a third dot or any text after the year makes
    // digits(y) fail.
    const std::string_view d = s.substr(0, a), m = s.substr(a + 1, b - a - 1), y = s.substr(b + 1);
    if (!digits(d) || !digits(m) || !digits(y) || d.size() > 2 || m.size() > 2 || (y.size() != 2 && y.size() != 4))
        return std::nullopt;
    Datum r{zahl(y), zahl(m), zahl(d)};
    // The number of digits decides, not the value: "80" becomes 1980 and "79" becomes 2079, while
    // a year typed with four digits stays as it is.
    if (y.size() == 2) r.year += r.year >= 80 ? 1900 : 2000;
    using namespace std::chrono;
    // The calendar check knows month lengths and leap years: 29.2.92 passes, 29.2.90 does not.
    // to_ics relies on it when it counts on to the next day.
    if (!year_month_day(year(r.year), month(static_cast<unsigned>(r.month)), day(static_cast<unsigned>(r.day))).ok())
        return std::nullopt;
    return r;
}

std::optional<Uhrzeit> parse_uhrzeit(std::string_view s) {
    const size_t p = s.find_first_of(":.");
    if (p == std::string_view::npos) return std::nullopt;
    const std::string_view h = s.substr(0, p), m = s.substr(p + 1);
    // The hour may have one digit but the minutes need two: "9.30" is a time, "19:5" is not. A
    // second separator or a word after the minutes fails the digit test.
    if (!digits(h) || h.size() > 2 || !digits(m) || m.size() != 2) return std::nullopt;
    const Uhrzeit r{zahl(h), zahl(m)};
    // 24:00 is refused as well.
    if (r.hour > 23 || r.minute > 59) return std::nullopt;
    return r;
}

bool read_addresses(const std::string& host_path, AddressBook& b, std::string& why) {
    std::string dos_name;
    // This also makes the file's folder drive C:, so dos_name holds only until the next call of
    // dos_path_of.
    if (!dos_path_of(host_path, dos_name, why)) return false;
    {
        // The inner block ends the life of this handle before lies_adressen is given the file by
        // name.
        dos::File f;
        if (!f.open(dos_name.c_str(), dos::o_rdonly | dos::o_binary)) {
            why = host_path + ": " + dos_meldung(dos::last_error());
            return false;
        }
        // The program reads a short file as far as it goes; here a file of another size is no
        // address file at all.
        const long n = dos::filelength(f.handle());
        if (n != static_cast<long>(adr_bytes)) {
            why = host_path + ": not an address file (" + std::to_string(n) + " bytes, " +
                  std::to_string(adr_bytes) + " expected)";
            return false;
        }
    }
    // The lists get their full size first, as the loader is handed only pointers to them and
    // blank, feld and uid index into them unchecked. Whatever b held before is gone, even when the
    // loader then fails.
    for (auto& l : b.lists) l.assign(adr_block, ' ');
    const int r = lies_adressen(dos_name.c_str(), {&b.lists[0], &b.lists[1], &b.lists[2]});
    if (r != 1) {
        why = host_path + ": " + dos_meldung(dos::last_error());
        return false;
    }
    return true;
}

std::string to_vcf(const AddressBook& b, std::vector<std::string>& notes) {
    constexpr std::array<const char*, 2> kategorie = {"Spieler", "Sonstige Adressen"};
    std::string out;
    // One count for both lists: an entry that stands the same among the players and the other
    // addresses gets "-0" in the first and "-1" in the second, so that neither card replaces the
    // other.
    std::map<uint64_t, int> seen;
    for (size_t l = 0; l < 2; ++l) {
        const auto& list = b.lists[l];
        for (int nr = kl_eintrnr; nr <= gr_eintrnr; ++nr) {
            if (blank(list, nr)) continue;
            const std::string name = feld(list, nr, tpos1, 0), strasse = feld(list, nr, tpos1, 1),
                              ort = feld(list, nr, tpos1, 2), tel = feld(list, nr, tpos1, 3);
            if (name.empty()) {
                // Entries are counted from 0 in the list and from 1 in the notes.
                notes.push_back(std::string(kategorie[l]) + ", entry " + std::to_string(nr + 1) +
                                ": no name, left out");
                continue;
            }
            // "Name Vorname": the family name up to the first blank (a comma after it dropped).
            const size_t blank_at = name.find(' ');
            // Without a blank, substr takes the whole name, so a single word is the family name.
            // The name comes trimmed, so the blank is never at the front and familie is never
            // empty.
            std::string familie = name.substr(0, blank_at), vorname;
            if (blank_at != std::string::npos) vorname = trim(name.substr(blank_at));
            // "Meier, Hans Peter" gives the family name "Meier" and the first name "Hans Peter". A
            // comma stays when no first name follows it or when it is all there is of the family
            // name.
            if (!vorname.empty() && familie.size() > 1 && familie.back() == ',') familie.pop_back();
            // A place beginning with a postcode: the code goes to its own part.
            std::string plz, wohnort = ort;
            const size_t sp = ort.find(' ');
            // Four or five digits and then a blank: "80331 München" is divided, while "D-80331
            // München" stays whole in the place part.
            if (sp != std::string::npos && (sp == 4 || sp == 5) && digits(std::string_view(ort).substr(0, sp))) {
                plz = ort.substr(0, sp);
                wohnort = trim(ort.substr(sp));
            }

            out += "BEGIN:VCARD\r\nVERSION:3.0\r\n";
            // N has five parts: family name, first name, further names, prefixes and suffixes. The
            // last three stay empty, hence the closing semicolons.
            out += line("N", esc(familie) + ';' + esc(vorname) + ";;;");
            out += line("FN", esc(vorname.empty() ? familie : vorname + ' ' + familie));
            // ADR has seven parts: the first two (post box, address extension), the region between
            // place and postcode, and the country at the end are left empty.
            if (!strasse.empty() || !ort.empty())
                out += line("ADR;TYPE=HOME", ";;" + esc(strasse) + ';' + esc(wohnort) + ";;" + esc(plz) + ';');
            if (!tel.empty()) out += line("TEL;TYPE=VOICE", esc(tel));
            out += line("CATEGORIES", kategorie[l]);
            out += line("UID", uid(list, nr, seen));
            out += "END:VCARD\r\n";
        }
    }
    return out;
}

std::string to_ics(const AddressBook& b, const std::string& dtstamp, std::vector<std::string>& notes) {
    // The third list holds the appointments; its columns are laid out by tpos2, not by the tpos1
    // of the addresses.
    const auto& list = b.lists[2];
    std::string out = "BEGIN:VCALENDAR\r\nVERSION:2.0\r\n";
    out += line("PRODID", "-//KORVANT//korvant-export//DE");
    out += "CALSCALE:GREGORIAN\r\n";
    std::map<uint64_t, int> seen;
    for (int nr = kl_eintrnr; nr <= gr_eintrnr; ++nr) {
        if (blank(list, nr)) continue;
        const std::string datum = feld(list, nr, tpos2, 0), zeit = feld(list, nr, tpos2, 1),
                          ort = feld(list, nr, tpos2, 2), termin = feld(list, nr, tpos2, 3);
        // Only the date is required. A time that cannot be read still gives an event, as a whole
        // day.
        const auto d = parse_datum(datum);
        if (!d) {
            notes.push_back("appointment " + std::to_string(nr + 1) + ": \"" + datum +
                            "\" is not a date like 12.08.1990 or 12.8.90, left out");
            continue;
        }
        std::array<char, 32> t{};
        out += "BEGIN:VEVENT\r\n";
        out += line("UID", uid(list, nr, seen));
        out += line("DTSTAMP", dtstamp);
        // "12.08.1990" with "19.30" gives DTSTART 19900812T193000, without an end.
        if (const auto u = parse_uhrzeit(zeit)) {
            // Local time of wherever the calendar is: the program keeps no time zone.
            std::snprintf(t.data(), t.size(), "%04d%02d%02dT%02d%02d00", d->year, d->month, d->day, u->hour, u->minute);
            out += line("DTSTART", t.data());
        } else {
            using namespace std::chrono;
            // Going through sys_days carries the next day over the end of a month or year. DTEND
            // names the first day after the event, so 31.12.1990 needs 19910101 there.
            const sys_days tag{year_month_day(year(d->year), month(static_cast<unsigned>(d->month)),
                                              day(static_cast<unsigned>(d->day)))};
            const year_month_day next{tag + days(1)};
            std::snprintf(t.data(), t.size(), "%04d%02d%02d", d->year, d->month, d->day);
            out += line("DTSTART;VALUE=DATE", t.data());
            std::snprintf(t.data(), t.size(), "%04d%02u%02u", static_cast<int>(next.year()),
                          static_cast<unsigned>(next.month()), static_cast<unsigned>(next.day()));
            out += line("DTEND;VALUE=DATE", t.data());
        }
        // SUMMARY falls back from the appointment's text to the place and then to a fixed word, so
        // no event is without a title. A place used as title is written as LOCATION too.
        out += line("SUMMARY", esc(!termin.empty() ? termin : !ort.empty() ? ort : "Termin"));
        if (!ort.empty()) out += line("LOCATION", esc(ort));
        // A time such as "abends" would otherwise be lost, since the event then carries only its
        // date.
        if (!zeit.empty() && !parse_uhrzeit(zeit)) out += line("DESCRIPTION", esc(zeit));  // kept, as typed
        out += "END:VEVENT\r\n";
    }
    return out + "END:VCALENDAR\r\n";
}

namespace {

constexpr const char* kUsage = "usage: korvant-export --addresses FILE.ADR [--vcf FILE] [--ics FILE]\n";

std::string utc_now() {
    using namespace std::chrono;
    // system_clock counts UTC, which the Z at the end of the stamp promises. Cutting to seconds
    // and then to days leaves in now - tag the time since midnight.
    const auto now = floor<seconds>(system_clock::now());
    const auto tag = floor<days>(now);
    const year_month_day ymd{tag};
    const hh_mm_ss hms{now - tag};
    std::array<char, 32> t{};
    std::snprintf(t.data(), t.size(), "%04d%02u%02uT%02d%02d%02dZ", static_cast<int>(ymd.year()),
                  static_cast<unsigned>(ymd.month()), static_cast<unsigned>(ymd.day()),
                  static_cast<int>(hms.hours().count()), static_cast<int>(hms.minutes().count()),
                  static_cast<int>(hms.seconds().count()));
    return t.data();
}

}  // namespace

int addresses_main(const std::vector<std::string>& args) {
    std::string in, vcf, ics;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (a == "--addresses" || a == "--vcf" || a == "--ics") {
            if (i + 1 >= args.size()) {
                std::cerr << "korvant-export: " << a << " needs a value\n" << kUsage;
                return 2;
            }
            (a == "--addresses" ? in : a == "--vcf" ? vcf : ics) = args[++i];
        } else {
            // Options of the season export end here too instead of being ignored.
            std::cerr << "korvant-export: " << a << " does not go with --addresses\n" << kUsage;
            return 2;
        }
    }
    if (vcf.empty() && ics.empty()) {
        std::cerr << "korvant-export: nothing to write: give --vcf FILE or --ics FILE\n" << kUsage;
        return 2;
    }
    AddressBook b;
    std::string why;
    if (!read_addresses(in, b, why)) {
        std::cerr << "korvant-export: " << why << '\n';
        return 1;
    }
    std::vector<std::string> notes;
    // Both texts are built before either file is written, and the notes come out with the
    // addresses first.
    const std::string karten = vcf.empty() ? "" : to_vcf(b, notes);
    const std::string kalender = ics.empty() ? "" : to_ics(b, utc_now(), notes);
    // Entries left out are reported but do not change the exit status.
    for (const auto& n : notes) std::cerr << "korvant-export: " << in << ": " << n << '\n';
    // The vCard file is written first and stays if the calendar then fails. The || stops at the
    // first failure, so why names that file.
    if ((!vcf.empty() && !write_file(vcf, karten, why)) || (!ics.empty() && !write_file(ics, kalender, why))) {
        std::cerr << "korvant-export: " << why << '\n';
        return 1;
    }
    return 0;
}

}  // namespace exporter

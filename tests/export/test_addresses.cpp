// korvant-export --addresses: vCards of the address lists and an iCalendar file of the
// appointments, the dates and times they take, folding, and damaged address files.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "export/addresses.h"
#include "export_run.h"
#include "platform/cp437.h"
#include "support/harness.h"

namespace fs = std::filesystem;
using ktest::arg;

namespace {

// An entry of 79 bytes from its four fields at the columns of the list (UTF-8 in, code page 437
// out).
std::string entry(const std::array<int, 4>& at, const std::array<std::string, 4>& f) {
    // The entry starts as 79 blanks, and each field overwrites the blanks from its own column on,
    // which leaves short fields padded.
    std::string e(79, ' ');
    for (size_t k = 0; k < 4; ++k) {
        std::string cp;
        EXPECT_TRUE(cp437::from_utf8(f[k], cp)) << f[k];
        // The length replaced is that of the code page 437 text, one byte for each character, so
        // an umlaut takes one column and the later fields do not shift.
        e.replace(static_cast<size_t>(at[k]), cp.size(), cp);
    }
    // A last field running past the end would lengthen the string; the cut keeps each entry at 79
    // bytes.
    return e.substr(0, 79);
}
std::string adresse(const std::string& n, const std::string& s, const std::string& o, const std::string& t) {
    // The fields are 26, 16, 21 and 16 bytes wide: name, street, town and telephone number.
    return entry({0, 26, 42, 63}, {n, s, o, t});
}
std::string termin(const std::string& d, const std::string& z, const std::string& o, const std::string& t) {
    return entry({0, 19, 26, 48}, {d, z, o, t});
}
std::string list(const std::vector<std::string>& entries) {
    std::string l;
    for (const auto& e : entries) l += e;
    // A list is 48 entries of 79 bytes, 3792 in all, filled up with blanks. The subtraction needs
    // at most 48 entries.
    return l + std::string(3792 - l.size(), ' ');
}

// The content lines, unfolded; false in ok when a line is not ended by CRLF or longer than 75.
std::vector<std::string> content_lines(const std::string& text, bool& ok) {
    ok = text.size() >= 2 && text.compare(text.size() - 2, 2, "\r\n") == 0;
    std::vector<std::string> v;
    size_t p = 0;
    while (p < text.size()) {
        const size_t e = text.find("\r\n", p);
        // Text after the last CRLF ends the reading; the lines found so far are still returned,
        // with ok false.
        if (e == std::string::npos) return ok = false, v;
        const std::string l = text.substr(p, e - p);
        // size() counts bytes of UTF-8, which is how the limit of 75 is meant. A bare line feed
        // inside a line is refused as well.
        if (l.size() > 75 || l.find('\n') != std::string::npos) ok = false;
        // A line starting with a blank continues the one before; exactly one blank is the fold
        // mark and goes, further blanks belong to the text.
        if (!l.empty() && l[0] == ' ' && !v.empty()) v.back() += l.substr(1);
        else v.push_back(l);
        p = e + 2;
    }
    return v;
}

// Compares whole unfolded lines, so a missing or extra semicolon in a property is noticed too.
bool holds(const std::vector<std::string>& v, const std::string& l) { return std::find(v.begin(), v.end(), l) != v.end(); }

// Gives each test a temporary directory with one well-formed address file: players, other
// addresses and appointments, 3 * 3792 = 11376 bytes. The entries mix ordinary values with those
// the exporter has to escape, fold, reinterpret or leave out.
class Addresses : public ::testing::Test {
protected:
    ktest::TempDir t;
    void SetUp() override {
        const std::string spieler = list({
            adresse("Müller Hans", "Hauptstr. 1", "12345 Eichendorf", "0123/4567"),
            adresse("Meier, Karl-Heinz", "Weg; 3\\a", "Au, Tal", ""),
            adresse("Schulz", "", "", ""),
            adresse("", "", "", "0800 111"),  // no name: left out
            adresse("Özil Ümit", "ÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄ", "ÖÖÖÖÖÖÖÖÖÖÖÖÖÖÖÖÖÖÖÖ", "1"),
        });
        // The blank first entry checks that an unused place in the list yields no card and does
        // not hide the entry after it.
        const std::string sonstige = list({std::string(79, ' '), adresse("Platzwart Otto", "", "Eichendorf", "99")});
        // The first five entries have a valid date, the last four do not. The date and time are
        // written in several ways on purpose, and 1991 is no leap year while 1992 is.
        const std::string termine = list({
            termin("12.08.1990", "19:30", "Sportplatz", "Training"),
            termin("12.8.90", "19.30", "", "Abfahrt, Bus; pünktlich"),
            termin("1.1.2000", "", "Vereinsheim", "Neujahr"),
            termin("31.12.1999", "spät", "", ""),
            termin("29.2.92", "7:05", "", "Schalttag"),
            termin("Samstag", "15:00", "", "Spiel"),
            termin("29.02.1991", "", "", "kein Schalttag"),
            termin("12.13.1990", "", "", "Monat 13"),
            termin("", "10:00", "Ort", "ohne Datum"),
        });
        ktest::write_file(t / "EICHEN.ADR", spieler + sonstige + termine);
    }
};

TEST_F(Addresses, VcardsOfBothListsWithNamesSplitAtTheFirstBlank) {
    const ktest::ProgramRun r = ktest::export_run({"--addresses", arg(t / "EICHEN.ADR"), "--vcf", arg(t / "a.vcf")});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.err.find("Spieler, entry 4: no name, left out"), std::string::npos) << r.err;
    bool ok = false;
    const auto v = content_lines(ktest::read_text(t / "a.vcf"), ok);
    EXPECT_TRUE(ok);
    // Four players with a name and one other address; the player entry without a name and the
    // blank entry give no card.
    EXPECT_EQ(std::count(v.begin(), v.end(), "BEGIN:VCARD"), 5);
    EXPECT_EQ(std::count(v.begin(), v.end(), "VERSION:3.0"), 5);
    for (const char* l : {"N:Müller;Hans;;;", "FN:Hans Müller", "ADR;TYPE=HOME:;;Hauptstr. 1;Eichendorf;;12345;",
                          "TEL;TYPE=VOICE:0123/4567", "CATEGORIES:Spieler",
                          // the comma after the family name goes; , ; \ are escaped
                          "N:Meier;Karl-Heinz;;;", "ADR;TYPE=HOME:;;Weg\\; 3\\\\a;Au\\, Tal;;;", "N:Schulz;;;;", "FN:Schulz",
                          "N:Özil;Ümit;;;", "ADR;TYPE=HOME:;;ÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄ;ÖÖÖÖÖÖÖÖÖÖÖÖÖÖÖÖÖÖÖÖ;;;",
                          "N:Platzwart;Otto;;;", "CATEGORIES:Sonstige Adressen", "ADR;TYPE=HOME:;;;Eichendorf;;;"})
        EXPECT_TRUE(holds(v, l)) << l;
    // Müller, Özil and Platzwart have a number. Meier and Schulz have none and must get no empty
    // TEL line, and the nameless number is not exported.
    EXPECT_EQ(std::count_if(v.begin(), v.end(), [](const std::string& l) { return l.rfind("TEL", 0) == 0; }), 3);
}

TEST_F(Addresses, AppointmentsWithADateAreEventsTimedOrAllDay) {
    const ktest::ProgramRun r = ktest::export_run({"--addresses", arg(t / "EICHEN.ADR"), "--ics", arg(t / "t.ics")});
    ASSERT_EQ(r.status, 0) << r.err;
    for (const char* skipped : {"appointment 6: \"Samstag\"", "appointment 7: \"29.02.1991\"", "appointment 8: \"12.13.1990\"",
                                "appointment 9: \"\""})
        EXPECT_NE(r.err.find(skipped), std::string::npos) << skipped << "\n" << r.err;
    // One message for each of the four appointments left out. The unreadable time "spät" and the
    // unused places in the list must not cause any.
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 4) << r.err;

    bool ok = false;
    const auto v = content_lines(ktest::read_text(t / "t.ics"), ok);
    EXPECT_TRUE(ok);
    ASSERT_GE(v.size(), 3u);
    EXPECT_EQ(v.front(), "BEGIN:VCALENDAR");
    EXPECT_EQ(v.back(), "END:VCALENDAR");
    EXPECT_EQ(std::count(v.begin(), v.end(), "BEGIN:VEVENT"), 5);
    // An appointment without a usable time becomes an all-day event whose end is the following
    // day, since DTEND is exclusive: 31.12.1999 ends on 20000101. The text "spät" is kept as the
    // description.
    for (const char* l : {"DTSTART:19900812T193000", "SUMMARY:Training", "LOCATION:Sportplatz",
                          "SUMMARY:Abfahrt\\, Bus\\; pünktlich", "DTSTART;VALUE=DATE:20000101", "DTEND;VALUE=DATE:20000102",
                          "DTSTART;VALUE=DATE:19991231", "DTEND;VALUE=DATE:20000101", "DESCRIPTION:spät",
                          "DTSTART:19920229T070500"})
        EXPECT_TRUE(holds(v, l)) << l;
    EXPECT_EQ(std::count(v.begin(), v.end(), "DTSTART:19900812T193000"), 2);  // 12.8.90 19.30 too
    // Every event has its UID and stamp; the same entries give the same UIDs again.
    std::vector<std::string> uids;
    for (const auto& l : v) {
        if (l.rfind("UID:", 0) == 0) uids.push_back(l);
        if (l.rfind("DTSTAMP:", 0) == 0) {
            // 8 characters for the property name and colon, 16 for a UTC stamp of the form
            // 19900812T193000Z.
            EXPECT_EQ(l.size(), 8u + 16u) << l;
        }
    }
    EXPECT_EQ(uids.size(), 5u);
    // A second export of the same file to another name. Only the UIDs are compared, in order.
    ASSERT_EQ(ktest::export_run({"--addresses", arg(t / "EICHEN.ADR"), "--ics", arg(t / "u.ics")}).status, 0);
    std::vector<std::string> again;
    for (const auto& l : content_lines(ktest::read_text(t / "u.ics"), ok))
        if (l.rfind("UID:", 0) == 0) again.push_back(l);
    EXPECT_EQ(again, uids);
}

TEST_F(Addresses, ADamagedOrMissingAddressFileWritesNothing) {
    // One byte less and one byte more than the 11376 of a complete file, so the size check has to
    // be exact.
    ktest::write_file(t / "KURZ.ADR", std::string(11375, ' '));
    ktest::write_file(t / "LANG.ADR", std::string(11377, ' '));
    const struct {
        const char* file;
        const char* says;
    } faelle[] = {{"KURZ.ADR", "not an address file (11375 bytes, 11376 expected)"},
                  {"LANG.ADR", "not an address file (11377 bytes"},
                  {"FEHLT.ADR", "FEHLT.ADR: "}};
    for (const auto& f : faelle) {
        // Both outputs are requested at once, to show that neither is created when the input is
        // refused.
        const ktest::ProgramRun r = ktest::export_run({"--addresses", arg(t / f.file), "--vcf", arg(t / "x.vcf"), "--ics", arg(t / "x.ics")});
        EXPECT_EQ(r.status, 1) << f.file;
        EXPECT_NE(r.err.find(f.says), std::string::npos) << r.err;
        EXPECT_FALSE(fs::exists(t / "x.vcf"));
        EXPECT_FALSE(fs::exists(t / "x.ics"));
    }
    // Here the input is good but the output directory does not exist: the run has to fail without
    // creating it.
    const ktest::ProgramRun r = ktest::export_run({"--addresses", arg(t / "EICHEN.ADR"), "--ics", arg(t / "nicht-da" / "x.ics")});
    EXPECT_EQ(r.status, 1);
    // EICHEN.ADR, KURZ.ADR and LANG.ADR; a temporary or half-written output left behind would
    // raise the count.
    EXPECT_EQ(std::distance(fs::directory_iterator(t.path()), {}), 3);  // the three files alone
}

TEST(AddressFields, DatesTimesAndFolding) {
    const struct {
        const char* s;
        int y, m, d;
    } daten[] = {{"12.08.1990", 1990, 8, 12}, {"12.8.90", 1990, 8, 12}, {"1.1.00", 2000, 1, 1},
                 {"29.2.2000", 2000, 2, 29},  {"31.4.90", 0, 0, 0},     {"12.08.990", 0, 0, 0},
                 {"12.08.", 0, 0, 0},         {"12-08-1990", 0, 0, 0},  {"1.2.3.4", 0, 0, 0},
                 {"123.1.90", 0, 0, 0},       {" 1.1.90", 0, 0, 0}};
    // Year 0 marks a text that must be refused. Two-digit years are covered on both sides of the
    // century, 90 as 1990 and 00 as 2000; a three-digit year, a leading blank and 31 April are
    // refused.
    for (const auto& c : daten) {
        const auto d = exporter::parse_datum(c.s);
        EXPECT_EQ(d.has_value(), c.y != 0) << c.s;
        if (d) {
            // Packs the date into one number, 19900812 for 12.8.1990, so that a single comparison
            // covers all three parts.
            EXPECT_EQ(d->year * 10000 + d->month * 100 + d->day, c.y * 10000 + c.m * 100 + c.d) << c.s;
        }
    }
    const struct {
        const char* s;
        int h, m;  // -1: no time
    } zeiten[] = {{"19:30", 19, 30}, {"19.30", 19, 30}, {"7:05", 7, 5}, {"0:00", 0, 0}, {"24:00", -1, 0},
                  {"19:60", -1, 0},  {"19:3", -1, 0},   {"1930", -1, 0}, {"abends", -1, 0}, {"", -1, 0}};
    // The hour may have one digit but the minutes need two: "7:05" is a time, "19:3" is not.
    // Midnight is 0:00, and 24:00 is refused.
    for (const auto& c : zeiten) {
        const auto u = exporter::parse_uhrzeit(c.s);
        EXPECT_EQ(u.has_value(), c.h >= 0) << c.s;
        if (u) {
            EXPECT_EQ(u->hour * 100 + u->minute, c.h * 100 + c.m) << c.s;
        }
    }

    // Exactly 75 octets still fit on one line; the 76th forces a fold.
    EXPECT_EQ(exporter::fold(std::string(75, 'a')), std::string(75, 'a') + "\r\n");
    EXPECT_EQ(exporter::fold(std::string(76, 'a')), std::string(75, 'a') + "\r\n a\r\n");
    // The blank that opens a continuation line counts towards its 75 octets, so it carries only 74
    // of the text: 150 characters split into 75, 74 and 1.
    EXPECT_EQ(exporter::fold(std::string(75 + 74 + 1, 'a')),
              std::string(75, 'a') + "\r\n " + std::string(74, 'a') + "\r\n a\r\n");
    // A two-byte character across the 75th octet moves whole to the next line.
    const std::string l = std::string(74, 'a') + "\xC3\xA4" + "b";
    EXPECT_EQ(exporter::fold(l), std::string(74, 'a') + "\r\n \xC3\xA4" + "b\r\n");
}

}  // namespace

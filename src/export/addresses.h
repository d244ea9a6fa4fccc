// korvant-export --addresses: the address file's players' and other addresses as vCards and its
// appointments as an iCalendar file.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace exporter {

// The three lists of an address file: players' addresses, other addresses, appointments.
struct AddressBook {
    std::array<std::vector<uint8_t>, 3> lists;
};

// Reads the address file at host_path through the address book's loader; false with why set
// when it cannot be read or is not an address file.
bool read_addresses(const std::string& host_path, AddressBook& b, std::string& why);

// vCard 3.0 of every address with a name; notes gets a line for each entry left out.
std::string to_vcf(const AddressBook& b, std::vector<std::string>& notes);
// iCalendar of every appointment with a date; dtstamp ("20261225T203000Z") is the time of the
// export. notes gets a line for each appointment left out.
std::string to_ics(const AddressBook& b, const std::string& dtstamp, std::vector<std::string>& notes);

struct Datum {
    int year = 0, month = 0, day = 0;
};
struct Uhrzeit {
    int hour = 0, minute = 0;
};
// "12.08.1990" or "12.8.90" (a two-digit year from 80 is of the 1900s, below it of the 2000s).
std::optional<Datum> parse_datum(std::string_view s);
// "19:30" or "19.30".
std::optional<Uhrzeit> parse_uhrzeit(std::string_view s);

// A content line cut into lines of at most 75 octets (never inside a UTF-8 character), each
// ended by CRLF, the following ones begun by a blank.
std::string fold(std::string_view line);

// korvant-export --addresses FILE.ADR [--vcf FILE] [--ics FILE] (the arguments after the
// program's name, UTF-8): the exit status.
int addresses_main(const std::vector<std::string>& args);

}  // namespace exporter

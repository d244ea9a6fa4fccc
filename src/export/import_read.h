// korvant-import's readers: a text file's encoding, CSV rows, vCards, and the squad and the
// address entries made of them by the program's rules. Nothing here touches a file.
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "office/auf_tel.h"
#include "season/auf_disk.h"

namespace importer {

// A file's bytes as UTF-8: UTF-8 with or without a byte-order mark as it is (the mark
// dropped), anything that is not valid UTF-8 read as Windows-1252.
std::string to_utf8(std::string_view bytes);
bool valid_utf8(std::string_view s);
// Windows-1252 to UTF-8 (its five unused codes become U+FFFD).
std::string cp1252_to_utf8(std::string_view s);

struct Row {
    int line = 0;                      // the line the row starts on, 1 for the first
    std::vector<std::string> fields;
};

// ';' when the first line holds one outside quotes, else ',' when it holds that, else ';'.
char find_separator(std::string_view text);
// CSV as RFC 4180 (quoted fields with doubled quotes and line breaks; CRLF or LF). Rows
// whose every field is empty are kept, so that line numbers stay those of the file.
std::vector<Row> read_csv(std::string_view text, char sep);

struct Problem {
    int line = 0;
    std::string what;
};

// A text as code page 437, or why it cannot be one: a character the code page does not
// hold, or a control character.
bool to_cp437(std::string_view utf8, std::string& out, std::string& why);

// The squad of a spreadsheet: a header row naming a column "name" (or "spieler") takes the
// names from that column (kader.csv as korvant-export writes it); else every line is one
// name, a quoted line unquoted. Each name trimmed, at most 20 characters of code page 437;
// no empty name before the last, at most 40. Every line breaking a rule is in problems.
struct Squad {
    std::vector<std::string> names;    // code page 437
    std::vector<Problem> problems;
};
Squad squad_from_csv(std::string_view utf8);

// One address as the address book holds it (UTF-8 texts, before cutting to the fields).
struct Address {
    int line = 0;
    std::string name, first_name, street, place, phone;
};

struct Addresses {
    std::vector<Address> entries;
    std::vector<Problem> problems;
};
// A CSV with a header row: columns Name, Vorname, Straße (Strasse), PLZ, Ort (Wohnort),
// Telefon (Telefon-Nr., Tel), found by name in any order and case; others are left out.
// Rows with nothing in these columns are left out.
Addresses addresses_from_csv(std::string_view utf8);
// vCards 2.1, 3.0 and 4.0: N (else FN), the first ADR and the first TEL of each card; folded
// lines, QUOTED-PRINTABLE and CHARSET as far as these need them.
Addresses addresses_from_vcard(std::string_view bytes);

// An address book entry: 79 bytes of code page 437, the fields at their columns (name and
// first name in one, separated by a blank; postal code and place in one). A field cut to
// its width, or a character the code page does not hold (written as '?'), is in warnings.
using Entry = std::array<char, txtstr_lgth>;
Entry to_entry(const Address& a, std::vector<std::string>& warnings);

}  // namespace importer

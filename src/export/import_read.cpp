// korvant-import's readers: a text file's encoding, CSV rows, vCards, and the squad and the
// address entries made of them by the program's rules.
#include "export/import_read.h"

#include <algorithm>
#include <cstdint>
#include <optional>

#include "platform/cp437.h"

namespace importer {

namespace {

// Turns the bytes of text files into squad names and fixed-width address records in code page 437.
// The CSV functions work on UTF-8, so to_utf8 belongs before them, while addresses_from_vcard
// takes raw bytes because each property can name its own character set. CSV text passes through
// find_separator and read_csv before its columns are looked up; a vCard becomes a list of
// properties that a small state machine gathers into cards. Content problems do not stop the
// reading: they are collected with their line numbers beside the results. Squad names outside code
// page 437 are reported as problems, whereas to_entry writes '?' and warns.
constexpr std::string_view bom = "\xEF\xBB\xBF";

// Windows-1252's codes 0x80 to 0x9F (0 where the code is unused); the rest is Latin-1.
constexpr std::array<char32_t, 32> cp1252_hoch = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

// The result is a view into the caller's text, so that text must outlive it. A carriage return is
// stripped only at the end, where a CRLF line end can leave one.
std::string_view trim(std::string_view v) {
    while (!v.empty() && (v.front() == ' ' || v.front() == '\t')) v.remove_prefix(1);
    while (!v.empty() && (v.back() == ' ' || v.back() == '\t' || v.back() == '\r')) v.remove_suffix(1);
    return v;
}

// Only ASCII letters change. The bytes of a multi-byte UTF-8 character lie outside A to Z and pass
// untouched, so an umlaut keeps its case.
std::string lower(std::string_view v) {
    std::string o(v);
    for (char& c : o)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return o;
}

// The physical lines of a text, without their line ends.
std::vector<std::string_view> lines_of(std::string_view t) {
    std::vector<std::string_view> v;
    while (!t.empty()) {
        // Without a further line feed, e is npos and substr takes the whole rest. A text ending in
        // a line feed yields no extra empty line: "a\nb\n" gives two lines, "a\n\nb" three.
        const size_t e = t.find('\n');
        std::string_view l = t.substr(0, e);
        if (!l.empty() && l.back() == '\r') l.remove_suffix(1);
        v.push_back(l);
        if (e == std::string_view::npos) break;
        t.remove_prefix(e + 1);
    }
    return v;
}

// A name checked against the new season's rules; empty when it passes.
std::string name_fehler(std::string_view utf8, std::string& cp) {
    // Checks run in this order because the length counts code page 437 characters, one byte each:
    // "Jürgen" is 7 bytes in UTF-8 but counts as 6. cp is filled on the way and is the name to
    // store when the result is empty.
    std::string why;
    if (utf8.empty()) return "empty name";
    if (!to_cp437(utf8, cp, why)) return why;
    if (cp.size() > static_cast<size_t>(splrlength))
        return "name longer than " + std::to_string(splrlength) + " characters (" + std::to_string(cp.size()) + ")";
    return {};
}

// ---- vCard -------------------------------------------------------------------------------

struct Property {
    // Counted from 1 and taken from the first physical line, so a folded property is reported
    // where it starts.
    int line = 0;
    std::string name;                                  // upper case, without its group
    std::vector<std::pair<std::string, std::string>> params;  // upper-case names
    std::string value;                                 // raw bytes after the colon
};

std::string upper(std::string_view v) {
    std::string o(v);
    for (char& c : o)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return o;
}

// The first parameter of that name wins. nullopt means absent, which differs from present with an
// empty value; quoted_printable relies on that for the bare form.
std::optional<std::string> param(const Property& p, const std::string& n) {
    for (const auto& [k, v] : p.params)
        if (k == n) return v;
    return std::nullopt;
}

bool quoted_printable(const Property& p) {
    const auto e = param(p, "ENCODING");
    if (e && upper(*e) == "QUOTED-PRINTABLE") return true;
    return param(p, "QUOTED-PRINTABLE").has_value();  // vCard 2.1 gives the bare value
}

// -1 marks a character that is no hex digit; qp_decode tests for it before it uses the value.
int hex(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

std::string qp_decode(std::string_view v) {
    std::string o;
    for (size_t i = 0; i < v.size(); ++i) {
        if (v[i] != '=') {
            o += v[i];
            continue;
        }
        // Both digits must exist and be valid: "=E4" becomes 14 * 16 + 4 = 228, the byte 0xE4. Any
        // other '=' inside the text is kept as a plain character, so malformed input loses
        // nothing.
        if (i + 2 < v.size() && hex(v[i + 1]) >= 0 && hex(v[i + 2]) >= 0) {
            o += static_cast<char>(hex(v[i + 1]) * 16 + hex(v[i + 2]));
            i += 2;
        } else if (i + 1 == v.size()) {
            break;  // a soft line break left at the end
        } else {
            o += '=';
        }
    }
    return o;
}

// The value's text as UTF-8, by its encoding and character set.
std::string value_text(const Property& p) {
    // The transfer encoding has to be undone first, since the character set describes the decoded
    // bytes and not the "=XX" text.
    const std::string raw = quoted_printable(p) ? qp_decode(p.value) : p.value;
    const auto cs = param(p, "CHARSET");
    if (cs) {
        const std::string c = upper(*cs);
        if (c == "ISO-8859-1" || c == "ISO-8859-15" || c == "WINDOWS-1252" || c == "LATIN1" || c == "CP1252")
            return cp1252_to_utf8(raw);
    }
    // Any other or absent CHARSET is settled by the bytes themselves: valid UTF-8 is kept as it
    // is, the rest is read as Windows-1252. The result is therefore UTF-8 in either case.
    return valid_utf8(raw) ? raw : cp1252_to_utf8(raw);
}

// The components of a structured value, split at unescaped ';', escapes resolved.
std::vector<std::string> components(std::string_view v) {
    // Starts with one empty component, so out.back() is always valid and an empty value gives one
    // empty string, not an empty list.
    std::vector<std::string> out(1);
    for (size_t i = 0; i < v.size(); ++i) {
        const char c = v[i];
        if (c == '\\' && i + 1 < v.size()) {
            // The character after a backslash is consumed here and so never reaches the ';' test:
            // "a\;b" stays one component "a;b". An escaped line break becomes a blank, as an
            // entry's field is a single line.
            const char n = v[++i];
            out.back() += (n == 'n' || n == 'N') ? ' ' : n;
        } else if (c == ';') {
            out.emplace_back();
        } else {
            out.back() += c;
        }
    }
    // Trimming waits until the split is done, so that blanks around each ';' go as well as those
    // at the ends of the value.
    for (std::string& s : out) {
        // Line breaks of a value end up as blanks; blanks trimmed.
        std::replace(s.begin(), s.end(), '\n', ' ');
        std::replace(s.begin(), s.end(), '\r', ' ');
        s = std::string(trim(s));
    }
    return out;
}

// Trailing components may be left out of a vCard value; a missing one reads as empty, so callers
// can index without checking the count.
std::string comp(const std::vector<std::string>& c, size_t k) { return k < c.size() ? c[k] : std::string(); }

// The logical lines of a vCard file: folded lines joined, quoted-printable soft breaks too.
std::vector<Property> properties(std::string_view bytes) {
    if (bytes.substr(0, bom.size()) == bom) bytes.remove_prefix(bom.size());
    const std::vector<std::string_view> phys = lines_of(bytes);
    std::vector<Property> props;
    // The loop header does not advance i, because one property can use up several physical lines:
    // the folded ones below and the quoted-printable ones further down.
    for (size_t i = 0; i < phys.size();) {
        const int line = static_cast<int>(i) + 1;
        std::string l(phys[i++]);
        // Exactly one leading blank or tab marks a folded line and is dropped; further blanks
        // belong to the value. An empty line ends the folding.
        while (i < phys.size() && !phys[i].empty() && (phys[i][0] == ' ' || phys[i][0] == '\t'))
            l += phys[i++].substr(1);
        // name;params:value, the colon being the first outside a quoted parameter value.
        size_t colon = std::string::npos;
        bool in_quote = false;
        for (size_t k = 0; k < l.size(); ++k) {
            if (l[k] == '"') in_quote = !in_quote;
            else if (l[k] == ':' && !in_quote) {
                colon = k;
                break;
            }
        }
        // A line without a colon is no property and is skipped without a report.
        if (colon == std::string::npos) continue;
        Property p;
        p.line = line;
        std::vector<std::string> teile(1);
        for (const char c : std::string_view(l).substr(0, colon)) {
            if (c == ';') teile.emplace_back();
            else teile.back() += c;
        }
        std::string n = upper(trim(teile[0]));
        // "item1.TEL" becomes "TEL", so that grouped properties are matched like plain ones.
        if (const size_t dot = n.rfind('.'); dot != std::string::npos) n = n.substr(dot + 1);
        p.name = n;
        for (size_t k = 1; k < teile.size(); ++k) {
            const size_t eq = teile[k].find('=');
            std::string key = upper(trim(std::string_view(teile[k]).substr(0, eq)));
            std::string val = eq == std::string::npos ? std::string() : std::string(trim(std::string_view(teile[k]).substr(eq + 1)));
            if (val.size() >= 2 && val.front() == '"' && val.back() == '"') val = val.substr(1, val.size() - 2);
            // A bare QUOTED-PRINTABLE keeps its own key with an empty value, which is what
            // quoted_printable looks for. Every other bare word is turned into a TYPE value.
            if (eq == std::string::npos && key != "QUOTED-PRINTABLE") {
                val = key;  // vCard 2.1's bare type, "TEL;HOME:"
                key = "TYPE";
            }
            p.params.emplace_back(std::move(key), std::move(val));
        }
        // The value must be set before the soft line breaks are handled, as they are recognised by
        // its last character. Only the name and parameters are upper-cased; the value keeps its
        // bytes for value_text.
        p.value = l.substr(colon + 1);
        // Quoted-printable soft line breaks: a value ending in '=' goes on in the next line.
        if (quoted_printable(p))
            while (!p.value.empty() && p.value.back() == '=' && i < phys.size()) {
                // The '=' goes before the next line is appended, so "Haupt=" followed by "str. 1"
                // gives "Hauptstr. 1". The loop repeats while the joined value ends in '=' again,
                // and stops at the end of the file.
                p.value.pop_back();
                p.value += std::string(trim(phys[i++]));
            }
        props.push_back(std::move(p));
    }
    return props;
}

}  // namespace

// Strict on purpose, since the callers take a false as the sign for Windows-1252: overlong forms,
// surrogates, values above 0x10FFFF and truncated sequences all fail. Plain ASCII and an empty
// text pass.
bool valid_utf8(std::string_view s) {
    for (size_t i = 0; i < s.size();) {
        const auto b = static_cast<uint8_t>(s[i]);
        int extra = 0;
        char32_t min = 0;
        if (b < 0x80) {
            ++i;
            continue;
        }
        // extra is the number of continuation bytes and min the smallest code that needs that
        // length. The lead bytes 0xC0 and 0xC1 are left out because they could only begin overlong
        // forms.
        if (b >= 0xC2 && b <= 0xDF) extra = 1, min = 0x80;
        else if (b >= 0xE0 && b <= 0xEF) extra = 2, min = 0x800;
        else if (b >= 0xF0 && b <= 0xF4) extra = 3, min = 0x10000;
        else return false;
        // The last continuation byte must lie inside the text, which keeps the loop below from
        // reading past the end.
        if (i + static_cast<size_t>(extra) >= s.size()) return false;
        // The shifted mask keeps the payload bits of the lead byte: 0x1F, 0x0F or 0x07 for 1, 2 or
        // 3 further bytes. For C3 9F that is 3, then 3 * 64 + 0x1F = 0xDF, the sharp s.
        char32_t u = b & (0x3F >> extra);
        for (int k = 1; k <= extra; ++k) {
            const auto c = static_cast<uint8_t>(s[i + static_cast<size_t>(k)]);
            if ((c & 0xC0) != 0x80) return false;
            u = (u << 6) | (c & 0x3F);
        }
        if (u < min || u > 0x10FFFF || (u >= 0xD800 && u <= 0xDFFF)) return false;
        i += static_cast<size_t>(extra) + 1;
    }
    return true;
}

// Cannot fail: each byte yields one character. 0x80 is looked up as U+20AC, 0xE4 stays U+00E4, and
// an unused code such as 0x81 becomes U+FFFD, which to_cp437 later refuses.
std::string cp1252_to_utf8(std::string_view s) {
    std::string o;
    for (const char c : s) {
        const auto b = static_cast<uint8_t>(c);
        char32_t u = b;
        if (b >= 0x80 && b < 0xA0) u = cp1252_hoch[b - 0x80] ? cp1252_hoch[b - 0x80] : char32_t{0xFFFD};
        cp437::append_utf8(o, u);
    }
    return o;
}

// The whole text is judged at once, so a single invalid sequence makes all of it Windows-1252. The
// byte order mark is removed first, or it would stick to the first heading and hide it.
std::string to_utf8(std::string_view bytes) {
    if (bytes.substr(0, bom.size()) == bom) bytes.remove_prefix(bom.size());
    return valid_utf8(bytes) ? std::string(bytes) : cp1252_to_utf8(bytes);
}

// Only the first line counts, and separators inside quotes are ignored. A semicolon wins even
// after a comma: "Name, Vorname;Ort" gives ';'. With neither, ';' is the answer, so a one-column
// file still reads as one field a row.
char find_separator(std::string_view text) {
    bool in_quote = false, komma = false;
    for (const char c : text) {
        if (c == '"') in_quote = !in_quote;
        else if (!in_quote && (c == '\n' || c == '\r')) break;
        else if (!in_quote && c == ';') return ';';
        else if (!in_quote && c == ',') komma = true;
    }
    return komma ? ',' : ';';
}

std::vector<Row> read_csv(std::string_view t, char sep) {
    std::vector<Row> rows;
    int line = 1;
    size_t i = 0;
    while (i < t.size()) {
        Row r;
        // Recorded before the fields are read, because a quoted field with line feeds advances
        // line; the row is reported where it begins.
        r.line = line;
        std::string f;
        bool ende = false;
        while (!ende) {
            // A quote opens a quoted field only as the very first character; later in a field it
            // is ordinary text.
            if (i < t.size() && t[i] == '"') {
                // A quoted field: up to the quote that is not doubled.
                ++i;
                for (; i < t.size(); ++i) {
                    if (t[i] == '"') {
                        // A doubled quote stands for one: "a ""b"" c" in quotes gives a "b" c. A
                        // field whose closing quote is missing runs to the end of the text.
                        if (i + 1 < t.size() && t[i + 1] == '"') {
                            f += '"';
                            ++i;
                        } else {
                            ++i;
                            break;
                        }
                    } else {
                        if (t[i] == '\n') ++line;
                        f += t[i];
                    }
                }
            }
            // The rest of the field up to the separator or the line end, taken as it is.
            for (; i < t.size() && t[i] != sep && t[i] != '\n'; ++i)
                if (t[i] != '\r' || (i + 1 < t.size() && t[i + 1] != '\n')) f += t[i];
            r.fields.push_back(std::move(f));
            f.clear();
            // After a separator another field always follows, even an empty one: "a;" gives two
            // fields. An empty line gives a row with one empty field, which keeps the line count
            // in step.
            if (i < t.size() && t[i] == sep) {
                ++i;
            } else {
                if (i < t.size()) ++i;  // the line feed
                ++line;
                ende = true;
            }
        }
        rows.push_back(std::move(r));
    }
    return rows;
}

// out is cleared at the start and filled as far as the text converts, so after a false it holds
// only the part before the offending character.
bool to_cp437(std::string_view utf8, std::string& out, std::string& why) {
    out.clear();
    for (size_t i = 0; i < utf8.size();) {
        // decode_utf8 moves i on past the character; the old position lets the message quote
        // exactly its bytes.
        const size_t at = i;
        const char32_t u = cp437::decode_utf8(utf8, i);
        const auto b = u == 0xFFFD ? std::nullopt : cp437::from_unicode(u);
        if (!b) {
            why = "character \"" + std::string(utf8.substr(at, i - at)) + "\" is not in code page 437";
            return false;
        }
        // Code page 437 has glyphs for these codes too, but in a stored name they would be control
        // characters.
        if (*b < 0x20 || *b == 0x7F) {
            why = "control character";
            return false;
        }
        out += static_cast<char>(*b);
    }
    return true;
}

// A heading "Name" or "Spieler" selects CSV reading of that column; without one, each line is a
// name. names keeps an entry, possibly empty or cut short, for a faulty name as well, so the list
// is fit for use only when problems is empty.
Squad squad_from_csv(std::string_view utf8) {
    Squad s;
    struct Zeile {
        int line;
        std::string text;        // UTF-8
        bool gemeldet = false;   // its problem is reported already
    };
    std::vector<Zeile> namen;
    const std::vector<Row> rows = read_csv(utf8, find_separator(utf8));
    // The header row: the first row with anything in it.
    int spalte = -1;
    // Stays on the header row after the loop, so the data begins at kopf + 1. Only the first row
    // with content is examined; a "Name" further down is taken as data.
    size_t kopf = 0;
    for (; kopf < rows.size(); ++kopf) {
        const auto& f = rows[kopf].fields;
        if (std::all_of(f.begin(), f.end(), [](const std::string& x) { return trim(x).empty(); })) continue;
        for (size_t k = 0; k < f.size(); ++k) {
            const std::string h = lower(trim(f[k]));
            if (h == "name" || h == "spieler") spalte = static_cast<int>(k);
        }
        break;
    }
    if (spalte >= 0) {
        const size_t breite = rows[kopf].fields.size();
        for (size_t r = kopf + 1; r < rows.size(); ++r) {
            const auto& f = rows[r].fields;
            // More fields than headings: most likely a name holding the separator unquoted.
            if (f.size() > breite) {
                s.problems.push_back({rows[r].line, "more fields than the header row (a name with '" +
                                                        std::string(1, find_separator(utf8)) + "' needs quotes)"});
                // The "-" is never stored. It keeps the row from looking like an empty trailing
                // line, and the flag stops a second report for it.
                namen.push_back({rows[r].line, "-", true});  // a player all the same, for the count
                continue;
            }
            // A row too short to reach the name column counts as an empty name, and is reported
            // unless only empty ones follow.
            namen.push_back({rows[r].line,
                             static_cast<size_t>(spalte) < f.size() ? std::string(trim(f[static_cast<size_t>(spalte)])) : ""});
        }
    } else {
        // One name a line; a line quoted as a whole is unquoted.
        const auto phys = lines_of(utf8);
        // Separators have no meaning here, so "Muster, Hans" stays one name. Reading physical
        // lines also makes k + 1 the true line number.
        for (size_t k = 0; k < phys.size(); ++k) {
            std::string_view l = trim(phys[k]);
            std::string n(l);
            if (l.size() >= 2 && l.front() == '"' && l.back() == '"') {
                n.clear();
                const std::string_view in = l.substr(1, l.size() - 2);
                for (size_t j = 0; j < in.size(); ++j) {
                    n += in[j];
                    if (in[j] == '"' && j + 1 < in.size() && in[j + 1] == '"') ++j;
                }
                n = std::string(trim(n));
            }
            namen.push_back({static_cast<int>(k) + 1, std::move(n)});
        }
    }
    // Empty lines after the last name end the file; an empty one before it is a gap.
    while (!namen.empty() && namen.back().text.empty()) namen.pop_back();
    int n = 0;
    // The names are checked only now, after the trailing empty ones are gone, so blank lines at
    // the end of the file raise no problem.
    for (const auto& [line, text, gemeldet] : namen) {
        std::string cp;
        const std::string why = gemeldet ? std::string() : name_fehler(text, cp);
        if (!why.empty()) s.problems.push_back({line, why});
        // Faulty names count towards the limit too. Each player beyond it gets its own report and
        // is left out of names, which thus never exceeds max_splr.
        if (++n > max_splr) {
            s.problems.push_back({line, "more than " + std::to_string(max_splr) + " players"});
            continue;
        }
        s.names.push_back(cp);
    }
    if (namen.empty()) s.problems.push_back({1, "no player names"});
    return s;
}

Addresses addresses_from_csv(std::string_view utf8) {
    Addresses a;
    const std::vector<Row> rows = read_csv(utf8, find_separator(utf8));
    enum Col { c_name, c_vorname, c_strasse, c_plz, c_ort, c_tel, c_anzahl };
    std::array<int, c_anzahl> col;
    // -1 marks a column the file does not have; feld then returns an empty text, so every column
    // but the name is optional.
    col.fill(-1);
    size_t kopf = 0;
    while (kopf < rows.size() && std::all_of(rows[kopf].fields.begin(), rows[kopf].fields.end(),
                                             [](const std::string& x) { return trim(x).empty(); }))
        ++kopf;
    if (kopf == rows.size()) {
        a.problems.push_back({1, "no header row"});
        return a;
    }
    struct Kopf {
        const char* text;
        Col c;
    };
    // Headings are compared after lower-casing, so the entries must be lower case. The literal
    // with the sharp s is split because the "e" would otherwise be read as another hex digit of
    // the escape.
    static constexpr std::array<Kopf, 15> koepfe = {{{"name", c_name},
                                                     {"nachname", c_name},
                                                     {"name/vorname", c_name},
                                                     {"vorname", c_vorname},
                                                     {"stra\xC3\x9F" "e", c_strasse},
                                                     {"strasse", c_strasse},
                                                     {"str.", c_strasse},
                                                     {"plz", c_plz},
                                                     {"ort", c_ort},
                                                     {"wohnort", c_ort},
                                                     {"telefon", c_tel},
                                                     {"telefon-nr.", c_tel},
                                                     {"telefonnummer", c_tel},
                                                     {"tel", c_tel},
                                                     {"tel.", c_tel}}};
    const auto& h = rows[kopf].fields;
    for (size_t k = 0; k < h.size(); ++k) {
        std::string t = lower(trim(h[k]));
        // "STRASSE" and "Straße" alike: the capital sharp s lower-cased as well.
        if (const size_t p = t.find("\xE1\xBA\x9E"); p != std::string::npos) t.replace(p, 3, "\xC3\x9F");
        // The first column that matches a kind is kept: with both "Nachname" and "Name", the one
        // further left supplies the name.
        for (const Kopf& kk : koepfe)
            if (t == kk.text && col[kk.c] < 0) col[kk.c] = static_cast<int>(k);
    }
    if (col[c_name] < 0) {
        a.problems.push_back({rows[kopf].line, "the header row has no column \"Name\""});
        return a;
    }
    // Trims the field and also covers rows shorter than the header, whose missing fields read as
    // empty.
    const auto feld = [&](const Row& r, Col c) {
        const int k = col[c];
        return k >= 0 && static_cast<size_t>(k) < r.fields.size() ? std::string(trim(r.fields[static_cast<size_t>(k)])) : std::string();
    };
    for (size_t r = kopf + 1; r < rows.size(); ++r) {
        Address e;
        e.line = rows[r].line;
        e.name = feld(rows[r], c_name);
        e.first_name = feld(rows[r], c_vorname);
        e.street = feld(rows[r], c_strasse);
        // The outer trim removes the joining blank when one part is missing: "10115" and "Berlin"
        // give "10115 Berlin", "Berlin" alone stays "Berlin". The copy is needed because trim's
        // view points into a temporary.
        e.place = std::string(trim(feld(rows[r], c_plz) + " " + feld(rows[r], c_ort)));
        e.phone = feld(rows[r], c_tel);
        // Rows without any content in the known columns, blank lines among them, are passed over
        // silently.
        if ((e.name + e.first_name + e.street + e.place + e.phone).empty()) continue;
        a.entries.push_back(std::move(e));
    }
    return a;
}

Addresses addresses_from_vcard(std::string_view bytes) {
    Addresses a;
    // Holds a value only between BEGIN and END; fn, adr and tel belong to the same card and are
    // reset with it.
    std::optional<Address> karte;
    std::string fn;
    bool adr = false, tel = false;
    for (const Property& p : properties(bytes)) {
        if (p.name == "BEGIN" && upper(trim(p.value)) == "VCARD") {
            // A card still open at the next BEGIN is reported and dropped, since only END adds an
            // entry.
            if (karte) a.problems.push_back({karte->line, "vCard without END:VCARD"});
            karte = Address{};
            karte->line = p.line;
            fn.clear();
            adr = tel = false;
            continue;
        }
        if (!karte) continue;
        if (p.name == "END" && upper(trim(p.value)) == "VCARD") {
            // Decided at END because N and FN may come in either order, and N takes precedence.
            // "Anna Maria Muster" gives the name "Muster" and the first name "Anna Maria".
            if (karte->name.empty() && karte->first_name.empty() && !fn.empty()) {
                // Only the formatted name: its last word is taken as the name.
                const size_t blank = fn.rfind(' ');
                if (blank == std::string::npos) karte->name = fn;
                else {
                    karte->name = std::string(trim(fn.substr(blank + 1)));
                    karte->first_name = std::string(trim(fn.substr(0, blank)));
                }
            }
            Address& e = *karte;
            if (!(e.name + e.first_name + e.street + e.place + e.phone).empty()) a.entries.push_back(e);
            karte.reset();
            continue;
        }
        const std::vector<std::string> c = components(value_text(p));
        if (p.name == "N") {
            karte->name = comp(c, 0);
            karte->first_name = comp(c, 1);
        } else if (p.name == "FN") {
            std::string all;
            // FN is plain text, not a structured value, but components has split it at each ';'.
            // Joining the parts again restores the semicolons, though blanks around them are lost.
            for (size_t k = 0; k < c.size(); ++k) all += (k ? ";" : "") + c[k];
            fn = all;
        } else if (p.name == "ADR" && !adr) {
            adr = true;
            // The order is post box, extension, street, town, region, postal code, country.
            // ";;Hauptstr. 1;Berlin;;10115;" thus gives the street "Hauptstr. 1" and the place
            // "10115 Berlin".
            karte->street = comp(c, 2);
            karte->place = std::string(trim(comp(c, 5) + " " + comp(c, 3)));
        } else if (p.name == "TEL" && !tel) {
            tel = true;
            // Taking the first component also drops URI parameters: "tel:+49-30-1;ext=5" leaves
            // "+49-30-1".
            std::string t = comp(c, 0);
            if (t.rfind("tel:", 0) == 0) t = t.substr(4);  // vCard 4.0's URI form
            karte->phone = t;
        }
    }
    if (karte) a.problems.push_back({karte->line, "vCard without END:VCARD"});
    return a;
}

// Always yields a full entry; what does not fit or convert is altered and noted in warnings, which
// is appended to and not cleared.
Entry to_entry(const Address& a, std::vector<std::string>& warnings) {
    Entry e;
    e.fill(' ');
    static constexpr std::array<const char*, 4> feldnamen = {"Name/Vorname", "Strasse", "Wohnort", "Telefon-Nr."};
    const std::string name = a.first_name.empty() ? a.name : a.name.empty() ? a.first_name : a.name + " " + a.first_name;
    // The order must match feldnamen and tpos1, as the same index k selects the text, its label
    // and its place in the entry.
    const std::array<const std::string*, 4> texte = {&name, &a.street, &a.place, &a.phone};
    for (size_t k = 0; k < texte.size(); ++k) {
        const str_pos& f = tpos1[k];
        // strspmax serves as the highest index within the field, so a value of 29 means 30
        // characters.
        const auto breite = static_cast<size_t>(f.strspmax + 1);
        std::string cp;
        bool fremd = false;
        for (size_t i = 0; i < texte[k]->size();) {
            const char32_t u = cp437::decode_utf8(*texte[k], i);
            const auto b = u == 0xFFFD ? std::nullopt : cp437::from_unicode(u);
            if (!b) fremd = true;
            // A character without a code page 437 equivalent becomes '?' and sets the warning;
            // control characters, such as a line feed from a quoted CSV field, become blanks
            // without one.
            cp += !b ? '?' : (*b < 0x20 || *b == 0x7F) ? ' ' : static_cast<char>(*b);
        }
        const std::string pre = "line " + std::to_string(a.line) + ": " + feldnamen[k] + " \"" + *texte[k] + "\"";
        if (fremd) warnings.push_back(pre + ": characters outside code page 437 written as '?'");
        if (cp.size() > breite) {
            warnings.push_back(pre + " cut to " + std::to_string(breite) + " characters");
            // Cutting is done after conversion, where one byte is one character, so no character
            // is split and the copy stays within its field.
            cp.resize(breite);
        }
        // tvminsp counts columns from 1, the array from 0. Shorter texts need no padding, because
        // the entry was filled with blanks.
        std::copy(cp.begin(), cp.end(), e.begin() + (f.tvminsp - 1));
    }
    return e;
}

}  // namespace importer

// korvant-import: a new season with the squad of a spreadsheet or of last season's file, and a
// member list added to a season's address book.
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>
#include <vector>

#include "export/import.h"
#include "platform/host.h"

#ifndef KORVANT_VERSION
// Does one of two jobs: it makes a new season file from a squad, or adds addresses to an existing
// address book. main collects the options, refuses a mix of both jobs, then reads and checks the
// input in memory; the one call that writes, make_season or add_addresses, comes last. Faults in
// the input therefore end the run before that call. A wrong command line ends with status 2, a job
// that fails with 1.
#define KORVANT_VERSION "unknown"
#endif

namespace {

// The literal is split after \x9F because a hex escape takes in as many hex digits as follow it,
// and the "e" of "Strasse" would be read as one more.
constexpr const char* kUsage =
    "usage: korvant-import --squad FILE.csv|OLD.STL --title TEXT [--force] NEW.STL\n"
    "       korvant-import --addresses FILE.vcf|FILE.csv --into FILE.ADR [--list players|others]\n"
    "       korvant-import --help | --version\n"
    "  --squad makes the new season NEW.STL (and its empty lineup file NEW.AUF) with the squad\n"
    "  of a spreadsheet: one name a line, or a header row with a column \"name\" (kader.csv as\n"
    "  korvant-export writes it), ';' or ',' between fields; UTF-8 with or without a\n"
    "  byte-order mark, or Windows-1252. At most 40 names of at most 20 characters; every line\n"
    "  breaking a rule is reported and nothing is written. A season file (.STL) given instead\n"
    "  gives its squad. A season NEW.STL that exists already is replaced only with --force.\n"
    "  --addresses adds the entries of vCards or of a CSV with a header row (Name, Vorname,\n"
    "  Strasse or Stra\xC3\x9F" "e, PLZ, Ort, Telefon) after the last entry of the players' list\n"
    "  (or --list others) of FILE.ADR; fields longer than the address book's are cut with a\n"
    "  warning. Nothing is written when they do not fit into its 48 entries.\n"
    "  The files read are never changed.\n";

// For faults of the command line: prints the usage after the reason and returns status 2 for main
// to pass on.
int usage(const std::string& why) {
    std::cerr << "korvant-import: " << why << '\n' << kUsage;
    return 2;
}

// For files or data that cannot be used. The usage text is left out, since the options themselves
// were in order.
int fail(const std::string& why) {
    std::cerr << "korvant-import: " << why << '\n';
    return 1;
}

// Binary mode keeps the bytes unchanged for the character-set conversion and the vCard reader. out
// is left as it was when the file cannot be opened.
bool read_bytes(const std::string& path, std::string& out) {
    std::ifstream f(host::fs_path(path), std::ios::binary);
    if (!f) return false;
    out.assign(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
    return !f.bad();
}

// Folds A to Z in its own copy of the name, so "OLD.STL" matches ".stl"; ext must be passed in
// lower case. The length test comes first because the subtraction after it would wrap for a name
// shorter than ext.
bool ends_with(std::string s, const std::string& ext) {
    for (char& c : s)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return s.size() >= ext.size() && s.compare(s.size() - ext.size(), ext.size(), ext) == 0;
}

// Lists the problems one by one, so that a file can be put right in a single pass, and returns
// status 1 for main. It must be called before anything is written, or its last line would be
// untrue.
int report(const std::string& file, const std::vector<importer::Problem>& problems) {
    for (const importer::Problem& p : problems)
        std::cerr << "korvant-import: " << file << ": line " << p.line << ": " << p.what << '\n';
    std::cerr << "korvant-import: nothing written\n";
    return 1;
}

}  // namespace

int main(int argc, char** argv) {
    const std::vector<std::string> args = host::args(argc, argv);
    std::string squad, addresses, into, list = "players", target;
    std::string title;
    // have_title lets an empty --title count as given. have_list is needed because list starts
    // with a default, which by itself does not show whether the option was used.
    bool have_title = false, have_list = false, force = false;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (a == "-h" || a == "--help") {
            std::cout << kUsage;
            return 0;
        }
        if (a == "--version") {
            std::cout << "korvant-import " KORVANT_VERSION "\n";
            return 0;
        }
        if (a == "--force") {
            force = true;
        } else if (a == "--squad" || a == "--title" || a == "--addresses" || a == "--into" || a == "--list") {
            if (i + 1 >= args.size()) return usage(a + " needs a value");
            // The value is taken whatever it looks like, even with a leading '-'. Advancing i
            // keeps the loop from reading it again as an option.
            const std::string& v = args[++i];
            if (a == "--squad") squad = v;
            else if (a == "--title") title = v, have_title = true;
            else if (a == "--addresses") addresses = v;
            else if (a == "--into") into = v;
            else if (v == "players" || v == "others") list = v, have_list = true;
            else return usage("--list must be players or others");
        } else if (!a.empty() && a[0] == '-') {
            return usage("unknown option " + a);
        } else if (target.empty()) {
            target = a;
        } else {
            return usage("one new season file only");
        }
    }
    // Both sides are equal when neither job or both jobs are given, so this one test refuses the
    // two cases.
    if (squad.empty() == addresses.empty()) return usage("give --squad or --addresses");

    std::string why;
    if (!squad.empty()) {
        if (!have_title) return usage("--squad needs --title");
        if (target.empty()) return usage("no new season file given");
        if (!into.empty() || have_list) return usage("--into and --list belong to --addresses");
        std::vector<std::string> names;
        // The ending alone decides here: a name with .stl in any case is read as a season, every
        // other file as CSV.
        if (ends_with(squad, ".stl")) {
            if (!importer::squad_from_season(squad, names, why)) return fail(why);
        } else {
            std::string bytes;
            if (!read_bytes(squad, bytes)) return fail(squad + ": cannot be read");
            const importer::Squad s = importer::squad_from_csv(importer::to_utf8(bytes));
            // A single problem is enough to stop, so a squad is not written with some of its lines
            // left out.
            if (!s.problems.empty()) return report(squad, s.problems);
            names = s.names;
        }
        // force is handed on with the target; when the season is not made, the reason comes back
        // in why.
        if (!importer::make_season(target, title, names, force, why)) return fail(why);
        std::cout << target << ": " << names.size() << " players\n";
        return 0;
    }

    if (into.empty()) return usage("--addresses needs --into FILE.ADR");
    // Options of the other job are refused rather than ignored, so a mixed-up call does not add
    // addresses by mistake.
    if (!target.empty() || have_title || force) return usage("--addresses takes only --into and --list");
    std::string bytes;
    if (!read_bytes(addresses, bytes)) return fail(addresses + ": cannot be read");
    // The content counts as well as the ending, so a vCard file named list.txt is still recognised
    // by its "BEGIN:VCARD".
    const bool vcard = ends_with(addresses, ".vcf") || bytes.find("BEGIN:VCARD") != std::string::npos;
    // The vCard reader gets the raw bytes; only CSV text goes through to_utf8 first.
    const importer::Addresses a =
        vcard ? importer::addresses_from_vcard(bytes) : importer::addresses_from_csv(importer::to_utf8(bytes));
    if (!a.problems.empty()) return report(addresses, a.problems);
    // A file without problems can still hold no entries; stopping here keeps add_addresses from
    // being called with an empty list.
    if (a.entries.empty()) return fail(addresses + ": no addresses in it; nothing written");
    std::vector<importer::Entry> entries;
    std::vector<std::string> warnings;
    // to_entry may add warnings while converting. They are printed before the write but do not
    // stop it.
    for (const importer::Address& e : a.entries) entries.push_back(importer::to_entry(e, warnings));
    for (const std::string& w : warnings) std::cerr << "korvant-import: warning: " << addresses << ": " << w << '\n';
    // 1 selects the players' list and 2 the others. The option loop lets only these two words
    // through, so no third case arises.
    if (!importer::add_addresses(into, list == "players" ? 1 : 2, entries, why)) return fail(why);
    std::cout << into << ": " << entries.size() << " addresses added\n";
    return 0;
}

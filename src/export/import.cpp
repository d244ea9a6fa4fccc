// korvant-import: a new season made of a squad list, and addresses added to a season's address
// book, written through the program's own savers.
#include "export/import.h"

#include <algorithm>
#include <cstring>
#include <filesystem>

#include "export/export.h"
#include "platform/dos.h"
#include "platform/host.h"
#include "season/auf_stfl.h"
#include "shell/auf_ext1.h"
#include "shell/auf_in2.h"

namespace importer {

namespace {

namespace fs = std::filesystem;

std::string dos_meldung(int err) {
    if (err < 0 || err > max_mldgnr) err = max_mldgnr;
    const char* m = meldung[static_cast<size_t>(err)];
    return exporter::text(m, std::strlen(m));
}

// The file's folder becomes drive C: and its name a DOS name there, upper-cased; false when
// the name is no DOS name of the extension ext.
bool dos_name(const std::string& host_path, const char* ext, std::string& name, std::string& why) {
    std::error_code ec;
    const fs::path p = fs::absolute(host::fs_path(host_path), ec);
    if (ec || !fs::is_directory(p.parent_path(), ec)) {
        why = host_path + ": " + dos_meldung(dos::e_nopath);
        return false;
    }
    std::string datei = host::utf8(p.filename());
    for (char& c : datei)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    std::string drive, dir, base, e;
    dos::fnsplit(datei.c_str(), drive, dir, base, e);
    std::string host;
    dos::set_drive('C', host::utf8(p.parent_path()));
    dos::setdisk(2);
    name = "C:\\" + datei;
    if (base.empty() || e != ext || base + e != datei || !dos::host_path(name.c_str(), host)) {
        why = host_path + ": the name must be of at most 8 characters and end in " + std::string(ext);
        return false;
    }
    return true;
}

template <size_t N>
void setze(std::array<char, N>& a, const std::string& s) {
    a.fill(0);
    std::copy_n(s.begin(), std::min(s.size(), N - 1), a.begin());
}

// The bytes of a file, when it opens; false when it does not.
bool inhalt(const char* dos_path, std::string& out) {
    dos::File f;
    if (!f.open(dos_path, dos::o_rdonly | dos::o_binary)) return false;
    const long n = dos::filelength(f.handle());
    out.assign(static_cast<size_t>(std::max(0L, n)), '\0');
    return n <= 0 || f.read(out.data(), static_cast<unsigned>(n)) == static_cast<int>(n);
}

// While korvant has the season loaded it holds its file lock, and its own saves would undo ours.
bool frei(const char* stl, const std::string& host_path, std::string& why) {
    dos::File f;
    if (!f.open(stl, dos::o_rdonly | dos::o_binary)) return true;
    f.close();
    if (dos::lock_file(stl)) return true;
    why = host_path + ": " +
          (dos::last_error() == dos::e_lockviol ? std::string("the season is in use by another program")
                                                 : dos_meldung(dos::last_error()));
    return false;
}

}  // namespace

bool squad_from_season(const std::string& host_path, std::vector<std::string>& names, std::string& why) {
    exporter::Season s;
    if (!exporter::read_season(host_path, s, why)) return false;
    names.clear();
    for (int k = 0; k < s.file.anzsplr; ++k) {
        const fld_inh& f = s.file.splr[static_cast<size_t>(k)];
        if (splr_leer(f)) continue;
        std::string n(f.feld.data(), strnlen(f.feld.data(), splrlength));
        while (!n.empty() && n.back() == ' ') n.pop_back();
        names.push_back(n);
    }
    if (names.empty()) {
        why = host_path + ": the season has no players";
        return false;
    }
    return true;
}

bool make_season(const std::string& host_path, const std::string& title, const std::vector<std::string>& names,
                 bool force, std::string& why) {
    std::string titel;
    if (!to_cp437(title, titel, why)) {
        why = "--title: " + why;
        return false;
    }
    if (titel.size() > static_cast<size_t>(stflb_lgth)) {
        why = "--title: longer than " + std::to_string(stflb_lgth) + " characters";
        return false;
    }
    if (names.empty() || names.size() > static_cast<size_t>(max_splr)) {
        why = "a squad of 1 to " + std::to_string(max_splr) + " players is needed";
        return false;
    }
    std::string name;
    if (!dos_name(host_path, ".STL", name, why)) return false;
    setze(stflname, name);
    if (!make_sptgname()) {
        why = host_path + ": " + dos_meldung(dos::e_nopath);
        return false;
    }
    // A season of that name, or a lineup file with lineups, is another season's.
    std::string alt_stl, alt_auf;
    const bool stl_da = inhalt(stflname.data(), alt_stl);
    const bool auf_da = inhalt(sptgname.data(), alt_auf);
    if ((stl_da || (auf_da && !alt_auf.empty())) && !force) {
        why = host_path + ": a season of this name exists already (--force replaces it)";
        return false;
    }
    if (!frei(stflname.data(), host_path, why)) return false;

    // The new season in memory, as the program's own new season leaves it.
    for (auto& s : splrinh) s.feld.fill(' ');
    for (size_t k = 0; k < names.size(); ++k) {
        fld_inh& f = splrinh[k];
        std::copy_n(names[k].begin(), std::min<size_t>(names[k].size(), splrlength), f.feld.begin());
        f.feld[splrlength] = 0;
    }
    anzsplr = static_cast<int>(names.size());
    anzsptg = 0;
    setze(stflb_v, titel);
    torart_v = torart_neu();

    int err = 0;
    if (!stl_da && !(auf_da && !alt_auf.empty())) {
        if (stfl_dateien_anlegen(err)) return true;
        why = host_path + ": " + dos_meldung(err);
        return false;
    }
    // A season replaced: the new season file first, then the emptied lineup file, each at
    // once. Stopped in between, the new season file's count of 0 holds no lineup of the old.
    if (!stfl_schreiben(err)) {
        why = host_path + ": " + dos_meldung(err);
        return false;
    }
    dos::SafeWrite auf;
    if (auf.begin(sptgname.data()) && auf.commit()) return true;
    err = dos::last_error();
    auf.abandon();
    why = host_path + ": " + dos_meldung(err);
    // The old season file comes back to its lineups.
    bool zurueck = false;
    if (stl_da) {
        dos::SafeWrite w;
        zurueck = w.begin(stflname.data()) && w.write_all(alt_stl.data(), static_cast<unsigned>(alt_stl.size())) && w.commit();
        if (!zurueck) w.abandon();
    } else {
        zurueck = dos::unlink(stflname.data()) == 0;
    }
    if (!zurueck) why += "; the new season file stays, without lineups";
    return false;
}

bool add_addresses(const std::string& host_path, int list, const std::vector<Entry>& entries, std::string& why) {
    std::string name;
    if (!dos_name(host_path, ".ADR", name, why)) return false;
    std::string drive, dir, base, ext;
    dos::fnsplit(name.c_str(), drive, dir, base, ext);
    // The address book is found by its season's name.
    setze(stflname, dos::fnmerge(drive, dir, base, ".STL"));
    std::string alt;
    if (inhalt(name.c_str(), alt) && alt.size() != 3 * adr_block) {
        why = host_path + ": not an address file (" + std::to_string(alt.size()) + " bytes, " +
              std::to_string(3 * adr_block) + " expected)";
        return false;
    }
    if (!frei(stflname.data(), host_path, why)) return false;
    for (auto* l : {&adr_ptr1, &adr_ptr2, &termin_ptr}) l->assign(adr_block, ' ');
    int err = 0;
    if (!adressen_lesen(err)) {
        why = host_path + ": " + dos_meldung(err);
        return false;
    }
    std::vector<uint8_t>& l = list == 1 ? adr_ptr1 : adr_ptr2;
    int letzter = -1;
    for (int k = kl_eintrnr; k <= gr_eintrnr; ++k)
        if (std::any_of(l.begin() + k * txtstr_lgth, l.begin() + (k + 1) * txtstr_lgth, [](uint8_t c) { return c != ' '; }))
            letzter = k;
    const int platz = gr_eintrnr - letzter;
    if (static_cast<int>(entries.size()) > platz) {
        why = host_path + ": " + std::to_string(entries.size()) + " addresses do not fit: the list has room for " +
              std::to_string(platz) + " after its last entry (" + std::to_string(gr_eintrnr + 1) + " entries at most)";
        return false;
    }
    for (size_t k = 0; k < entries.size(); ++k)
        std::copy(entries[k].begin(), entries[k].end(), l.begin() + (letzter + 1 + static_cast<int>(k)) * txtstr_lgth);
    if (!adressen_schreiben(err)) {
        why = host_path + ": " + dos_meldung(err);
        return false;
    }
    return true;
}

}  // namespace importer

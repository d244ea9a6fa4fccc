// The manual and the help texts say what the program does: each case pairs a sentence of a
// manual section (or of a help page) with the keys it names, run in the program, and the
// screen those keys bring (at the program's next wait after them, so that a message shows).
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "support/harness.h"

namespace {

using ktest::TempDir;

// The text of the manual's section whose heading line is " heading", its lines joined by
// single blanks, so that a sentence may run over a line break.
std::string abschnitt(const std::string& heading) {
    const auto lines = ktest::read_lines(std::filesystem::path(KORVANT_SOURCE_DIR) / "data" / "handbuch.txt");
    std::string text;
    bool drin = false;
    for (size_t i = 0; i < lines.size(); ++i) {
        std::string l = lines[i];
        if (!l.empty() && l.back() == '\r') l.pop_back();
        if (l == " " + heading) {
            drin = true;
            ++i;  // the rule under the heading
            continue;
        }
        if (!drin) continue;
        if (l.rfind("=====", 0) == 0) break;
        for (char c : l) {
            if (c == ' ' && (text.empty() || text.back() == ' ')) continue;
            text += c;
        }
        if (!text.empty() && text.back() != ' ') text += ' ';
    }
    return text;
}

// The demo season (20 players, 12 match days) and its drivers.
void demo_kopieren(const TempDir& d) {
    const std::filesystem::path demo = std::filesystem::path(KORVANT_DATA_DIR).parent_path() / "demo";
    for (const auto& e : std::filesystem::directory_iterator(demo))
        std::filesystem::copy_file(e.path(), d / e.path().filename().string());
}

struct Fall {
    const char* was;
    const char* heading;   // the manual section, or nullptr for a help page
    const char* satz;      // what that section says (blanks as in abschnitt)
    std::string keys;      // what the sentence names, typed in the program
    std::vector<std::string> zeigt;  // the screen then shows each of these
    std::function<void(const TempDir&)> vorher = {};  // extra files in the folder
};

const std::string laden = " l<Enter><Enter>";

void briefe(const TempDir& d, int n) {
    for (int i = 0; i < n; ++i) {
        std::array<char, 16> name{};
        std::snprintf(name.data(), name.size(), "B%04d.BRF", i);
        ktest::write_file(d / name.data(), "x");
    }
}

TEST(HandbuchTexte, WhatTheManualAndTheHelpSayTheProgramDoes) {
    const Fall faelle[] = {
        {"time and date: F5 the time", "19. ZEIT UND DATUM (Z)", "F5 stellt die Uhrzeit (\"Neue Uhrzeit eingeben\")",
         " z<F5>", {"Neue Uhrzeit eingeben", "Stunde:"}},
        {"time and date: F6 the date", "19. ZEIT UND DATUM (Z)", "F6 das Datum (\"Neues Datum eingeben\")",
         " z<F6>", {"Neues Datum eingeben", "Jahr:"}},
        {"calendar: the month buttons", "18. KALENDER (K)",
         "Bild auf (\"voriger Monat\") und Bild ab (\"nächster Monat\") blättern von Monat zu Monat",
         " k", {"voriger Monat", "nächster Monat"}},
        {"control-code editor: the printer types", "14. DER STEUERZEICHEN-EDITOR",
         "A für 9 Nadeln, B für 24 Nadeln, C für Seitendrucker", " r<F6><F3>",
         {"A  9 Nadeln", "B  24 Nadeln", "C  Seitendrucker"}},
        {"address book: Tab changes the field", "16. ADRESSEN (A) UND TERMINE (T)",
         "Tab, Shift-Tab nächstes oder voriges Feld", laden + "aaMüller<Tab>Weg 1",
         {" Müller                    Weg 1"}},
        {"address book: F1 shows the keys", "16. ADRESSEN (A) UND TERMINE (T)", "F1, F3 Tasten zeigen, Liste drucken",
         laden + "aa<F1>", {"Tasten des Adressbuchs"}},
        {"lineup mask: PgDn and Ins set a player", "24. ÜBERSICHT ALLER TASTEN",
         "Bild auf/ab Kader, Einfg Spieler setzen, Enter/Pfeile Platz, Alt-E/Alt-L Platz einfügen oder löschen",
         laden + "s<Enter><PgDn><Ins>", {"    1  Lukas Feldhaus", "    2 >"}},
        {"lineup mask: Alt-L empties the place, Del does not", "24. ÜBERSICHT ALLER TASTEN", "Alt-L Platz",
         laden + "s<Enter><PgDn><Ins><Del><Up><Alt-L>", {"    1 >     "}},
        {"keyboard help: three pages", "20. TASTATUR (U), ASCII-TABELLE (C) UND HANDBUCH (H)",
         "U zeigt auf drei Seiten die Tastaturbelegung", " u<Enter><Enter>", {"Tastatur (3)"}},
        {"file picker: too many files from 499 names on", "22. MELDUNGEN UND WAS SIE BEDEUTEN",
         "Zuviele Dateien Die Dateiauswahl meldet es von 499 Namen an",
         " b<F2>", {"Zuviele Dateien"}, [](const TempDir& d) { briefe(d, 499); }},
        {"ASCII table: 127 shows its glyph", nullptr, nullptr, " c",
         {"127 ⌂", "Namen in der Tabelle (EOF: Dateiende), 127 mit seinem Zeichen ⌂."}},
    };
    for (const Fall& f : faelle) {
        if (f.heading) {
            const std::string text = abschnitt(f.heading);
            ASSERT_FALSE(text.empty()) << f.was << ": no section " << f.heading;
            EXPECT_NE(text.find(f.satz), std::string::npos) << f.was << ": the manual does not say: " << f.satz;
        }
        TempDir d;
        demo_kopieren(d);
        if (f.vorher) f.vorher(d);
        const auto r = ktest::run_headless(d.path(), f.keys + ktest::T(d, "bild.txt"));
        ASSERT_EQ(r.status, 0) << f.was << ": " << r.err;
        const auto bild = ktest::read_lines(d / "bild.txt");
        for (const std::string& s : f.zeigt)
            EXPECT_TRUE(ktest::shows(bild, s)) << f.was << ": the screen does not show \"" << s << "\"\n"
                                               << ktest::read_text(d / "bild.txt");
    }
}

// One name fewer than the manual's number brings no message.
TEST(HandbuchTexte, TheFilePickerTakes498NamesWithoutAMessage) {
    TempDir d;
    demo_kopieren(d);
    briefe(d, 498);
    const auto r = ktest::run_headless(d.path(), " b<F2>" + ktest::T(d, "bild.txt"));
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_FALSE(ktest::shows(ktest::read_lines(d / "bild.txt"), "Zuviele Dateien"));
}

}  // namespace

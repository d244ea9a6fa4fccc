// korvant-import: a new season made of a squad list, and addresses added to a season's address
// book, written through the program's own savers.
#pragma once

#include <string>
#include <vector>

#include "export/import_read.h"

namespace importer {

// The squad of a season file (the names of its squad in order, blank slots left out); false
// with why set when the file cannot be read. The file is only read.
bool squad_from_season(const std::string& host_path, std::vector<std::string>& names, std::string& why);

// Makes the season host_path (a name of at most 8 characters and ".STL", upper-cased as the
// program names its files) with the title (UTF-8) and the squad (code page 437), the goal
// kinds of a new season, no lineups, and its empty lineup file, as the program's new season
// does. A season of that name is refused unless force; a failure leaves the files as they were.
bool make_season(const std::string& host_path, const std::string& title, const std::vector<std::string>& names,
                 bool force, std::string& why);

// Adds the entries after the last entry of list 1 (players) or 2 (other addresses) of the
// address file host_path (".ADR"), made when it does not exist; nothing is written when they
// do not fit or the file cannot be read.
bool add_addresses(const std::string& host_path, int list, const std::vector<Entry>& entries, std::string& why);

}  // namespace importer

// Backups of a season's files: before a save replaces or changes one of them (.STL, .AUF, .ADR,
// .PSP, .FSP), the version on disk is copied into the folder SICHER beside it, named by file,
// date and time of the DOS clock (SICHER/EICHEN.STL.20261225-1530); the newest ten of each file
// stay. The first save of a minute makes that minute's backup and later saves in the same minute
// leave it: it keeps the state from before the minute's first change. A backup that cannot be
// made never stops the save; the first failure of a run is said through the notice.
#pragma once

#include <array>
#include <string>
#include <string_view>

namespace backup {

inline constexpr const char* ordner = "SICHER";
inline constexpr int behalten = 10;  // backups kept of each file
// The kinds of a season's files: the season file, its lineups, addresses, cup and friendly
// schedules.
inline constexpr std::array<std::string_view, 5> season_kinds = {".STL", ".AUF", ".ADR", ".PSP", ".FSP"};

// Whether a file of this name (a host or DOS name) is one of a season's files.
bool season_file(std::string_view name);

// Copies the host file into SICHER beside it, when it is a season's file and there is one to
// keep. True when nothing was due or the backup was made.
bool keep(const std::string& host_path);
// As keep, for a file of the DOS drives (the in-place changes of the lineup and season file).
bool keep_dos(const char* dos_path);

// The backup name of a file at a time: "EICHEN.STL.20261225-1530".
std::string name_of(std::string_view file, int year, int month, int day, int hour, int minute);

// Called at the first backup of a run that could not be made (the shell shows it on the
// message line); nullptr says nothing.
void set_notice(void (*notice)());
// Tests: the next failure is said again.
void reset_notice();

}  // namespace backup

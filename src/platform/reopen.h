// The season loaded last, remembered per working folder in the user's state folder, so that a start can begin where the user left off.
#pragma once

#include <string>

namespace reopen {

// Off (the default) nothing is read or recorded.
void set_enabled(bool on);

// The DOS path (code page 437, drive, folder and name) of the season loaded last in this
// working folder (the folder of drive C:); false when off or when none is recorded.
bool last_season(std::string& dos_path);

// Records dos_path as the season loaded last in this working folder; nothing when off. A
// record that cannot be written is reported once on standard error: the program goes on.
void record_season(const char* dos_path);

}  // namespace reopen

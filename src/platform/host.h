// What the programs' main functions ask of the host: the command line, their own folder, the user's folders, and local time.
#pragma once

#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

namespace host {

// A host path of the program's (UTF-8) as std::filesystem takes it, and back.
std::filesystem::path fs_path(const std::string& utf8);
std::string utf8(const std::filesystem::path& p);

// The command line's arguments after the program's name, UTF-8.
std::vector<std::string> args(int argc, char** argv);

// The folder of the running executable ("" when unknown).
std::string exe_dir();

// Whether the program can read and enter the folder; why says what is wrong when not.
bool readable_folder(const std::string& dir, std::string& why);

// The user's own working folder of --home: $KORVANT_HOME, else the host's place for it
// (~/korvant; Documents\KORVANT on Windows). "" with why set when there is none.
std::string home_folder(std::string& why);

// The user's state folder of the program ($XDG_STATE_HOME/korvant or ~/.local/state/korvant;
// %APPDATA%\KORVANT on Windows), "" when there is none.
std::string state_folder();
// Makes the folder, private where it is missing; false unless it is a folder of this user.
bool make_private_folder(const std::string& dir);

// Whether korvant works in the home folder without --home (on Windows, where a program is
// started from its menu entry, not from the folder of the user's files).
bool home_by_default();

// Now, broken down in local time.
std::tm local_now();

// The seconds since the epoch that a broken-down time names when read as UTC (timegm).
long long utc_seconds(const std::tm& t);

}  // namespace host

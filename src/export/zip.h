// korvant-export --backup: every season of a folder with its own files, packed into one zip
// archive (deflated, with CRC-32 and the files' DOS date and time).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace exporter {

struct ZipEntry {
    std::string name;           // UTF-8
    std::string data;
    uint16_t dos_time = 0, dos_date = 0;  // as a DOS directory entry holds them
};

// The archive of the entries, each deflated (stored when deflating does not make it smaller).
// False with why set when an entry is too large for a zip without its 64-bit extension.
bool zip_archive(const std::vector<ZipEntry>& entries, std::string& out, std::string& why);

// Every season of the host folder (the season files the program's picker lists there), each
// read through the season loader to make sure it is one, with its files: entries sorted by
// season. False with why set for a season that cannot be read or a file that cannot.
bool season_entries(const std::string& folder, std::vector<ZipEntry>& entries, std::string& why);

// korvant-export --backup FILE.zip FOLDER (the arguments after the program's name, UTF-8):
// the exit status.
int backup_main(const std::vector<std::string>& args);

}  // namespace exporter

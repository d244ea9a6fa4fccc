// Windows printers: the virtual printer's pages drawn onto an installed printer through cairo's
// win32 printing surface, or a printout's bytes handed unchanged to the spooler.
#pragma once

#ifndef NOMINMAX
#define NOMINMAX
#endif
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "platform/vprint/vprint.h"

namespace winprint {

// The installed printers' names (UTF-8), as EnumPrinters lists them.
std::vector<std::string> printers();

// The installed printer a target names, spelt as installed (Windows' names ignore case); an
// empty name is the default printer. False with a message naming the printers there are.
bool find_printer(const std::string& name, std::string& found, std::string& why);

// Where the pages are drawn: one device context per page, given out by begin_page and done
// with by end_page (a printer's page, or a metafile of its own).
class PageSink {
public:
    virtual ~PageSink() = default;
    virtual HDC begin_page(const vprint::Page& page, std::string& why) = 0;
    virtual bool end_page(std::string& why) = 0;
};

// Draws every page (a document without pages as one blank page), each in points from the
// paper's top left corner at the device's resolution.
bool draw_pages(const vprint::Document& doc, PageSink& sink, std::string& why);

// The pages printed on the installed printer of that name, as one spooler job; job is the
// spooler's number for it.
bool print_pages(const vprint::Document& doc, const std::string& printer, long& job, std::string& why);

// The bytes sent to the printer unchanged (the spooler's RAW data type), as one job.
bool print_raw(std::span<const uint8_t> bytes, const std::string& printer, long& job, std::string& why);

}  // namespace winprint

// Windows printers through GDI and the spooler.
#include "platform/win/printer_win.h"

#include <cairo-win32.h>
#include <cairo.h>
#include <winspool.h>

#include <algorithm>
#include <memory>
#include <type_traits>

namespace winprint {
namespace {

// Finds Windows printers and prints on them in two ways: pages drawn by cairo on a GDI device
// context, or bytes written straight to the spooler. draw_pages asks a PageSink for a context,
// draws one page on it and hands it back before the next; print_pages runs that loop between
// StartDoc and EndDoc with PrinterPages as the sink. Printing failures return false with a message
// in why, mostly built by last_error directly after the failed call, while the thread's error code
// still belongs to it.
std::wstring wide(const std::string& s) {
    if (s.empty()) return {};
    const int n = MultiByteToWideChar(CP_UTF8, 0, s.data(), static_cast<int>(s.size()), nullptr, 0);
    std::wstring w(static_cast<size_t>(n > 0 ? n : 0), L'\0');
    if (n > 0) MultiByteToWideChar(CP_UTF8, 0, s.data(), static_cast<int>(s.size()), w.data(), n);
    return w;
}

// Length -1 makes the API count the terminating zero too: "é" measures 3, and dropping the last
// byte leaves its 2 UTF-8 bytes. A null or empty input gives an empty string.
std::string narrow(const wchar_t* w) {
    if (!w || !*w) return {};
    const int n = WideCharToMultiByte(CP_UTF8, 0, w, -1, nullptr, 0, nullptr, nullptr);
    if (n <= 1) return {};
    std::string s(static_cast<size_t>(n), '\0');
    WideCharToMultiByte(CP_UTF8, 0, w, -1, s.data(), n, nullptr, nullptr);
    s.pop_back();  // the terminating zero
    return s;
}

// The system's words for the last error, after what failed.
std::string last_error(const std::string& what) {
    // Read before anything else, since the calls below can replace the thread's error code.
    const DWORD code = GetLastError();
    wchar_t* text = nullptr;
    // With ALLOCATE_BUFFER the API stores a pointer to its own buffer through this argument, hence
    // the cast and the LocalFree below. Inserts are ignored because no arguments are passed for
    // them.
    const DWORD n = FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM |
                                       FORMAT_MESSAGE_IGNORE_INSERTS,
                                   nullptr, code, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
    std::string words = n ? narrow(text) : std::string();
    if (text) LocalFree(text);
    while (!words.empty() && (words.back() == '\n' || words.back() == '\r' || words.back() == '.')) words.pop_back();
    return what + ": " + (words.empty() ? "error " + std::to_string(code) : words);
}

struct CairoFree {
    void operator()(cairo_t* c) const { cairo_destroy(c); }
    void operator()(cairo_surface_t* s) const { cairo_surface_destroy(s); }
};

struct DcFree {
    void operator()(HDC dc) const { DeleteDC(dc); }
};

struct PrinterClose {
    void operator()(HANDLE h) const { ClosePrinter(h); }
};
using Printer = std::unique_ptr<std::remove_pointer_t<HANDLE>, PrinterClose>;

bool cairo_ok(cairo_status_t st, std::string& why) {
    if (st == CAIRO_STATUS_SUCCESS) return true;
    why = cairo_status_to_string(st);
    return false;
}

// One page on a device context through cairo's printing surface: the surface's units are the
// device's pixels from the printable area's corner, so the page is scaled from points and
// moved by the unprintable margin.
bool draw_on_dc(HDC dc, const vprint::Page& page, std::string& why) {
    // At 600 dpi the factor is 600 / 72 = 8.33, so a point 72 units from the paper's edge lies 600
    // pixels in; with an unprintable margin of 100 pixels it lands on surface pixel 500.
    const double sx = GetDeviceCaps(dc, LOGPIXELSX) / 72.0, sy = GetDeviceCaps(dc, LOGPIXELSY) / 72.0;
    const double ox = GetDeviceCaps(dc, PHYSICALOFFSETX), oy = GetDeviceCaps(dc, PHYSICALOFFSETY);
    std::unique_ptr<cairo_surface_t, CairoFree> s(cairo_win32_printing_surface_create(dc));
    // cairo reports a failed creation through the surface's status, not by a null pointer.
    if (!cairo_ok(cairo_surface_status(s.get()), why)) return false;
    {
        // The inner scope destroys the drawing context before the surface is finished.
        std::unique_ptr<cairo_t, CairoFree> cr(cairo_create(s.get()));
        // Translating before scaling keeps the margin in device pixels; the other way round it
        // would be multiplied by sx and sy.
        cairo_translate(cr.get(), -ox, -oy);
        cairo_scale(cr.get(), sx, sy);
        vprint::draw_page(cr.get(), page);
        cairo_show_page(cr.get());
        if (!cairo_ok(cairo_status(cr.get()), why)) return false;
    }
    // Finishing completes pending output and can itself fail, so the status is read once more
    // afterwards.
    cairo_surface_finish(s.get());
    return cairo_ok(cairo_surface_status(s.get()), why);
}

// The pages of one spooler job on a printer's device context.
class PrinterPages : public PageSink {
public:
    // The context is borrowed: print_pages owns it and keeps it alive longer than this sink.
    explicit PrinterPages(HDC dc) : dc_(dc) {}
    HDC begin_page(const vprint::Page&, std::string& why) override {
        if (StartPage(dc_) > 0) return dc_;
        why = last_error("StartPage");
        return nullptr;
    }
    bool end_page(std::string& why) override { return EndPage(dc_) > 0 || (why = last_error("EndPage"), false); }

private:
    HDC dc_;
};

}  // namespace

std::vector<std::string> printers() {
    std::vector<std::string> names;
    constexpr DWORD flags = PRINTER_ENUM_LOCAL | PRINTER_ENUM_CONNECTIONS;
    DWORD need = 0, count = 0;
    // This call only measures: it has no buffer, so its result is ignored and need carries the
    // size in bytes.
    EnumPrintersW(flags, nullptr, 4, nullptr, 0, &need, &count);
    if (need == 0) return names;
    std::vector<BYTE> buf(need);
    // Should the list outgrow the buffer between the two calls, this fails and the result is
    // empty.
    if (!EnumPrintersW(flags, nullptr, 4, buf.data(), need, &need, &count)) return names;
    // The names lie inside buf as well, so they are converted to strings of their own before it
    // goes.
    const auto* info = reinterpret_cast<const PRINTER_INFO_4W*>(buf.data());
    for (DWORD i = 0; i < count; ++i) names.push_back(narrow(info[i].pPrinterName));
    return names;
}

bool find_printer(const std::string& name, std::string& found, std::string& why) {
    const std::vector<std::string> all = printers();
    std::string list;
    for (const auto& n : all) list += (list.empty() ? "\"" : ", \"") + n + "\"";
    const std::string there = all.empty() ? "no printer is installed" : "the printers are " + list;
    if (name.empty()) {
        DWORD n = 0;
        GetDefaultPrinterW(nullptr, &n);
        std::wstring w(n, L'\0');
        if (n == 0 || !GetDefaultPrinterW(w.data(), &n)) return why = "no default printer is set (" + there + ")", false;
        found = narrow(w.c_str());
        return true;
    }
    // Compared ordinally without case: "office" finds "Office", and found gets the installed
    // spelling.
    const std::wstring want = wide(name);
    for (const auto& n : all)
        if (CompareStringOrdinal(want.c_str(), -1, wide(n).c_str(), -1, TRUE) == CSTR_EQUAL) return found = n, true;
    why = "the printer \"" + name + "\" is not installed (" + there + ")";
    return false;
}

bool draw_pages(const vprint::Document& doc, PageSink& sink, std::string& why) {
    const vprint::Page blank;
    const size_t n = doc.pages.empty() ? 1 : doc.pages.size();
    for (size_t i = 0; i < n; ++i) {
        const vprint::Page& page = doc.pages.empty() ? blank : doc.pages[i];
        HDC dc = sink.begin_page(page, why);
        if (!dc) return false;
        if (!draw_on_dc(dc, page, why)) {
            why = "page " + std::to_string(i + 1) + ": " + why;
            // The page was begun, so it is ended even now; a second error goes to a separate
            // string to keep the drawing's message.
            std::string ignored;
            sink.end_page(ignored);
            return false;
        }
        if (!sink.end_page(why)) return false;
    }
    return true;
}

bool print_pages(const vprint::Document& doc, const std::string& printer, long& job, std::string& why) {
    const std::wstring name = wide(printer);
    std::unique_ptr<std::remove_pointer_t<HDC>, DcFree> dc(CreateDCW(L"WINSPOOL", name.c_str(), nullptr, nullptr));
    if (!dc) return why = last_error(printer), false;
    DOCINFOW di{};
    di.cbSize = sizeof di;
    di.lpszDocName = L"KORVANT";
    job = StartDocW(dc.get(), &di);
    if (job <= 0) return why = last_error(printer + ": StartDoc"), false;
    PrinterPages sink(dc.get());
    if (!draw_pages(doc, sink, why)) {
        // Cancels the whole job, including pages already finished.
        AbortDoc(dc.get());
        why = printer + ": " + why;
        return false;
    }
    if (EndDoc(dc.get()) <= 0) return why = last_error(printer + ": EndDoc"), false;
    return true;
}

bool print_raw(std::span<const uint8_t> bytes, const std::string& printer, long& job, std::string& why) {
    std::wstring name = wide(printer);
    HANDLE h = nullptr;
    if (!OpenPrinterW(name.data(), &h, nullptr)) return why = last_error(printer), false;
    // Closes the printer on every return from here on.
    Printer held(h);
    DOC_INFO_1W di{};
    wchar_t doc_name[] = L"KORVANT";
    wchar_t raw[] = L"RAW";
    di.pDocName = doc_name;
    di.pDatatype = raw;
    job = static_cast<long>(StartDocPrinterW(h, 1, reinterpret_cast<BYTE*>(&di)));
    if (job == 0) return why = last_error(printer + ": StartDocPrinter"), false;
    bool ok = StartPagePrinter(h) != 0;
    if (!ok) why = last_error(printer + ": StartPagePrinter");
    for (size_t at = 0; ok && at < bytes.size();) {
        // At most 64 KiB a call: 150000 bytes are offered as 65536, 65536 and 18928 if each is
        // taken whole.
        const DWORD chunk = static_cast<DWORD>(std::min<size_t>(bytes.size() - at, 64 * 1024));
        DWORD written = 0;
        // A short write is no error, as the next round resumes after the bytes taken; zero bytes
        // counts as failure, or the loop would never advance.
        ok = WritePrinter(h, const_cast<uint8_t*>(bytes.data() + at), chunk, &written) && written > 0;
        if (!ok) why = last_error(printer + ": WritePrinter");
        at += written;
    }
    if (ok && !EndPagePrinter(h)) ok = false, why = last_error(printer + ": EndPagePrinter");
    // Called after a failure too, so the started document is ended; why then keeps the first
    // error.
    if (!EndDocPrinter(h) && ok) ok = false, why = last_error(printer + ": EndDocPrinter");
    return ok;
}

}  // namespace winprint

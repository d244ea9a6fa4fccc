// Inside the virtual printer: reading the bytes safely and building the pages.
#pragma once

#include "platform/vprint/vprint.h"

#include <algorithm>
#include <cstddef>
#include <span>

namespace vprint {

// Reads bytes without ever passing the end.
struct Reader {
    std::span<const uint8_t> bytes;
    size_t pos = 0;
    bool done() const { return pos >= bytes.size(); }
    int peek() const { return done() ? -1 : bytes[pos]; }
    int get() { return done() ? -1 : bytes[pos++]; }
    // Up to n bytes: fewer when the input ends first.
    std::span<const uint8_t> take(size_t n) {
        const size_t k = std::min(n, bytes.size() - std::min(pos, bytes.size()));
        auto s = bytes.subspan(pos, k);
        pos += k;
        return s;
    }
};

// Collects text runs and images into the document's pages.
struct Builder {
    Document& doc;
    explicit Builder(Document& d) : doc(d) {}
    bool full() const { return doc.pages.size() >= max_pages; }
    Page& page() { return doc.pages.back(); }
    void page_break(double width_in, double height_in);
    void text(double x, double baseline, double advance, double size, double xscale, bool bold, bool italic,
              bool underline, uint8_t ch);
    // The same for a character given as Unicode, one that code page 437 may not have.
    void text_unicode(double x, double baseline, double advance, double size, double xscale, bool bold, bool italic,
                      bool underline, char32_t u);
    void image(Image img);
    void finish();
};

void interpret_escp(std::span<const uint8_t> bytes, Document& doc, Pins pins);
void interpret_pcl(std::span<const uint8_t> bytes, Document& doc);

}  // namespace vprint

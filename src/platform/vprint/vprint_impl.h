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

// Collects text runs and images into the document's pages; with the document's sink set, a page
// goes to it and is dropped when the next one begins.
struct Builder {
    Document& doc;
    explicit Builder(Document& d) : doc(d) {}
    bool full() const { return doc.page_count >= max_pages; }
    Page& page() { return doc.pages.back(); }
    void page_break(double width_in, double height_in);
    void text(double x, double baseline, double advance, double size, double xscale, bool bold, bool italic,
              bool underline, uint8_t ch);
    void image(Image img);
    void finish();
};

void interpret_escp(std::span<const uint8_t> bytes, Document& doc);
void interpret_pcl(std::span<const uint8_t> bytes, Document& doc);

}  // namespace vprint

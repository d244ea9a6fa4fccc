// Inside the virtual printer: reading the bytes safely and building the pages.
#pragma once

#include "platform/vprint/vprint.h"

#include <algorithm>
#include <cstddef>
#include <istream>
#include <span>
#include <vector>

namespace vprint {

// Reads bytes without ever passing the end: from memory, or from a stream a block at a time,
// so that a long capture is never held whole.
class Reader {
public:
    Reader(std::span<const uint8_t> all) : buf_(all) {}
    explicit Reader(std::istream& in) : in_(&in) {}
    bool done() const { return !fill(1); }
    int peek() const { return fill(1) ? buf_[pos_] : -1; }
    int get() { return fill(1) ? buf_[pos_++] : -1; }
    // Up to n bytes: fewer when the input ends first. They stay valid until the next read.
    std::span<const uint8_t> take(size_t n) {
        fill(n);
        const size_t k = std::min(n, buf_.size() - pos_);
        auto s = buf_.subspan(pos_, k);
        pos_ += k;
        return s;
    }
    // The bytes not read yet, all of them: a stream is read to its end for it.
    std::span<const uint8_t> rest();

private:
    // At least n bytes after the position unless the input ends first.
    bool fill(size_t n) const;
    mutable std::span<const uint8_t> buf_;
    mutable size_t pos_ = 0;
    std::istream* in_ = nullptr;
    mutable std::vector<uint8_t> store_;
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
    // The same for a character given as Unicode, one that code page 437 may not have.
    void text_unicode(double x, double baseline, double advance, double size, double xscale, bool bold, bool italic,
                      bool underline, char32_t u);
    void image(Image img);
    void finish();
};

void interpret_escp(Reader& r, Document& doc, Pins pins);
void interpret_pcl(Reader& r, Document& doc);

}  // namespace vprint

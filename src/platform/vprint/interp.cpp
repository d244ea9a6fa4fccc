// The virtual printer's pages: language detection and the common page building.
#include "platform/vprint/vprint_impl.h"

#include <cmath>

#include "platform/cp437.h"

namespace vprint {

namespace {

constexpr size_t kBlock = 64 * 1024;  // bytes read from a stream at a time

}  // namespace

bool Reader::fill(size_t n) const {
    const size_t have = buf_.size() - pos_;
    if (have >= n || !in_) return have >= n;
    // The bytes not read yet go to the front; the block after them is read behind.
    store_.erase(store_.begin(), store_.begin() + static_cast<std::ptrdiff_t>(store_.size() - have));
    const size_t want = std::max(n, have + kBlock);
    while (store_.size() < want && *in_) {
        const size_t at = store_.size();
        store_.resize(want);
        in_->read(reinterpret_cast<char*>(store_.data() + at), static_cast<std::streamsize>(want - at));
        store_.resize(at + static_cast<size_t>(in_->gcount()));
    }
    buf_ = store_;
    pos_ = 0;
    return buf_.size() >= n;
}

std::span<const uint8_t> Reader::rest() {
    if (in_) {
        while (fill(buf_.size() - pos_ + kBlock)) {
        }
        in_ = nullptr;
    }
    return buf_.subspan(pos_);
}

void Builder::page_break(double width_in, double height_in) {
    if (full()) return;
    if (doc.sink && !doc.pages.empty()) {
        doc.sink(doc.pages.back());
        doc.pages.clear();
    }
    Page p;
    p.width = width_in * 72;
    p.height = height_in * 72;
    doc.pages.push_back(std::move(p));
    ++doc.page_count;
}

void Builder::text(double x, double baseline, double advance, double size, double xscale, bool bold,
                   bool italic, bool underline, uint8_t ch) {
    text_unicode(x, baseline, advance, size, xscale, bold, italic, underline, cp437::to_unicode[ch]);
}

void Builder::text_unicode(double x, double baseline, double advance, double size, double xscale, bool bold,
                           bool italic, bool underline, char32_t u) {
    if (doc.pages.empty()) return;
    auto& runs = page().texts;
    // A character that follows the last one in the same style joins its run.
    if (!runs.empty()) {
        TextRun& r = runs.back();
        if (r.bold == bold && r.italic == italic && r.underline == underline && r.size == size &&
            r.advance == advance && r.baseline == baseline &&
            std::fabs(r.x + r.chars * r.advance - x) < 0.01) {
            cp437::append_utf8(r.utf8, u);
            ++r.chars;
            return;
        }
    }
    TextRun r;
    r.x = x;
    r.baseline = baseline;
    r.advance = advance;
    r.size = size;
    r.xscale = xscale;
    r.bold = bold;
    r.italic = italic;
    r.underline = underline;
    cp437::append_utf8(r.utf8, u);
    r.chars = 1;
    runs.push_back(std::move(r));
}

void Builder::image(Image img) {
    if (doc.pages.empty() || img.cols <= 0 || img.rows <= 0) return;
    page().images.push_back(std::move(img));
}

void Builder::finish() {
    // A trailing page break leaves an empty page that no printer would eject.
    if (doc.page_count > 1 && !doc.pages.empty() && doc.pages.back().texts.empty() && doc.pages.back().images.empty()) {
        doc.pages.pop_back();
        --doc.page_count;
    }
    if (doc.sink && !doc.pages.empty()) {
        doc.sink(doc.pages.back());
        doc.pages.clear();
    }
}

namespace {

// Counts the codes of each language that start before upto; the bytes after it are looked at.
void count_codes(std::span<const uint8_t> bytes, size_t upto, long& pcl, long& escp) {
    // PCL's codes are ESC, a character from '!' to '/', a group letter and a number.
    for (size_t i = 0; i < upto && i + 1 < bytes.size(); ++i) {
        if (bytes[i] != 0x1B) continue;
        const uint8_t c = bytes[i + 1];
        if (c == 'E' && i + 2 < bytes.size() && bytes[i + 2] == 0x1B) ++pcl;
        else if ((c == '&' || c == '(' || c == ')' || (c == '*' && i + 2 < bytes.size() && bytes[i + 2] >= 'a' &&
                                                         bytes[i + 2] <= 'z')) &&
                 i + 3 < bytes.size() &&
                 ((bytes[i + 3] >= '0' && bytes[i + 3] <= '9') || bytes[i + 3] == '-' || bytes[i + 3] == '+'))
            pcl += 2;
        else if (c == '%' && i + 2 < bytes.size() && bytes[i + 2] == '-') pcl += 4;
        else ++escp;
    }
}

}  // namespace

Lang detect(std::span<const uint8_t> bytes) {
    long pcl = 0, escp = 0;
    count_codes(bytes, bytes.size(), pcl, escp);
    return pcl > escp ? Lang::pcl : Lang::escp;
}

Lang detect(std::istream& in) {
    // A block at a time; a code's first three bytes after its start are looked at, so the last
    // three bytes of a block wait for the next one.
    constexpr size_t look = 3;
    long pcl = 0, escp = 0;
    std::vector<uint8_t> buf;
    for (;;) {
        const size_t at = buf.size();
        buf.resize(at + kBlock);
        in.read(reinterpret_cast<char*>(buf.data() + at), static_cast<std::streamsize>(kBlock));
        buf.resize(at + static_cast<size_t>(in.gcount()));
        if (!in) break;
        const size_t upto = buf.size() - std::min(look, buf.size());
        count_codes(buf, upto, pcl, escp);
        buf.erase(buf.begin(), buf.begin() + static_cast<std::ptrdiff_t>(upto));
    }
    count_codes(buf, buf.size(), pcl, escp);
    return pcl > escp ? Lang::pcl : Lang::escp;
}

namespace {

Document interpret_from(Reader& r, Lang lang, PageSink sink, Pins pins) {
    Document doc;
    doc.lang = lang;
    doc.sink = std::move(sink);
    if (lang == Lang::pcl) interpret_pcl(r, doc);
    else interpret_escp(r, doc, pins);
    doc.sink = nullptr;
    return doc;
}

}  // namespace

Document interpret(std::span<const uint8_t> bytes, Lang lang, PageSink sink, Pins pins) {
    Reader r(bytes);
    return interpret_from(r, lang, std::move(sink), pins);
}

Document interpret(std::istream& in, Lang lang, PageSink sink, Pins pins) {
    Reader r(in);
    return interpret_from(r, lang, std::move(sink), pins);
}

Document interpret(std::span<const uint8_t> bytes, Lang lang, Pins pins) { return interpret(bytes, lang, nullptr, pins); }

std::string warnings(const Document& doc) {
    std::string w;
    auto add = [&](const std::string& s) { w += (w.empty() ? "" : "; ") + s; };
    if (doc.unknown) add(std::to_string(doc.unknown) + " unknown code(s) skipped");
    if (doc.clipped) add(std::to_string(doc.clipped) + " dot column(s) or character(s) beyond the page dropped");
    if (doc.truncated) add("the input ends inside a code");
    if (doc.page_count >= max_pages) add("only the first " + std::to_string(max_pages) + " pages are kept");
    return w;
}

}  // namespace vprint

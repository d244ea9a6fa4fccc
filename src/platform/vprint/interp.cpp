// The virtual printer's pages: language detection and the common page building.
#include "platform/vprint/vprint_impl.h"

#include <cmath>

#include "platform/cp437.h"

namespace vprint {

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
    if (doc.pages.empty()) return;
    auto& runs = page().texts;
    // A character that follows the last one in the same style joins its run.
    if (!runs.empty()) {
        TextRun& r = runs.back();
        if (r.bold == bold && r.italic == italic && r.underline == underline && r.size == size &&
            r.advance == advance && r.baseline == baseline &&
            std::fabs(r.x + r.chars * r.advance - x) < 0.01) {
            cp437::append_utf8(r.utf8, cp437::to_unicode[ch]);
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
    cp437::append_utf8(r.utf8, cp437::to_unicode[ch]);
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

Lang detect(std::span<const uint8_t> bytes) {
    // PCL's codes are ESC, a character from '!' to '/', a group letter and a number.
    long pcl = 0, escp = 0;
    for (size_t i = 0; i + 1 < bytes.size(); ++i) {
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
    return pcl > escp ? Lang::pcl : Lang::escp;
}

Document interpret(std::span<const uint8_t> bytes, Lang lang, PageSink sink) {
    Document doc;
    doc.lang = lang;
    doc.sink = std::move(sink);
    if (lang == Lang::pcl) interpret_pcl(bytes, doc);
    else interpret_escp(bytes, doc);
    doc.sink = nullptr;
    return doc;
}

Document interpret(std::span<const uint8_t> bytes, Lang lang) { return interpret(bytes, lang, nullptr); }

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

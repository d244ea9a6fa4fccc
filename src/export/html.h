// korvant-export --html: a season, or a club's history, as one self-contained web page: tables,
// charts drawn as inline SVG and a print style sheet for A4. Nothing outside the page is named.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "export/export.h"

namespace exporter {

// A UTF-8 text safe inside an element or a quoted attribute (& < > " ' escaped).
std::string html(std::string_view v);

struct Balken {
    std::string label;
    long wert = 0;
};

// Columns standing side by side (one per label), the value above each.
std::string svg_saeulen(const std::string& titel, const std::vector<Balken>& b);
// Horizontal bars, one row per label, the value after each.
std::string svg_balken(const std::string& titel, const std::vector<Balken>& b);

// The whole page around body: the head with its style sheets and the heading h1.
std::string html_seite(const std::string& titel, const std::string& body);

std::string to_html(const Season& s);

}  // namespace exporter

#pragma once
// The one-page customer quote: letterhead, title block with number and date,
// customer and job, a framed picture of the part with its size, the line
// items, the total, the notes and a thank-you footer.
#include <QDate>
#include <QString>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "geom/entities/entity_fwd.h"
#include "geom/entities/entity_record_fields.h"
#include "zorncad/shop/page_ops.h"
#include "zorncad/shop/quote_lines.h"

namespace zorncad::shop {

struct QuoteSheet {
    std::string number;  // e.g. Q250307-1405
    geom::Record co;     // company block; missing keys print empty
    std::string customer;
    std::string job;
    std::vector<LineItem> lines;
    double total = 0.0;
    std::string notes;
    std::optional<geom::Box> extents;  // of the priced entities, inches
    bool has_entities = false;
    std::function<std::string(double)> fmt;  // inches to display text without a unit name
    std::string units;                       // "in" or "mm"
    QDate date;                              // printed as "March 07, 2025"
};

// The page, for a printable area of width x height device pixels (300 dpi).
PageOps quote_page_ops(const QuoteSheet& sheet, double width, double height);

// Writes the quote to `path` atomically, picturing `ents`; see write_page_pdf for failures.
void write_quote_pdf(const QString& path, const QuoteSheet& sheet, const std::vector<geom::EntityPtr>& ents);

// The quote number of a moment: "Q" yymmdd "-" hhmm.
QString quote_number(const QDateTime& when);

}  // namespace zorncad::shop

#pragma once
// The one-page shop work order of a job: shop name and title with the print
// date and status, the ten job fields in two columns, a framed picture of the
// parts with size, cut length and pierces, notes with the customer files, a
// ten-item checklist with tick boxes and sign-off lines, and a footer.
#include <QDate>
#include <QString>
#include <vector>

#include "geom/entities/entity_fwd.h"
#include "geom/entities/entity_record_fields.h"
#include "zorncad/shop/page_ops.h"
#include "zorncad/shop/part_info_text.h"

namespace zorncad::shop {

// The entities a work order pictures: all but image underlays, in order.
std::vector<geom::EntityPtr> work_order_entities(const std::vector<geom::EntityPtr>& ents);

// The page for the job record `d`, the company block `co` and the pictured
// entities, on a printable area of width x height device pixels (300 dpi).
// The part line's cut length and pierces are those of a cut with a kerf of
// `kerf` inches (generators::parts::part_info).
PageOps work_order_page_ops(const geom::Record& d, const geom::Record& co, const std::vector<geom::EntityPtr>& pictured,
                            const LengthDisplay& display, const QDate& today, double width, double height,
                            double kerf = 0.0);

// Writes the work order to `path` atomically; see write_page_pdf for failures.
void write_work_order_pdf(const QString& path, const geom::Record& d, const geom::Record& co,
                          const std::vector<geom::EntityPtr>& ents, const LengthDisplay& display, double kerf = 0.0);

}  // namespace zorncad::shop

/*
 * Finds the round holes among the entities and returns two crossing lines for each, leaving the
 * input as it is. The caller adds the lines to a drawing.
 */
#include "zorncad/shop/punch_marks.h"

#include <algorithm>
#include <memory>

#include "geom/entities/entity_line.h"
#include "zorncad/shop/round_holes.h"
#include "zorncad/tolerances.h"

namespace zorncad::shop {
namespace {

geom::EntityPtr mark_line(geom::Pt a, geom::Pt b, const std::string& layer) {
    auto line = std::make_shared<geom::Line>(a, b, layer);
    line->cut = "online";
    return line;
}

}  // namespace

std::vector<geom::EntityPtr> punch_marks(const std::vector<geom::EntityPtr>& ents, double size,
                                         std::optional<double> max_dia, const std::string& layer) {
    std::vector<geom::EntityPtr> lines;
    for (const geom::EntityPtr& e : ents) {
        if (!e || geom::is_drill_layer(e->layer)) continue;
        const std::optional<RoundHole> hole = round_hole(*e);
        if (!hole) continue;
        // A limit of 0 means none, like a missing one; the slack keeps holes that exceed the limit
        // only by rounding error.
        if (max_dia && *max_dia != 0.0 && hole->dia > *max_dia + LIMIT_SLACK) continue;
        // h is half the line length: a 0.25 hole gives min(0.125, 0.1) / 2 = 0.05, while a 1.0
        // hole gets the full size and 0.0625.
        const double h = std::min(size, 0.8 * (hole->dia / 2)) / 2;
        const auto [x, y] = hole->c;
        lines.push_back(mark_line({x - h, y}, {x + h, y}, layer));
        lines.push_back(mark_line({x, y - h}, {x, y + h}, layer));
    }
    return lines;
}

}  // namespace zorncad::shop

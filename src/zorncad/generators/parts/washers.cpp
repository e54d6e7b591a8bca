/*
 * Lays out equal washers in a near-square grid, each as an outline followed by its hole.
 * make_washers() checks its numbers, then goes through the grid cell by cell, with
 * square_outline() supplying the outline of a square washer. The `exact` flag decides whether the
 * pieces carry a fixed cut side or "auto".
 */
#include "zorncad/generators/parts/washers.h"

#include <cmath>
#include <memory>

#include "geom/entities/entity.h"
#include "geom/entities/entity_circle.h"
#include "geom/entities/entity_poly.h"
#include "geom/regions/region_entities.h"
#include "geos/build.h"
#include "zorncad/generators/common/argument_checks.h"
#include "zorncad/generators/common/part_geometry.h"

namespace zorncad::generators::parts {

using geom::Pt;

namespace {

// The outline of one square washer about c, before its cut side is set.
std::vector<geom::MutableEntityPtr> square_outline(Pt c, double od, double corner_r, const std::string& layer) {
    // From half the side on, the corners meet and no straight edge is left: a side of 2 with
    // radius 1 is a circle of radius 1.
    if (corner_r >= od / 2) return {std::make_shared<geom::Circle>(c, od / 2, layer)};
    const double x0 = c.x - od / 2, y0 = c.y - od / 2, x1 = c.x + od / 2, y1 = c.y + od / 2;
    const geos::Geometry region =
        corner_r > 0 ? common::rounded_box(x0, y0, x1, y1, corner_r) : geos::box(x0, y0, x1, y1);
    std::vector<geom::MutableEntityPtr> out;
    for (auto& poly : geom::region_to_entities(region, layer)) out.push_back(std::move(poly));
    return out;
}

}  // namespace

std::vector<geom::EntityPtr> make_washers(double od, double id_, long long count, bool square, double gap,
                                          double /*kerf*/, bool exact, double corner_r, const std::string& layer) {
    common::finite(od, "Washer outside size");
    common::finite(id_, "Washer hole size");
    common::finite(gap, "Gap between washers");
    common::finite(corner_r, "Corner radius");
    // Zero is allowed and gives an empty list.
    common::whole_part(static_cast<double>(count), 0, MAX_WASHERS, "Washer count");

    // The root is rounded up, so 5 washers take 3 columns, in rows of 3 and 2.
    const long long cols = std::max(1LL, static_cast<long long>(std::ceil(std::sqrt(static_cast<double>(count)))));
    const double pitch = od + gap;
    std::vector<geom::EntityPtr> out;
    for (long long i = 0; i < count; ++i) {
        // Rows run downwards from the first. With od 1, gap 0.25 and 3 columns, i = 4 is column 1
        // of row 1, centred at (1.75, -0.75).
        const Pt c{static_cast<double>(i % cols) * pitch + od / 2, od / 2 - static_cast<double>(i / cols) * pitch};
        std::vector<geom::MutableEntityPtr> outline;
        if (square) outline = square_outline(c, od, corner_r, layer);
        else outline.push_back(std::make_shared<geom::Circle>(c, od / 2, layer));
        for (geom::MutableEntityPtr& e : outline) {
            // Set before the entity goes into the result.
            e->cut = exact ? "outside" : "auto";
            out.push_back(std::move(e));
        }
        auto hole = std::make_shared<geom::Circle>(c, id_ / 2, layer);
        hole->cut = exact ? "inside" : "auto";
        out.push_back(std::move(hole));
    }
    return out;
}

}  // namespace zorncad::generators::parts

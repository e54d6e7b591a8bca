/*
 * Every test comes down to one magnitude compared with WORKING_RANGE_IN, which NaN and infinity
 * both fail. The entity overload picks the route: a text by its placement and numeric parameters,
 * a polyline by its raw numbers and then its box, any other entity by its box alone.
 */
#include "geom/entities/working_range.h"

#include <algorithm>
#include <cmath>

#include <nlohmann/json.hpp>

#include "geom/entities/entity_poly.h"
#include "geom/entities/entity_text.h"

namespace zorncad::geom {

namespace {

bool within(double v) { return std::fabs(v) <= WORKING_RANGE_IN; }  // false for NaN

bool text_within(const Text& t) {
    const Affine& M = t.M;
    if (!within_working_range(M.apply({0.0, 0.0}))) return false;
    // The longest a local inch becomes once placed.
    const double stretch = std::max({std::fabs(M.a), std::fabs(M.b), std::fabs(M.c), std::fabs(M.d)});
    if (!within(stretch)) return false;
    if (!t.params->is_object()) return true;
    // With a stretch of 1000, a height of 2e6 counts as 2e9 and fails. The floor of 1 keeps a
    // shrinking placement from excusing a number already past the range.
    for (const auto& [key, value] : t.params->items())
        if (value.is_number() && !within(value.get<double>() * std::max(stretch, 1.0))) return false;
    return true;
}

}  // namespace

bool within_working_range(Pt p) { return within(p.x) && within(p.y); }

bool within_working_range(const Box& box) {
    if (box.empty()) return true;
    return within(box.x0) && within(box.y0) && within(box.x1) && within(box.y1);
}

bool within_working_range(const Entity& e) {
    if (e.type() == EntityType::Text) return text_within(static_cast<const Text&>(e));
    // A box passes over a NaN among the points; a polyline's own numbers do not.
    if (const auto* poly = e.as<Poly>()) {
        // Only finiteness is asked here; how far the points reach is left to the box test at the
        // end.
        const auto finite = [](Pt p) { return std::isfinite(p.x) && std::isfinite(p.y); };
        if (!std::all_of(poly->pts.begin(), poly->pts.end(), finite)) return false;
        if (!std::all_of(poly->bulges.begin(), poly->bulges.end(), [](double b) { return std::isfinite(b); }))
            return false;
    }
    return within_working_range(e.bbox());
}

}  // namespace zorncad::geom

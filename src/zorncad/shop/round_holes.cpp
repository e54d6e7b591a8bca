/*
 * Recognises round holes, whether drawn as a circle or as a closed outline of arcs, and reduces
 * both to a centre and a diameter.
 */
#include "zorncad/shop/round_holes.h"

#include <variant>

#include "geom/entities/entity_circle.h"
#include "geom/entities/entity_poly.h"

namespace zorncad::shop {

std::optional<RoundHole> round_hole(const geom::Entity& e) {
    if (const auto* circle = e.as<geom::Circle>()) return RoundHole{circle->c, 2 * circle->r};
    const auto* poly = e.as<geom::Poly>();
    if (!poly || !poly->closed) return std::nullopt;
    const std::vector<geom::Seg> segs = poly->segs();
    if (segs.empty()) return std::nullopt;
    const auto* first = std::get_if<geom::ArcSeg>(&segs.front());
    if (!first) return std::nullopt;
    for (const geom::Seg& s : segs) {
        const auto* arc = std::get_if<geom::ArcSeg>(&s);
        // Each centre is compared with the first, not with its neighbour, so small offsets cannot
        // add up around the outline.
        if (!arc || !(geom::dist(first->c, arc->c) < ROUND_CENTRE_TOL)) return std::nullopt;
    }
    return RoundHole{first->c, 2 * first->r};
}

}  // namespace zorncad::shop

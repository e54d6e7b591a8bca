/*
 * Extends one end of a line or open polyline by casting a long ray outward from it and moving the
 * end to the nearest hit on another entity. Both kinds are first reduced to a segment list, so
 * choosing the end and casting the ray need no case per kind; only writing the result back does.
 */
#include "geom/edit/extend.h"

#include <cmath>
#include <variant>

#include "geom/entities/entity_line.h"
#include "geom/entities/entity_poly.h"
#include "geom/core/intersections.h"

namespace zorncad::geom {

namespace {

// How far the ray reaches beyond the end, inches.
constexpr double RAY_LENGTH = 10000.0;
// A boundary this close to the end already touches it and does not count.
constexpr double MIN_HIT_DISTANCE = 1e-7;

// The segments whose ends can be extended: a line's, an open polyline's.
std::vector<Seg> extendable_segs(const Entity& ent) {
    if (const Line* line = ent.as<Line>()) return {LineSeg{line->p0, line->p1}};
    if (const Poly* poly = ent.as<Poly>(); poly != nullptr && !poly->closed) return poly->segs();
    // The empty list makes extend_entity return nothing before it reads front() or back().
    return {};
}

}  // namespace

EditResult extend_entity(const Entity& ent, Pt pick, const std::vector<EntityPtr>& others) {
    const std::vector<Seg> segs = extendable_segs(ent);
    if (segs.empty()) return std::nullopt;
    const bool at_end = dist(pick, end(segs.back())) < dist(pick, start(segs.front()));
    const LineSeg* end_seg = std::get_if<LineSeg>(at_end ? &segs.back() : &segs.front());
    if (end_seg == nullptr) return std::nullopt;
    const Pt B = at_end ? end_seg->p1 : end_seg->p0;
    // A is the inner end of the segment, so A to B points outward whichever end was picked.
    const Pt A = at_end ? end_seg->p0 : end_seg->p1;
    const double dx = B.x - A.x;
    const double dy = B.y - A.y;
    const double len = std::hypot(dx, dy);
    if (len < EPS) return std::nullopt;
    // With A (0, 0) and B (3, 4), len is 5 and the ray ends at (6003, 8004).
    const Seg ray = LineSeg{B, Pt{B.x + dx / len * RAY_LENGTH, B.y + dy / len * RAY_LENGTH}};

    std::optional<Pt> best;
    double best_distance = 0.0;
    for (const EntityPtr& other : others) {
        if (other == nullptr || other.get() == &ent) continue;
        for (const Seg& boundary : other->all_segs()) {
            for (const Pt& hit : seg_intersections(ray, boundary)) {
                const double d = dist(hit, B);
                // The strict comparison keeps the first hit found when two are equally far.
                if (d > MIN_HIT_DISTANCE && (!best || d < best_distance)) {
                    best = hit;
                    best_distance = d;
                }
            }
        }
    }
    if (!best) return std::nullopt;

    MutableEntityPtr extended = ent.copy();
    take_identity(*extended, ent);
    if (Line* line = extended->as<Line>()) {
        (at_end ? line->p1 : line->p0) = *best;
    } else {
        // Only Line and Poly get past extendable_segs, so what is not a Line here is a Poly.
        Poly* poly = extended->as<Poly>();
        (at_end ? poly->pts.back() : poly->pts.front()) = *best;
    }
    return std::vector<MutableEntityPtr>{extended};
}

}  // namespace zorncad::geom

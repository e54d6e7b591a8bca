#include "geom/edit/trim.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "base/numbers.h"
#include "geom/entities/entity_intersections.h"
#include "geom/entities/entity_segs.h"
#include "geom/core/paths.h"
#include "geom/core/tolerances.h"

namespace zorncad::geom {

namespace {

// Cuts this close to a path end do not count as inner cuts.
constexpr double END_TOL = 1e-7;

void sort_unique(std::vector<double>& values) {
    std::sort(values.begin(), values.end());
    values.erase(std::unique(values.begin(), values.end()), values.end());
}

// The ascending, distinct path positions where the entities of others cross or
// touch ent's path.
std::vector<double> cut_positions(const Entity& ent, const std::vector<Seg>& segs,
                                  const std::vector<EntityPtr>& others) {
    const Box box = ent.bbox();
    std::vector<Pt> points;
    for (const EntityPtr& other : others) {
        if (other == nullptr || other.get() == &ent) continue;
        if (!bbox_overlap(box, other->bbox(), ENTITY_BOX_MARGIN)) continue;
        std::vector<Pt> hits = entity_intersections(ent, *other);
        points.insert(points.end(), hits.begin(), hits.end());
    }
    std::vector<double> cuts = path_positions(segs, points);
    // Rounding merges the several reports of one place (a joint, a shared point).
    for (double& c : cuts) c = base::py_round(c, 9);
    sort_unique(cuts);
    return cuts;
}

// Drops the cuts at or within END_TOL of the path's two ends.
void keep_inner(std::vector<double>& cuts, double L) {
    std::erase_if(cuts, [&](double c) { return !(c > END_TOL && c < L - END_TOL); });
}

// The nearest cuts strictly below and strictly above the pick position, when
// there are such; a cut at the pick itself is neither.
struct CutsAround {
    std::optional<double> below;
    std::optional<double> above;
};

CutsAround cuts_around(const std::vector<double>& cuts, double pick_pos) {
    CutsAround around;
    auto below = std::find_if(cuts.rbegin(), cuts.rend(), [&](double c) { return c < pick_pos; });
    auto above = std::find_if(cuts.begin(), cuts.end(), [&](double c) { return c > pick_pos; });
    if (below != cuts.rend()) around.below = *below;
    if (above != cuts.end()) around.above = *above;
    return around;
}

void append_piece(std::vector<MutableEntityPtr>& pieces, const std::vector<Seg>& segs, const std::string& layer) {
    if (MutableEntityPtr piece = segs_to_entity(segs, layer, false)) pieces.push_back(std::move(piece));
}

EditResult trim_closed(const std::vector<Seg>& segs, double L, std::vector<double> cuts, double pick_pos,
                       const std::string& layer) {
    const bool seam = std::any_of(cuts.begin(), cuts.end(),
                                  [&](double c) { return std::abs(c) < END_TOL || std::abs(c - L) < END_TOL; });
    keep_inner(cuts, L);
    if (seam) cuts.push_back(0.0);
    sort_unique(cuts);
    if (cuts.empty()) return std::vector<MutableEntityPtr>{};
    if (cuts.size() == 1) return std::nullopt;

    // The removed piece runs from a forward to b, through the seam when b < a.
    const CutsAround around = cuts_around(cuts, pick_pos);
    const double a = around.below.value_or(cuts.back());
    const double b = around.above.value_or(cuts.front());
    std::vector<Seg> kept;
    if (b < a) {
        kept = path_slice(segs, b, a);
    } else {
        kept = path_slice(segs, b, L);
        std::vector<Seg> after_seam = path_slice(segs, 0.0, a);
        kept.insert(kept.end(), after_seam.begin(), after_seam.end());
    }
    std::vector<MutableEntityPtr> pieces;
    append_piece(pieces, kept, layer);
    return pieces;
}

EditResult trim_open(const std::vector<Seg>& segs, double L, std::vector<double> cuts, double pick_pos,
                     const std::string& layer) {
    keep_inner(cuts, L);
    const CutsAround around = cuts_around(cuts, pick_pos);
    const double a = around.below.value_or(0.0);
    const double b = around.above.value_or(L);
    std::vector<MutableEntityPtr> pieces;
    if (a <= END_TOL && b >= L - END_TOL) return pieces;
    if (a > END_TOL) append_piece(pieces, path_slice(segs, 0.0, a), layer);
    if (b < L - END_TOL) append_piece(pieces, path_slice(segs, b, L), layer);
    return pieces;
}

}  // namespace

EditResult trim_entity(const Entity& ent, Pt pick, const std::vector<EntityPtr>& others) {
    if (ent.type() == EntityType::Text) return std::nullopt;
    const std::vector<Path> paths = ent.paths();
    if (paths.size() != 1) return std::nullopt;
    const std::vector<Seg>& segs = paths.front().segs;
    const double L = segs_len(segs);
    std::vector<double> cuts = cut_positions(ent, segs, others);
    const double pick_pos = path_projection(segs, pick).along;
    if (paths.front().closed) return trim_closed(segs, L, std::move(cuts), pick_pos, ent.layer);
    return trim_open(segs, L, std::move(cuts), pick_pos, ent.layer);
}

}  // namespace zorncad::geom

#include "geom/edit/break.h"

#include <variant>

#include "geom/entities/entity_poly.h"
#include "geom/entities/entity_segs.h"
#include "geom/core/paths.h"

namespace zorncad::geom {

namespace {

// A break point this close to an open path's end has nothing to split.
constexpr double END_TOL = 1e-6;

bool breakable_kind(EntityType type) {
    return type != EntityType::Text && type != EntityType::Dim && type != EntityType::Underlay;
}

// The closed path opened at s0: from s0 on round to the start, then on to s0.
MutableEntityPtr opened_at(const std::vector<Seg>& segs, double s0, double total, const std::string& layer) {
    std::vector<Seg> piece = path_slice(segs, s0, total);
    std::vector<Seg> rest = path_slice(segs, 0.0, s0);
    piece.insert(piece.end(), rest.begin(), rest.end());
    if (piece.size() == 1) {
        if (const ArcSeg* full = std::get_if<ArcSeg>(&piece.front())) {
            // A bulge cannot describe a full turn: split it in two halves.
            const double half = full->length() / 2;
            piece = {full->sub(0.0, half), full->sub(half, full->length())};
        }
    }
    if (piece.size() > 1) return Poly::from_segs(piece, false, layer);
    return segs_to_entity(piece, layer, false);
}

}  // namespace

EditResult break_entity(const Entity& e, Pt pick) {
    if (!breakable_kind(e.type())) return std::nullopt;
    const std::vector<Path> paths = e.paths();
    if (paths.size() != 1) return std::nullopt;
    const std::vector<Seg>& segs = paths.front().segs;
    const double total = segs_len(segs);
    const double s0 = path_projection(segs, pick).along;

    std::vector<MutableEntityPtr> pieces;
    if (paths.front().closed) {
        if (MutableEntityPtr piece = opened_at(segs, s0, total, e.layer)) pieces.push_back(std::move(piece));
    } else {
        if (s0 < END_TOL || s0 > total - END_TOL) return std::nullopt;
        for (const std::vector<Seg>& part : {path_slice(segs, 0.0, s0), path_slice(segs, s0, total)}) {
            if (MutableEntityPtr piece = segs_to_entity(part, e.layer, false)) pieces.push_back(std::move(piece));
        }
    }
    if (pieces.empty()) return std::nullopt;
    return pieces;
}

}  // namespace zorncad::geom

#include "geom/entities/entity_arc.h"

#include <nlohmann/json.hpp>

#include "geom/core/tolerances.h"
#include "geom/entities/entity_poly.h"

namespace zorncad::geom {

Arc::Arc(Pt centre, double radius, double start_angle, double end_angle, std::string layer)
    : Entity(std::move(layer)), c(centre), r(radius), a0(start_angle), a1(end_angle) {}

std::shared_ptr<Arc> Arc::from_seg(const ArcSeg& s, std::string layer) {
    if (s.sw >= 0) return std::make_shared<Arc>(s.c, s.r, s.a0, s.a0 + s.sw, std::move(layer));
    return std::make_shared<Arc>(s.c, s.r, s.a0 + s.sw, s.a0, std::move(layer));
}

ArcSeg Arc::seg() const {
    double sweep = norm_ang(a1 - a0);
    if (sweep < ZERO_SWEEP) sweep = TAU;
    return ArcSeg{c, r, a0, sweep};
}

std::vector<Path> Arc::paths() const { return {Path{{seg()}, false}}; }

MutableEntityPtr Arc::transformed(const Affine& M) const {
    if (M.is_translation()) {
        // Only the centre moves: angles worked out again from the moved ends
        // would change in their last digits on every move and its undo.
        auto image = std::make_shared<Arc>(M.apply(c), r, a0, a1, layer);
        image->id = id;
        image->cut = cut;
        return image;
    }
    ArcSeg s = seg();
    if (M.is_similarity()) {
        auto image = from_seg(s.transformed(M), layer);
        image->id = id;
        image->cut = cut;
        return image;
    }
    std::vector<Pt> pts = s.flatten(0.0005);
    for (Pt& p : pts) p = M.apply(p);
    return std::make_shared<Poly>(std::move(pts), std::nullopt, false, layer);
}

std::vector<SnapPoint> Arc::snap_points() const {
    ArcSeg s = seg();
    return {{s.start(), "end"}, {s.end(), "end"}, {s.mid(), "mid"}, {c, "center"}};
}

Record Arc::to_dict() const {
    Record d = record_head("arc");
    d["c"] = point_record(c);
    d["r"] = r;
    d["a0"] = a0;
    d["a1"] = a1;
    return d;
}

}  // namespace zorncad::geom

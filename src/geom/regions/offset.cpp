#include "geom/regions/offset.h"

#include "geos/geos.h"
#include "geom/core/arc_fit.h"
#include "geom/core/paths.h"
#include "geom/regions/region_entities.h"
#include "geom/regions/regions.h"
#include "geom/core/simplify.h"

namespace zorncad::geom {

namespace {

// Round joins are drawn with 256 segments a turn, then thinned and fitted
// back into true arcs.
constexpr int OFFSET_QUAD_SEGS = 64;
constexpr double OFFSET_MITRE_LIMIT = 10.0;
constexpr double OPEN_SIMPLIFY_TOL = 0.0002;
constexpr double OPEN_FIT_TOL = 0.0005;

geos::JoinStyle join_style(const std::string& join) {
    if (join == "miter") return geos::JoinStyle::Mitre;
    if (join == "bevel") return geos::JoinStyle::Bevel;
    return geos::JoinStyle::Round;
}

// The offset curve of one open path, or nothing when the library cannot make one.
std::optional<geos::Geometry> path_offset(const Path& path, double d, const geos::BufferStyle& style, double tol) {
    std::vector<Pt> pts = flatten_segs(path.segs, tol);
    if (pts.size() < 2) return std::nullopt;
    try {
        return geos::offset_curve(geos::line_string(pts), d, style);
    } catch (const geos::GeosError&) {
        return std::nullopt;
    }
}

void append_open_pieces(const geos::Geometry& curve, const std::string& layer,
                        std::vector<std::shared_ptr<Poly>>& out) {
    if (curve.is_empty()) return;
    const int pieces = curve.is_multi() ? curve.num_parts() : 1;
    for (int k = 0; k < pieces; ++k) {
        geos::GeomRef piece = curve.is_multi() ? curve.part(k) : geos::GeomRef(curve);
        std::vector<Pt> pts = piece.coords();
        if (pts.size() < 2) continue;
        ArcFit fitted = arc_fit(simplify_poly_pts(pts, false, OPEN_SIMPLIFY_TOL), false, OPEN_FIT_TOL);
        out.push_back(std::make_shared<Poly>(std::move(fitted.pts), std::move(fitted.bulges), false, layer));
    }
}

}  // namespace

std::vector<std::shared_ptr<Poly>> offset_entities(const std::vector<EntityPtr>& ents, double d,
                                                   const std::string& join, double tol) {
    const geos::BufferStyle style{.quad_segs = OFFSET_QUAD_SEGS,
                                  .cap = geos::CapStyle::Round,
                                  .join = join_style(join),
                                  .mitre_limit = OFFSET_MITRE_LIMIT};
    std::vector<EntityPtr> closed, open;
    for (const EntityPtr& e : ents) {
        if (!e) continue;
        (e->is_closed() ? closed : open).push_back(e);
    }

    std::vector<std::shared_ptr<Poly>> out;
    if (!closed.empty()) {
        std::optional<Region> region = region_of(closed, tol);
        if (region && !region->is_empty())
            out = region_to_entities(geos::buffer(*region, d, style), closed.front()->layer);
    }
    for (const EntityPtr& e : open)
        for (const Path& path : e->paths())
            if (std::optional<geos::Geometry> curve = path_offset(path, d, style, tol))
                append_open_pieces(*curve, e->layer, out);
    return out;
}

}  // namespace zorncad::geom

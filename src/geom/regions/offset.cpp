#include "geom/regions/offset.h"

#include "base/disjoint_sets.h"
#include "geom/entities/entity.h"
#include "geom/entities/entity_poly.h"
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

// Pieces joined where they overlap: each group of pieces whose boxes overlap
// is joined on its own, and the groups, which cannot meet, are only collected.
// One union of everything would compare every far-apart piece with the others.
geos::Geometry join_overlapping(std::vector<geos::Geometry> pieces) {
    const geos::StrTree tree(pieces);
    base::DisjointSets groups(pieces.size());
    for (std::size_t k = 0; k < pieces.size(); ++k)
        for (std::size_t other : tree.query(pieces[k])) groups.join(k, other);
    std::vector<geos::Geometry> joined;
    for (std::vector<geos::Geometry>& group : groups.grouped(std::move(pieces)))
        joined.push_back(group.size() == 1 ? std::move(group.front()) : geos::unary_union(std::move(group)));
    return geos::collection(std::move(joined));
}

// The buffer of a region made one polygon at a time. The library's buffer of
// a multipolygon compares every polygon with every other while it works out
// which side is inside, which takes seconds on a text of a few thousand
// letters. Growing distributes over a union, and the polygons of a region meet
// at single points at most, so shrinking them one by one gives the same area.
geos::Geometry buffer_by_polygon(const geos::GeomRef& region, double d, const geos::BufferStyle& style) {
    geos::Geometry owned;
    const geos::GeomRef polys = polygons_of(region, owned);
    if (polys.num_parts() <= 1) return geos::buffer(region, d, style);
    std::vector<geos::Geometry> pieces;
    pieces.reserve(static_cast<std::size_t>(polys.num_parts()));
    for (int p = 0; p < polys.num_parts(); ++p) pieces.push_back(geos::buffer(polys.part(p), d, style));
    return join_overlapping(std::move(pieces));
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
            out = region_to_entities(buffer_by_polygon(*region, d, style), closed.front()->layer);
    }
    for (const EntityPtr& e : open)
        for (const Path& path : e->paths())
            if (std::optional<geos::Geometry> curve = path_offset(path, d, style, tol))
                append_open_pieces(*curve, e->layer, out);
    return out;
}

}  // namespace zorncad::geom

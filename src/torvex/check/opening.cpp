#include "torvex/check/opening.h"

#include <algorithm>
#include <cmath>
#include <numeric>
#include <utility>

#include "geos/build.h"
#include "geos/ops.h"
#include "geos/prepared.h"
#include "geos/strtree.h"
#include "torvex/check/steel.h"

namespace torvex::check::detail {
namespace {

// A tile holds about this many rings: few enough that the buffers' cost,
// which grows with the square of the pieces, stays small.
constexpr double TILE_RINGS = 40.0;
// Up to this many rings one opening of the whole costs less than the tiles.
constexpr double WHOLE_RINGS = 200.0;
// Neighbouring tiles overlap by twice this, in inches: far above the noise
// of the buffers, far below any size the checks report.
constexpr double SEAM = 1e-7;

base::Box grown_box(const base::Box& b, double d) { return {b.x0 - d, b.y0 - d, b.x1 + d, b.y1 + d}; }

geos::Geometry box_of(const base::Box& b) { return geos::box(b.x0, b.y0, b.x1, b.y1); }

// A polygon found in one tile.
struct Piece {
    geos::Geometry geom;
    int tile;
};

void add_pieces(const geos::GeomRef& g, int tile, std::vector<Piece>& out) {
    for (const geos::GeomRef& p : _polys(g)) out.push_back({p.clone(), tile});
}

// The pieces that overlap across tiles, grouped: each group is one
// connected part, its pieces in input order, the groups in the order of
// their first pieces.
std::vector<std::vector<std::size_t>> connected(const std::vector<Piece>& pieces) {
    std::vector<base::Box> boxes;
    for (const Piece& p : pieces) boxes.push_back(p.geom.bounds());
    const geos::StrTree tree(boxes);
    std::vector<std::size_t> root(pieces.size());
    std::iota(root.begin(), root.end(), 0);
    const auto find = [&root](std::size_t k) {
        while (root[k] != k) k = root[k] = root[root[k]];
        return k;
    };
    for (std::size_t i = 0; i < pieces.size(); ++i)
        for (std::size_t j : tree.query(boxes[i])) {
            if (j <= i || pieces[j].tile == pieces[i].tile || find(i) == find(j)) continue;
            if (geos::intersects(pieces[i].geom, pieces[j].geom)) root[std::max(find(i), find(j))] = std::min(find(i), find(j));
        }
    std::vector<std::vector<std::size_t>> groups(pieces.size());
    for (std::size_t k = 0; k < pieces.size(); ++k) groups[find(k)].push_back(k);
    std::erase_if(groups, [](const std::vector<std::size_t>& g) { return g.empty(); });
    return groups;
}

geos::Geometry join(std::vector<geos::Geometry> parts) {
    if (parts.size() == 1) return std::move(parts.front());
    return geos::unary_union(std::move(parts));
}

// The rings of a polygon as the tiles see them.
class Tiling {
public:
    Tiling(const geos::GeomRef& poly, double r)
        : poly_(poly), hull_(geos::polygon(poly.exterior().clone(), {})), holes_(hole_boxes(poly)),
          reach_(2.5 * r + 1e-3) {}

    // The opening and what it loses within `core`, and a seam around it.
    std::pair<geos::Geometry, geos::Geometry> tile(const base::Box& core, double r) const {
        const geos::Geometry keep = box_of(grown_box(core, SEAM));
        const geos::Geometry zone = box_of(grown_box(core, reach_));
        const std::vector<std::size_t> near = holes_.query(zone.bounds());
        // Solid steel all round: the opening keeps the whole tile.
        if (near.empty() && hull_.contains(zone)) return {keep.clone(), geos::empty_polygon()};
        std::vector<geos::Geometry> holes;
        holes.reserve(near.size());
        for (std::size_t h : near) holes.push_back(poly_.hole(static_cast<int>(h)).clone());
        const geos::Geometry local = geos::intersection(geos::polygon(poly_.exterior().clone(), std::move(holes)), zone);
        if (local.is_empty()) return {geos::empty_polygon(), geos::empty_polygon()};
        const geos::Geometry opened = opening(local, r);
        return {geos::intersection(opened, keep), geos::intersection(lost_to_opening(local, opened), keep)};
    }

private:
    static geos::StrTree hole_boxes(const geos::GeomRef& poly) {
        std::vector<base::Box> boxes;
        for (int h = 0; h < poly.num_holes(); ++h) boxes.push_back(poly.hole(h).bounds());
        return geos::StrTree(boxes);
    }

    const geos::GeomRef& poly_;
    geos::PreparedGeometry hull_;
    geos::StrTree holes_;
    double reach_;  // rings this far from a tile shape what happens in it
};

Opened whole(const geos::GeomRef& g, double r) {
    const geos::Geometry opened = opening(g, r);
    Opened out;
    for (const geos::GeomRef& p : _polys(opened)) {
        OpenSection s;
        s.area = p.area();
        s.pieces.push_back(p.clone());
        out.sections.push_back(std::move(s));
    }
    const geos::Geometry lost = lost_to_opening(g, opened);
    for (const geos::GeomRef& p : _polys(lost)) out.lost.push_back(p.clone());
    return out;
}

Opened tiled(const geos::GeomRef& poly, double r, double side) {
    const base::Box b = poly.bounds();
    const int nx = static_cast<int>(std::ceil((b.x1 - b.x0) / side));
    const int ny = static_cast<int>(std::ceil((b.y1 - b.y0) / side));
    const Tiling tiling(poly, r);
    std::vector<Piece> opened, lost;
    for (int i = 0; i < nx; ++i)
        for (int j = 0; j < ny; ++j) {
            const base::Box core{b.x0 + i * side, b.y0 + j * side, std::min(b.x1, b.x0 + (i + 1) * side),
                                 std::min(b.y1, b.y0 + (j + 1) * side)};
            const auto [kept, gone] = tiling.tile(core, r);
            add_pieces(kept, i * ny + j, opened);
            add_pieces(gone, i * ny + j, lost);
        }
    Opened out;
    for (const std::vector<std::size_t>& group : connected(opened)) {
        OpenSection s;
        for (std::size_t k : group) {
            s.area += opened[k].geom.area();
            s.pieces.push_back(std::move(opened[k].geom));
        }
        out.sections.push_back(std::move(s));
    }
    for (const std::vector<std::size_t>& group : connected(lost)) {
        std::vector<geos::Geometry> parts;
        for (std::size_t k : group) parts.push_back(std::move(lost[k].geom));
        const geos::Geometry region = join(std::move(parts));
        for (const geos::GeomRef& p : _polys(region)) out.lost.push_back(p.clone());
    }
    return out;
}

}  // namespace

geos::Geometry opening(const geos::GeomRef& g, double r) {
    const geos::BufferStyle coarse{.quad_segs = 8};
    return geos::buffer(geos::buffer(g, -r, coarse), r, coarse);
}

geos::Geometry lost_to_opening(const geos::GeomRef& g, const geos::GeomRef& opened) {
    return geos::difference(g, geos::buffer(opened, 1e-06));
}

geos::Geometry OpenSection::joined() const {
    std::vector<geos::Geometry> parts;
    for (const geos::Geometry& p : pieces) parts.push_back(p.clone());
    return join(std::move(parts));
}

Opened open_polygon(const geos::GeomRef& poly, double r) {
    const double rings = 1.0 + poly.num_holes();
    const base::Box b = poly.bounds();
    // Tiles much smaller than the reach of a ring would mostly repeat each other.
    const double side = std::max(20.0 * r, std::sqrt((b.x1 - b.x0) * (b.y1 - b.y0) * TILE_RINGS / rings));
    if (poly.type() != geos::GeomType::Polygon || rings <= WHOLE_RINGS ||
        (b.x1 - b.x0 <= side && b.y1 - b.y0 <= side))
        return whole(poly, r);
    return tiled(poly, r, side);
}

}  // namespace torvex::check::detail

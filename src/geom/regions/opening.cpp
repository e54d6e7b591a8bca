#include "geom/regions/opening.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <numeric>
#include <span>
#include <utility>

#include "geos/build.h"
#include "geos/grouped_union.h"
#include "geos/in_threads.h"
#include "geos/ops.h"
#include "geos/prepared.h"
#include "geos/strtree.h"
#include "geom/core/tolerances.h"
#include "geom/regions/regions.h"

namespace zorncad::geom {
namespace {

// A tile holds about this many rings: few enough that the buffers' cost,
// which grows with the square of the pieces, stays small.
constexpr double TILE_RINGS = 40.0;
// Up to this many rings one opening of the whole costs less than the tiles.
constexpr double WHOLE_RINGS = 200.0;
// The tiles of one polygon are shared out among at most this many threads.
constexpr std::size_t MAX_THREADS = 8;
// A lost region of this many pieces or more is joined in runs of
// PIECES_A_RUN side by side on threads of their own: the thin webs of a
// perforated plate cross every tile, and one cascade of all their pieces
// would hold up the check of the whole part.
constexpr std::size_t PIECES_APART = 32;
constexpr std::size_t PIECES_A_RUN = 8;
// Neighbouring tiles overlap by twice this, in inches: far above the noise
// of the buffers, far below any size the checks report.
constexpr double SEAM = 1e-7;

// Calls f on each polygon of a polygonal result, in order.
template <class F>
void each_polygon(const geos::GeomRef& g, const F& f) {
    geos::Geometry owned;
    const geos::GeomRef polygons = polygons_of(g, owned);
    for (int k = 0; k < polygons.num_parts(); ++k) f(polygons.part(k));
}

base::Box grown_box(const base::Box& b, double d) { return {b.x0 - d, b.y0 - d, b.x1 + d, b.y1 + d}; }

geos::Geometry box_of(const base::Box& b) { return geos::box(b.x0, b.y0, b.x1, b.y1); }

// A polygon found in one tile.
struct Piece {
    geos::Geometry geom;
    int tile;
};

void add_pieces(const geos::GeomRef& g, int tile, std::vector<Piece>& out) {
    each_polygon(g, [&](const geos::GeomRef& p) { out.push_back({p.clone(), tile}); });
}

// Whether two pieces of neighbouring tiles meet. They can meet only where
// their boxes overlap, a strip along the seam, so each is first cut down to
// that strip: the test then reads a few edges instead of whole tiles.
bool meet(const Piece& a, const base::Box& a_box, const Piece& b, const base::Box& b_box) {
    const base::Box strip = grown_box({std::max(a_box.x0, b_box.x0), std::max(a_box.y0, b_box.y0),
                                       std::min(a_box.x1, b_box.x1), std::min(a_box.y1, b_box.y1)},
                                      SEAM);
    return geos::intersects(geos::clip_by_box(a.geom, strip), geos::clip_by_box(b.geom, strip));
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
            if (meet(pieces[i], boxes[i], pieces[j], boxes[j])) root[std::max(find(i), find(j))] = std::min(find(i), find(j));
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

// The boxes of a polygon's holes.
std::vector<base::Box> hole_boxes(const geos::GeomRef& poly) {
    std::vector<base::Box> boxes;
    for (int h = 0; h < poly.num_holes(); ++h) boxes.push_back(poly.hole(h).bounds());
    return boxes;
}

// The rings of a polygon as the tiles see them. One per thread: a prepared
// shape and an index fill caches of their own on first use.
class Tiling {
public:
    Tiling(const geos::GeomRef& poly, std::span<const base::Box> holes, double r, const OpeningStyle& style)
        : poly_(poly), hull_(geos::polygon(poly.exterior().clone(), {})), holes_(holes), reach_(2.5 * r + TILE_REACH_MARGIN),
          style_(style) {}

    // The opening and what it loses within `core`, and a seam around it.
    std::pair<geos::Geometry, geos::Geometry> tile(const base::Box& core, double r) const {
        const base::Box keep = grown_box(core, SEAM);
        const base::Box zone = grown_box(core, reach_);
        const std::vector<std::size_t> near = holes_.query(zone);
        // Solid steel all round: the opening keeps the whole tile.
        if (near.empty() && hull_.contains(box_of(zone))) return {box_of(keep), geos::empty_polygon()};
        std::vector<geos::Geometry> holes;
        holes.reserve(near.size());
        for (std::size_t h : near) holes.push_back(poly_.hole(static_cast<int>(h)).clone());
        const geos::Geometry local =
            geos::intersection(geos::polygon(poly_.exterior().clone(), std::move(holes)), box_of(zone));
        if (local.is_empty()) return {geos::empty_polygon(), geos::empty_polygon()};
        const geos::Geometry opened = opening(local, r, style_);
        // What the tile keeps cut out by clipping: far faster than the general overlay, and the same here.
        return {geos::clip_by_box(opened, keep), geos::clip_by_box(lost_to_opening(local, opened, style_), keep)};
    }

private:
    const geos::GeomRef& poly_;
    geos::PreparedGeometry hull_;
    geos::StrTree holes_;
    double reach_;  // rings this far from a tile shape what happens in it
    OpeningStyle style_;
};

Opened whole(const geos::GeomRef& g, double r, const OpeningStyle& style) {
    const geos::Geometry opened = opening(g, r, style);
    Opened out;
    each_polygon(opened, [&](const geos::GeomRef& p) {
        OpenSection s;
        s.area = p.area();
        s.pieces.push_back(p.clone());
        out.sections.push_back(std::move(s));
    });
    const geos::Geometry lost = lost_to_opening(g, opened, style);
    each_polygon(lost, [&](const geos::GeomRef& p) { out.lost.push_back(p.clone()); });
    return out;
}

// What each tile keeps and loses, tile by tile, the tiles shared out among
// threads, each with its own view of the rings. The pieces of each tile land
// in its own slot, so that the result is the same whatever thread worked on
// it; the first failure in tile order passes on.
struct TileResults {
    std::vector<Piece> opened, lost;
};

std::vector<TileResults> open_tiles(const geos::GeomRef& poly, double r, const OpeningStyle& style, double side,
                                    int nx, int ny) {
    const base::Box b = poly.bounds();
    // Every box the threads read is made here, before they start: a ring
    // keeps its box once asked for it.
    const std::vector<base::Box> holes = hole_boxes(poly);
    std::vector<TileResults> tiles(static_cast<std::size_t>(nx) * static_cast<std::size_t>(ny));
    geos::in_threads(
        tiles.size(), MAX_THREADS, [&] { return Tiling(poly, holes, r, style); },
        [&](const Tiling& tiling, std::size_t t) {
            const int i = static_cast<int>(t) / ny, j = static_cast<int>(t) % ny;
            const base::Box core{b.x0 + i * side, b.y0 + j * side, std::min(b.x1, b.x0 + (i + 1) * side),
                                 std::min(b.y1, b.y0 + (j + 1) * side)};
            const auto [kept, gone] = tiling.tile(core, r);
            add_pieces(kept, static_cast<int>(t), tiles[t].opened);
            add_pieces(gone, static_cast<int>(t), tiles[t].lost);
        });
    return tiles;
}

Opened tiled(const geos::GeomRef& poly, double r, const OpeningStyle& style, double side) {
    const base::Box b = poly.bounds();
    const int nx = static_cast<int>(std::ceil((b.x1 - b.x0) / side));
    const int ny = static_cast<int>(std::ceil((b.y1 - b.y0) / side));
    std::vector<Piece> opened, lost;
    for (TileResults& tile : open_tiles(poly, r, style, side, nx, ny)) {
        std::move(tile.opened.begin(), tile.opened.end(), std::back_inserter(opened));
        std::move(tile.lost.begin(), tile.lost.end(), std::back_inserter(lost));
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
    // Each group is joined on its own, in a slot of its own: a perforated
    // plate loses thousands of webs, and every piece is in one group only.
    const std::vector<std::vector<std::size_t>> groups = connected(lost);
    std::vector<geos::Geometry> regions(groups.size());
    geos::in_threads(groups.size(), MAX_THREADS, [&](std::size_t g) {
        std::vector<geos::Geometry> parts;
        for (std::size_t k : groups[g]) parts.push_back(std::move(lost[k].geom));
        regions[g] = parts.size() >= PIECES_APART ? geos::grouped_union(std::move(parts), MAX_THREADS, PIECES_A_RUN)
                                                   : join(std::move(parts));
    });
    for (const geos::Geometry& region : regions)
        each_polygon(region, [&](const geos::GeomRef& p) { out.lost.push_back(p.clone()); });
    return out;
}

}  // namespace

geos::Geometry opening(const geos::GeomRef& g, double r, const OpeningStyle& style) {
    const geos::BufferStyle arcs{.quad_segs = style.quad_segs};
    return geos::buffer(geos::buffer(g, -r, arcs), r, arcs);
}

geos::Geometry lost_to_opening(const geos::GeomRef& g, const geos::GeomRef& opened, const OpeningStyle& style) {
    return geos::difference(g, geos::buffer(opened, style.growth));
}

geos::Geometry OpenSection::joined() const {
    std::vector<geos::Geometry> parts;
    for (const geos::Geometry& p : pieces) parts.push_back(p.clone());
    return join(std::move(parts));
}

struct OpeningNear::Rings {
    geos::GeomRef poly;
    std::vector<base::Box> holes;
    Tiling tiling;

    Rings(const geos::GeomRef& p, double r, const OpeningStyle& style)
        : poly(p), holes(hole_boxes(p)), tiling(poly, holes, r, style) {}
};

OpeningNear::OpeningNear(const geos::GeomRef& poly, double r, const OpeningStyle& style)
    : rings_(std::make_unique<Rings>(poly, r, style)), r_(r) {}

OpeningNear::~OpeningNear() = default;
OpeningNear::OpeningNear(OpeningNear&&) noexcept = default;

Opened OpeningNear::within(const base::Box& box) const {
    const auto [kept, gone] = rings_->tiling.tile(box, r_);
    Opened out;
    OpenSection section;
    each_polygon(kept, [&](const geos::GeomRef& p) {
        section.area += p.area();
        section.pieces.push_back(p.clone());
    });
    if (!section.pieces.empty()) out.sections.push_back(std::move(section));
    each_polygon(gone, [&](const geos::GeomRef& p) { out.lost.push_back(p.clone()); });
    return out;
}

Opened open_polygon(const geos::GeomRef& poly, double r, const OpeningStyle& style) {
    const double rings = 1.0 + poly.num_holes();
    const base::Box b = poly.bounds();
    // Tiles much smaller than the reach of a ring would mostly repeat each other.
    const double side = std::max(20.0 * r, std::sqrt((b.x1 - b.x0) * (b.y1 - b.y0) * TILE_RINGS / rings));
    if (poly.type() != geos::GeomType::Polygon || rings <= WHOLE_RINGS ||
        (b.x1 - b.x0 <= side && b.y1 - b.y0 <= side))
        return whole(poly, r, style);
    return tiled(poly, r, style, side);
}

}  // namespace zorncad::geom

#include "geom/regions/opening.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <future>
#include <iterator>
#include <numeric>
#include <span>
#include <utility>

#include "geos/build.h"
#include "geos/grouped_union.h"
#include "geos/in_threads.h"
#include "geos/ops.h"
#include "geos/prepared.h"
#include "geos/stop.h"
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
std::vector<std::vector<std::size_t>> connected(const std::vector<const Piece*>& pieces) {
    std::vector<base::Box> boxes;
    for (const Piece* p : pieces) boxes.push_back(p->geom.bounds());
    const geos::StrTree tree(boxes);
    std::vector<std::size_t> root(pieces.size());
    std::iota(root.begin(), root.end(), 0);
    const auto find = [&root](std::size_t k) {
        while (root[k] != k) k = root[k] = root[root[k]];
        return k;
    };
    for (std::size_t i = 0; i < pieces.size(); ++i)
        for (std::size_t j : tree.query(boxes[i])) {
            if (j <= i || pieces[j]->tile == pieces[i]->tile || find(i) == find(j)) continue;
            if (meet(*pieces[i], boxes[i], *pieces[j], boxes[j])) root[std::max(find(i), find(j))] = std::min(find(i), find(j));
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

// The polygons of an opening worked out whole, one section each.
std::vector<OpenSection> sections_of(const geos::GeomRef& opened) {
    std::vector<OpenSection> sections;
    each_polygon(opened, [&](const geos::GeomRef& p) {
        OpenSection s;
        s.area = p.area();
        s.pieces.push_back(p.clone());
        sections.push_back(std::move(s));
    });
    return sections;
}

Opened whole(const geos::GeomRef& g, double r, const OpeningStyle& style) {
    const geos::Geometry opened = opening(g, r, style);
    Opened out;
    out.sections = sections_of(opened);
    const geos::Geometry lost = lost_to_opening(g, opened, style);
    each_polygon(lost, [&](const geos::GeomRef& p) { out.lost.push_back(p.clone()); });
    return out;
}

// The side of the tiles of a polygon opened at r.
double tile_side(const geos::GeomRef& poly, double r) {
    const double rings = 1.0 + poly.num_holes();
    const base::Box b = poly.bounds();
    // Tiles much smaller than the reach of a ring would mostly repeat each other.
    return std::max(20.0 * r, std::sqrt((b.x1 - b.x0) * (b.y1 - b.y0) * TILE_RINGS / rings));
}

// Whether one opening of the whole costs less than tiles of that side.
bool opened_whole(const geos::GeomRef& poly, double side) {
    const base::Box b = poly.bounds();
    return poly.type() != geos::GeomType::Polygon || 1.0 + poly.num_holes() <= WHOLE_RINGS ||
           (b.x1 - b.x0 <= side && b.y1 - b.y0 <= side);
}

// What each tile keeps and loses, each tile worked out once, when first
// wanted, the tiles of one request shared out among threads, each with its
// own view of the rings. The pieces of each tile land in its own slot, so
// that the result is the same whatever thread worked on it; the first
// failure in tile order passes on.
struct TileResults {
    std::vector<Piece> opened, lost;
};

class Tiles {
public:
    Tiles(const geos::GeomRef& poly, double r, const OpeningStyle& style, double side)
        : poly_(poly), r_(r), style_(style), bounds_(poly.bounds()), side_(side), holes_(hole_boxes(poly)) {
        nx_ = static_cast<int>(std::ceil((bounds_.x1 - bounds_.x0) / side));
        ny_ = static_cast<int>(std::ceil((bounds_.y1 - bounds_.y0) / side));
        results_.resize(static_cast<std::size_t>(nx_) * static_cast<std::size_t>(ny_));
        done_.assign(results_.size(), 0);
    }

    // Works out the tiles not yet worked out whose pieces, which lie within
    // the box a seam beyond the tile, `wanted` asks for.
    template <class Wanted>
    void work_out(const Wanted& wanted) {
        std::vector<std::size_t> todo;
        for (std::size_t t = 0; t < results_.size(); ++t)
            if (done_[t] == 0 && wanted(keep(t))) todo.push_back(t);
        geos::in_threads(
            todo.size(), MAX_THREADS, [&] { return Tiling(poly_, holes_, r_, style_); },
            [&](const Tiling& tiling, std::size_t k) {
                const std::size_t t = todo[k];
                const auto [kept, gone] = tiling.tile(core(t), r_);
                add_pieces(kept, static_cast<int>(t), results_[t].opened);
                add_pieces(gone, static_cast<int>(t), results_[t].lost);
            });
        for (std::size_t t : todo) done_[t] = 1;
    }

    // The pieces of the tiles worked out, in tile order.
    const std::vector<TileResults>& results() const { return results_; }
    std::vector<TileResults>& results() { return results_; }

    // The box that holds the pieces of tile t.
    base::Box keep(std::size_t t) const { return grown_box(core(t), SEAM); }

private:
    base::Box core(std::size_t t) const {
        const int i = static_cast<int>(t) / ny_, j = static_cast<int>(t) % ny_;
        return {bounds_.x0 + i * side_, bounds_.y0 + j * side_, std::min(bounds_.x1, bounds_.x0 + (i + 1) * side_),
                std::min(bounds_.y1, bounds_.y0 + (j + 1) * side_)};
    }

    geos::GeomRef poly_;
    double r_;
    OpeningStyle style_;
    base::Box bounds_;
    double side_;
    int nx_ = 0, ny_ = 0;
    // Every box the threads read is made here, before they start: a ring
    // keeps its box once asked for it.
    std::vector<base::Box> holes_;
    std::vector<TileResults> results_;
    std::vector<char> done_;
};

std::vector<const Piece*> pointers(const std::vector<Piece>& pieces) {
    std::vector<const Piece*> out;
    for (const Piece& p : pieces) out.push_back(&p);
    return out;
}

// The lost pieces joined into regions, by their groups. Each group is joined
// on its own, in a slot of its own: a perforated plate loses thousands of
// webs, and every piece is in one group only.
std::vector<geos::Geometry> joined_regions(std::vector<Piece> lost,
                                           const std::vector<std::vector<std::size_t>>& groups) {
    std::vector<geos::Geometry> regions(groups.size());
    geos::in_threads(groups.size(), MAX_THREADS, [&](std::size_t g) {
        std::vector<geos::Geometry> parts;
        for (std::size_t k : groups[g]) parts.push_back(std::move(lost[k].geom));
        regions[g] = parts.size() >= PIECES_APART ? geos::grouped_union(std::move(parts), MAX_THREADS, PIECES_A_RUN)
                                                   : join(std::move(parts));
    });
    std::vector<geos::Geometry> out;
    for (const geos::Geometry& region : regions)
        each_polygon(region, [&](const geos::GeomRef& p) { out.push_back(p.clone()); });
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
    if (opened_whole(poly, tile_side(poly, r))) return whole(poly, r, style);
    OpeningByTiles tiles(poly, r, style);
    tiles.work_out_within(std::vector{poly.bounds()});
    return tiles.take();
}

bool opens_in_tiles(const geos::GeomRef& poly, double r) { return !opened_whole(poly, tile_side(poly, r)); }

std::vector<OpenSection> whole_sections(const geos::GeomRef& poly, double r, const OpeningStyle& style) {
    return sections_of(opening(poly, r, style));
}

// Either the tiles, or the one opening of the whole once it is wanted.
struct OpeningByTiles::State {
    geos::GeomRef poly;
    double r;
    OpeningStyle style;
    std::optional<Tiles> tiles;
    std::optional<Opened> at_once;
    // The groups of the lost pieces of the tiles, in tile order, once asked for.
    std::optional<std::vector<std::vector<std::size_t>>> lost_groups;

    template <class Wanted>
    void work_out(const Wanted& wanted) {
        lost_groups.reset();
        if (tiles)
            tiles->work_out(wanted);
        else if (!at_once && wanted(grown_box(poly.bounds(), SEAM)))
            at_once = whole(poly, r, style);
    }

    std::vector<const Piece*> lost_pieces() const {
        std::vector<const Piece*> out;
        for (const TileResults& tile : tiles->results())
            for (const Piece& p : tile.lost) out.push_back(&p);
        return out;
    }

    const std::vector<std::vector<std::size_t>>& groups_of_lost() {
        if (!lost_groups) lost_groups = connected(lost_pieces());
        return *lost_groups;
    }
};

OpeningByTiles::OpeningByTiles(const geos::GeomRef& poly, double r, const OpeningStyle& style)
    : state_(std::make_unique<State>(State{poly, r, style, std::nullopt, std::nullopt, std::nullopt})) {
    const double side = tile_side(poly, r);
    if (!opened_whole(poly, side)) state_->tiles.emplace(poly, r, style, side);
}

OpeningByTiles::~OpeningByTiles() = default;

void OpeningByTiles::work_out_near(std::span<const geos::Geometry> places, double margin) {
    if (places.empty()) return;
    const geos::StrTree tree(places);
    std::vector<std::optional<geos::PreparedGeometry>> prepared(places.size());
    state_->work_out([&](const base::Box& pieces) {
        const base::Box reach = grown_box(pieces, margin);
        for (std::size_t k : tree.query(reach)) {
            if (!prepared[k]) prepared[k].emplace(places[k].clone());
            if (prepared[k]->intersects(box_of(reach))) return true;
        }
        return false;
    });
}

void OpeningByTiles::work_out_within(std::span<const base::Box> boxes) {
    if (boxes.empty()) return;
    const geos::StrTree tree(boxes);
    state_->work_out([&](const base::Box& pieces) { return !tree.query(pieces).empty(); });
}

std::vector<geos::Geometry> OpeningByTiles::lost() const {
    std::vector<geos::Geometry> out;
    if (state_->at_once) {
        for (const geos::Geometry& g : state_->at_once->lost) out.push_back(g.clone());
        return out;
    }
    if (!state_->tiles) return out;
    std::vector<Piece> lost;
    for (const Piece* p : state_->lost_pieces()) lost.push_back({p->geom.clone(), p->tile});
    return joined_regions(std::move(lost), state_->groups_of_lost());
}

bool OpeningByTiles::in_tiles() const { return state_->tiles.has_value(); }

std::vector<geos::Geometry> OpeningByTiles::lost_pieces(double least) const {
    std::vector<geos::Geometry> out;
    if (state_->at_once)
        for (const geos::Geometry& g : state_->at_once->lost)
            if (g.area() >= least) out.push_back(g.clone());
    if (!state_->tiles) return out;
    const std::vector<const Piece*> lost = state_->lost_pieces();
    for (const std::vector<std::size_t>& group : state_->groups_of_lost()) {
        double area = 0.0;
        for (std::size_t k : group) area += lost[k]->geom.area();
        if (area >= least)
            for (std::size_t k : group) out.push_back(lost[k]->geom.clone());
    }
    return out;
}

Opened OpeningByTiles::take() {
    Opened out;
    if (state_->at_once) {
        out = std::move(*state_->at_once);
        state_->at_once.reset();
    }
    if (!state_->tiles) return out;
    const std::vector<std::vector<std::size_t>> lost_groups = state_->groups_of_lost();
    std::vector<Piece> opened, lost;
    for (TileResults& tile : state_->tiles->results()) {
        std::move(tile.opened.begin(), tile.opened.end(), std::back_inserter(opened));
        std::move(tile.lost.begin(), tile.lost.end(), std::back_inserter(lost));
        tile = {};
    }
    state_->lost_groups.reset();
    // The sections are grouped on a thread of their own while the lost
    // pieces are joined: the two share no piece. A failure of the sections
    // passes on first, as when they came first.
    const base::Progress* job = geos::stopping_progress();
    std::future<void> sections = std::async(std::launch::async, [&opened, &out, job] {
        const geos::StopWhenCancelled stop(job);
        for (const std::vector<std::size_t>& group : connected(pointers(opened))) {
            OpenSection s;
            for (std::size_t k : group) {
                s.area += opened[k].geom.area();
                s.pieces.push_back(std::move(opened[k].geom));
            }
            out.sections.push_back(std::move(s));
        }
    });
    std::exception_ptr failure;
    try {
        out.lost = joined_regions(std::move(lost), lost_groups);
    } catch (...) {
        failure = std::current_exception();
    }
    sections.get();
    if (failure) std::rethrow_exception(failure);
    return out;
}

std::vector<const geos::Geometry*> OpeningByTiles::kept() const {
    std::vector<const geos::Geometry*> out;
    if (state_->at_once)
        for (const OpenSection& s : state_->at_once->sections)
            for (const geos::Geometry& p : s.pieces) out.push_back(&p);
    if (state_->tiles)
        for (const TileResults& tile : state_->tiles->results())
            for (const Piece& p : tile.opened) out.push_back(&p.geom);
    return out;
}

}  // namespace zorncad::geom

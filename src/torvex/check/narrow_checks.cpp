#include "torvex/check/narrow_checks.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <future>
#include <iterator>
#include <numbers>
#include <optional>

#include "base/numbers.h"
#include "geom/core/tolerances.h"
#include "geom/regions/kerf_inset.h"
#include "geom/regions/opening.h"
#include "geom/regions/ring_measures.h"
#include "geos/build.h"
#include "geos/in_threads.h"
#include "geos/ops.h"
#include "geos/prepared.h"
#include "geos/stop.h"
#include "geos/strtree.h"
#include "torvex/check/closing_bound.h"
#include "torvex/check/corner_tips.h"
#include "torvex/check/joined_islands.h"
#include "torvex/check/steel.h"
#include "torvex/rules/tables.h"
#include "torvex/tolerances.h"

namespace torvex::check {
namespace {

std::string inches(double v) { return base::format_fixed(v, 3) + "\""; }

intake::Finding yellow(std::string kind, std::string message, geos::Geometry geom, std::vector<std::size_t> ids) {
    return {std::string(rules::YELLOW), std::move(kind), std::move(message), std::move(geom), std::move(ids)};
}

intake::Finding red(std::string kind, std::string message, geos::Geometry geom, std::vector<std::size_t> ids) {
    return {std::string(rules::RED), std::move(kind), std::move(message), std::move(geom), std::move(ids)};
}

// How a message about an opening narrower than the kerf ends when the torch
// still runs along it: the kerf burns it out wider.
constexpr std::string_view CUT_WIDER = " - it is cut, but comes out wider than drawn.";
// Square inches of a bridge strip inside a hole below which it reaches no scrap.
constexpr double STRIP_IN_HOLE = 1e-6;

// Whether the user set a hole to be cut on its line or outside: the torch
// then runs along all of its outline, however narrow.
bool cut_on_line_or_outside(const intake::Contour& hole) {
    return hole.kerf_override == "on-line" || hole.kerf_override == "outside";
}


// Whether scrap of a hole narrower than the kerf stays joined to the steel:
// bridge strips reach into the hole and islands stand in it, and the torch
// then cuts only the scrap it has room in (the hole's own ring would eat the
// islands, theirs the steel round the hole). strips: nothing without bridges.
bool left_joined(const intake::Contour& hole, const ContourTree& contours, const geos::Geometry* strips) {
    if (strips == nullptr || strips->is_null() || cut_on_line_or_outside(hole)) return false;
    const bool islands = std::any_of(hole.children.begin(), hole.children.end(),
                                     [&](std::size_t id) { return contours.contour(id).is_material_boundary(); });
    return islands && geos::intersection(hole.polygon(), *strips).area() >= STRIP_IN_HOLE;
}

// Whether the kerf burns an island contour away whole (island_burnt_away, of
// the holes right inside it). It gets no cut of its own, as the plan leaves it.
bool burnt_island(const intake::Contour& island, const ContourTree& contours, double kerf) {
    std::vector<geos::Geometry> holes;
    for (std::size_t id : island.children)
        if (const intake::Contour& h = contours.contour(id);
            !h.is_material_boundary() && h.has_polygon() && torch_runs_round(h, kerf))
            holes.push_back(h.polygon());
    return island_burnt_away(island.polygon(), std::move(holes), kerf);
}

// Whether the islands standing in a hole that get a cut of their own join it
// to the steel round it closer than the kerf all round (joined_islands): none
// is cut, and the scrap stays joined. Islands the kerf burns away the hole's
// one pass burns with its scrap.
bool joined_by_islands(const intake::Contour& hole, const ContourTree& contours, double kerf) {
    if (cut_on_line_or_outside(hole) || !hole.has_polygon()) return false;
    std::vector<const intake::Contour*> islands;
    for (std::size_t id : hole.children)
        if (const intake::Contour& c = contours.contour(id); c.is_material_boundary() && c.has_polygon())
            islands.push_back(&c);
    const auto burnt = [&](const intake::Contour& island) { return burnt_island(island, contours, kerf); };
    return joined_islands(hole, islands, burnt, kerf).has_value();
}

// Whether a steel outline is cut other than outside, as the user set it.
bool cut_off_outside(const intake::Contour& outline) {
    return outline.kerf_override == "on-line" || outline.kerf_override == "inside";
}

// A region an opening lost that is worth a finding: at least `least` square
// inches, and more than the tip of a sharp corner. `kept_near` gives what the
// opening kept within a box.
template <class KeptNear>
bool worth_naming(const geos::GeomRef& g, double least, const KeptNear& kept_near) {
    return g.area() >= least && !detail::_is_corner_tip(g, std::cref(kept_near));
}

// What the opening of a shape kept, piece by piece, handed out near one
// region at a time.
class KeptPieces {
public:
    explicit KeptPieces(const zorncad::geom::Opened& open) : KeptPieces(pieces_of(open)) {}

    explicit KeptPieces(std::vector<const geos::Geometry*> pieces) : pieces_(std::move(pieces)) {
        std::vector<base::Box> boxes;
        for (const geos::Geometry* piece : pieces_) boxes.push_back(piece->bounds());
        if (!boxes.empty()) tree_.emplace(boxes);
    }

    geos::Geometry operator()(const base::Box& reach) const {
        // The pieces overlap along seams only: distances need no union.
        std::vector<geos::Geometry> near;
        if (tree_)
            for (std::size_t k : tree_->query(reach)) {
                const geos::Geometry clipped = geos::clip_by_box(*pieces_[k], reach);
                for (const geos::GeomRef& poly : detail::_polys(clipped)) near.push_back(poly.clone());
            }
        return geos::multipolygon(std::move(near));
    }

private:
    static std::vector<const geos::Geometry*> pieces_of(const zorncad::geom::Opened& open) {
        std::vector<const geos::Geometry*> pieces;
        for (const zorncad::geom::OpenSection& section : open.sections)
            for (const geos::Geometry& piece : section.pieces) pieces.push_back(&piece);
        return pieces;
    }

    std::vector<const geos::Geometry*> pieces_;
    std::optional<geos::StrTree> tree_;
};

// A thread is started for this many regions: one costs more to start than
// a few corner tests, and the parts of a job are already checked on threads.
constexpr std::size_t REGIONS_A_THREAD = 4;

// The regions worth naming, in their order. A plate whose holes leave webs
// thinner than the opening loses thousands of regions, each one's corner
// test costing a few buffers: those large enough to be named are tested on
// several threads, each verdict in its slot, while the slivers that a part
// loses at each of its corners are too small to start a thread for. The kept
// pieces only answer queries (their boxes were asked when they were
// indexed), so the threads share them.
std::vector<geos::Geometry> named_regions(std::vector<geos::Geometry> regions, double least, const KeptPieces& kept) {
    std::vector<std::size_t> large;
    for (std::size_t k = 0; k < regions.size(); ++k)
        if (regions[k].area() >= least) large.push_back(k);
    std::vector<char> named(large.size(), 0);
    const std::size_t threads = std::clamp<std::size_t>(large.size() / REGIONS_A_THREAD, 1, CHECK_THREADS);
    geos::in_threads(large.size(), threads,
                     [&](std::size_t i) { named[i] = worth_naming(regions[large[i]], least, kept) ? 1 : 0; });
    std::vector<geos::Geometry> out;
    for (std::size_t i = 0; i < large.size(); ++i)
        if (named[i] != 0) out.push_back(std::move(regions[large[i]]));
    return out;
}

// One finding for each of the `lost` polygons worth naming: `say` words it
// from the polygon's description, `ids` names its contours.
template <class Polygons, class KeptNear, class Say, class Ids>
void report_regions(const Polygons& lost, double least, const KeptNear& kept_near, const char* kind, Say say, Ids ids,
                    std::vector<intake::Finding>& findings) {
    for (const geos::GeomRef& g : lost) {
        if (!worth_naming(g, least, kept_near)) continue;
        findings.push_back(yellow(kind, say(detail::_describe(g)), g.clone(), ids(g)));
    }
}

bool convex_polygon(const geos::GeomRef& shape) {
    return shape.type() == geos::GeomType::Polygon && shape.num_holes() == 0 &&
           zorncad::geom::ring_is_convex(shape.exterior().coords());
}

// Whether the opening at half-width r of a convex polygon, whose shrunk form
// is `eroded`, surely loses less than `least` in all (and splits nothing
// off, being convex). It is the eroded shape grown by r, which covers the
// eroded area, its perimeter times r and a disc of radius r; the chords of
// the growth's arcs (8 a quarter circle) give up less than 0.021 r squared.
bool loses_little(const geos::GeomRef& shape, const geos::GeomRef& eroded, double r, double least) {
    if (eroded.type() != geos::GeomType::Polygon || eroded.is_empty()) return false;
    const double kept = eroded.area() + eroded.length() * r + std::numbers::pi * r * r;
    return shape.area() - kept + 0.03 * r * r < least;
}

double ring_area(const std::vector<base::Pt>& ring) {
    double twice = 0.0;
    for (std::size_t i = 0; i + 1 < ring.size(); ++i) twice += ring[i].x * ring[i + 1].y - ring[i + 1].x * ring[i].y;
    return std::fabs(twice) / 2;
}

// The holes of a piece that are convex and lie further than `clearance` from
// every other ring of the piece (found by boxes, so some such holes are
// missed, never the other way round). The opening at half that clearance
// passes around such a hole untouched: it makes no thin steel and splits no
// section, so the buffers of the web check can leave it out, which keeps
// their cost from growing with a plate's perforations.
std::vector<int> isolated_holes(const geos::GeomRef& piece, double clearance) {
    std::vector<int> isolated;
    const int n = piece.num_holes();
    if (n == 0) return isolated;
    std::vector<base::Box> boxes;
    boxes.reserve(static_cast<std::size_t>(n));
    for (int h = 0; h < n; ++h) boxes.push_back(piece.hole(h).bounds());
    const geos::StrTree tree(boxes);
    const geos::PreparedGeometry hull(geos::polygon(piece.exterior().clone(), {}));
    for (int h = 0; h < n; ++h) {
        const base::Box& b = boxes[static_cast<std::size_t>(h)];
        const base::Box reach{b.x0 - clearance, b.y0 - clearance, b.x1 + clearance, b.y1 + clearance};
        if (tree.query(reach).size() != 1) continue;  // another hole's box comes that near
        if (!hull.contains_properly(geos::box(reach.x0, reach.y0, reach.x1, reach.y1))) continue;
        if (zorncad::geom::ring_is_convex(piece.hole(h).coords())) isolated.push_back(h);
    }
    return isolated;
}

base::Box grown_box(const base::Box& b, double d) { return {b.x0 - d, b.y0 - d, b.x1 + d, b.y1 + d}; }

double box_area(const base::Box& b) { return (b.x1 - b.x0) * (b.y1 - b.y0); }

bool box_within(const base::Box& inner, const base::Box& outer) {
    return inner.x0 >= outer.x0 && inner.y0 >= outer.y0 && inner.x1 <= outer.x1 && inner.y1 <= outer.y1;
}

// Beyond this share of a shape's box, its stretches near the places a
// region may be cost about as much as the whole shape.
constexpr double NEAR_SHARE = 0.5;
// A region of a stretch is looked at from this share of the least named:
// GEOS buffers a shape its full precision fails on at a coarser one, which
// moves its edges, and a stretch may fare otherwise than the whole.
constexpr double NEAR_LEAST = 0.8;

// Whether an opening or closing by r of `shape` may leave a region worth
// naming, looked at only near `places`, the boxes within which a bound says
// each region of `least` lies. What the opening or closing does at a point
// depends on the shape within 2r of it alone, so the stretch of the shape
// within reach of the box where the corner test looks tells what the whole
// does there. look(stretch, named) works out the regions of one stretch and
// what was kept of it, and hands both to named(regions, kept_near), which
// says whether one near the place may be worth naming. True also where that
// cannot be told: a region reaching out of its place, a stretch whose
// buffers fail, or stretches that cover much of the shape, which is then
// worked on whole at once.
template <class Look>
bool may_be_named_near(const geos::GeomRef& shape, const std::vector<base::Box>& places, double r, double least,
                       const Look& look) {
    std::vector<base::Box> zones;
    double zones_area = 0.0;
    for (const base::Box& place : places) {
        zones.push_back(grown_box(detail::_tip_reach(place), 2.5 * r + zorncad::geom::TILE_REACH_MARGIN));
        zones_area += box_area(zones.back());
    }
    if (zones_area > NEAR_SHARE * box_area(shape.bounds())) return true;
    for (std::size_t k = 0; k < places.size(); ++k) {
        const base::Box place = grown_box(places[k], EDGE_HAIR);
        const auto named = [&](const geos::GeomRef& regions, const auto& kept_near) {
            for (const geos::GeomRef& g : detail::_polys(regions)) {
                const base::Box b = g.bounds();
                if (!base::boxes_meet(b, place) || g.area() < NEAR_LEAST * least) continue;
                if (!box_within(b, place) || !detail::_is_corner_tip(g, std::cref(kept_near))) return true;
            }
            return false;
        };
        try {
            if (look(geos::clip_by_box(shape, zones[k]), named)) return true;
        } catch (const geos::GeosError&) {
            return true;  // a stretch whose buffers fail: the whole shape's may not
        }
    }
    return false;
}

// Whether the opening of `body` by r may lose thin steel worth naming,
// looked at only near `places`, where the bound says a region of `least`
// can be lost.
bool thin_steel_may_be_named(const geos::GeomRef& body, const std::vector<base::Box>& places, double r,
                             double least) {
    return may_be_named_near(body, places, r, least, [r](const geos::Geometry& stretch, const auto& named) {
        const geos::Geometry opened = zorncad::geom::opening(stretch, r);
        return named(zorncad::geom::lost_to_opening(stretch, opened),
                     [&opened](const base::Box& reach) { return geos::clip_by_box(opened, reach); });
    });
}

// One connected part of the opened piece, with the isolated holes that lie
// in it (each wholly inside one part) and its area without them.
struct Section {
    const zorncad::geom::OpenSection* part;
    double area = 0.0;
    std::vector<int> holes;
};

// The sections, largest first (a stable sort: equal areas keep their order).
std::vector<Section> sections_of(const std::vector<zorncad::geom::OpenSection>& parts, const geos::GeomRef& piece,
                                 const std::vector<int>& apart) {
    std::vector<Section> sections;
    for (const zorncad::geom::OpenSection& part : parts) sections.push_back({&part, part.area, {}});
    if (!apart.empty()) {
        // Every piece of every part, and the section it belongs to.
        std::vector<base::Box> boxes;
        std::vector<std::pair<std::size_t, const geos::Geometry*>> owners;
        for (std::size_t k = 0; k < parts.size(); ++k)
            for (const geos::Geometry& p : parts[k].pieces) {
                boxes.push_back(p.bounds());
                owners.emplace_back(k, &p);
            }
        const geos::StrTree tree(boxes);
        std::vector<std::optional<geos::PreparedGeometry>> prepared(owners.size());
        for (int h : apart) {
            const std::vector<base::Pt> ring = piece.hole(h).coords();
            for (std::size_t k : tree.query(ring.front())) {
                if (!prepared[k]) prepared[k].emplace(owners[k].second->clone());
                if (!prepared[k]->contains(ring.front())) continue;
                sections[owners[k].first].area -= ring_area(ring);
                sections[owners[k].first].holes.push_back(h);
                break;
            }
        }
    }
    std::stable_sort(sections.begin(), sections.end(),
                     [](const Section& a, const Section& b) { return a.area > b.area; });
    return sections;
}

geos::Geometry without_holes(const Section& s, const geos::GeomRef& piece) {
    geos::Geometry joined = s.part->joined();
    if (s.holes.empty()) return joined;
    std::vector<geos::Geometry> holes;
    for (int h : s.holes) holes.push_back(geos::polygon(piece.hole(h).clone(), {}));
    return geos::difference(joined, geos::multipolygon(std::move(holes)));
}

// The tiles of the opening of a part at half the kerf near the pieces that
// its opening at mw loses, worked out on a thread of their own while those
// pieces are joined into regions: a disc as wide as the kerf fits wherever
// one of mw does, so what the narrower opening loses lies in what the wider
// one lost (half a kerf beyond it covers the buffers' chords).
class KerfTiles {
public:
    KerfTiles(const geos::GeomRef& body, double kerf, std::vector<geos::Geometry> near)
        : opening_(body, kerf / 2), near_(std::move(near)) {
        const base::Progress* job = geos::stopping_progress();
        done_ = std::async(std::launch::async, [this, kerf, job] {
            const geos::StopWhenCancelled stop(job);
            opening_.work_out_near(near_, kerf / 2);
        });
    }

    zorncad::geom::OpeningByTiles& worked_out() {
        done_.get();
        return opening_;
    }

private:
    zorncad::geom::OpeningByTiles opening_;
    std::vector<geos::Geometry> near_;
    std::future<void> done_;  // last: its thread stops before what it reads goes
};

// The regions that the opening of `body` at half the kerf loses and that are
// worth naming (at least `floor`), from the regions `thin` that the opening
// at mw lost, those of at least `floor`: a disc as wide as the kerf fits
// wherever one of mw does, so what the narrower opening loses lies in what
// the wider one lost. Each is looked at within its box and as far again
// around it, where the corner test looks for what was kept: an opening of
// the whole part again would cost as much as the first, and a part of many
// corners loses a sliver at each. Where those neighbourhoods cover much of
// the part, as the webs of a perforated plate do, the opening of the whole
// is cheaper than theirs: it is worked out only in the tiles that reach the
// thin regions (`started` near the pieces that make them up, when given;
// else here), and then in those within the reach of the corner test of each
// region it loses.
std::vector<geos::Geometry> burnt_regions(const geos::GeomRef& body, const std::vector<geos::Geometry>& thin,
                                          double kerf, double floor, KerfTiles* started) {
    std::vector<base::Box> near_thin;
    double near_area = 0.0;
    for (const geos::Geometry& g : thin) {
        const base::Box b = g.bounds();  // also shares the boxes with the threads below
        const double size = std::max(b.x1 - b.x0, b.y1 - b.y0);
        near_thin.push_back({b.x0 - size, b.y0 - size, b.x1 + size, b.y1 + size});
        near_area += 9 * size * size;
    }
    const base::Box whole = body.bounds();
    if (near_area > 0.5 * (whole.x1 - whole.x0) * (whole.y1 - whole.y0)) {
        std::optional<zorncad::geom::OpeningByTiles> own;
        if (started == nullptr) own.emplace(body, kerf / 2).work_out_near(thin, kerf / 2);
        zorncad::geom::OpeningByTiles& at_kerf = started != nullptr ? started->worked_out() : *own;
        std::vector<geos::Geometry> lost = at_kerf.lost();
        std::vector<base::Box> reach;
        for (const geos::Geometry& g : lost)
            if (g.area() >= floor) reach.push_back(detail::_tip_reach(g.bounds()));
        at_kerf.work_out_within(reach);
        return named_regions(std::move(lost), floor, KeptPieces(at_kerf.kept()));
    }
    std::vector<std::vector<geos::Geometry>> found(thin.size());
    geos::in_threads(
        thin.size(), CHECK_THREADS, [&] { return zorncad::geom::OpeningNear(body, kerf / 2); },
        [&](const zorncad::geom::OpeningNear& near, std::size_t k) {
            zorncad::geom::Opened open = near.within(near_thin[k]);
            const KeptPieces kept(open);
            const geos::PreparedGeometry in_region(thin[k].clone());
            for (geos::Geometry& g : open.lost) {
                const std::optional<base::Pt> inside = geos::point_on_surface(g);
                if (inside && in_region.covers(*inside) && worth_naming(g, floor, kept))
                    found[k].push_back(std::move(g));
            }
        });
    std::vector<geos::Geometry> burnt;
    for (std::vector<geos::Geometry>& of_region : found)
        std::move(of_region.begin(), of_region.end(), std::back_inserter(burnt));
    return burnt;
}

// The thin regions of `body` (those the opening at mw lost) narrower than the
// kerf are RED, named once; the other thin regions stay YELLOW. The tips of
// sharp corners are no thin steel: nothing beyond the point is narrow.
void report_thin_regions(const geos::GeomRef& body, zorncad::geom::Opened open, KerfTiles* at_kerf,
                         const std::string& label, double mw, double kerf, double floor, const ContourTree& contours,
                         std::vector<intake::Finding>& findings) {
    std::vector<geos::Geometry> large;
    for (const geos::Geometry& g : open.lost)
        if (g.area() >= floor) large.push_back(g.clone());
    const std::vector<geos::Geometry> thin = named_regions(std::move(open.lost), floor, KeptPieces(open));
    if (thin.empty()) return;
    std::vector<geos::Geometry> burnt;
    if (kerf > 0.0) burnt = burnt_regions(body, large, kerf, floor, at_kerf);
    for (const geos::Geometry& g : burnt)
        findings.push_back(red("LOST_WEB",
                               "Steel in " + label + ": " + detail::_describe(g) + " is narrower than the kerf " +
                                   inches(kerf) + std::string(BURNT_AWAY),
                               g.clone(), contours.contours_at(g)));
    const auto has_burnt = [&burnt](const geos::GeomRef& g) {
        return std::any_of(burnt.begin(), burnt.end(),
                           [&g](const geos::Geometry& b) { return geos::intersects(g, b); });
    };
    for (const geos::Geometry& g : thin) {
        if (has_burnt(g)) continue;
        findings.push_back(yellow("THIN_WEB",
                                  "Thin steel in " + label + ": " + detail::_describe(g) + " narrower than " +
                                      inches(mw) + " - may burn through or distort.",
                                  g.clone(), contours.contours_at(g)));
    }
}

// The opening of `body` at r. For a part worked on in tiles, the tiles of
// its opening at half the kerf near the regions of at least `floor` that it
// loses start in `at_kerf` as soon as their pieces are known.
zorncad::geom::Opened open_body(const geos::GeomRef& body, double r, double kerf, double floor,
                                std::optional<KerfTiles>& at_kerf) {
    zorncad::geom::OpeningByTiles at_r(body, r);
    at_r.work_out_within(std::vector{body.bounds()});
    if (kerf > 0.0 && at_r.in_tiles()) at_kerf.emplace(body, kerf, at_r.lost_pieces(floor));
    return at_r.take();
}

}  // namespace

bool torch_runs_round(const intake::Contour& hole, double kerf) {
    return cut_on_line_or_outside(hole) || !zorncad::geom::narrower_than_kerf(hole.polygon(), kerf);
}

bool island_burnt_away(const geos::GeomRef& steel, std::vector<geos::Geometry> cut, double kerf) {
    if (cut.empty()) return burnt_by_kerf(steel, kerf);
    return burnt_by_kerf(island_cut_steel(steel, std::move(cut)), kerf);
}

geos::Geometry island_cut_steel(const geos::GeomRef& steel, std::vector<geos::Geometry> cut) {
    if (cut.empty()) return steel.clone();
    return geos::difference(steel, geos::unary_union(std::move(cut)));
}

void detail::_check_webs(const geos::GeomRef& piece, const std::string& label, double mw, double kerf, double floor,
                         const ContourTree& contours, std::vector<intake::Finding>& findings) {
    const double r = mw / 2;
    // The buffers see the piece without its isolated holes.
    const std::vector<int> apart = isolated_holes(piece, mw);
    geos::Geometry reduced;
    if (!apart.empty()) {
        std::vector<geos::Geometry> kept;
        for (int h = 0; h < piece.num_holes(); ++h)
            if (!std::binary_search(apart.begin(), apart.end(), h)) kept.push_back(piece.hole(h).clone());
        reduced = geos::polygon(piece.exterior().clone(), std::move(kept));
    }
    const geos::GeomRef body = apart.empty() ? piece : geos::GeomRef(reduced);
    // A part whose edges come near each other only at its corners, none of
    // them sharp enough to lose a region worth naming, holds no thin steel.
    // A plate opened in tiles is not bounded: its tiles of solid steel cost
    // little, and the bound would cost it more than it saves.
    const bool tiled = zorncad::geom::opens_in_tiles(body, r);
    detail::OpeningBound bound = tiled ? detail::OpeningBound{} : detail::_opening_bound(body, r, floor);
    if (!bound.may_lose && !bound.may_split) return;
    // A plain convex part: one buffer tells that nothing is too thin.
    if (convex_polygon(body) && loses_little(body, geos::buffer(body, -r, geos::BufferStyle{.quad_segs = 8}), r, floor))
        return;
    // Most parts whose steel may thin lose only the tips of their corners,
    // told near where the bound puts them: only their sections are wanted.
    if (bound.may_lose && !bound.places.empty() && !thin_steel_may_be_named(body, bound.places, r, floor))
        bound.may_lose = false;

    std::optional<KerfTiles> at_kerf;
    zorncad::geom::Opened open;
    // Where no region lost can be worth naming, only the sections are wanted.
    if (bound.may_lose)
        open = open_body(body, r, kerf, floor, at_kerf);
    else
        open.sections = zorncad::geom::whole_sections(body, r);
    if (open.sections.empty()) {
        if (burnt_by_kerf(piece, kerf)) {
            findings.push_back(red("LOST_PART",
                                   "Entire " + label + " is narrower than the kerf " + inches(kerf) + " (" +
                                       detail::_describe(piece) + ")" + std::string(BURNT_AWAY),
                                   piece.clone(), contours.contours_at(piece)));
            return;
        }
        findings.push_back(yellow("THIN_PART",
                                  "Entire " + label + " is narrower than min web " + inches(mw) + " (" +
                                      detail::_describe(piece) + ") - may burn away or warp.",
                                  piece.clone(), contours.contours_at(piece)));
        return;
    }
    const std::vector<Section> sections = sections_of(open.sections, piece, apart);
    for (std::size_t k = 1; k < sections.size(); ++k) {
        geos::Geometry section = without_holes(sections[k], piece);
        std::vector<std::size_t> ids = contours.contours_at(section);
        std::string message = "Section of " + label + " " + detail::_describe(section) +
                              " is held on only by steel narrower than " + inches(mw) + " (weak bridge/neck).";
        findings.push_back(yellow("WEAK_CONNECTION", std::move(message), std::move(section), std::move(ids)));
    }
    report_thin_regions(body, std::move(open), at_kerf ? &*at_kerf : nullptr, label, mw, kerf, floor, contours,
                        findings);
}

namespace {

// The closing of an outline by a disc and the regions it gains beyond the
// outline (grown by a hair, so that its edges leave no slivers).
struct Closing {
    geos::Geometry closed, gained;
};

Closing closing_of(const geos::GeomRef& outline, double r) {
    geos::Geometry closed = geos::buffer(geos::buffer(outline, r), -r);
    geos::Geometry gained = geos::difference(closed, geos::buffer(outline, EDGE_HAIR));
    return {std::move(closed), std::move(gained)};
}

// What a closing kept of the space around its outline within a box: what
// lies outside the closed outline.
auto outside_of(const geos::Geometry& closed) {
    return [&closed](const base::Box& reach) {
        return geos::difference(geos::box(reach.x0, reach.y0, reach.x1, reach.y1), geos::clip_by_box(closed, reach));
    };
}

// Whether closing the outline by r may gain a notch worth naming, looked at
// only near `places`, where the bound says a region of `least` can be gained.
bool notch_may_be_named(const geos::GeomRef& outline, const std::vector<base::Box>& places, double r,
                        double least) {
    return may_be_named_near(outline, places, r, least, [r](const geos::Geometry& stretch, const auto& named) {
        const Closing near = closing_of(stretch, r);
        return named(near.gained, outside_of(near.closed));
    });
}

}  // namespace

void detail::_check_notches(const geos::GeomRef& part, const std::string& label, double kerf,
                            const ContourTree& contours, std::vector<intake::Finding>& findings) {
    const double r = kerf / 2;
    if (!(r > 0.0)) return;
    const double least = kerf * kerf / 4;
    // Closing a convex outline gives it back, and most others gain only
    // slivers at their inner corners: no notch to look for.
    const std::vector<base::Pt> ring = part.exterior().coords();
    if (zorncad::geom::ring_is_convex(ring)) return;
    const std::optional<std::vector<base::Box>> places = detail::_closing_gain_places(ring, r, least);
    if (places && places->empty()) return;
    const geos::Geometry outline = geos::polygon(part.exterior().clone(), {});
    // Most outlines with room for a notch have none but the tips of their
    // inner corners, told near where the bound puts them.
    if (places && !notch_may_be_named(outline, *places, r, least)) return;
    const Closing closing = closing_of(outline, r);
    std::optional<std::vector<std::size_t>> ids;
    std::string_view outcome = LOST_HOLE_OUTCOME;
    for (const geos::GeomRef& g : detail::_polys(closing.gained)) {
        if (!worth_naming(g, least, outside_of(closing.closed))) continue;
        if (!ids) {
            ids = contours.contours_at(part);
            // An outline cut on its line or inside takes the torch into its notches.
            if (!ids->empty() && cut_off_outside(contours.contour(ids->front()))) outcome = CUT_WIDER;
        }
        findings.push_back(yellow("NARROW_NOTCH",
                                  "Notch/slot in " + label + " " + detail::_describe(g) +
                                      " is narrower than the kerf " + inches(kerf) + std::string(outcome),
                                  g.clone(), *ids));
    }
}

namespace {

// A torch line half a kerf inside an opening narrower than min hole may run
// round its widest stretch only: the ends beyond, narrower than the kerf, are
// never cut (a slit that tapers to points comes out a short slot). Each end
// worth naming is, sharp or not, unless the hole is cut on its line or
// outside, where the torch runs all round it.
void report_uncut_ends(const geos::GeomRef& void_area, const std::string& label, double kerf,
                       const ContourTree& contours, const std::vector<std::size_t>& hole,
                       std::vector<intake::Finding>& findings) {
    if (!hole.empty() && cut_on_line_or_outside(contours.contour(hole.front()))) return;
    const geos::Geometry opened = zorncad::geom::opening(void_area, kerf / 2);
    const geos::Geometry lost = zorncad::geom::lost_to_opening(void_area, opened);
    for (const geos::GeomRef& g : detail::_polys(lost)) {
        if (g.area() < kerf * kerf / 4) continue;
        findings.push_back(yellow("NARROW_HOLE",
                                  "End of a hole/slot in " + label + " " + detail::_describe(g) +
                                      " is narrower than the kerf " + inches(kerf) + std::string(LOST_HOLE_OUTCOME),
                                  g.clone(), hole));
    }
}

}  // namespace

bool JoinedHoles::joined(const intake::Contour& hole, const ContourTree& contours, double kerf) {
    std::atomic<std::int8_t>& verdict = verdicts_[hole.id];
    if (const std::int8_t known = verdict.load(std::memory_order_relaxed); known != 0) return known == 2;
    const bool answer = joined_by_islands(hole, contours, kerf);
    verdict.store(answer ? 2 : 1, std::memory_order_relaxed);
    return answer;
}

void detail::_check_void(const geos::GeomRef& void_area, const std::string& label, double mh, double kerf,
                         const ContourTree& contours, std::vector<intake::Finding>& findings,
                         const geos::Geometry* strips, JoinedHoles* joined) {
    const double r = mh / 2;
    // The hole outline around the area, asked once and only when there is a finding.
    std::optional<std::vector<std::size_t>> ids;
    const auto hole_ids = [&] {
        if (!ids) ids = contours.contours_at(void_area, false);
        return *ids;
    };
    const geos::Geometry eroded = geos::buffer(void_area, -r);
    if (eroded.is_empty()) {
        const bool tight = geos::buffer(void_area, -(kerf / 2)).is_empty();
        const std::string limit = tight ? "the kerf " + inches(kerf) : "min hole " + inches(mh);
        std::string outcome = " - may not cut cleanly.";
        if (tight) {
            const std::vector<std::size_t> hole = hole_ids();
            const bool cut = !hole.empty() && torch_runs_round(contours.contour(hole.front()), kerf) &&
                             !left_joined(contours.contour(hole.front()), contours, strips) &&
                             !(joined != nullptr ? joined->joined(contours.contour(hole.front()), contours, kerf)
                                                 : joined_by_islands(contours.contour(hole.front()), contours, kerf));
            outcome = cut ? CUT_WIDER : LOST_HOLE_OUTCOME;
        }
        findings.push_back(yellow(
            "NARROW_HOLE",
            "Hole/slot in " + label + " " + detail::_describe(void_area) + " is narrower than " + limit + outcome,
            void_area.clone(), hole_ids()));
        if (!tight) report_uncut_ends(void_area, label, kerf, contours, hole_ids(), findings);
        return;
    }
    // No narrow region can be larger than all that the opening loses: when
    // that is too little, there is nothing to look for.
    const double least = 0.5 * mh * mh;
    if (convex_polygon(void_area) && loses_little(void_area, eroded, r, least)) return;
    const geos::Geometry opened = zorncad::geom::opening(void_area, r);
    report_regions(
        detail::_polys(zorncad::geom::lost_to_opening(void_area, opened)), least,
        [&opened](const base::Box& reach) { return geos::clip_by_box(opened, reach); }, "NARROW_GAP",
        [&](const std::string& region) {
            return "Narrow gap in " + label + " " + region + " is under " + inches(mh) +
                   " - detail may be lost or bridge across.";
        },
        [&](const geos::GeomRef&) { return hole_ids(); }, findings);
}

}  // namespace torvex::check

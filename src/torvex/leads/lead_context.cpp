#include "torvex/leads/lead_context.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

#include "geom/regions/kerf_inset.h"
#include "geos/build.h"
#include "geos/ops.h"
#include "torvex/leads/hole_scrap.h"
#include "torvex/tolerances.h"

namespace torvex::leads {

namespace {

// Steel this near a lead, inches, settles most leads: a lead tests it first
// and looks further only when it is left open.
constexpr double NEAR_REACH = 0.25;

bool usable(const intake::Contour& c) { return c.has_polygon(); }

// The distance between two boxes, shaded down a little so that it never
// exceeds the distance GEOS measures between shapes inside them.
double box_gap(const base::Box& a, const base::Box& b) {
    const double dx = std::max({0.0, a.x0 - b.x1, b.x0 - a.x1});
    const double dy = std::max({0.0, a.y0 - b.y1, b.y0 - a.y1});
    return std::hypot(dx, dy) * (1 - BOX_GAP_SHADE) - BOX_GAP_SHADE;
}

// The polygons of the contours at these positions whose depth has the given
// parity, joined; null when there are none.
geos::Geometry children_union(const std::vector<intake::Contour>& contours, const intake::Contour& c, bool steel) {
    std::vector<geos::Geometry> polys;
    for (std::size_t id : c.children) {
        if (id >= contours.size() || !usable(contours[id])) continue;
        if ((contours[id].depth % 2 == 0) == steel) polys.push_back(contours[id].polygon());
    }
    if (polys.empty()) return {};
    return geos::unary_union(std::move(polys));
}

// The outline less the holes right inside it, by overlay.
geos::Geometry overlaid(const std::vector<intake::Contour>& contours, const intake::Contour& c) {
    geos::Geometry holes = children_union(contours, c, false);
    return holes.is_null() ? c.polygon() : geos::difference(c.polygon(), holes);
}

// The outline less the holes right inside it: read off directly when they
// nest properly (thousands of holes would make the overlay slow), else by
// overlay.
geos::Geometry steel_piece(const std::vector<intake::Contour>& contours, const intake::Contour& c) {
    std::vector<geos::Geometry> rings;
    for (std::size_t id : c.children) {
        if (id >= contours.size() || !usable(contours[id]) || contours[id].depth % 2 == 0) continue;
        rings.push_back(geos::linear_ring(contours[id].ring()));
    }
    if (rings.empty()) return c.polygon();
    geos::Geometry nested = geos::polygon(geos::linear_ring(c.ring()), std::move(rings));
    return nested.is_valid() ? std::move(nested) : overlaid(contours, c);
}

// Whether the kerf burns the piece away whole; one point of it more than
// half a kerf inside tells most pieces apart without the buffer.
bool burnt_whole(const geos::GeomRef& steel, double kerf) {
    if (steel.type() == geos::GeomType::Polygon) {
        const std::optional<base::Pt> inside = geos::point_on_surface(steel);
        if (inside && distance_to_boundary(steel, *inside) > kerf / 2.0) return false;
    }
    return zorncad::geom::burnt_by_kerf(steel, kerf);
}

// Whether the lead runs into a steel piece other than the cut's own: only
// the pieces whose boxes meet the lead's box can.
bool meets_other_steel(const Context& ctx, const intake::Contour& contour, const geos::Geometry& line,
                       Obstacles which) {
    const std::vector<std::size_t> near = ctx.obstacles_near(contour, line.bounds(), which);
    return std::any_of(near.begin(), near.end(), [&](std::size_t i) { return ctx.piece(i).intersects(line); });
}

}  // namespace

Context::Context(const std::vector<intake::Contour>& contours, double kerf, std::optional<base::Box> sheet,
                 const geos::GeomRef& bridge_strips)
    : kerf_((kerf != 0.0 && !std::isnan(kerf)) ? kerf : 0.06), sheet_(sheet) {
    std::vector<base::Box> boxes;
    for (const intake::Contour& c : contours) {
        if (!usable(c)) continue;
        if (c.depth % 2 == 0) {
            geos::Geometry steel = steel_piece(contours, c);
            boxes.push_back(steel.bounds());
            pieces_.push_back({&c, geos::PreparedGeometry(std::move(steel)), boxes.back()});
        }
        geos::Geometry islands = children_union(contours, c, true);
        if (!islands.is_null()) keep_out_.emplace(&c, geos::buffer(islands, kerf_ / 2.0));
    }
    tree_.emplace(boxes);
    std::optional<geos::PreparedGeometry> bridges;
    if (!bridge_strips.is_null() && !bridge_strips.is_empty()) bridges.emplace(bridge_strips.clone());
    for (std::size_t i = 0; i < pieces_.size(); ++i) {
        const geos::GeomRef steel = pieces_[i].poly.geometry();
        if (!burnt_whole(steel, kerf_) || (bridges && bridges->intersects(steel))) continue;
        const std::vector<std::size_t> near = tree_->query(pieces_[i].box);
        pieces_[i].lost = std::none_of(near.begin(), near.end(), [&](std::size_t j) {
            return j != i && pieces_[j].poly.intersects(steel);
        });
    }
}

std::vector<geos::GeomRef> Context::obstacles_for(const intake::Contour& contour) const {
    std::vector<geos::GeomRef> out;
    for (const Piece& p : pieces_)
        if (p.owner != &contour) out.push_back(p.poly.geometry());
    return out;
}

std::vector<std::size_t> Context::obstacles_near(const intake::Contour& contour, const base::Box& box,
                                                 Obstacles which) const {
    std::vector<std::size_t> hits = tree_->query(box);
    std::erase_if(hits, [&](std::size_t i) {
        return pieces_[i].owner == &contour || (which == Obstacles::KeptSteel && pieces_[i].lost);
    });
    return hits;
}

bool Context::lost_near(const intake::Contour& contour, const base::Box& box) const {
    const std::vector<std::size_t> hits = tree_->query(box);
    return std::any_of(hits.begin(), hits.end(),
                       [&](std::size_t i) { return pieces_[i].lost && pieces_[i].owner != &contour; });
}

geos::GeomRef Context::keep_out(const intake::Contour& contour) const {
    const auto it = keep_out_.find(&contour);
    return it == keep_out_.end() ? geos::GeomRef() : geos::GeomRef(it->second);
}

geos::Geometry Context::steel_in(const intake::Contour& contour, const geos::GeomRef& area) const {
    const base::Box box = area.bounds();
    std::vector<geos::Geometry> inside;
    for (std::size_t i : obstacles_near(contour, box))
        if (pieces_[i].poly.intersects(area)) inside.push_back(geos::clip_by_box(pieces_[i].poly.geometry(), box));
    if (inside.empty()) return {};
    return geos::buffer(geos::unary_union(std::move(inside)), kerf_ / 2.0);
}

LeadTest::LeadTest(const geos::GeomRef& own_poly, bool is_hole, const Context& ctx, const intake::Contour& contour,
                   bool pierce_clear, Obstacles obstacles)
    : is_hole_(is_hole), pierce_clear_(pierce_clear), obstacles_(obstacles), ctx_(ctx), contour_(contour) {
    if (is_hole) {
        inside_.emplace(geos::buffer(own_poly, 0.002));
        if (pierce_clear) pierce_.emplace(geos::buffer(own_poly, -ctx.kerf() / 2.0));
    } else {
        own_.emplace(geos::buffer(own_poly, -0.003));
    }
}

std::pair<bool, double> LeadTest::operator()(std::span<const base::Pt> lead) const {
    ctx_.count_clearance_test();
    if (lead.size() < 2) return {true, 9.0};
    const geos::Geometry line = geos::line_string(lead);
    if (is_hole_) {
        if (!inside_->contains(line) || (pierce_ && !pierce_->contains(lead.front()))) return {false, 0.0};
        return {true, 9.0};
    }
    double gap = 9.0;
    if (!outside_clear(line, lead, gap)) return {false, 0.0};
    return {true, gap};
}

bool LeadTest::outside_clear(const geos::Geometry& line, std::span<const base::Pt> lead, double& gap) const {
    // The final stretch into the entry point necessarily touches the ring.
    const geos::Geometry approach =
        lead.size() > 2 ? geos::line_string(lead.first(lead.size() - 1)) : geos::point(lead.front());
    if (own_->intersects(approach)) return false;
    // The band of half a kerf around the lead is a polygon that GEOS builds
    // from the lead simplified by up to a hundredth of the half kerf, with its
    // arcs as chords: it reaches no further than half a kerf and that hundredth
    // from the lead, and covers all that lies closer than its chords' inner
    // reach less that hundredth. Steel between the two needs the band itself.
    const double half = ctx_.kerf() / 2.0;
    const double surely_out = half * 1.01 + BAND_ROUNDING;
    const double surely_in = half * (std::cos(std::numbers::pi / 64) - 0.01) - BAND_ROUNDING;
    // Steel the lead runs into lies nearer than surely_in whatever else is
    // near: the walk below would come to it and stop there, so the cheap
    // test of the pieces whose boxes meet the lead's settles it first.
    if (surely_in > 0.0 && meets_other_steel(ctx_, contour_, line, obstacles_)) return false;
    // A pierce blows a crater about twice the kerf across: like a hole's, it
    // lies more than half a kerf off the cut's own kerf line (own_ lies
    // 0.003 inside that line) and a kerf off every other steel, or it marks
    // the part where the outline folds back on itself or meets a neighbour.
    // A lead that never leaves its entry pierces where the cut starts.
    const double k = ctx_.kerf();
    const bool moves = pierce_clear_ && lead.front() != lead.back();
    const geos::Geometry pierce = geos::point(lead.front());
    if (moves && !(own_->distance(pierce) > k / 2.0 + 0.003)) return false;

    constexpr double reach = 2.0;  // steel this far from the lead cannot meet its band
    std::optional<geos::Geometry> band;
    // Nearest boxes first: a piece lies no nearer than its box, so once a box
    // lies beyond the reach, or beyond every limit a piece could fail and the
    // nearest gap so far, no piece after it can change the answer.
    const auto settled_beyond = [&](double least) {
        return least >= reach || (least > surely_out && (!moves || least >= k) && least >= gap);
    };
    enum class Verdict { Open, Clear, Blocked };
    const auto test_piece = [&](std::size_t i) {
        const double d = ctx_.piece(i).distance(line);
        if (d >= reach) return Verdict::Open;
        if (d < surely_in || (moves && d < k && ctx_.piece(i).distance(pierce) < k)) return Verdict::Blocked;
        if (d <= surely_out) {
            if (!band) band = geos::buffer(line, half);
            if (ctx_.piece(i).intersects(*band)) return Verdict::Blocked;
        }
        gap = std::min(gap, d);
        return Verdict::Open;
    };
    // The pieces whose boxes lie from `from` to less than `to` from the
    // lead's, nearest first, until one settles the lead.
    const base::Box own = line.bounds();
    const auto walk = [&](double from, double to) {
        const double grow = to + EDGE_HAIR;  // beyond the shading of box_gap
        const base::Box zone{own.x0 - grow, own.y0 - grow, own.x1 + grow, own.y1 + grow};
        std::vector<std::pair<double, std::size_t>> near;
        for (std::size_t i : ctx_.obstacles_near(contour_, zone, obstacles_)) {
            const double least = box_gap(own, ctx_.piece_box(i));
            if (least >= from && least < to) near.emplace_back(least, i);
        }
        std::sort(near.begin(), near.end());
        for (const auto& [least, i] : near) {
            if (settled_beyond(least)) return Verdict::Clear;
            if (const Verdict v = test_piece(i); v != Verdict::Open) return v;
        }
        return Verdict::Open;
    };
    // The pieces up to NEAR_REACH first, and the rest of the reach only when
    // they leave the lead open: the same order as one walk over them all.
    Verdict verdict = walk(-std::numeric_limits<double>::infinity(), NEAR_REACH);
    if (verdict == Verdict::Open && !settled_beyond(NEAR_REACH)) verdict = walk(NEAR_REACH, reach);
    if (verdict == Verdict::Blocked) return false;
    if (const std::optional<base::Box>& sheet = ctx_.sheet()) {
        for (const base::Pt& p : lead)
            if (!(p.x >= sheet->x0 + k && p.x <= sheet->x1 - k && p.y >= sheet->y0 + k && p.y <= sheet->y1 - k))
                return false;
    }
    return true;
}

std::pair<bool, double> detail::_clear(std::span<const base::Pt> lead, const geos::GeomRef& own_poly, bool is_hole,
                                       const Context& ctx, const intake::Contour& contour) {
    return LeadTest(own_poly, is_hole, ctx, contour)(lead);
}

double detail::_room_along(base::Pt p0, base::Pt normal, std::span<const base::Pt> boundary, double limit) {
    // The probe from p0 + 0.002 normal to p0 + limit normal, as a + t d.
    using real = long double;
    const real ax = p0.x + 0.002 * normal.x, ay = p0.y + 0.002 * normal.y;
    const real dx = p0.x + limit * normal.x - ax, dy = p0.y + limit * normal.y - ay;
    std::vector<real> hits;                     // where the probe crosses or touches a segment
    std::vector<std::pair<real, real>> along;  // where it runs along one
    for (std::size_t i = 0; i + 1 < boundary.size(); ++i) {
        const real qx = boundary[i].x, qy = boundary[i].y;
        const real ex = boundary[i + 1].x - qx, ey = boundary[i + 1].y - qy;
        const real denom = dx * ey - dy * ex;
        const real wx = qx - ax, wy = qy - ay;
        if (denom == 0) {
            if (wx * dy - wy * dx != 0) continue;  // parallel apart
            const real dd = dx * dx + dy * dy;
            const real t0 = (wx * dx + wy * dy) / dd, t1 = ((wx + ex) * dx + (wy + ey) * dy) / dd;
            const real lo = std::max<real>(0, std::min(t0, t1)), hi = std::min<real>(1, std::max(t0, t1));
            if (lo < hi) along.emplace_back(lo, hi);
            else if (lo == hi) hits.push_back(lo);
            continue;
        }
        const real t = (wx * ey - wy * ex) / denom, u = (wx * dy - wy * dx) / denom;
        if (t >= 0 && t <= 1 && u >= 0 && u <= 1) hits.push_back(t);
    }
    double best = limit;
    bool found = false;
    for (const real t : hits) {
        // A point where the probe also runs along the boundary is part of that run.
        if (std::any_of(along.begin(), along.end(), [t](const auto& run) { return t >= run.first && t <= run.second; }))
            continue;
        const double x = static_cast<double>(ax + t * dx), y = static_cast<double>(ay + t * dy);
        const double d = std::hypot(x - p0.x, y - p0.y);
        best = found ? std::min(best, d) : d;
        found = true;
    }
    return found ? best : limit;
}

double detail::_room_along(base::Pt p0, base::Pt normal, const geos::GeomRef& boundary, double limit) {
    double room = limit;
    const auto take = [&](const geos::GeomRef& line) {
        room = std::min(room, _room_along(p0, normal, line.coords(), limit));
    };
    if (boundary.is_multi()) {
        for (int i = 0; i < boundary.num_parts(); ++i) take(boundary.part(i));
    } else {
        take(boundary);
    }
    return room;
}

}  // namespace torvex::leads

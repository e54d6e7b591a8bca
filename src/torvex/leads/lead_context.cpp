#include "torvex/leads/lead_context.h"

#include <algorithm>
#include <cmath>

#include "geos/build.h"
#include "geos/ops.h"

namespace torvex::leads {

namespace {

bool usable(const intake::Contour& c) { return !c.poly.is_null() && !c.poly.is_empty(); }

// The polygons of the contours at these positions whose depth has the given
// parity, joined; null when there are none.
geos::Geometry children_union(const std::vector<intake::Contour>& contours, const intake::Contour& c, bool steel) {
    std::vector<geos::Geometry> polys;
    for (std::size_t id : c.children) {
        if (id >= contours.size() || !usable(contours[id])) continue;
        if ((contours[id].depth % 2 == 0) == steel) polys.push_back(contours[id].poly.clone());
    }
    if (polys.empty()) return {};
    return geos::unary_union(std::move(polys));
}

}  // namespace

Context::Context(const std::vector<intake::Contour>& contours, double kerf, std::optional<base::Box> sheet)
    : kerf_((kerf != 0.0 && !std::isnan(kerf)) ? kerf : 0.06), sheet_(sheet) {
    std::vector<base::Box> boxes;
    for (const intake::Contour& c : contours) {
        if (!usable(c)) continue;
        if (c.depth % 2 == 0) {
            geos::Geometry holes = children_union(contours, c, false);
            geos::Geometry steel = holes.is_null() ? c.poly.clone() : geos::difference(c.poly, holes);
            boxes.push_back(steel.bounds());
            pieces_.push_back({&c, geos::PreparedGeometry(std::move(steel))});
        }
        geos::Geometry islands = children_union(contours, c, true);
        if (!islands.is_null()) keep_out_.emplace(&c, geos::buffer(islands, kerf_ / 2.0));
    }
    tree_.emplace(boxes);
}

std::vector<geos::GeomRef> Context::obstacles_for(const intake::Contour& contour) const {
    std::vector<geos::GeomRef> out;
    for (const Piece& p : pieces_)
        if (p.owner != &contour) out.push_back(p.poly.geometry());
    return out;
}

std::vector<std::size_t> Context::obstacles_near(const intake::Contour& contour, const base::Box& box) const {
    std::vector<std::size_t> hits = tree_->query(box);
    std::erase_if(hits, [&](std::size_t i) { return pieces_[i].owner == &contour; });
    return hits;
}

geos::GeomRef Context::keep_out(const intake::Contour& contour) const {
    const auto it = keep_out_.find(&contour);
    return it == keep_out_.end() ? geos::GeomRef() : geos::GeomRef(it->second);
}

LeadTest::LeadTest(const geos::GeomRef& own_poly, bool is_hole, const Context& ctx, const intake::Contour& contour)
    : is_hole_(is_hole), ctx_(ctx), contour_(contour) {
    if (is_hole) {
        inside_.emplace(geos::buffer(own_poly, 0.002));
        pierce_.emplace(geos::buffer(own_poly, -ctx.kerf() / 2.0));
    } else {
        own_.emplace(geos::buffer(own_poly, -0.003));
    }
}

std::pair<bool, double> LeadTest::operator()(std::span<const base::Pt> lead) const {
    ctx_.count_clearance_test();
    if (lead.size() < 2) return {true, 9.0};
    const geos::Geometry line = geos::line_string(lead);
    if (is_hole_) {
        if (!inside_->contains(line) || !pierce_->contains(lead.front())) return {false, 0.0};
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

    constexpr double reach = 2.0;  // steel this far from the lead cannot meet its band
    base::Box box = line.bounds();
    box = {box.x0 - reach, box.y0 - reach, box.x1 + reach, box.y1 + reach};
    std::optional<geos::Geometry> band;
    for (std::size_t i : ctx_.obstacles_near(contour_, box)) {
        const double d = ctx_.piece(i).distance(line);
        if (d >= reach) continue;
        if (!band) band = geos::buffer(line, ctx_.kerf() / 2.0);
        if (ctx_.piece(i).intersects(*band)) return false;
        gap = std::min(gap, d);
    }
    if (const std::optional<base::Box>& sheet = ctx_.sheet()) {
        const double k = ctx_.kerf();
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

double detail::_room_along(base::Pt p0, base::Pt normal, const geos::GeomRef& boundary, double limit) {
    const std::vector<base::Pt> probe{{p0.x + 0.002 * normal.x, p0.y + 0.002 * normal.y},
                                      {p0.x + limit * normal.x, p0.y + limit * normal.y}};
    const geos::Geometry hit = geos::intersection(geos::line_string(probe), boundary);
    if (hit.is_empty()) return limit;
    double best = limit;
    bool found = false;
    const auto take = [&](const geos::GeomRef& g) {
        if (g.type() != geos::GeomType::Point || g.is_empty()) return;
        const base::Pt q = g.coords().front();
        const double d = std::hypot(q.x - p0.x, q.y - p0.y);
        best = found ? std::min(best, d) : d;
        found = true;
    };
    if (hit.is_multi()) {
        for (int i = 0; i < hit.num_parts(); ++i) take(hit.part(i));
    } else {
        take(hit);
    }
    return found ? best : limit;
}

}  // namespace torvex::leads

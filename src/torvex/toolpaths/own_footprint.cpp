#include "torvex/toolpaths/own_footprint.h"

#include <algorithm>

#include "geos/build.h"
#include "geos/ops.h"
#include "geos/prepared.h"
#include "torvex/check/steel.h"
#include "torvex/toolpaths/bridge_gaps.h"
#include "torvex/toolpaths/kerf_sides.h"

namespace torvex::toolpaths {
namespace {

std::vector<base::Box> boxes_of(const std::vector<geos::GeomRef>& strips) {
    std::vector<base::Box> boxes;
    boxes.reserve(strips.size());
    for (const geos::GeomRef& strip : strips) boxes.push_back(strip.bounds());
    return boxes;
}

// The boxes of the outer outlines, every other contour's empty (never met).
std::vector<base::Box> outer_boxes(const std::vector<intake::Contour>& contours) {
    std::vector<base::Box> boxes(contours.size());
    for (std::size_t i = 0; i < contours.size(); ++i) {
        const intake::Contour& c = contours[i];
        if (c.depth == 0 && c.has_polygon()) boxes[i] = c.bounds();
    }
    return boxes;
}

}  // namespace

geos::Geometry bridge_footprint(const geos::GeomRef& strips, double kerf,
                                const std::vector<intake::Contour>& contours) {
    if (!(kerf > 0.0)) return strips.clone();
    geos::Geometry grown = geos::buffer(strips, kerf / 2.0);
    if (std::none_of(contours.begin(), contours.end(), [](const intake::Contour& c) { return c.depth == 0; }))
        return grown;
    // Only an outline the strips come near needs its kerf's edge.
    const geos::PreparedGeometry near_strips(grown.clone());
    const geos::Geometry cut_round = check::outer_outline(contours, kerf / 2.0, [&](const intake::Contour& c) {
        return c.has_polygon() && detail::_resolve_side(c).second == "outside" &&
               near_strips.closer_than(c.polygon(), kerf / 2.0);
    });
    return geos::intersection(grown, cut_round);
}

OwnFootprints::OwnFootprints(const geos::GeomRef& strips, const std::vector<intake::Contour>& contours, double kerf)
    : contours_(contours), kerf_(kerf), strips_(geos::polygons_in(strips)), tree_(boxes_of(strips_)),
      outlines_(strips_.size()) {
    const geos::StrTree outers(outer_boxes(contours));
    for (std::size_t s = 0; s < strips_.size(); ++s)
        for (const std::size_t i : outers.query(strips_[s].bounds()))
            if (geos::intersects(contours[i].polygon(), strips_[s])) outlines_[s].push_back(i);
}

bool OwnFootprints::holds(std::size_t strip, const intake::Contour& c) const {
    const geos::Geometry outline = c.polygon();
    if (geos::intersects(strips_[strip], outline)) return true;
    return std::any_of(outlines_[strip].begin(), outlines_[strip].end(), [&](std::size_t i) {
        return &contours_[i] != &c && geos::intersects(contours_[i].polygon(), outline);
    });
}

std::optional<std::pair<geos::Geometry, geos::Geometry>> OwnFootprints::of(const intake::Contour& c,
                                                                           const base::Box& ring_box) const {
    if (c.depth != 0 || !c.has_polygon()) return std::nullopt;
    const double half = kerf_ / 2.0;
    const base::Box reach{ring_box.x0 - half, ring_box.y0 - half, ring_box.x1 + half, ring_box.y1 + half};
    std::vector<geos::Geometry> mine;
    bool others = false;
    for (const std::size_t s : tree_.query(reach)) {
        if (holds(s, c)) mine.push_back(strips_[s].clone());
        else others = true;
    }
    if (!others) return std::nullopt;
    if (mine.empty()) return std::pair{geos::empty_polygon(), geos::empty_polygon()};
    geos::Geometry area = bridge_footprint(geos::unary_union(std::move(mine)), kerf_, contours_);
    geos::Geometry core = footprint_core(area);
    return std::pair{std::move(area), std::move(core)};
}

}  // namespace torvex::toolpaths

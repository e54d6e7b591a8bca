/*
 * Joins an island to its surroundings with a strip set by two clicks. place first narrows the
 * document down to the editable closed shapes the strip touches, then asks of them together
 * whether the strip crosses a contour and whether it ties an island, and only then builds new
 * shapes and swaps them in. The refusals come before the one document change, so a refused bridge
 * leaves the drawing untouched.
 */
#include "zorncad/tools/modify/bridge_tool.h"

#include "geom/core/paths.h"
#include "geom/entities/entity.h"
#include "geom/entities/entity_poly.h"
#include "geos/ops.h"
#include "geom/regions/bridges.h"
#include "geom/regions/regions.h"
#include "zorncad/canvas/canvas.h"
#include "zorncad/tolerances.h"
#include "zorncad/tools/option_row.h"
#include "zorncad/tools/tool_options.h"

namespace zorncad::tools {

namespace {

// Points closer than this make no strip.
constexpr double STRIP_MIN = 1e-9;

// True when the strip lies partly inside and partly outside the region: it
// crosses one of the region's contours, the cut the bridge spans.
bool crosses_contour(const geom::Region& region, const geos::Geometry& strip) {
    // The margins keep rounding in the areas from counting as a crossing: a strip of area 0.25
    // with 0.1 inside passes, one with all 0.25 or none inside does not.
    const double whole = strip.area();
    const double inside = geos::intersection(region, strip).area();
    return inside > whole * ROUNDING_FRACTION && inside < whole * (1 - ROUNDING_FRACTION);
}

}  // namespace

BridgeTool::BridgeTool(canvas::Canvas& cv)
    : Tool(cv, "Bridge", false, {{"width", "Bridge width", "len", 0.125, nullptr}}) {}

std::string BridgeTool::prompt() const {
    return pts.empty() ? "Click start of bridge (inside the island)" : "Click end of bridge (across the cut)";
}

geom::EntityPtr BridgeTool::rect_ent(Pt a, Pt b) const {
    const double L = geom::dist(a, b);
    if (L < STRIP_MIN) return nullptr;
    const double w = opt_num(*this, "width");
    const Pt u{(b.x - a.x) / L, (b.y - a.y) / L};
    // n is the normal to a-b, half the width long: a (0,0), b (2,0) and width 0.5 give n (0,0.25)
    // and corners at y 0.25 and -0.25.
    const Pt n{-u.y * w / 2, u.x * w / 2};
    return std::make_shared<geom::Poly>(
        std::vector<Pt>{{a.x + n.x, a.y + n.y}, {b.x + n.x, b.y + n.y}, {b.x - n.x, b.y - n.y}, {a.x - n.x, a.y - n.y}},
        std::nullopt, true);
}

void BridgeTool::on_point(Pt p) {
    if (pts.empty()) {
        pts.push_back(p);
        return;
    }
    const Pt a = pts.front();
    // Cleared before any check, so the next click starts a new bridge whether or not this one was
    // placed.
    pts.clear();
    if (geom::dist(a, p) < STRIP_MIN) return;
    place(a, p);
}

void BridgeTool::place(Pt a, Pt b) {
    const double w = opt_num(*this, "width");
    if (!(w > 0)) {
        emit cv.message(QStringLiteral("Set a bridge width above 0 in Tool Options."));
        return;
    }
    const std::optional<geos::Geometry> strip = geom::bridge_rect(a, b, w, 0.0);
    if (!strip) return;
    // The shapes whose own area the strip meets; the box test only saves the
    // area test for shapes far away.
    const geom::Box reach{std::min(a.x, b.x) - w, std::min(a.y, b.y) - w, std::max(a.x, b.x) + w,
                          std::max(a.y, b.y) + w};
    std::vector<geom::EntityPtr> met;
    for (const geom::EntityPtr& e : cv.doc.entities) {
        // The cheap tests come first; region_of and the intersection run only for shapes near the
        // strip.
        if (!cv.doc.editable(*e) || !e->is_closed() || !geom::bbox_overlap(e->bbox(), reach)) continue;
        const std::optional<geom::Region> area = geom::region_of({e});
        if (area && geos::intersects(*area, *strip)) met.push_back(e);
    }
    if (met.empty()) {
        emit cv.message(QStringLiteral("Bridge doesn't cross any closed shape."));
        return;
    }
    // The loop tested each shape alone; the tests below need the combined region.
    const std::optional<geom::Region> region = geom::region_of(met);
    if (!region) return;
    if (!crosses_contour(*region, *strip)) {
        emit cv.message(
            QStringLiteral("Bridge doesn't cross a cut: start it inside the island and end it across the cut."));
        return;
    }
    if (!geom::manual_bridge_ties(*region, a, b, w)) {
        emit cv.message(QStringLiteral("Bridge ties no island: nothing there would fall out, so nothing was changed."));
        return;
    }
    const auto bridged = geom::manual_bridge(met, a, b, w);
    if (!bridged) return;
    cv.doc.replace(met, {bridged->begin(), bridged->end()});
    emit cv.message(QStringLiteral("Bridge added."));
}

void BridgeTool::paint(QPainter& qp) {
    if (pts.empty() || !cur) return;
    draw_ents(qp, {rect_ent(pts.front(), *cur)});
}

}  // namespace zorncad::tools

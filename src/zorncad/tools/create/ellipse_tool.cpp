/*
 * Collects the centre and the end of the first axis, then takes the other semi-axis from a third
 * pick or a typed number. Both ways end in add_ellipse, which adds the outline and finishes the
 * command. Until then paint draws what make gives for the cursor: a provisional shape after the
 * centre, the real one after the first axis.
 */
#include "zorncad/tools/create/ellipse_tool.h"

#include <algorithm>
#include <cmath>

#include "geom/entities/entity.h"
#include "geom/entities/entity_poly.h"
#include "zorncad/canvas/canvas.h"
#include "zorncad/generators/common/shapes.h"
#include "zorncad/tolerances.h"

namespace zorncad::tools {

namespace {
constexpr const char* ZERO_AXIS = "Ellipse axes must be longer than 0: pick a point away from the ";
}

EllipseTool::EllipseTool(canvas::Canvas& cv) : Tool(cv, "Ellipse") {}

std::string EllipseTool::prompt() const {
    switch (pts.size()) {
    case 0: return "Specify center";
    case 1: return "Specify end of first axis";
    default: return "Specify distance to other axis";
    }
}

std::optional<Pt> EllipseTool::anchor() const {
    if (pts.empty()) return std::nullopt;
    return pts.front();
}

// Rotates p into the frame of the first axis and keeps the sideways part, so how far along the
// axis p lies makes no difference. With centre (0, 0), axis end (4, 0) and p (3, 2) the result is
// 2. Needs two points in pts.
double EllipseTool::other_axis(Pt p) const {
    const Pt c = pts[0];
    const double rot = geom::ang_of(c, pts[1]);
    const double ux = std::cos(rot), uy = std::sin(rot);
    return std::fabs(-(p.x - c.x) * uy + (p.y - c.y) * ux);
}

geom::EntityPtr EllipseTool::make(Pt p) const {
    if (pts.size() == 1) {
        const Pt c = pts[0];
        const double r = geom::dist(c, p);
        if (!(r > ZERO_LENGTH)) return nullptr;
        return generators::common::ellipse_poly(c, r, r * 0.5, geom::ang_of(c, p), layer());
    }
    if (pts.size() == 2) {
        const Pt c = pts[0];
        // The floor keeps the previewed outline from collapsing while the cursor is on the first
        // axis, a place where on_point refuses the click.
        return generators::common::ellipse_poly(c, geom::dist(c, pts[1]), std::max(other_axis(p), SIZE_FLOOR),
                                                geom::ang_of(c, pts[1]), layer());
    }
    return nullptr;
}

// Needs the centre and the axis end in pts; ry is already in drawing units, not the display unit.
void EllipseTool::add_ellipse(double ry) {
    const Pt c = pts[0];
    add({generators::common::ellipse_poly(c, geom::dist(c, pts[1]), ry, geom::ang_of(c, pts[1]), layer())});
    done();
}

void EllipseTool::on_point(Pt p) {
    // An axis of zero length gives an outline with no area: refuse the point
    // and keep waiting rather than add it.
    if (pts.size() == 1 && !(geom::dist(pts[0], p) > geom::EPS)) {
        emit cv.message(QString(ZERO_AXIS) + "center.");
        return;
    }
    if (pts.size() < 2) {
        pts.push_back(p);
        return;
    }
    // The check comes before the floor: floored first, a pick on the axis could pass as a very
    // thin ellipse instead of being refused.
    if (!(other_axis(p) > geom::EPS)) {
        emit cv.message(QString(ZERO_AXIS) + "first axis.");
        return;
    }
    add_ellipse(std::max(other_axis(p), SIZE_FLOOR));
}

bool EllipseTool::on_text(const std::string& s) {
    const std::optional<double> v = num(s);
    if (!v || pts.size() != 2) return false;
    const double ry = cv.to_in(*v);
    // Zero is refused with a message but counts as handled, and both points stay so that another
    // distance can be typed.
    if (!(std::fabs(ry) > geom::EPS)) {
        emit cv.message("Ellipse axes must be longer than 0: type a non-zero distance.");
        return true;
    }
    add_ellipse(ry);
    return true;
}

void EllipseTool::paint(QPainter& qp) {
    if (pts.empty() || !cur) return;
    draw_ents(qp, {make(*cur)});
}

}  // namespace zorncad::tools

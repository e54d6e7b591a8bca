/*
 * Collects vertices in pts and one bulge per segment in bul, and adds a single polyline when
 * finish runs. While points are being picked bul is one shorter than pts; the missing last bulge
 * is appended as 0 to a copy whenever a Poly is built. In arc mode a new segment leaves along the
 * direction in which the previous one ended.
 */
#include "zorncad/tools/create/polyline_tool.h"

#include <cmath>

#include "zorncad/canvas/canvas.h"
#include "geom/entities/entity_poly.h"
#include "zorncad/tolerances.h"
#include "zorncad/tools/typed_input.h"

namespace zorncad::tools {

PolylineTool::PolylineTool(canvas::Canvas& cv) : Tool(cv, "Polyline") {}

std::string PolylineTool::prompt() const {
    if (pts.empty()) return "Specify start point";
    return std::string("Next point  [A=arc mode, L=line mode, C=close, U=undo, Enter=done]  (") +
           (arc_mode ? "ARC" : "LINE") + ")";
}

// Builds a temporary open polyline to get the end tangent, which also covers a last segment that
// is an arc. Before there is a segment the direction is +X.
Pt PolylineTool::travel_direction() const {
    if (pts.size() >= 2) {
        std::vector<double> bulges = bul;
        bulges.push_back(0.0);
        const std::vector<geom::Seg> segs = geom::Poly(pts, bulges, false).segs();
        if (!segs.empty()) return geom::tangent_end(segs.back());
    }
    return {1.0, 0.0};
}

double PolylineTool::arc_bulge(Pt p0, Pt p1) const {
    const Pt t = travel_direction();
    const Pt c{p1.x - p0.x, p1.y - p0.y};
    if (std::hypot(c.x, c.y) < DIVISOR_FLOOR) return 0.0;
    // The angle between tangent and chord is half the arc's sweep, and a bulge is the tangent of a
    // quarter of the sweep, hence theta / 2. Tangent (1, 0) and chord (1, 1) give 45 degrees and
    // bulge 0.414, a quarter circle.
    double theta = std::atan2(c.y, c.x) - std::atan2(t.y, t.x);
    theta = std::atan2(std::sin(theta), std::cos(theta));
    return std::tan(theta / 2);
}

bool PolylineTool::behind_tangent(Pt p0, Pt p1) const {
    const Pt t = travel_direction();
    const double len = std::hypot(t.x, t.y);
    if (len == 0.0) return false;
    const Pt d{p1.x - p0.x, p1.y - p0.y};
    const double ahead = (d.x * t.x + d.y * t.y) / len;
    const double aside = (t.x * d.y - t.y * d.x) / len;
    // Straight behind, theta would be 180 degrees and its bulge has no finite value. From (0, 0)
    // heading +X, the point (-2, 0) is refused, while (-2, 1) lies 1 aside and is allowed.
    return ahead < 0.0 && std::fabs(aside) < geom::EPS;
}

void PolylineTool::on_point(Pt p) {
    if (!pts.empty()) {
        // Tested before either list grows, so a refused point leaves pts and bul in step.
        if (arc_mode && behind_tangent(pts.back(), p)) {
            emit cv.message("A tangent arc cannot end straight behind its start direction; pick another point.");
            return;
        }
        bul.push_back(arc_mode ? arc_bulge(pts.back(), p) : 0.0);
    }
    pts.push_back(p);
}

bool PolylineTool::on_text(const std::string& s) {
    const std::string k = typed_letter(s);
    if (k == "a") {
        arc_mode = true;
        return true;
    }
    if (k == "l") {
        arc_mode = false;
        return true;
    }
    if (k == "c") {
        finish(true);
        return true;
    }
    if (k == "u" && !pts.empty()) {
        pts.pop_back();
        // When just the start point is left there is no bulge to remove, and the next pick becomes
        // a new start.
        if (!bul.empty()) bul.pop_back();
        return true;
    }
    return false;
}

void PolylineTool::finish(bool closed) {
    if (pts.size() >= 2) {
        std::vector<double> bulges = bul;
        // The last bulge belongs to the closing segment, which is therefore straight even in arc
        // mode.
        bulges.push_back(0.0);
        add({std::make_shared<geom::Poly>(pts, bulges, closed, layer())});
    }
    done();
}

void PolylineTool::paint(QPainter& qp) {
    if (pts.empty()) return;
    std::vector<Pt> vertices = pts;
    std::vector<double> bulges = bul;
    // A cursor position that on_point would refuse is left out, and just the segments picked so
    // far are drawn.
    if (cur && !(arc_mode && behind_tangent(pts.back(), *cur))) {
        bulges.push_back(arc_mode ? arc_bulge(pts.back(), *cur) : 0.0);
        vertices.push_back(*cur);
    }
    bulges.push_back(0.0);
    if (vertices.size() >= 2) draw_ents(qp, {std::make_shared<geom::Poly>(vertices, bulges, false, layer())});
}

}  // namespace zorncad::tools

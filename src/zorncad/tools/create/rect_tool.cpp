/*
 * Turns an anchor and a second point into a rectangle polyline, and typed sizes into that second
 * point, so typing and clicking both end in make. The mode is read from the options at each call
 * rather than stored, so changing it between the two points changes how the anchor already set is
 * used.
 */
#include "zorncad/tools/create/rect_tool.h"

#include <cmath>

#include "geom/entities/entity_poly.h"
#include "zorncad/canvas/canvas.h"
#include "zorncad/generators/common/shapes.h"
#include "zorncad/tools/option_row.h"
#include "zorncad/tools/tool_options.h"
#include "zorncad/tools/typed_input.h"

namespace zorncad::tools {

RectTool::RectTool(canvas::Canvas& cv)
    : TwoClickTool(cv, "Rectangle", false,
                   {{"radius", "Corner radius", "len", 0.0, nullptr},
                    {"mode", "Mode", "choice", "Corner", {"Corner", "Center"}}}) {}

bool RectTool::centred() const { return opt_text(*this, "mode") == "Center"; }

std::string RectTool::prompt() const {
    if (!pts.empty()) return "Specify other corner (or type W,H)";
    return centred() ? "Specify center" : "Specify first corner";
}

geom::EntityPtr RectTool::make(Pt p) {
    const Pt a = pts.front();
    const double radius = opt_num(*this, "radius");
    if (!centred()) return generators::common::rect_poly(a, p, radius, layer());
    // The absolute offsets are half sizes, so any of the four corners gives the same rectangle:
    // anchor (5,5) and p (3,6) give hw 2, hh 1 and corners (3,4) and (7,6).
    const double hw = std::fabs(p.x - a.x);
    const double hh = std::fabs(p.y - a.y);
    return generators::common::rect_poly({a.x - hw, a.y - hh}, {a.x + hw, a.y + hh}, radius, layer());
}

bool RectTool::on_text(const std::string& s) {
    if (pts.empty() || s.find(',') == std::string::npos || typed_letter(s).starts_with("@")) return false;
    std::vector<double> sizes;
    std::size_t from = 0;
    while (true) {
        const std::size_t comma = s.find(',', from);
        try {
            // At the last part comma is npos, and substr cuts the oversized count to the end of
            // the string.
            sizes.push_back(cv.to_in(std::string_view(s).substr(from, comma - from)));
        } catch (const std::invalid_argument&) {
            return false;
        }
        if (comma == std::string::npos) break;
        from = comma + 1;
    }
    if (sizes.size() != 2 || !std::isfinite(sizes[0]) || !std::isfinite(sizes[1])) return false;
    const Pt a = pts.front();
    // Halved because make doubles it again: 4,2 about (0,0) gives the corner (2,1).
    if (centred()) on_point({a.x + sizes[0] / 2, a.y + sizes[1] / 2});
    else on_point({a.x + sizes[0], a.y + sizes[1]});
    return true;
}

void RectTool::paint_screen(QPainter& qp) {
    if (pts.empty() || !cur) return;
    const Pt a = pts.front();
    const double factor = centred() ? 2.0 : 1.0;
    const double w = std::fabs(cur->x - a.x) * factor;
    const double h = std::fabs(cur->y - a.y) * factor;
    label(qp, QString::fromStdString(cv.fmt(w) + " x " + cv.fmt(h)));
}

}  // namespace zorncad::tools

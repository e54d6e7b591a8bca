/*
 * Builds a circle from picked points, or from a centre and a typed size. Picks wait in pts until
 * one fewer than the mode needs are there; the last goes straight to make. The preview calls make
 * too, with the cursor as that last point, so it shows what a click there would add. The mode is
 * read from the option at each use, so a change halfway applies to points already picked.
 */
#include "zorncad/tools/create/circle_tool.h"

#include "zorncad/canvas/canvas.h"
#include "geom/entities/entity_circle.h"
#include "zorncad/tolerances.h"
#include "zorncad/tools/option_row.h"
#include "zorncad/tools/tool_options.h"
#include "zorncad/tools/typed_input.h"

namespace zorncad::tools {

CircleTool::CircleTool(canvas::Canvas& cv)
    : Tool(cv, "Circle", false,
           {{"mode", "Mode", "choice", "Center-Radius", {"Center-Radius", "Center-Diameter", "2 Point", "3 Point"}}}) {}

std::string CircleTool::mode() const { return opt_text(*this, "mode"); }

bool CircleTool::centre_mode() const { return mode().starts_with("Center"); }

std::string CircleTool::prompt() const {
    const std::string m = mode();
    if (m.starts_with("Center")) {
        if (pts.empty()) return "Specify center";
        return m == "Center-Diameter" ? "Specify diameter" : "Specify radius";
    }
    return "Specify point " + std::to_string(pts.size() + 1) + " on circle";
}

geom::EntityPtr CircleTool::make(Pt p) const {
    if (pts.empty()) return nullptr;
    const std::string m = mode();
    const Pt a = pts.front();
    if (m.starts_with("Center")) {
        const double r = geom::dist(a, p);
        return r > ZERO_LENGTH ? std::make_shared<geom::Circle>(a, r, layer()) : nullptr;
    }
    // The picks are the ends of a diameter: (0, 0) and (4, 0) give centre (2, 0) and radius 2.
    if (m == "2 Point") {
        const double r = geom::dist(a, p) / 2;
        return r > ZERO_LENGTH ? std::make_shared<geom::Circle>(Pt{(a.x + p.x) / 2, (a.y + p.y) / 2}, r, layer()) : nullptr;
    }
    // With one point stored there is no circle yet, so the preview shows just the rubber line.
    if (m == "3 Point" && pts.size() == 2) {
        const auto circle = geom::circle_3pt(a, pts[1], p);
        if (circle) return std::make_shared<geom::Circle>(circle->first, circle->second, layer());
    }
    return nullptr;
}

void CircleTool::on_point(Pt p) {
    // Counts p itself: in "3 Point" the first two clicks give 1 and 2, below 3, and are stored;
    // the third completes the circle.
    const std::size_t needed = mode() == "3 Point" ? 3 : 2;
    if (pts.size() + 1 < needed) {
        pts.push_back(p);
        return;
    }
    add({make(p)});
    done();
}

bool CircleTool::on_text(const std::string& s) {
    const std::optional<double> v = num(s);
    if (v && !pts.empty() && centre_mode()) {
        // Typed sizes are in the display unit and become inches. In the diameter mode a typed 3
        // inches gives radius 1.5. Zero or a negative size adds nothing but still counts as
        // handled, so the centre is kept for another try.
        double r = cv.to_in(*v);
        if (mode() == "Center-Diameter") r /= 2;
        if (r > 0) {
            add({std::make_shared<geom::Circle>(pts.front(), r, layer())});
            done();
        }
        return true;
    }
    const std::string k = typed_letter(s);
    if ((k == "d" || k == "dia") && centre_mode()) {
        set_opt("mode", "Center-Diameter");
        return true;
    }
    return false;
}

void CircleTool::paint(QPainter& qp) {
    if (pts.empty() || !cur) return;
    draw_ents(qp, {make(*cur)});
    for (const Pt& p : pts) rubber(qp, p, *cur);
}

void CircleTool::paint_screen(QPainter& qp) {
    if (pts.empty() || !cur) return;
    const auto circle = std::dynamic_pointer_cast<const geom::Circle>(make(*cur));
    if (!circle) return;
    label(qp, QString::fromStdString("R " + cv.fmt(circle->r) + "   \u00d8 " + cv.fmt(2 * circle->r)));
}

}  // namespace zorncad::tools

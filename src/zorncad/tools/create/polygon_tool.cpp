/*
 * Supplies the options, the shape and the typed radius, and leaves the handling of clicks to
 * TwoClickTool. A typed radius is turned into a point and sent through on_point, so it takes the
 * same path as a click. make reads the centre from pts, which must not be empty.
 */
#include "zorncad/tools/create/polygon_tool.h"

#include <cmath>
#include <numbers>

#include "geom/entities/entity_poly.h"
#include "zorncad/canvas/canvas.h"
#include "zorncad/generators/common/shapes.h"
#include "zorncad/tolerances.h"
#include "zorncad/tools/option_row.h"
#include "zorncad/tools/tool_options.h"

namespace zorncad::tools {

PolygonTool::PolygonTool(canvas::Canvas& cv)
    : TwoClickTool(cv, "Polygon", false,
                   {{"sides", "Sides", "int", 6, {3, 200}},
                    {"mode", "Radius to", "choice", "Vertex", {"Vertex", "Flat (inscribed)"}}}) {}

std::string PolygonTool::prompt() const { return pts.empty() ? "Specify center" : "Specify radius / vertex"; }

geom::EntityPtr PolygonTool::make(Pt p) {
    const Pt c = pts.front();
    const int n = static_cast<int>(opt_num(*this, "sides"));
    double r = geom::dist(c, p);
    double rot = geom::ang_of(c, p);
    if (opt_text(*this, "mode") != "Vertex") {
        // Here p marks the middle of a side, so the radius is stretched to reach the vertices and
        // the shape turned by half a side's angle. Six sides at distance 1 give radius 1.1547 and
        // 30 degrees.
        r = r / std::cos(std::numbers::pi / n);
        rot = rot + std::numbers::pi / n;
    }
    if (!(r > ZERO_LENGTH) || n < 3) return nullptr;
    return generators::common::polygon_poly(c, r, n, rot, layer());
}

bool PolygonTool::on_text(const std::string& s) {
    const std::optional<double> v = num(s);
    if (!v || pts.empty()) return false;
    const Pt c = pts.front();
    const double r = cv.to_in(*v);
    // The point lies straight above the centre; the cosine term is zero but for rounding.
    on_point({c.x + r * std::cos(std::numbers::pi / 2), c.y + r});
    return true;
}

}  // namespace zorncad::tools

/*
 * Makes a star from a centre and one tip, the distance between them giving the outer radius and
 * their direction the angle of that tip. A typed radius becomes a point and goes through on_point
 * like a click.
 */
#include "zorncad/tools/create/star_tool.h"

#include "geom/entities/entity_poly.h"
#include "zorncad/canvas/canvas.h"
#include "zorncad/generators/common/shapes.h"
#include "zorncad/tolerances.h"
#include "zorncad/tools/option_row.h"
#include "zorncad/tools/tool_options.h"

namespace zorncad::tools {

StarTool::StarTool(canvas::Canvas& cv)
    : TwoClickTool(cv, "Star", false,
                   {{"points", "Points", "int", 5, {3, 100}}, {"ratio", "Inner ratio", "float", 0.45, {0.05, 0.99}}}) {}

std::string StarTool::prompt() const { return pts.empty() ? "Specify center" : "Specify outer radius"; }

geom::EntityPtr StarTool::make(Pt p) {
    const Pt c = pts.front();
    const double r = geom::dist(c, p);
    const int points = static_cast<int>(opt_num(*this, "points"));
    if (!(r > ZERO_LENGTH) || points < 1) return nullptr;
    // The inner radius is a share of the outer: r 2 with ratio 0.45 gives 0.9.
    return generators::common::star_poly(c, r, r * opt_num(*this, "ratio"), points, geom::ang_of(c, p), layer());
}

bool StarTool::on_text(const std::string& s) {
    const std::optional<double> v = num(s);
    if (!v || pts.empty()) return false;
    const Pt c = pts.front();
    on_point({c.x, c.y + cv.to_in(*v)});
    return true;
}

}  // namespace zorncad::tools

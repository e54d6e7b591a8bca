#include "torvex/check/too_small.h"

#include <algorithm>
#include <optional>
#include <vector>

#include "base/numbers.h"
#include "geos/build.h"
#include "geos/ops.h"
#include "geos/prepared.h"
#include "geos/strtree.h"
#include "torvex/check/narrow_checks.h"
#include "torvex/rules/tables.h"

namespace torvex::check {
namespace {

// Size and place of the points' box, as findings word a region.
std::string describe(const intake::Points& pts) {
    base::Box b{pts.front().x, pts.front().y, pts.front().x, pts.front().y};
    for (const base::Pt& p : pts)
        b = {std::min(b.x0, p.x), std::min(b.y0, p.y), std::max(b.x1, p.x), std::max(b.y1, p.y)};
    const auto f2 = [](double v) { return base::format_fixed(v, 2); };
    return f2(b.x1 - b.x0) + "\" x " + f2(b.y1 - b.y0) + "\" at (" + f2((b.x0 + b.x1) / 2) + ", " +
           f2((b.y0 + b.y1) / 2) + ")";
}

}  // namespace

void add_too_small_findings(Analysis& a) {
    if (a.too_small.empty()) return;
    const std::string kerf = base::format_fixed(a.rules.kerf, 3) + "\"";
    // Only parts whose boxes meet the shape's are tested, in part order; a
    // part that holds many small shapes is indexed once.
    std::vector<base::Box> part_boxes;
    for (const geos::GeomRef& part : a.parts) part_boxes.push_back(part.bounds());
    const geos::StrTree boxes(part_boxes);
    std::vector<std::optional<geos::PreparedGeometry>> prepared(a.parts.size());
    for (const intake::OpenPath& shape : a.too_small) {
        if (shape.pts.empty()) continue;
        // Shown as the band the torch would have cut along the shape.
        const geos::Geometry where = shape.pts.size() >= 2 ? geos::line_string(shape.pts) : geos::point(shape.pts[0]);
        std::string in;
        for (std::size_t n : boxes.query(where)) {
            if (!prepared[n]) prepared[n].emplace(a.parts[n].clone());
            if (!prepared[n]->intersects(where)) continue;
            in = " in part " + std::to_string(n + 1);
            break;
        }
        a.findings.push_back({std::string(rules::YELLOW),
                              "TOO_SMALL",
                              "Closed shape" + in + " " + describe(shape.pts) + " is too small for the kerf " + kerf +
                                  std::string(LOST_HOLE_OUTCOME),
                              geos::buffer(where, a.rules.kerf / 2),
                              {}});
    }
}

}  // namespace torvex::check

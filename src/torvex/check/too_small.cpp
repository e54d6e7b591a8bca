/*
 * Turns what the intake dropped into findings, each pairing a sentence on size, place and part
 * with a geometry that marks the spot. Both builders make one PartsHolding for their whole list,
 * so the box index over the parts is built once per list, and not at all for an empty one.
 * add_too_small_findings runs the two in turn and appends their results to a.findings, shapes
 * ahead of holes.
 */
#include "torvex/check/too_small.h"

#include <algorithm>
#include <iterator>
#include <optional>
#include <vector>

#include "base/numbers.h"
#include "geos/build.h"
#include "geos/ops.h"
#include "geos/prepared.h"
#include "geos/strtree.h"
#include "torvex/check/narrow_checks.h"
#include "torvex/check/steel.h"
#include "torvex/rules/tables.h"

namespace torvex::check {
namespace {

// Size and place of the points' box, as findings word a region.
std::string describe(const intake::Points& pts) {
    // The box starts from the first point, so pts must not be empty. Points (0, 0.5) and (0.5, 1)
    // give 0.50" x 0.50" at (0.25, 0.75).
    base::Box b{pts.front().x, pts.front().y, pts.front().x, pts.front().y};
    for (const base::Pt& p : pts)
        b = {std::min(b.x0, p.x), std::min(b.y0, p.y), std::max(b.x1, p.x), std::max(b.y1, p.y)};
    const auto f2 = [](double v) { return base::format_fixed(v, 2); };
    return f2(b.x1 - b.x0) + "\" x " + f2(b.y1 - b.y0) + "\" at (" + f2((b.x0 + b.x1) / 2) + ", " +
           f2((b.y0 + b.y1) / 2) + ")";
}

// The parts a left-out shape may lie in. Only parts whose boxes meet the
// shape's are tested, in part order; a part that holds many small shapes is
// prepared once.
class PartsHolding {
public:
    explicit PartsHolding(const std::vector<geos::GeomRef>& parts) : parts_(parts), prepared_(parts.size()) {
        // Boxes go in by part order, so a number the tree returns also indexes parts_ and
        // prepared_. The list itself is only referenced and must outlive this object.
        std::vector<base::Box> part_boxes;
        for (const geos::GeomRef& part : parts) part_boxes.push_back(part.bounds());
        boxes_.emplace(part_boxes);
    }

    // " in part N" for the first part `where` meets; empty for none.
    std::string in(const geos::GeomRef& where) {
        for (std::size_t n : boxes_->query(where)) {
            if (!prepared_[n]) prepared_[n].emplace(parts_[n].clone());
            // Touching a part's edge is enough to count. The number in the text starts at 1, so
            // index 0 reads as part 1.
            if (prepared_[n]->intersects(where)) return " in part " + std::to_string(n + 1);
        }
        return "";
    }

private:
    const std::vector<geos::GeomRef>& parts_;
    std::optional<geos::StrTree> boxes_;
    std::vector<std::optional<geos::PreparedGeometry>> prepared_;
};

std::string kerf_words(double kerf) { return base::format_fixed(kerf, 3) + "\""; }

}  // namespace

std::vector<intake::Finding> too_small_findings(const std::vector<intake::OpenPath>& too_small,
                                                const std::vector<geos::GeomRef>& parts, double kerf) {
    std::vector<intake::Finding> found;
    if (too_small.empty()) return found;
    PartsHolding holding(parts);
    for (const intake::OpenPath& shape : too_small) {
        if (shape.pts.empty()) continue;
        // Shown as the band the torch would have cut along the shape.
        const geos::Geometry where = shape.pts.size() >= 2 ? geos::line_string(shape.pts) : geos::point(shape.pts[0]);
        // The part is looked up with the bare line; the finding carries it widened: a kerf of 0.06
        // gives a band 0.06 wide, and a lone point a disc 0.06 across.
        found.push_back({std::string(rules::YELLOW),
                         "TOO_SMALL",
                         "Closed shape" + holding.in(where) + " " + describe(shape.pts) +
                             " is too small for the kerf " + kerf_words(kerf) + std::string(LOST_HOLE_OUTCOME),
                         geos::buffer(where, kerf / 2),
                         {}});
    }
    return found;
}

std::vector<intake::Finding> too_narrow_findings(const std::vector<geos::Geometry>& too_narrow,
                                                 const std::vector<geos::GeomRef>& parts, double kerf) {
    std::vector<intake::Finding> found;
    if (too_narrow.empty()) return found;
    PartsHolding holding(parts);
    // _describe needs a non-empty geometry, so no area passed in may be empty.
    for (const geos::Geometry& area : too_narrow)
        found.push_back({std::string(rules::YELLOW),
                         "NARROW_HOLE",
                         "Hole/slot" + holding.in(area) + " " + detail::_describe(area) +
                             " is narrower than the kerf " + kerf_words(kerf) + std::string(LOST_HOLE_OUTCOME),
                         area.clone(),
                         {}});
    return found;
}

void add_too_small_findings(Analysis& a) {
    // Both lists are finished before the first is moved, so a throw while building either leaves
    // a.findings untouched.
    std::vector<intake::Finding> found = too_small_findings(a.too_small, a.parts, a.rules.kerf);
    std::vector<intake::Finding> narrow = too_narrow_findings(a.too_narrow, a.parts, a.rules.kerf);
    std::move(found.begin(), found.end(), std::back_inserter(a.findings));
    std::move(narrow.begin(), narrow.end(), std::back_inserter(a.findings));
}

}  // namespace torvex::check

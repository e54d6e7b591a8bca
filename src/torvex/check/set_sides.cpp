#include "torvex/check/set_sides.h"

#include "base/numbers.h"
#include "torvex/rules/tables.h"

namespace torvex::check {
namespace {

constexpr std::string_view HOLE_CUT_OUTSIDE = "HOLE_CUT_OUTSIDE";

}  // namespace

void detail::_check_set_sides(const std::vector<intake::Contour>& contours, double kerf,
                              std::vector<intake::Finding>& findings) {
    for (const intake::Contour& c : contours) {
        if (c.is_material_boundary() || c.kerf_override != "outside" || !c.has_polygon()) continue;
        geos::Geometry hole = c.polygon();
        findings.push_back({std::string(rules::YELLOW),
                            std::string(HOLE_CUT_OUTSIDE),
                            "Hole " + _describe(hole) + " is set to be cut on its outside - it comes out a kerf (" +
                                base::format_fixed(kerf, 3) + "\") larger than drawn.",
                            std::move(hole),
                            {c.id}});
    }
}

void recheck_set_sides(Analysis& a) {
    std::erase_if(a.findings, [](const intake::Finding& f) { return f.kind == HOLE_CUT_OUTSIDE; });
    detail::_check_set_sides(*a.contours, a.rules.kerf, a.findings);
}

}  // namespace torvex::check

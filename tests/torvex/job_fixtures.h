#pragma once
// Small jobs for the check and bridge tests: outlines as point lists, ranked
// into a contour list the way the intake hands them over.
#include <memory>
#include <string>
#include <vector>

#include "geos/build.h"
#include "torvex/check/analysis.h"
#include "torvex/check/analyze.h"
#include "torvex/intake/hierarchy.h"
#include "torvex/intake/records.h"
#include "support/shapes.h"

namespace torvex::test {

using intake::Points;

using zorncad::test_support::rect_corners_ring;

// Contours numbered in the given order, ranked by build_hierarchy.
inline std::shared_ptr<std::vector<intake::Contour>> ranked(std::vector<Points> rings) {
    auto contours = std::make_shared<std::vector<intake::Contour>>();
    for (Points& ring : rings) {
        intake::Contour c;
        c.id = contours->size();
        const geos::Geometry outline = geos::polygon(ring);
        c.set_polygon(outline);
        c.area = outline.area();
        c.layer = "CUT";
        contours->push_back(std::move(c));
    }
    intake::build_hierarchy(*contours);
    return contours;
}

// The plate (0, 0) to (10, 10) with the hole (3, 3) to (7, 7) and the loose
// island (4, 4) to (6, 6) in it.
inline check::ContourList plate_hole_island() {
    return ranked({rect_corners_ring(0, 0, 10, 10), rect_corners_ring(3, 3, 7, 7), rect_corners_ring(4, 4, 6, 6)});
}

inline std::vector<std::string> kinds(const check::Analysis& a) {
    std::vector<std::string> out;
    for (const intake::Finding& f : a.findings) out.push_back(f.kind);
    return out;
}

}  // namespace torvex::test

#pragma once
// The program's own Cut Check scan run on a generator's entities at the
// check's default limits, and the thin areas at the default min web: one
// readable line per finding, none for a part ready to cut.
#include <string>
#include <vector>

#include "base/numbers.h"
#include "geom/regions/thin_areas.h"
#include "zorncad/assist/cut_check.h"

namespace zorncad::test_support {

inline std::string box_text(const geom::Box& b) {
    return "(" + base::format_fixed(b.x0, 3) + ", " + base::format_fixed(b.y0, 3) + ") to (" +
           base::format_fixed(b.x1, 3) + ", " + base::format_fixed(b.y1, 3) + ")";
}

inline std::vector<std::string> cut_check_findings(const std::vector<geom::EntityPtr>& ents) {
    std::vector<std::string> found;
    const assist::CutIssues issues = assist::cut_issues(ents, geom::CLEAN_HOLE_MIN);
    for (const assist::CutIssueClass& kind : assist::CUT_ISSUE_CLASSES) {
        for (const geom::EntityPtr& e : issues.*kind.list)
            found.push_back(std::string(kind.label) + ": " + e->describe() + " " + box_text(e->bbox()));
    }
    for (const geos::Geometry& web : geom::thin_areas(ents, geom::THIN_WEB_MIN))
        found.push_back("Thin web " + box_text(web.bounds()));
    return found;
}

}  // namespace zorncad::test_support

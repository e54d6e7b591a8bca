#pragma once
// What the Cut Check window lists for a generator's entities as a new shop
// user first sees it: the program's own scan at the check's default limits
// and the thin areas at the default min web (cut_check_findings), and the
// cutting engine's findings for the plate and kerf the export starts with
// (engine_findings). One readable line per finding, none for a part ready to cut.
#include <string>
#include <vector>

#include "base/numbers.h"
#include "geom/core/segments.h"
#include "geom/entities/entity.h"
#include "geom/regions/thin_areas.h"
#include "zorncad/assist/cut_check.h"
#include "zorncad/cam/cut_findings.h"
#include "zorncad/document/layers.h"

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

inline std::vector<std::string> engine_findings(const std::vector<geom::EntityPtr>& ents) {
    std::vector<std::string> found;
    const cam::CutFindings engine =
        cam::cut_findings(ents, document::LayerTable(), cam::DEFAULT_THICKNESS_LABEL, cam::DEFAULT_KERF_IN);
    for (const cam::CutFinding& f : engine.findings) found.push_back(f.text);
    return found;
}

// A case's name and its findings, one a line, for a failing test to show in full.
inline std::string findings_text(const std::string& name, const std::vector<std::string>& found) {
    std::string text = name + ":";
    for (const std::string& f : found) text += "\n  " + f;
    return text;
}

}  // namespace zorncad::test_support

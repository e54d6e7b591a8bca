#pragma once
// The Cut Check of a drawing as its window runs it: the scan of the entities
// (cut_issues) and the cutting engine's check for the chosen plate and kerf
// (cam::cut_findings), side by side on two threads.
#include <optional>
#include <string>
#include <vector>

#include "base/progress.h"
#include "geom/entities/entity_fwd.h"
#include "zorncad/assist/cut_check.h"
#include "zorncad/cam/cut_findings.h"
#include "zorncad/document/layers.h"

namespace zorncad::assist {

struct CutCheckRun {
    CutIssues issues;
    cam::CutFindings engine;
    std::optional<std::string> engine_failure;  // why the engine could not check the drawing
};

// Both checks of `ents` (a drawing's exported entities) with the min hole,
// plate label and kerf in inches. A failure of the engine's check is kept in
// engine_failure; base::Cancelled, once `progress` (when given) is
// cancelled, and a failure of the scan pass on, after both have stopped.
CutCheckRun run_cut_check(const std::vector<EntityPtr>& ents, const document::LayerTable& layers, double min_hole,
                          const std::string& thickness, double kerf, base::Progress* progress = nullptr);

}  // namespace zorncad::assist

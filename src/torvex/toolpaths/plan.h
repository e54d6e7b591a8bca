#pragma once
// The toolpath planner: an analysed, bridged job becomes its torch paths in
// a safe order, kerf-compensated and run so that the steel is on the torch's
// right (outlines clockwise, holes counter-clockwise), with each piece of a
// bridged window's scrap cut free on its own ring so that the bridges keep
// their full width and the scrap drops, a slower feed on small holes and
// leads on every closed cut and on every piece after a bridge, plus marking
// paths, open paths cut on their line and drill spots. Plain geometry; keeps
// nothing between calls.
#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>
#include <nlohmann/json.hpp>

#include "geos/geometry.h"
#include "torvex/check/analysis.h"
#include "torvex/leads/lead_settings.h"
#include "torvex/leads/overrides.h"
#include "torvex/rules/cut_rules.h"
#include "torvex/toolpaths/cut_path.h"
#include "torvex/toolpaths/torch_lines.h"

namespace torvex::toolpaths {

struct PlanOptions {
    std::optional<rules::CutRules> rules;  // nothing: the analysis's
    // Bridge strips left uncut (the torch keeps half a kerf off them; the
    // cut of an outer outline only off those in its own steel or in steel
    // touching it); null: the analysis's automatic bridges, if it has any.
    // Must outlive the call.
    const std::vector<geos::Geometry>* bridges = nullptr;
    // Plain leads (without lead settings). lead_in also switches all leads:
    // none unless it is above 0.
    double lead_in = 0.1;
    double lead_out = 0.06;
    std::string lead_type = "arc";
    double lead_angle = 0.0;  // degrees
    bool optimize_order = true;
    double small_hole_in = 0.5;  // largest box side of an inside cut fed slower
    double small_hole_factor = 0.6;
    // Leads by cut type, the automatic choice and the drawing's per-cut
    // overrides (each carrying the cx, cy and area of its closed path).
    std::optional<leads::LeadSettings> leads;
    std::vector<leads::Override> lead_overrides;
    // When set, receives the number of lead clearance tests made.
    std::size_t* clearance_tests = nullptr;
    // When valid, the torch lines an earlier plan of the same contours works
    // out (see lines_made), waited for when the plan comes to its lines: it
    // takes those they hold and works out the rest.
    TorchLinesFuture torch_lines;
    // When set, is handed the plan's torch lines once they are all worked
    // out, before the cuts are laid along them.
    std::function<void(std::shared_ptr<const TorchLines>)> lines_made;
};

// Paths: marking paths, drill spots, closed cuts in safe order, open paths
// on on-line layers; seq numbered from 1 in that order. Warns when pieces
// after a bridge, or closed cuts, have no room for a lead-in (a closed cut
// piercing less than half a kerf from its kerf line), and names the
// stretches of open lines the bridges leave uncut and those of cuts between
// bridges too short to pierce. Every closed contour
// to be cut that gets no path is listed in the plan's uncut, but for the
// islands of a bridged window, whose outlines the window's scrap rings cut.
ToolpathPlan plan_toolpaths(const check::Analysis& analysis, const PlanOptions& options = {});

}  // namespace torvex::toolpaths

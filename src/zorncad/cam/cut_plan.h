#pragma once
// The cut plan of a drawing: its exported layers through the cutting engine
// (check, bridges, kerf, leads, cut order), with what only the drawing knows
// added: islands bridged when they would fall out, the cut sides and leads
// the user set on single objects, and the job moved to the plate corner.
// Lengths are inches, drawing coordinates (Y up).
#include <memory>
#include <optional>
#include <string>
#include <vector>
#include <nlohmann/json.hpp>

#include "base/progress.h"
#include "geom/entities/entity_fwd.h"
#include "geom/regions/cut_sides.h"
#include "torvex/bridges/bridge_editor.h"
#include "torvex/check/analysis.h"
#include "torvex/check/entry_points.h"
#include "torvex/leads/lead_settings.h"
#include "torvex/leads/overrides.h"
#include "torvex/toolpaths/cut_path.h"
#include "zorncad/document/layers.h"
#include "zorncad/files/print_painter.h"

namespace zorncad::document {
class Document;
}

namespace zorncad::cam {

struct PlanRequest {
    std::string thickness = "10 GA";  // plate label, handed to the engine unread
    double kerf = 0.06;
    bool autobridge = true;  // bridge the islands that would fall out
    bool corner = true;      // move the job's lower-left to (margin, margin)
    double margin = 0.5;
    geom::SideMap sides;        // cut side of every exported path; empty: worked out from the drawing
    files::SideColors colors;   // side -> "#rrggbb"
    // The lead settings by cut type; nothing: the planner's plain leads and
    // no per-object lead.
    std::optional<torvex::leads::LeadSettings> leads;
};

struct PlanBuild {
    torvex::toolpaths::ToolpathPlan plan;
    // The check the plan was made from (the re-check when bridges were
    // added), in drawing coordinates.
    std::shared_ptr<const torvex::check::Analysis> analysis;
    std::vector<std::string> notes;  // for the user, in the order they arose
    // The editor that made the re-check, which points back to it.
    std::shared_ptr<torvex::bridges::BridgeEditor> editor;
};

// Throws ValueError "Nothing to cut - no visible layers are set to Export."
// when no entity is exported, and the engine's errors as they come. The job
// goes to the engine as the document of the job file, in memory. `progress`, when given, hears of each of the
// stages (job file and check, bridges, toolpaths: PLAN_STAGES) and stops
// the build with base::Cancelled between them once cancelled.
inline constexpr int PLAN_STAGES = 3;
PlanBuild build_plan(const document::Document& doc, const PlanRequest& request, base::Progress* progress = nullptr);

// The engine's check of `ents` (a drawing's exported entities) as the cut
// file is made of them: the job file the engine reads, with the rules of the
// request's plate and kerf, every contour cut on the side the drawing gives
// its path (request.sides; classify_cuts of ents when empty). The one check
// behind the export's notes, the Cut Check and the assistant. Loose outlines
// whose pieces disagree on their side are told in `notes`. `progress`, when given,
// is stepped through the check and stops it with base::Cancelled once
// cancelled.
std::shared_ptr<torvex::check::Analysis> check_for_cutting(const std::vector<geom::EntityPtr>& ents,
                                                           const document::LayerTable& layers,
                                                           const PlanRequest& request, std::vector<std::string>& notes,
                                                           base::Progress* progress = nullptr);
// The RED and YELLOW findings and the warnings of check_for_cutting alone:
// the job's contours and steel go before the check's last findings fill its
// list (torvex::check::findings_of_intake).
torvex::check::JobFindings findings_for_cutting(const std::vector<geom::EntityPtr>& ents,
                                                const document::LayerTable& layers, const PlanRequest& request,
                                                std::vector<std::string>& notes, base::Progress* progress = nullptr);

struct LeadOverrides {
    std::vector<torvex::leads::Override> records;  // checked, with cx, cy and area
    int dropped = 0;                               // stored leads that did not pass the check
};

// One override per closed path (4+ points once flattened) of every entity
// holding a lead record: the record checked by the engine, with the centroid
// and area of the path's polygon (repaired when it is not valid). An entity
// whose record fails the check gives none and counts as dropped.
LeadOverrides lead_overrides_from(const std::vector<geom::EntityPtr>& ents);

// Moves every path's segments and leads by (dx, dy), in place.
void shift_plan(torvex::toolpaths::ToolpathPlan& plan, double dx, double dy);

}  // namespace zorncad::cam

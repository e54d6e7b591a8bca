#pragma once
// The result of one survivability check of a job: the rules it ran with, the
// job's contours and open paths, the steel left after cutting split into
// parts and the islands that would fall out, the findings, counters, warnings
// and drill marks; and the verdict drawn from the findings.
#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "base/json_value.h"
#include "base/pt.h"
#include "geos/geometry.h"
#include "torvex/intake/contours.h"
#include "torvex/intake/records.h"
#include "torvex/rules/cut_rules.h"

namespace torvex::bridges {
struct Bridge;
class BridgeEditor;
}  // namespace torvex::bridges

namespace torvex::check {

// A job's contour list, shared by every check of the job (a re-check with
// bridges works on the very same contours).
using ContourList = std::shared_ptr<const std::vector<intake::Contour>>;

// A piece of steel that would fall out, and the position in `parts` of the
// part that finally encloses it.
struct Island {
    geos::Geometry poly;
    std::size_t part = 0;
    bool burnt = false;  // the kerf burns it away whole (burnt_by_kerf): named lost, never cut
};

struct Analysis {
    rules::CutRules rules;
    ContourList contours = std::make_shared<const std::vector<intake::Contour>>();  // ranked, never null
    std::vector<intake::OpenPath> open_paths;
    geos::Geometry material;            // the steel left after cutting, bridges included
    std::vector<geos::GeomRef> parts;  // pieces of steel inside no other piece: views into the material
    std::vector<Island> islands;
    std::vector<intake::Finding> findings;  // in the order the check made them
    // Counters and reports: the caller's, the check's ("bridges", "parts",
    // "islands") and the bridge steps'.
    base::JsonValue stats = base::JsonValue::object();
    std::vector<std::string> warnings;
    std::vector<intake::DrillMark> drill_marks;
    // Closed shapes the intake left out as too small to cut.
    std::vector<intake::OpenPath> too_small;
    // The areas of the outlines crossing themselves that the intake left out
    // as too narrow to cut inside (intake::drop_narrow_outlines).
    std::vector<geos::Geometry> too_narrow;

    // The counters and warnings the check was handed, before it added its
    // own: a re-check starts again from these, so nothing the check adds is
    // counted or said twice.
    base::JsonValue given_stats = base::JsonValue::object();
    std::vector<std::string> given_warnings;

    // Only on the result of auto_bridge: the bridges it placed, in island
    // order, which a toolpath planner given no bridges of its own cuts around.
    std::shared_ptr<const std::vector<bridges::Bridge>> auto_bridges;
    // Only on the result of BridgeEditor::recheck: the editor that made it.
    // Not owned; it dangles once that editor is gone.
    const bridges::BridgeEditor* bridge_editor = nullptr;

    // RED when any finding is RED, else YELLOW when any is YELLOW, else
    // GREEN; status words compare exactly.
    std::string_view verdict() const;
    // The extent of the contours and of the open paths of two or more
    // points; (0, 0, 1, 1) when there is nothing.
    base::Box bounds() const;
    // "verdict", "red", "yellow", "parts", "islands", "contours", "open_paths".
    nlohmann::ordered_json summary() const;
    // "engine", "summary", "rules" (4 decimals), "stats", "warnings",
    // "findings" and "hierarchy".
    nlohmann::ordered_json to_dict() const;
};

}  // namespace torvex::check

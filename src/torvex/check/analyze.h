#pragma once
// The survivability check of one job: the steel left after cutting, split
// into parts and the islands that would fall out, with every part's thin
// steel and narrow openings, the open paths, the repaired contours and the
// crossing outlines reported as findings.
#include <span>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "base/progress.h"
#include "geos/geometry.h"
#include "torvex/check/analysis.h"
#include "torvex/intake/contours.h"
#include "torvex/rules/cut_rules.h"

namespace torvex::check {

// contours: ranked by build_hierarchy, each id its position, each with its
// polygon (anything else throws base::ValueError); null counts as none.
// bridges: areas counted as steel where they lie within the job's outer
// outlines. stats and warnings are the caller's counters and lines: the
// result keeps them apart (given_stats, given_warnings) and adds its own:
// "bridges", "parts" and "islands", and a line for each of the counters
// "duplicates_removed" and "joined_segments" that is not zero. Nothing given
// is changed; problems of the job become findings, never errors.
// `progress`, when given, is stepped through the contours and parts of every
// stage, and stops the check with base::Cancelled once cancelled.
// With no counters of the caller's, the result's start empty.
Analysis analyze(ContourList contours, std::vector<intake::OpenPath> open_paths = {},
                 const rules::CutRules& rules = rules::CutRules(), std::span<const geos::Geometry> bridges = {});
Analysis analyze(ContourList contours, std::vector<intake::OpenPath> open_paths, const rules::CutRules& rules,
                 std::span<const geos::Geometry> bridges, const nlohmann::ordered_json& stats,
                 std::vector<std::string> warnings = {}, base::Progress* progress = nullptr);

}  // namespace torvex::check

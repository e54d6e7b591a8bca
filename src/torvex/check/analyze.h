#pragma once
// The survivability check of one job: the steel left after cutting, split
// into parts and the islands that would fall out, with every part's thin
// steel and narrow openings, the open paths, the repaired contours and the
// crossing outlines reported as findings.
#include <functional>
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

// analyze, for a caller that reads only the findings it tells the user
// (RED and YELLOW), the warnings and the counters: the all-clear findings
// (GREEN) are not made, and once every check that reads the steel or the
// contours is done, `last_look` is shown the analysis (the findings and
// warnings so far; the steel, parts, islands and contours whole), and those
// go before the last findings (open paths, contour notes, crossings, gaps)
// fill the list, which a drawing of hundreds of thousands of contours and
// findings would otherwise hold beside them. The findings, warnings and
// counters are analyze's, in its order, less the GREEN findings; the
// contours (given to this call alone, they are let go) come back empty, and
// so do the material, parts and islands.
Analysis analyze_told(ContourList contours, std::vector<intake::OpenPath> open_paths, const rules::CutRules& rules,
                      std::span<const geos::Geometry> bridges, const nlohmann::ordered_json& stats,
                      std::vector<std::string> warnings, base::Progress* progress,
                      const std::function<void(const Analysis&)>& last_look);

}  // namespace torvex::check

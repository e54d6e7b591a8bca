#pragma once
// The whole survivability check in one call, from a DXF file or from a load
// already read, and the re-check of an analysed job with bridges.
#include <span>
#include <string>
#include <vector>

#include "base/progress.h"
#include "base/json_value.h"
#include "geos/geometry.h"
#include "torvex/check/analysis.h"
#include "torvex/intake/records.h"
#include "torvex/rules/cut_rules.h"

namespace torvex::check {

// Reads the file with load_dxf (whose errors pass through) under `rules`,
// and checks it as analyze_load does.
Analysis analyze_dxf(const std::string& filename, const rules::CutRules& rules = rules::CutRules(),
                     std::span<const geos::Geometry> extra_bridges = {}, base::Progress* progress = nullptr);

// Drill marks out (they leave load.polylines, the load's only change),
// contours, containment (and the sides a job file's layers carry, when
// load.sides_in_layers), then the check with the bridge-layer shapes and
// extra_bridges as bridges. The stats given to the check are the load's
// counts, the contour counts, "units" and "drill_marks"; the warnings the
// load's and the drill marks'. Drill marks off the steel add one warning.
// `progress`, when given, is stepped through the contours and parts of
// every stage, and stops the check with base::Cancelled once cancelled.
// It is analyze_intake(intake_of(load, ...)).
Analysis analyze_load(intake::LoadResult& load, const rules::CutRules& rules,
                      std::span<const geos::Geometry> extra_bridges = {}, base::Progress* progress = nullptr);

// What the check of a load is made from, read off it before the check: what
// a toolpath plan needs of the job is known from here on.
struct JobIntake {
    ContourList contours;
    std::vector<intake::OpenPath> open_paths;
    std::vector<intake::DrillMark> drill_marks;
    std::vector<intake::OpenPath> too_small;
    std::vector<geos::Geometry> too_narrow;  // intake::drop_narrow_outlines
    std::vector<geos::Geometry> bridges;  // the bridge-layer shapes and the extra bridges
    base::JsonValue stats = base::JsonValue::object();
    std::vector<std::string> warnings;
};

// The first half of analyze_load: drill marks, contours and containment.
JobIntake intake_of(intake::LoadResult& load, const rules::CutRules& rules,
                    std::span<const geos::Geometry> extra_bridges = {}, base::Progress* progress = nullptr);
// The same, the load's shapes let go as their contours are made: the load is
// left with its counts, warnings and bridges.
JobIntake intake_of(intake::LoadResult&& load, const rules::CutRules& rules,
                    std::span<const geos::Geometry> extra_bridges = {}, base::Progress* progress = nullptr);

// The second half: the check of the intake, as analyze_load makes it.
Analysis analyze_intake(JobIntake job, const rules::CutRules& rules, base::Progress* progress = nullptr);

// What a check of a job tells the user, without the job's contours and steel.
struct JobFindings {
    std::vector<intake::Finding> findings;  // RED and YELLOW, in the check's order
    std::vector<std::string> warnings;
};

// The RED and YELLOW findings and the warnings of analyze_intake(job, rules,
// progress), the same in the same order, for a caller that reads nothing
// else: the contours and the steel go before the check's last findings fill
// its list (analyze_told).
JobFindings findings_of_intake(JobIntake job, const rules::CutRules& rules, base::Progress* progress = nullptr);

// The same job checked again with `bridges` as steel: from the contours,
// open paths, counters and warnings the base check was given (so nothing the
// check adds stands twice), with the base's drill marks carried over and
// checked against the new steel. The base is not changed. `progress` as for
// analyze_load.
Analysis reanalyze(const Analysis& base, const rules::CutRules& rules, std::span<const geos::Geometry> bridges,
                   base::Progress* progress = nullptr);

}  // namespace torvex::check

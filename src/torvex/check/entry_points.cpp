/*
 * Turns a drawing, or one already loaded, into a checked analysis in two stages. The intake stage
 * gathers contours, drill marks, bridges, stats and warnings from the load into one JobIntake; the
 * analysis stage consumes that job. Findings on outlines too small or too narrow and the warning
 * on drill marks off the metal need the steel, so they are added only once the analysis has found
 * it. A job can instead yield just its findings and warnings, and a finished analysis can be run
 * again with other rules and bridges.
 */
#include "torvex/check/entry_points.h"

#include <iterator>
#include <optional>

#include <nlohmann/json.hpp>

#include "base/numbers.h"
#include "geos/ops.h"
#include "geos/prepared.h"
#include "torvex/check/analyze.h"
#include "torvex/check/too_small.h"
#include "torvex/intake/contours.h"
#include "torvex/intake/drill_marks.h"
#include "torvex/intake/dxf_intake.h"
#include "torvex/intake/hierarchy.h"
#include "torvex/intake/layer_sides.h"

namespace torvex::check {
namespace {

// Marks whose centre does not lie on the steel (grown by a hair, so that a
// mark on an edge counts as on it) would spot-mark scrap or fall in a hole:
// one warning for all of them, added to `warnings`.
void warn_drill_marks_off_steel(const std::vector<intake::DrillMark>& marks, const geos::GeomRef& material,
                                std::vector<std::string>& warnings) {
    // Without any steel there is nothing to compare with, so no mark is reported, however many
    // there are.
    if (marks.empty() || material.is_null() || material.is_empty()) return;
    // The steel is prepared once because each mark is tested against it. With the growth of
    // 0.0001, a mark 0.00005 outside an edge still counts as on the metal.
    const geos::PreparedGeometry metal(geos::buffer(material, 0.0001));
    std::size_t off = 0;
    std::optional<intake::DrillMark> first;
    for (const intake::DrillMark& m : marks) {
        if (metal.contains(base::Pt{m.x, m.y})) continue;
        // The count and the example are set together, so `first` holds a mark whenever `off` is
        // not zero, which the message below relies on.
        if (off++ == 0) first = m;
    }
    if (off == 0) return;
    warnings.push_back(std::to_string(off) + " drill mark(s) are not on metal (e.g. at X" +
                       base::format_fixed(first->x, 3) + " Y" + base::format_fixed(first->y, 3) +
                       ") - they would spot-mark scrap or fall in a hole.");
}

void warn_drill_marks_off_steel(Analysis& a) { warn_drill_marks_off_steel(a.drill_marks, a.material, a.warnings); }

// intake_of, the load's shapes let go as their contours are made when `let_go`.
JobIntake intake_from(intake::LoadResult& load, bool let_go, const rules::CutRules& rules,
                      std::span<const geos::Geometry> extra_bridges, base::Progress* progress);

}  // namespace

Analysis analyze_dxf(const std::string& filename, const rules::CutRules& rules,
                     std::span<const geos::Geometry> extra_bridges, base::Progress* progress) {
    intake::LoadResult load = intake::load_dxf(filename, rules);
    return analyze_load(load, rules, extra_bridges, progress);
}

Analysis analyze_load(intake::LoadResult& load, const rules::CutRules& rules,
                      std::span<const geos::Geometry> extra_bridges, base::Progress* progress) {
    // `load` is an lvalue here, so this picks the overload that keeps the load's shapes for the
    // caller.
    return analyze_intake(intake_of(load, rules, extra_bridges, progress), rules, progress);
}

JobIntake intake_of(intake::LoadResult& load, const rules::CutRules& rules,
                    std::span<const geos::Geometry> extra_bridges, base::Progress* progress) {
    return intake_from(load, false, rules, extra_bridges, progress);
}

JobIntake intake_of(intake::LoadResult&& load, const rules::CutRules& rules,
                    std::span<const geos::Geometry> extra_bridges, base::Progress* progress) {
    // A named rvalue reference is itself an lvalue, so the flag, not the argument's type, tells
    // intake_from that it may let the shapes go.
    return intake_from(load, true, rules, extra_bridges, progress);
}

namespace {

JobIntake intake_from(intake::LoadResult& load, bool let_go, const rules::CutRules& rules,
                      std::span<const geos::Geometry> extra_bridges, base::Progress* progress) {
    base::step(progress, 0, load.polylines.size());
    // The marks are read before the contours are made, as making them may let the load's shapes
    // go.
    intake::DrillMarks drills = intake::extract_drill_marks(load);
    intake::BuiltContours built = let_go ? intake::take_contours(load, rules, progress)
                                         : intake::build_contours(load, rules, progress);
    intake::build_hierarchy(built.contours, progress);
    const std::size_t fills = intake::drop_fill_tiles(built.contours, rules.join_tol, progress);
    JobIntake job;
    // For other loads `too_narrow` stays empty and the nesting from build_hierarchy stands.
    if (load.sides_in_layers) {
        job.too_narrow = intake::drop_narrow_outlines(built.contours, rules.kerf, progress);
        intake::take_layer_sides(built.contours);
        intake::nest_as_drawn(built.contours, progress);
    }

    nlohmann::ordered_json& stats = *job.stats;
    for (const auto& [key, value] : load.stats->items()) stats[key] = value;
    // Where both have a key, the value from the built contours replaces the load's. One of the two
    // must supply a numeric "duplicates_removed": a missing key would read as null and make get
    // throw. With 3 copies and 2 fills it ends as 5.
    for (const auto& [key, value] : built.stats->items()) stats[key] = value;
    // A fill is a copy of its outline's colour: left out, counted with the copies.
    stats["duplicates_removed"] = stats["duplicates_removed"].get<std::size_t>() + fills;
    stats["units"] = load.units;
    stats["drill_marks"] = drills.marks.size();

    // Cloned, so that the job owns its bridges and outlives both the load and the caller's span.
    for (const geos::Geometry& b : load.bridges) job.bridges.push_back(b.clone());
    for (const geos::Geometry& b : extra_bridges) job.bridges.push_back(b.clone());

    job.warnings = load.warnings;
    job.warnings.insert(job.warnings.end(), built.warnings.begin(), built.warnings.end());
    job.warnings.insert(job.warnings.end(), drills.warnings.begin(), drills.warnings.end());
    // The contours become shared and read-only here, so every step that drops or nests them has to
    // come earlier.
    job.contours = std::make_shared<const std::vector<intake::Contour>>(std::move(built.contours));
    job.open_paths = std::move(built.open_paths);
    job.drill_marks = std::move(drills.marks);
    job.too_small = std::move(built.too_small);
    return job;
}

}  // namespace

Analysis analyze_intake(JobIntake job, const rules::CutRules& rules, base::Progress* progress) {
    // Only the members named in std::move are given up; the marks and the small and narrow
    // outlines are still in `job` for the lines below.
    Analysis a = analyze(std::move(job.contours), std::move(job.open_paths), rules, job.bridges, std::move(*job.stats),
                         std::move(job.warnings), progress);
    a.drill_marks = std::move(job.drill_marks);
    a.too_small = std::move(job.too_small);
    a.too_narrow = std::move(job.too_narrow);
    // Both calls read what they need from `a` alone, so its fields have to be filled first.
    add_too_small_findings(a);
    warn_drill_marks_off_steel(a);
    return a;
}

JobFindings findings_of_intake(JobIntake job, const rules::CutRules& rules, base::Progress* progress) {
    // What analyze_intake adds after the check's own findings and warnings
    // reads the steel: it is found while the steel is there, and added last.
    std::vector<intake::Finding> too_small;
    std::vector<std::string> drill_warnings;
    // Holds `job` by reference and runs during analyze_told, so the three members it reads must
    // not be moved into that call.
    const auto last_look = [&](const Analysis& a) {
        too_small = too_small_findings(job.too_small, a.parts, rules.kerf);
        std::vector<intake::Finding> narrow = too_narrow_findings(job.too_narrow, a.parts, rules.kerf);
        std::move(narrow.begin(), narrow.end(), std::back_inserter(too_small));
        warn_drill_marks_off_steel(job.drill_marks, a.material, drill_warnings);
    };
    Analysis a = analyze_told(std::move(job.contours), std::move(job.open_paths), rules, job.bridges,
                              std::move(*job.stats), std::move(job.warnings), progress, last_look);
    // The late findings and warnings go behind the check's own, the same order as in
    // analyze_intake.
    JobFindings found{std::move(a.findings), std::move(a.warnings)};
    std::move(too_small.begin(), too_small.end(), std::back_inserter(found.findings));
    found.warnings.insert(found.warnings.end(), drill_warnings.begin(), drill_warnings.end());
    return found;
}

Analysis reanalyze(const Analysis& base, const rules::CutRules& rules, std::span<const geos::Geometry> bridges,
                   base::Progress* progress) {
    // Starts from the warnings first given, not from `base.warnings`, which already holds any
    // drill mark warning and would repeat it. `bridges` replaces the earlier bridges: those of
    // `base` are not added.
    Analysis a =
        analyze(base.contours, base.open_paths, rules, bridges, *base.given_stats, base.given_warnings, progress);
    a.drill_marks = base.drill_marks;
    a.too_small = base.too_small;
    for (const geos::Geometry& area : base.too_narrow) a.too_narrow.push_back(area.clone());
    add_too_small_findings(a);
    warn_drill_marks_off_steel(a);
    return a;
}

}  // namespace torvex::check

#pragma once
// The flattened shapes of a load as clean closed contours: points that nearly
// coincide thinned, loose pieces chained into loops across layers (marking
// lines only with their own layer), outlines that miss closing by a little
// closed with a note, loops too small to cut dropped, self-intersecting loops
// repaired, every outline counter-clockwise, copies of an outline (within
// the join tolerance of it all round) removed. Closed lines on marking layers
// are no contours: they are marked, and go with the open paths.
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "base/progress.h"
#include "torvex/intake/records.h"
#include "torvex/rules/cut_rules.h"

namespace torvex::intake {

struct OpenPath {
    Points pts;
    std::string layer;
};

struct BuiltContours {
    // Numbered 0, 1, ... in order: those of the closed shapes in load order,
    // then the loops joined from open pieces in chaining order.
    std::vector<Contour> contours;
    // The chains that stayed open, each with the layer of the piece that
    // started it; then the closed marking lines, their first point repeated.
    std::vector<OpenPath> open_paths;
    // The closed shapes left out as too small to cut (no area, or less than
    // a square of twice the join tolerance), as their points came.
    std::vector<OpenPath> too_small;
    // "tiny_segments", "degenerate_removed", "duplicates_removed",
    // "self_intersections_repaired" and "joined_segments", in this order.
    nlohmann::ordered_json stats;
    std::vector<std::string> warnings;  // always empty: the counts and notes say it all
};

inline constexpr const char* REPAIRED_NOTE = "self-intersecting contour (repaired)";

// Reads only load.polylines and rules.join_tol; changes neither. `progress`,
// when given, is stepped through the shapes and stops the work with
// base::Cancelled once cancelled.
BuiltContours build_contours(const LoadResult& load, const rules::CutRules& rules,
                             base::Progress* progress = nullptr);

}  // namespace torvex::intake

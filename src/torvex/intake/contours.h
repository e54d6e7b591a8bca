#pragma once
// The flattened shapes of a load as clean closed contours: points that nearly
// coincide thinned, loose pieces joined into loops across layers as the
// drawing joins them (geom::loose_loops: plain loops only; marking lines only
// with their own layer), outlines that miss closing by a little closed with a
// note, loops too small to cut dropped, self-intersecting loops repaired
// into the pieces they fill and the holes those hold, every outline
// counter-clockwise, copies of an outline (within the join
// tolerance of it all round, an outline crossing itself only whole) removed. Closed lines on marking layers are no
// contours: they are marked, and go with the open paths.
#include <string>
#include <string_view>
#include <vector>

#include "base/json_value.h"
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
    // then the loops joined from open pieces, in the order of their first pieces.
    std::vector<Contour> contours;
    // The pieces in no loop, chained into longer open paths, each with the
    // layer of the piece that started it; then the closed marking lines,
    // their first point repeated.
    std::vector<OpenPath> open_paths;
    // The closed shapes left out as too small to cut (no area, or less than
    // a square of twice the join tolerance; in a job the drawing wrote, those
    // it left out: on no side layer), as their points came.
    std::vector<OpenPath> too_small;
    // "tiny_segments", "degenerate_removed", "duplicates_removed",
    // "self_intersections_repaired" and "joined_segments" (open pieces joined
    // into loops), in this order.
    base::JsonValue stats;
    // One line for each knot of loose pieces to cut (three or more ends meet
    // there), up to KNOTS_NAMED, and one counting the knots past them: those
    // pieces are cut on their lines.
    std::vector<std::string> warnings;
};

// Knots named one by one; a drawing of hatching has hundreds, and the notes
// stay readable.
inline constexpr std::size_t KNOTS_NAMED = 12;

inline constexpr const char* REPAIRED_NOTE = "self-intersecting contour (repaired)";
// What the note of an open outline closed across a gap says before the gap's width (inches).
inline constexpr std::string_view CLOSED_GAP_WORDS = " closed across a gap of ";

// Hands the notes of a contour left out (a copy, or a fill) to the contour
// it stands for, but the repair's, which names the one left out: a gap it was
// closed across is still told, as the open line it was drawn as is cut
// nowhere on its own.
void pass_on_notes(Contour& left_out, Contour& kept);

// The contours of one outline lie side by side in a builder's list, the
// first a piece's outline: the position of each outline's first contour,
// then the list's size.
std::vector<std::size_t> outline_starts(const std::vector<Contour>& contours);

// Reads only load.polylines, load.sides_in_layers and rules.join_tol;
// changes none. `progress`,
// when given, is stepped through the shapes and stops the work with
// base::Cancelled once cancelled.
BuiltContours build_contours(const LoadResult& load, const rules::CutRules& rules,
                             base::Progress* progress = nullptr);
// build_contours, each shape's points let go from load.polylines once read
// (the shapes stay, empty): a drawing of hundreds of thousands of shapes
// would hold them twice.
BuiltContours take_contours(LoadResult& load, const rules::CutRules& rules, base::Progress* progress = nullptr);

}  // namespace torvex::intake

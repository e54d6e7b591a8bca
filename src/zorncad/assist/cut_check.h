#pragma once
// The cut check's findings on entities: what in a list of export entities
// would spoil a plasma cut. Pure: the cut check window lists the findings and
// repairs whole classes of them.
#include <array>
#include <string_view>
#include <vector>

#include "base/progress.h"
#include "geom/entities/entity.h"

namespace zorncad::assist {

using geom::EntityPtr;

// Polylines with more vertices than this are tested for crossing themselves.
inline constexpr std::size_t SELF_TEST_MIN_VERTICES = 3;
// Chord error (inches) of the outline tested for crossing itself.
inline constexpr double SELF_TEST_FLATTEN_TOL = 0.002;
// Once more shapes than this are flagged as overlapping, the scan is cut short.
inline constexpr std::size_t OVERLAP_FLAG_LIMIT = 400;

struct CutIssues {
    std::vector<EntityPtr> open;     // open contours that would be cut
    std::vector<EntityPtr> dup;      // later copies of a shape (double cuts)
    std::vector<EntityPtr> tiny;     // shorter than 0.02 inch
    std::vector<EntityPtr> small;    // closed shapes smaller than the min hole both ways
    std::vector<EntityPtr> self;     // closed polylines crossing themselves
    std::vector<EntityPtr> overlap;  // closed shapes and texts crossing another one twice
};

// The classes in the order the window lists them, with their labels.
struct CutIssueClass {
    std::string_view key;
    std::string_view label;
    std::vector<EntityPtr> CutIssues::*list;
};
inline constexpr std::array<CutIssueClass, 6> CUT_ISSUE_CLASSES = {{
    {"open", "Open contour (won't cut as a part)", &CutIssues::open},
    {"dup", "Duplicate (double cut)", &CutIssues::dup},
    {"tiny", "Tiny segment / speck", &CutIssues::tiny},
    {"small", "Hole smaller than min size", &CutIssues::small},
    {"self", "Self-intersecting contour", &CutIssues::self},
    {"overlap", "Overlapping contours (weld or fix)", &CutIssues::overlap},
}};

// The findings on ents (in drawing order) with the min hole in inches.
// `progress`, when given, stops the check with base::Cancelled once cancelled.
CutIssues cut_issues(const std::vector<EntityPtr>& ents, double min_hole, const base::Progress* progress = nullptr);

// True when the polyline's outline, flattened, crosses or touches itself.
bool crosses_itself(const geom::Entity& e);

}  // namespace zorncad::assist

#pragma once
// The one scan of a drawing's entities for what would spoil a plasma cut:
// the Cut Check window lists its findings and repairs whole classes of them,
// and the assistant's drawing check (find_issues) is this scan of the
// entities it may change. Pure. Which path is cut, and how, is the drawing's
// one answer (geom::classify_paths): shapes on layers never cut are not
// looked at, and loose pieces that close a loop are no open contour.
#include <array>
#include <string_view>
#include <vector>

#include "base/progress.h"
#include "geom/entities/entity_fwd.h"

namespace zorncad::assist {

using geom::EntityPtr;

// Polylines with more vertices than this are tested for crossing themselves.
inline constexpr std::size_t SELF_TEST_MIN_VERTICES = 3;
// Chord error (inches) of the outline tested for crossing itself.
inline constexpr double SELF_TEST_FLATTEN_TOL = 0.002;
// Once more shapes than this are flagged as overlapping, the scan is cut short.
inline constexpr std::size_t OVERLAP_FLAG_LIMIT = 400;
// An examined entity shorter than this is a speck.
inline constexpr double TINY_LENGTH = 0.02;

struct CutIssues {
    std::vector<EntityPtr> open;     // open pieces cut on their line, in no loop and on no on-line layer
    std::vector<EntityPtr> dup;      // later copies of a shape (double cuts), not looked at further
    std::vector<EntityPtr> tiny;     // shorter than TINY_LENGTH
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

// The findings on ents (in drawing order) with the min hole in inches; the
// overlap scan stops once it has flagged more than `overlap_limit` shapes.
// `progress`, when given, stops the check with base::Cancelled once cancelled.
CutIssues cut_issues(const std::vector<EntityPtr>& ents, double min_hole, const base::Progress* progress = nullptr,
                     std::size_t overlap_limit = OVERLAP_FLAG_LIMIT);

// True when the polyline's outline, flattened, crosses or touches itself.
bool crosses_itself(const geom::Entity& e);

}  // namespace zorncad::assist

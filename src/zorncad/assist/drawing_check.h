#pragma once
// The drawing check: what in a drawing will not cut clean. It reads the
// document and changes nothing; the record refers to the document's own
// entities and describes the drawing only until it next changes. All lengths
// are inches.
#include <array>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/progress.h"
#include "geom/entities/entity_fwd.h"
#include "geom/regions/thin_areas.h"
#include "zorncad/assist/cut_check.h"
#include "zorncad/document/document.h"

namespace zorncad::assist {

// Reference layers are never checked, nor are those never cut, marked or
// drilled; names go by whole words, as for every layer class.
inline constexpr std::array<std::string_view, 1> REFERENCE_LAYERS = {"REFERENCE"};

// Shared defaults of the check, the summary and the fixes.
inline constexpr double MIN_HOLE_DEFAULT = geom::CLEAN_HOLE_MIN;  // smallest hole that cuts clean
inline constexpr double GAP_TOL_DEFAULT = 0.01;    // gap for joining open ends
inline constexpr double BRIDGE_WIDTH_DEFAULT = 0.125;
inline constexpr std::string_view BRIDGE_DIRECTION_DEFAULT = "vertical";

// The findings of the one scan (cut_issues, under its names), with its small
// closed shapes sorted as the fixes treat them and the islands counted.
struct IssueRecord : CutIssues {
    std::vector<EntityPtr> small_round;  // round holes below the minimum size, not cut to size
    std::vector<EntityPtr> small_sized;  // holes below it cut to a stated size (geom::is_sized_hole)
    std::vector<EntityPtr> small_other;  // other closed shapes below it
    int islands = 0;                     // bridges needed inside plate holes
    int stencil_islands = 0;             // bridges needed if cut as a stencil
    int entities = 0;                    // examined entities
};

// True when the check looks at e: not on a reference layer nor on one never
// cut, marked or drilled, and on a visible, unlocked and exported layer.
bool layer_ok(const document::Document& doc, const geom::Entity& e);

// (centre, diameter) of a circle, or of a closed polyline made only of arcs
// around one centre (within 1e-4); nothing for anything else.
std::optional<std::pair<geom::Pt, double>> round_hole(const geom::Entity& e);

// The scan of cut_issues over the entities layer_ok lets through, its small
// closed shapes sorted into round, sized and other, and the islands counted.
// gap_tol is accepted for the callers' symmetry and has no effect. `progress`,
// when given, stops the check with base::Cancelled once cancelled.
IssueRecord find_issues(const document::Document& doc, double min_hole = MIN_HOLE_DEFAULT,
                        double gap_tol = GAP_TOL_DEFAULT, const base::Progress* progress = nullptr);

// Layer name -> that layer's checked closed entities, layers in the drawing
// order of their first entity.
using LayerGroups = std::vector<std::pair<std::string, std::vector<EntityPtr>>>;
LayerGroups bridge_groups(const document::Document& doc);

// Bridges a group needs (one per island, vertical, `width` wide) and how its
// region reads: "union" (plate with cut-outs) or "subtract" (stencil);
// (0, nothing) without a region or when the count fails.
std::pair<int, std::optional<std::string>> island_count(const std::vector<EntityPtr>& group,
                                                        double width = BRIDGE_WIDTH_DEFAULT);

}  // namespace zorncad::assist

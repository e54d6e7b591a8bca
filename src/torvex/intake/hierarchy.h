#pragma once
// Which contour lies inside which: every contour's parent, depth, children and
// role, and the tree laid out as report rows. An even depth bounds steel (a
// plate, an island), an odd depth a void (a hole).
#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "base/progress.h"
#include "geom/regions/even_odd_nesting.h"
#include "geom/regions/outline_nesting.h"
#include "geos/geometry.h"
#include "torvex/intake/records.h"

namespace torvex::intake {

// Roles of depths 0 to 3; a deeper contour is "ISLAND(L4)", "HOLE(L5)", ...
inline constexpr std::array<std::string_view, 4> ROLES{"OUTER", "HOLE", "ISLAND", "HOLE_IN_ISLAND"};

std::string role_for_depth(int depth);

// Gives every contour its parent, depth, children (in decreasing area,
// equal areas in list order) and role, in place, and returns the list. The
// parent and depth are those zorncad::geom::nest_outlines finds, the one
// rule the drawing's cut sides follow too: the parent is the smallest
// contour of strictly greater area whose interior holds a point inside the
// contour, the depth the number of such contours (the parent's depth and
// one, unless outlines cross). The list must be as build_contours numbered
// it: every id its position, every contour with its polygon; any other list
// throws base::ValueError. `progress`, when given, hears of the start and
// the end, and a cancel stops the work with base::Cancelled; the list may
// then be left half done.
std::vector<Contour>& build_hierarchy(std::vector<Contour>& contours, base::Progress* progress = nullptr);

// The outlines of a job as the drawing nests them: each outline crossing
// itself as the one area its pieces fill (the drawing sides it so), every
// other contour as itself, by nest_outlines.
struct DrawnOutlines {
    std::vector<std::vector<std::size_t>> contours;  // of each outline, in list order, outlines by their first
    zorncad::geom::NestingOutlines outlines;
    zorncad::geom::OutlineNesting nesting;

    // The area outline i bounds: its pieces' area, or its contour's polygon.
    geos::Geometry area(std::size_t i) const;
};

// Nothing when no outline has several rings: then every contour is an
// outline of the drawing's and nests as the drawing nests it. The list must
// have its hierarchy; a cancel of `progress` stops the work with base::Cancelled.
std::optional<DrawnOutlines> drawn_outlines(const std::vector<Contour>& contours, base::Progress* progress = nullptr);

// In a job the drawing wrote: gives every contour its drawn_steel, whether
// it bounds steel as the drawing nests the outlines (nest_outlines, each
// outline crossing itself as the one area its pieces fill, as the drawing
// sides it): the pieces by that outline's depth, the holes it leaves the
// other way. The contours nest by their pieces here, and a piece, or an
// outline around one of the holes, may lie at another depth than the
// drawing's; without such an outline of several rings every depth is the
// drawing's, and nothing is given (drawn_outlines). The list must have its
// hierarchy.
void nest_as_drawn(std::vector<Contour>& contours, base::Progress* progress = nullptr);

// Leaves out the outlines that fill another edge to edge, as the drawing
// leaves them out (zorncad::geom::fill_tiles at `tol`: the fills artwork
// colours an outline in with; an outline crossing itself only whole,
// zorncad::geom::outline_fills), numbers the rest again and builds their
// hierarchy anew; the number of outlines left out. The list must have its
// hierarchy.
std::size_t drop_fill_tiles(std::vector<Contour>& contours, double tol, base::Progress* progress = nullptr);

// In a job the drawing wrote: leaves out the outlines crossing themselves
// that are cut inside (on the inside layer) and leave the torch no line half
// a kerf in (zorncad::geom::narrower_than_kerf of the area their pieces
// fill), as the drawing leaves them uncut: cut piece by piece, each ring of
// such a band would run its kerf through the steel beside it. Numbers the
// rest again and builds their hierarchy anew; the areas left out, in list
// order. The list must have its hierarchy.
std::vector<geos::Geometry> drop_narrow_outlines(std::vector<Contour>& contours, double kerf,
                                                 base::Progress* progress = nullptr);

// The contours' outlines as the rings of zorncad::geom::nest_rings (ring k
// the outline of contour k, its own part), when every contour is a valid
// polygon of one ring with area; nothing otherwise.
std::optional<std::vector<zorncad::geom::PartRing>> outline_rings(const std::vector<Contour>& contours);

// One row per contour, each followed at once by the rows of its subtree:
// "id", "role", "depth", "layer", "area" (4 decimals), "indent" (its level in
// the walk), "bbox" (3 decimals) and "notes". Top-level contours and the
// children of each go in decreasing area, ties in list order.
nlohmann::ordered_json hierarchy_rows(const std::vector<Contour>& contours);

}  // namespace torvex::intake

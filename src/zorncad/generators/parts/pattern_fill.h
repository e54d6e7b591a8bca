#pragma once
// Perforating a part: the closed region of a set of entities filled with a
// regular grid of equal whole holes, each keeping a margin of metal from
// every edge, cut-outs included. Inches; rotations in degrees counter-clockwise.
#include <string>
#include <string_view>
#include <vector>

#include "geom/entities/entity_fwd.h"
#include "geos/geometry.h"
#include "zorncad/annotate/part_tables.h"

namespace zorncad::generators::parts {

// The hole kinds in the order the pattern-fill dialog offers them.
using annotate::HOLE_SHAPES;

// The fill stops after the row that takes it past this many holes.
inline constexpr std::size_t PATTERN_HOLE_LIMIT = 20000;
// Most grid positions one fill tests; a finer grid is refused before any test.
inline constexpr double MAX_PATTERN_POSITIONS = 2000000;

// One hole outline centred on the origin, rotated by rot_deg about it. The
// kind is compared exactly; `size` (s) measures:
//   "Square"   the side; points counter-clockwise from the lower-right corner
//   "Hexagon"  the width across the vertical flats; corners up and down
//   "Slot"     half the distance between the end-circle centres: 2.5 s long
//              along X, s/2 wide, its ends flattened at 0.0005
//   "Diamond"  each diagonal; points from (0, -s/2) counter-clockwise
//   any other  the diameter of a 256-sided circle ("Circle")
geos::Geometry hole_shape(std::string_view kind, double size, double rot_deg = 0.0);

struct PatternFill {
    // Row by row from the bottom up, left to right within a row: a Circle per
    // "Circle" hole (the true circle), a closed straight polyline per other hole.
    std::vector<geom::EntityPtr> holes;
    // True when the fill stopped at PATTERN_HOLE_LIMIT with rows left unfilled.
    bool stopped_at_limit = false;
};

// Holes of hole_shape(kind, size, rot) on a grid of pitch_x by pitch_y
// centred on the box of the region of the closed entities of ents shrunk by
// `margin` (0 or less: not shrunk), every odd row shifted pitch_x / 2 toward
// +X when `stagger`; a hole is kept when the shrunk region contains it
// (touching allowed). The closed entities of keep_clear (holes already in the
// part that were not handed in with it) are kept `margin` away from as well.
// Holes are not tested against each other. No closed entity, no region left
// or no hole that fits: no holes. ValueError for a size or pitch that is not
// above 0, values that are not finite, or more than MAX_PATTERN_POSITIONS
// grid positions.
PatternFill pattern_fill(const std::vector<geom::EntityPtr>& ents, std::string_view kind = "Circle", double size = 0.25,
                         double pitch_x = 0.5, double pitch_y = 0.5, bool stagger = true, double margin = 0.25,
                         double rot = 0.0, const std::string& layer = "CUT",
                         const std::vector<geom::EntityPtr>& keep_clear = {});

// The closed entities of `drawing` that are not among `part` and meet the
// region of part's closed entities without enclosing its box (a sheet
// outline around the part is no hole in it): the holes already cut in the
// part, in drawing order.
std::vector<geom::EntityPtr> holes_in_part(const std::vector<geom::EntityPtr>& drawing,
                                           const std::vector<geom::EntityPtr>& part);

}  // namespace zorncad::generators::parts

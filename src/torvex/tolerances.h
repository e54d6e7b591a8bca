#pragma once
// The engine's tolerances, each named once with what it means and in which
// unit. Lengths are inches.
namespace torvex {

// Inches: a side or gap shorter than this has no length (its direction is
// undefined, a ring's last point this close to its first repeats it).
inline constexpr double ZERO_LENGTH = 1e-9;
// Inches by which a size may pass a limit and still count as within it.
inline constexpr double LIMIT_SLACK = 1e-9;
// Inches: a vector shorter than this has no direction.
inline constexpr double ZERO_VECTOR = 1e-12;
// Square inches: a segment whose squared length is below this is a point.
inline constexpr double ZERO_SQUARED_LENGTH = 1e-18;
// Inches: points closer than this are one point (a lead's end on a vertex,
// the first step of a path).
inline constexpr double SAME_POINT = 1e-6;
// Inches: a lead shorter than the one asked for by less than this is not
// reported as shortened.
inline constexpr double SAME_LEAD_LENGTH = 1e-6;
// Inches: the length a lead's clearance is scored against when the lead
// asked for has none.
inline constexpr double SHORTEST_LEAD = 1e-6;
// Inches: a matching tolerance given smaller than this is taken as this, so
// that a reach never falls to zero.
inline constexpr double SMALLEST_MATCH_TOL = 1e-6;
// Inches by which the kerf's round ends drawn as chords fall short of the
// true half kerf.
inline constexpr double KERF_CHORD_SLACK = 1e-4;
// Inches added to both edges of a band so that rounding never moves a point
// across them.
inline constexpr double BAND_ROUNDING = 1e-12;
// Relative margin added to a search reach so that points at exactly the
// reach are found despite rounding.
inline constexpr double REACH_MARGIN = 1e-12;
// Sines and cosines closer than this to zero are zero (those of right angles
// in radians are not exactly).
inline constexpr double TRIG_ZERO = 2.5e-16;
// Degrees: a bridge within this of level or upright is horizontal or vertical.
inline constexpr double AXIS_ANGLE_TOL = 1e-6;
// Relative margin of a squared-distance test inside which rounding could
// decide the answer, so the exact distance settles it.
inline constexpr double SQUARE_ROUNDING = 1e-9;
// Relative and absolute (inches) margins by which a distance measured between
// boxes is shaded down, so that it never exceeds the one GEOS measures between
// the shapes inside them.
inline constexpr double BOX_GAP_SHADE = 1e-12;
// Inches by which a width known from a point inside must pass the one asked
// for to be surely wider, whatever the rounding of the measures.
inline constexpr double SURELY_WIDER_MARGIN = 1e-6;
// Inches a shape is grown by so that what lies on its edge counts as inside
// (what a kept shape covers, what an outline already holds).
inline constexpr double EDGE_HAIR = 1e-6;
// Inches a tile's reach passes the widest thing it looks for.
inline constexpr double TILE_REACH_MARGIN = 1e-3;

}  // namespace torvex

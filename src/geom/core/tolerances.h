#pragma once
// The tolerances of the geometry, each named once with what it means and in
// which unit. Lengths are inches; EPS (points.h) is the length that counts as
// zero and ARC_BULGE_TOL (segments.h) the bulge that still draws a line.
namespace zorncad::geom {

// Fraction of a segment's length beyond either end within which a point of
// its line still counts as on the segment.
inline constexpr double PARAM_SLACK = 1e-9;
// Radians beyond either end of an arc's sweep within which an angle still
// counts as on the arc; a sweep this close to a full turn is a whole circle.
inline constexpr double SWEEP_SLACK = 1e-9;
// Radians: a normalised sweep below this is a full turn, not an empty arc.
inline constexpr double ZERO_SWEEP = 1e-12;
// Relative margin of a squared-distance test inside which rounding could
// decide the answer, so the exact distance settles it.
inline constexpr double SQUARE_ROUNDING = 1e-9;
// Fraction of a ring's length it may lose to noding before the ring counts as
// running along itself (rounding alone loses far less).
inline constexpr double NODING_LENGTH_LOSS = 1e-9;
// Inches: the ends of a path that lie closer than this meet, so it is closed.
inline constexpr double CLOSE_TOL = 1e-7;
// Inches from a path within which a point lies on it.
inline constexpr double ON_PATH_TOL = 1e-6;
// Radians: a corner that turns less than this, or comes this close to a
// half turn, is straight: no fillet or arc fits it.
inline constexpr double STRAIGHT_TURN = 1e-6;
// Square inches: twice a triangle's area below which its corners are
// collinear. Absolute on purpose: the test does not scale with the triangle.
inline constexpr double COLLINEAR_AREA = 1e-12;
// Square inches: the cross product of two lines' directions below which they
// are parallel (or one has no length).
inline constexpr double PARALLEL_CROSS = 1e-14;
// Square inches: a segment whose squared length is below this is a point.
inline constexpr double POINT_SQUARED_LENGTH = 1e-18;
// A line meets a circle while the discriminant of their equation stays above
// minus this: a slightly negative one is a tangent that rounding moved off.
inline constexpr double TANGENT_DISCRIMINANT = 1e-12;
// Inches: circle centres closer than this are one centre.
inline constexpr double SAME_CENTRE = 1e-12;
// A transform whose determinant is below this in magnitude has no inverse.
inline constexpr double SINGULAR_DETERMINANT = 1e-15;
// Fraction of the longer axis (at least one) by which a transform's axes may
// differ in length, or their dot product from zero, while it is a similarity.
inline constexpr double SIMILARITY_TOL = 1e-7;
// Inches by which the boxes of two segments may lie apart and still be tested
// for crossings.
inline constexpr double SEGMENT_BOX_MARGIN = 1e-7;
// Inches by which the boxes of two entities may lie apart and still be
// searched for crossings to trim at.
inline constexpr double ENTITY_BOX_MARGIN = 1e-6;
// Inches: reference points closer than this give no length to scale by.
inline constexpr double SHORTEST_REFERENCE = 1e-12;
// Spline parameters closer than this are one knot: the span between them has
// no length to divide by.
inline constexpr double SAME_KNOT = 1e-12;
// Inches: a perpendicular foot this close to the anchor is the anchor itself,
// no snap; SNAP_SQUARED_GAP (square inches) is the squared length below which
// a segment is too short to snap to.
inline constexpr double SNAP_GAP = 1e-6;
inline constexpr double SNAP_SQUARED_GAP = 1e-12;
// Inches a tile's reach passes the widest thing it looks for.
inline constexpr double TILE_REACH_MARGIN = 1e-3;

}  // namespace zorncad::geom

#pragma once
// The program's tolerances, each named once with what it means and in which
// unit. Lengths are inches unless a name says otherwise.
namespace zorncad {

// Inches: a length, or a difference of lengths, at or below this is none (a
// circle of this radius draws nothing, ends this close are one point).
inline constexpr double ZERO_LENGTH = 1e-9;
// Inches: an extent is taken as at least this where a scale divides by it, so
// a side of no extent leaves the other side to decide.
inline constexpr double MIN_EXTENT = 1e-9;
// Inches by which a size may pass a limit and still count as within it.
inline constexpr double LIMIT_SLACK = 1e-9;
// An angle this close to a whole turn, or to a whole number of quarter turns,
// is that angle exactly; in the angle's own unit (radians, degrees or quarter
// turns), as entered values and sums of them carry no more rounding than this.
inline constexpr double ANGLE_SLACK = 1e-9;
// A fraction or count this close to its bound is at the bound: the difference
// is rounding (a value shown in a box and read back, a share of an area, a
// count of cells).
inline constexpr double ROUNDING_FRACTION = 1e-9;
// A length (inches or pixels) or scale at or below this is too small to divide
// by: the direction or ratio it would give is undefined.
inline constexpr double DIVISOR_FLOOR = 1e-12;
// Quarter turns: a count of them this close below a whole number is that number.
inline constexpr double QUARTER_TURN_ROUNDING = 1e-12;
// The least a size (inches), speed (inches per minute) or scale factor is taken
// as where it divides, so that an empty drawing or a zero entry gives no infinity.
inline constexpr double SIZE_FLOOR = 1e-6;
// The upward part of a unit direction below which the direction is level.
inline constexpr double LEVEL_SLOPE = 1e-9;
// Inches by which text may pass the length of its path and still fit.
inline constexpr double FIT_SLACK = 1e-6;
// A direction faces back only when its cosine falls below minus this, so a path
// running straight up or down keeps its way.
inline constexpr double FACING_SLACK = 1e-6;
// Drawing units: a DXF polyline whose ends lie closer than this is closed.
inline constexpr double DXF_CLOSING_GAP = 1e-6;
// Drawing units: a curve whose plane's tilt moves it by no more than this is
// drawn as if seen from straight above.
inline constexpr double DXF_TILT_SLACK = 1e-6;
// Square font units added to the flatness bound of a glyph's curve, so that a
// curve of no size is flat.
inline constexpr double FLATNESS_FLOOR = 1e-18;
// Inches beyond half a kerf at which a bridged cut still counts as stopping at
// its strip: what rounding moves it.
inline constexpr double KERF_ROUNDING = 1e-6;

}  // namespace zorncad

#pragma once
// The working range of a drawing: how far from the origin its geometry may lie.
// It is far past any plate and past the grid coordinates of survey drawings (a
// northing of 10,000 km is 3.9e8 inches), yet small enough that every coordinate
// the drawing and its outputs (DXF, G-code) hold stays an ordinary number with
// fraction digits to spare. Readers of outside data leave out, and name, what lies
// beyond it; the G-code export refuses to write past it.
#include "geom/entities/entity.h"

namespace zorncad::geom {

// Inches either side of the origin, on each axis.
inline constexpr double WORKING_RANGE_IN = 1e9;

// True when the point's coordinates are finite and within the working range.
bool within_working_range(Pt p);
// True for a box that is empty or lies wholly within the working range.
bool within_working_range(const Box& box);
// True when all of the entity's geometry lies within the working range. A text is
// judged by its placement and the sizes among its parameters (height, spacing,
// arc radius...) without its outlines being built.
bool within_working_range(const Entity& e);

}  // namespace zorncad::geom

#pragma once
// Exact closed outlines of the basic shapes: rectangle (optionally rounded),
// regular polygon, star, slot and ellipse. Lengths are inches, angles radians
// counter-clockwise from +X, Y up. Each builder returns one new entity on
// `layer` and changes nothing else; with positive sizes every outline that
// encloses area runs counter-clockwise. Zero sizes collapse through the
// polyline's removal of coincident vertices; negative sizes are not refused.
#include <memory>
#include <string>

#include "geom/core/segments.h"
#include "geom/entities/entity_fwd.h"

namespace zorncad::generators::common {

using geom::Pt;

// Most sides or star points a builder makes; more is refused with a ValueError
// rather than exhausting memory.
inline constexpr int MAX_SHAPE_CORNERS = 100000;

// Rectangle with opposite corners p0 and p1 (either diagonal, either order),
// starting at the lower-left corner. With radius > 0 every corner is rounded
// by a quarter arc of min(radius, half the shorter side); the first vertex is
// then the tangent point on the left edge above the lower-left corner.
std::shared_ptr<const geom::Poly> rect_poly(Pt p0, Pt p1, double radius = 0.0, const std::string& layer = "CUT");

// Regular polygon of `sides` vertices on the circle of radius r about c, the
// first at angle rot. A count of 0 or less gives a polyline without vertices.
std::shared_ptr<geom::Poly> polygon_poly(Pt c, double r, int sides, double rot = 0.0, const std::string& layer = "CUT");

// Star of `points` tips at radius r_out alternating with inner corners at r_in,
// the first tip at angle rot (straight up by default).
std::shared_ptr<geom::Poly> star_poly(Pt c, double r_out, double r_in, int points, double rot = 1.5707963267948966,
                                      const std::string& layer = "CUT");

// Obround slot whose end half-circles are centred on c0 and c1, `width` across:
// four vertices with bulges 0, 1, 0, 1 starting on the right-hand side at c0.
// A Circle of diameter width about c0 when c0 and c1 lie closer than EPS.
geom::MutableEntityPtr slot_poly(Pt c0, Pt c1, double width, const std::string& layer = "CUT");

// Ellipse about c with semi-axis rx along the direction rot and ry across it:
// 256 samples, runs of which become arcs (arc fitting at 0.0003 in). Always a
// polyline, also when rx equals ry; the first vertex is c + rx*(cos rot, sin rot).
std::shared_ptr<geom::Poly> ellipse_poly(Pt c, double rx, double ry, double rot = 0.0,
                                         const std::string& layer = "CUT");

}  // namespace zorncad::generators::common

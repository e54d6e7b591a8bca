#pragma once
// The flat pattern of a cone or a reducer (frustum): annular sectors about
// the apex, or pie slices for a cone that runs to a point, their curved edges
// true arcs. Inches; angles in radians unless named _deg.
#include <memory>
#include <string>
#include <variant>

#include "geom/core/segments.h"
#include "geom/entities/entity_fwd.h"
#include "zorncad/generators/fabrication/cylinder_pattern.h"

namespace zorncad::generators::fabrication {

struct ConeInfo {
    double slant = 0;      // distance along the surface between the two working circles
    double R_out = 0;      // apex to the big-end circle, along the surface
    double R_in = 0;       // apex to the small-end circle; exactly 0 for a point
    double angle_deg = 0;  // the whole sector, not one piece
    int pieces = 0;
    double mean_d1 = 0;  // working diameter of D1
    double mean_d2 = 0;  // working diameter of D2; 0.0 for a point
    double arc_out = 0;  // the outer arc, pi times the bigger working diameter
};

// A cone pattern, or the cylinder pattern when both ends roll to one diameter.
using ConeOrCylinderInfo = std::variant<ConeInfo, CylinderInfo>;

namespace detail {

// The closed outline of the ring sector between radii R_in and R_out about
// the origin, from angle 0 counter-clockwise through theta. Each circular edge
// is two arcs of theta / 2 (bulge tan(theta / 8)), so no arc passes a half
// turn up to a full sweep. Six vertices from (R_in, 0) out along the start
// radius, round the outer arc, in along the end radius and back round the
// inner arc; with R_in <= 1e-9 the pie slice (0, 0), (R_out, 0), the middle
// and the end of the outer arc.
std::shared_ptr<geom::Poly> _sector(double R_out, double R_in, double theta, const std::string& layer);

}  // namespace detail

// The cone from a D1 end to a D2 end (0 or less: a point) h apart, sized on
// the working diameters, cut into piece_count(pieces) equal sectors. Each
// piece stands symmetric about +Y with the big-end arc on top; their boxes
// stand in a row along +X on y = 0 from the origin, PIECE_GAP apart, arcs at
// their true extent. Ends given small first give the same pieces. Ends whose
// working radii differ by less than 1e-6 give cylinder_pattern(D1, h, t,
// mode, pieces, layer). ValueError when an end given above 0 has a working
// diameter of 0 or less, or for sizes that are not finite.
Generated<ConeOrCylinderInfo> cone_pattern(double D1, double D2, double h, double t = 0.0,
                                           const std::string& mode = "Centerline (mean)", double pieces = 1,
                                           const std::string& layer = "CUT");

}  // namespace zorncad::generators::fabrication

#pragma once
// The flat screw-on lid of a finger-jointed box: it screws down onto square
// blocks welded inside the top of the walls, with an optional locator plate
// fixed under it so that it drops in square. Lid coordinates: the lid's
// outline runs from (0, 0) to (W, D). Inches.
#include <optional>
#include <vector>

#include "geom/core/points.h"
#include "geos/geometry.h"

namespace zorncad::generators::parts {

// The screw block centres, each b/2 inside the walls' inner faces: the four
// inside corners, then the middles of the front and back walls when W > 12,
// then those of the left and right walls when D > 12.
std::vector<geom::Pt> screw_positions(double W, double D, double t, double block);

struct ScrewLidPieces {
    // The lid, corners rounded to min(0.125, t), with a screw clearance hole
    // over every block and, with a locator, two rivet holes.
    geos::Geometry lid;
    // The locator plate, play `clearance` inside the walls and around every
    // block, with the same rivet holes; its corner at the origin.
    std::optional<geos::Geometry> locator;
    // One block: a square of side `block` with its tap drill hole; corner at the origin.
    geos::Geometry block;
    long long screws = 0;
};

ScrewLidPieces screw_lid_pieces(double W, double D, double t, double screw_d, double tap_d, double block, bool locator,
                                double clearance);

}  // namespace zorncad::generators::parts

/*
 * Cuts the flat pieces of a screw-on lid as regions: the lid, an optional locator plate and one
 * screw block. The positions from screw_positions drive everything that must line up: the screw
 * holes in the lid, the notches in the plate and the screw count. Lid and plate are worked out in
 * the same lid coordinates, and the plate is moved to the origin only as its last step.
 */
#include "zorncad/generators/parts/screw_lid.h"

#include <algorithm>

#include "geom/regions/region_transform.h"
#include "geos/build.h"
#include "geos/ops.h"
#include "zorncad/generators/common/part_geometry.h"

namespace zorncad::generators::parts {

using geom::Pt;

namespace {

// Walls longer than this get a screw at their middle as well.
constexpr double MIDDLE_SCREW_LENGTH = 12.0;
constexpr double RIVET_RADIUS = 0.0935;
constexpr double LID_CORNER_RADIUS = 0.125;
// Segments per quarter circle.
constexpr int SCREW_QUAD_SEGS = 32;
constexpr int RIVET_QUAD_SEGS = 24;

// The two rivet holes that fix the locator plate under the lid.
geos::Geometry rivet_holes(double W, double D) {
    // Placed at 30 and 70 percent of the width, halfway along the depth, in lid coordinates. Lid
    // and plate both take their holes from here, so the two sets match.
    std::vector<geos::Geometry> holes;
    holes.push_back(common::disc({0.3 * W, D / 2}, RIVET_RADIUS, RIVET_QUAD_SEGS));
    holes.push_back(common::disc({0.7 * W, D / 2}, RIVET_RADIUS, RIVET_QUAD_SEGS));
    return geos::unary_union(std::move(holes));
}

}  // namespace

std::vector<Pt> screw_positions(double W, double D, double t, double block) {
    // Puts a block's outer sides flush with the inner wall faces: t = 0.125 and block = 0.75 give
    // 0.5 from the outside.
    const double in = t + block / 2;
    std::vector<Pt> at{{in, in}, {W - in, in}, {in, D - in}, {W - in, D - in}};
    if (W > MIDDLE_SCREW_LENGTH) {
        at.push_back({W / 2, in});
        at.push_back({W / 2, D - in});
    }
    if (D > MIDDLE_SCREW_LENGTH) {
        at.push_back({in, D / 2});
        at.push_back({W - in, D / 2});
    }
    return at;
}

ScrewLidPieces screw_lid_pieces(double W, double D, double t, double screw_d, double tap_d, double block, bool locator,
                                double clearance) {
    const std::vector<Pt> at = screw_positions(W, D, t, block);
    const double c = clearance;

    std::vector<geos::Geometry> screw_holes;
    for (const Pt& p : at) screw_holes.push_back(common::disc(p, screw_d / 2, SCREW_QUAD_SEGS));
    // The corner radius never exceeds the wall thickness: a wall of 0.06 gets 0.06, one of 0.25
    // gets 0.125.
    geos::Geometry lid = geos::difference(common::rounded_box(0, 0, W, D, std::min(LID_CORNER_RADIUS, t)),
                                          geos::unary_union(std::move(screw_holes)));

    std::optional<geos::Geometry> plate;
    if (locator) {
        lid = geos::difference(lid, rivet_holes(W, D));
        std::vector<geos::Geometry> notches;
        // Half the notch side, with play all round: a 0.75 block and a clearance of 0.03 give
        // 0.405, a notch of 0.81.
        const double half = block / 2 + c;
        for (const Pt& p : at) notches.push_back(geos::box(p.x - half, p.y - half, p.x + half, p.y + half));
        geos::Geometry notched =
            geos::difference(geos::box(t + c, t + c, W - t - c, D - t - c), geos::unary_union(std::move(notches)));
        // Must come before the move below, since the rivet holes are in lid coordinates;
        // afterwards they would sit t + c off from those in the lid.
        notched = geos::difference(notched, rivet_holes(W, D));
        plate = geom::transformed_region(notched, geom::Affine::translate(-(t + c), -(t + c)));
    }

    geos::Geometry one_block = geos::difference(geos::box(0, 0, block, block),
                                                common::disc({block / 2, block / 2}, tap_d / 2, SCREW_QUAD_SEGS));
    return {std::move(lid), std::move(plate), std::move(one_block), static_cast<long long>(at.size())};
}

}  // namespace zorncad::generators::parts

// Barbecue smoker, kettle grill, barbecue tools, flame, cactus and steam train.
#include <vector>

#include "geos/build.h"
#include "geos/ops.h"
#include "zorncad/generators/common/clipart/clipart_kit.h"
#include "zorncad/generators/common/clipart/motifs.h"

namespace zorncad::generators::common::clipart {

namespace {

// One tongue of fire on the line y = 0: base from x - w to x + w, tip at
// (x + lean, h). The flanks are deliberately not mirror images.
geos::Geometry tongue(double x, double h, double w, double lean) {
    // The outline climbs the right flank and comes down the left one, and the implicit closing
    // edge is the flat base. With (0, 1.6, 0.55, 0.05) it runs from (0.55, 0) over the tip (0.05,
    // 1.6) to (-0.55, 0).
    const Points right =
        detail::_bez({x + w, 0}, {x + 1.1 * w, 0.35 * h}, {x + 0.3 * w + lean, 0.6 * h}, {x + lean, h});
    const Points left =
        detail::_bez({x + lean, h}, {x - 0.2 * w + lean, 0.55 * h}, {x - 1.2 * w, 0.35 * h}, {x - w, 0});
    // Both flanks contain the tip, so the second list gives up its copy.
    return detail::_poly(concat({right, without_first(left)}));
}

}  // namespace

geos::Geometry art_smoker() {
    // The ellipses are centred on the ends of the box and share its half height of 0.3, which
    // rounds the barrel without a step.
    geos::Geometry barrel = unite(geos::box(-1.0, -0.15, 0.55, 0.45), detail::_ell(-1.0, 0.15, 0.12, 0.3),
                                  detail::_ell(0.55, 0.15, 0.12, 0.3));
    geos::Geometry stack = unite(geos::box(-0.95, 0.4, -0.8, 1.05), geos::box(-1.0, 1.0, -0.75, 1.08));
    geos::Geometry legs = unite(geos::box(-0.85, -0.65, -0.75, -0.1), geos::box(0.35, -0.65, 0.45, -0.1),
                                geos::box(-0.9, -0.42, 0.5, -0.36));
    geos::Geometry wheels = unite(disc({-0.8, -0.68}, 0.17, 32), disc({0.4, -0.68}, 0.17, 32));
    // The gaps between puffs are small: the first ends at y = 1.38 and the second starts at 1.41.
    // The lowest begins at 1.22, clear of the stack's top at 1.08.
    geos::Geometry smoke = unite(detail::_ell(-0.85, 1.3, 0.12, 0.08), detail::_ell(-0.72, 1.48, 0.1, 0.07),
                                 detail::_ell(-0.82, 1.66, 0.08, 0.06));
    // The last three boxes form a handle: two posts start at y = 0.44, just inside the barrel's
    // top at 0.45, and carry the bar that begins at 0.5.
    const geos::Geometry solid =
        unite(std::move(barrel), geos::box(0.6, -0.2, 1.1, 0.3), std::move(stack), std::move(legs), std::move(wheels),
              std::move(smoke), geos::box(-0.35, 0.5, 0.05, 0.56), geos::box(-0.3, 0.44, -0.25, 0.52),
              geos::box(-0.05, 0.44, 0.0, 0.52));
    // The hub holes are cut from the finished union because the legs reach down to y = -0.65 and
    // would otherwise cover part of them. The long slot ends short of both barrel ends, so it does
    // not split the barrel.
    const geos::Geometry openings = unite(unite(disc({-0.8, -0.68}, 0.06, 16), disc({0.4, -0.68}, 0.06, 16)),
                                          geos::box(-0.95, 0.14, 0.5, 0.18), disc({-0.55, 0.32}, 0.06, 16));
    return minus(solid, openings);
}

geos::Geometry art_grill() {
    geos::Geometry bowl = minus(disc({0, 0.2}, 0.8, 96), geos::box(-1, 0.2, 1, 2));
    // The lid is cut off below y = 0.3 and the bowl above 0.2, which leaves an open gap of 0.1
    // between them.
    geos::Geometry lid = minus(disc({0, 0.25}, 0.75, 96), geos::box(-1, -2, 1, 0.3));
    geos::Geometry knob = unite(geos::box(-0.06, 1.0, 0.06, 1.12), geos::box(-0.2, 1.1, 0.2, 1.17));
    // Only the middle leg joins the bowl: its top at -0.55 is above the bowl's lowest point at
    // -0.6.
    geos::Geometry legs = unite(detail::_poly({{-0.5, -0.45}, {-0.4, -0.5}, {-0.8, -1.3}, {-0.9, -1.25}}),
                                detail::_poly({{0.5, -0.45}, {0.4, -0.5}, {0.8, -1.3}, {0.9, -1.25}}),
                                geos::box(-0.05, -1.3, 0.05, -0.55));
    std::vector<geos::Geometry> vents;
    for (int i = 0; i < 3; ++i) vents.push_back(geos::box(-0.35 + 0.25 * i, 0.55, -0.27 + 0.25 * i, 0.8));
    const geos::Geometry solid = unite(std::move(bowl), std::move(lid), std::move(knob), std::move(legs));
    return minus(solid, union_all(std::move(vents)));
}

geos::Geometry art_utensils() {
    std::vector<geos::Geometry> slots;
    for (int i = 0; i < 3; ++i) slots.push_back(geos::box(-0.1 + 0.1 * i, 0.25, -0.07 + 0.1 * i, 0.55));
    // The buffer rounds the blade's corners and widens it by 0.05 on each side, so its lower edge
    // drops to y = 0.1 and overlaps the handle, which ends at 0.15.
    const geos::Geometry spat =
        minus(unite(geos::box(-0.06, -1.0, 0.06, 0.15), geos::buffer(geos::box(-0.2, 0.15, 0.2, 0.65), 0.05)),
              union_all(std::move(slots)));
    std::vector<geos::Geometry> fork;
    fork.push_back(geos::box(-0.06, -1.0, 0.06, 0.2));
    fork.push_back(geos::box(-0.2, 0.15, 0.2, 0.25));
    // The tines start at y = 0.2, inside the crossbar from 0.15 to 0.25, so they stay joined to
    // it.
    for (double x : {-0.17, 0.0, 0.17}) fork.push_back(geos::box(x - 0.03, 0.2, x + 0.03, 0.75));
    // Both handles pass through the origin, the centre of both turns, so they cross there and
    // merge into one piece. The negative angle leans the spatula's head to the right and the
    // fork's goes to the left.
    return unite(rotated(spat, -35), rotated(union_all(std::move(fork)), 35));
}

geos::Geometry art_flame() {
    // The ellipse reaches down to y = -0.14 and rounds off the flat bases of the tongues, which
    // all lie on y = 0.
    const geos::Geometry solid = unite(detail::_ell(0, 0.18, 0.62, 0.32), tongue(0, 1.6, 0.55, 0.05),
                                       tongue(-0.38, 1.05, 0.34, -0.22), tongue(0.4, 1.15, 0.34, 0.25));
    // After the move the lowest edge of this shape is at y = 0.02, still above the flame's rounded
    // bottom, so the cut is a closed hole and not a notch.
    const geos::Geometry inner = unite(geos::buffer(tongue(0, 0.85, 0.24, 0.0), 0.0), detail::_ell(0, 0.2, 0.25, 0.14));
    return minus(solid, moved(inner, 0, 0.02));
}

geos::Geometry art_cactus() {
    // Both arms start inside the trunk, at x = -0.1 and x = 0.1. Their round caps of radius 0.11
    // reach just past its centre line, so the slot has to be cut after the union or the caps would
    // block it.
    const geos::Geometry solid = unite(geos::box(-0.15, -1, 0.15, 0.85), disc({0, 0.85}, 0.15, 32),
                                       stroke({{-0.1, -0.1}, {-0.5, -0.1}, {-0.5, 0.45}}, 0.11, 16),
                                       stroke({{0.1, 0.15}, {0.48, 0.15}, {0.48, 0.65}}, 0.11, 16));
    // The slot ends at y = -0.8 and 0.75, within the trunk, so the two halves stay joined above
    // and below.
    return minus(solid, geos::box(-0.03, -0.8, 0.03, 0.75));
}

geos::Geometry art_train() {
    geos::Geometry wheels =
        unite(disc({-0.6, -0.38}, 0.16, 48), disc({-0.12, -0.38}, 0.26, 48), disc({0.48, -0.38}, 0.26, 48));
    geos::Geometry smoke = unite(detail::_ell(-0.72, 1.05, 0.14, 0.1), detail::_ell(-0.5, 1.22, 0.18, 0.12),
                                 detail::_ell(-0.15, 1.3, 0.22, 0.13));
    // The parts overlap on purpose: the chimney starts at y = 0.4 under the boiler's top at 0.42,
    // and the roof starts at 0.82 under the cab's top at 0.85, overhanging the cab by 0.07 on each
    // side.
    geos::Geometry solid = unite(geos::box(-1.0, -0.1, 0.4, 0.42), detail::_ell(-1.0, 0.16, 0.08, 0.26),
                                 geos::box(0.35, -0.1, 1.0, 0.85), geos::box(0.28, 0.82, 1.07, 0.92),
                                 detail::_poly({{-0.85, 0.4}, {-0.6, 0.4}, {-0.55, 0.85}, {-0.9, 0.85}}),
                                 detail::_ell(-0.25, 0.42, 0.15, 0.12),
                                 detail::_poly({{-1.05, -0.1}, {-0.8, -0.1}, {-0.8, -0.35}, {-1.25, -0.35}}),
                                 geos::box(-1.0, -0.22, 1.0, -0.1), std::move(wheels), std::move(smoke));
    // The rod runs at the height of the wheel centres and bridges the gap between the two large
    // wheels, from x = 0.14 to x = 0.22.
    const geos::Geometry body = unite(std::move(solid), geos::box(-0.15, -0.41, 0.5, -0.35));
    // The window lies wholly inside the cab and is cut last, so no later union can fill it.
    return minus(body, geos::box(0.55, 0.38, 0.85, 0.68));
}

}  // namespace zorncad::generators::common::clipart

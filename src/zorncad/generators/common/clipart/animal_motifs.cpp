// Paw print, fish, pig, cow head, chicken and deer head.
#include "geos/build.h"
#include "geos/ops.h"
#include "zorncad/generators/common/clipart/clipart_kit.h"
#include "zorncad/generators/common/clipart/motifs.h"

namespace zorncad::generators::common::clipart {

namespace {

// A zero-width buffer adds no margin but rebuilds the outline, which settles crossing or touching
// rings before the shape enters a union or a cut.
geos::Geometry cleaned(const geos::GeomRef& g) { return geos::buffer(g, 0.0); }

// One antler of the deer, on the +x side for s = 1 and the -x side for s = -1.
geos::Geometry antler(double s) {
    // The first stroke is the main beam. The three tines start at its inner points (0.4, 0.75) and
    // (0.55, 1.1), so they overlap it and the antler stays in one piece. Only x is multiplied by
    // s, which makes the two antlers mirror images.
    return unite(stroke({{0.3 * s, 0.3}, {0.4 * s, 0.75}, {0.55 * s, 1.1}, {0.5 * s, 1.45}}, 0.06),
                 stroke({{0.4 * s, 0.75}, {0.75 * s, 0.85}, {0.95 * s, 1.15}}, 0.05),
                 stroke({{0.55 * s, 1.1}, {0.85 * s, 1.35}}, 0.045),
                 stroke({{0.4 * s, 0.75}, {0.25 * s, 1.05}}, 0.045));
}

}  // namespace

geos::Geometry art_paw() {
    // The three ellipses overlap and merge into one pad. Its top is at y = -0.3 + 0.42 = 0.12,
    // below the inner toes, which end near 0.26, so these stay separate.
    geos::Geometry pad = unite(detail::_ell(0, -0.3, 0.55, 0.42), detail::_ell(-0.35, -0.6, 0.25, 0.22),
                               detail::_ell(0.35, -0.6, 0.25, 0.22));
    // A positive turn is counter-clockwise and tips the top of a toe towards -x, so the left toes
    // take positive angles and the right ones negative to lean outwards.
    return unite(std::move(pad), detail::_ell(-0.7, 0.2, 0.2, 0.28, 20), detail::_ell(-0.27, 0.55, 0.21, 0.29, 5),
                 detail::_ell(0.27, 0.55, 0.21, 0.29, -5), detail::_ell(0.7, 0.2, 0.2, 0.28, -20));
}

geos::Geometry art_fish() {
    // The tail starts at x = 0.85, inside the body that reaches x = 1.0, and both feet of the fin
    // lie below the body's upper edge. Moving either outwards could leave a loose piece.
    const geos::Geometry solid =
        unite(detail::_ell(0, 0, 1.0, 0.45), detail::_poly({{0.85, 0}, {1.45, 0.42}, {1.3, 0}, {1.45, -0.42}}),
              detail::_poly({{-0.2, 0.38}, {0.25, 0.7}, {0.3, 0.35}}));
    return minus(solid, disc({-0.62, 0.1}, 0.08, 24));
}

geos::Geometry art_pig() {
    // The leg tops at y = -0.3 must lie inside the body. The tightest corner is at x = 0.82, where
    // the belly is at about y = -0.33.
    geos::Geometry legs = unite(geos::box(-0.7, -0.95, -0.48, -0.3), geos::box(-0.3, -0.95, -0.08, -0.3),
                                geos::box(0.25, -0.95, 0.47, -0.3), geos::box(0.6, -0.95, 0.82, -0.3));
    // The last segment crosses the second one, so the stroke closes a loop. A much larger width
    // would fill the opening in it.
    geos::Geometry tail =
        stroke({{0.95, 0.15}, {1.15, 0.3}, {1.25, 0.15}, {1.12, 0.05}, {1.08, 0.2}, {1.3, 0.4}}, 0.05, 8);
    const geos::Geometry solid = unite(
        detail::_ell(0, 0, 1.0, 0.58), detail::_ell(-0.95, 0.15, 0.42, 0.38), detail::_ell(-1.32, 0.05, 0.14, 0.17),
        detail::_poly({{-1.05, 0.45}, {-0.8, 0.82}, {-0.7, 0.42}}), std::move(legs), std::move(tail));
    // The nostrils sit at x = -1.36, within the snout's span from -1.46 to -1.18, so they become
    // holes and not notches.
    const geos::Geometry openings =
        unite(disc({-1.02, 0.28}, 0.05, 16), unite(disc({-1.36, 0.1}, 0.03, 12), disc({-1.36, 0.0}, 0.03, 12)));
    return minus(solid, openings);
}

geos::Geometry art_cow() {
    // The first curve runs down the left flank and the second up the right one. The straight joins
    // between them form the chin and, through the last two points, the crown.
    geos::Geometry head = detail::_poly(concat({detail::_bez({-0.55, 0.6}, {-0.6, 0.0}, {-0.45, -0.6}, {-0.3, -0.75}),
                                                detail::_bez({0.3, -0.75}, {0.45, -0.6}, {0.6, 0.0}, {0.55, 0.6}),
                                                {{0.4, 0.75}, {-0.4, 0.75}}}));
    // Each horn starts at y = 0.7, under the crown at 0.75, so that it overlaps the head.
    geos::Geometry horns =
        unite(detail::_poly(concat({detail::_bez({-0.4, 0.7}, {-0.8, 0.8}, {-1.1, 1.0}, {-1.05, 1.3}),
                                    {{-0.95, 1.2}, {-0.85, 0.95}, {-0.35, 0.85}}})),
              detail::_poly(concat({detail::_bez({0.4, 0.7}, {0.8, 0.8}, {1.1, 1.0}, {1.05, 1.3}),
                                    {{0.95, 1.2}, {0.85, 0.95}, {0.35, 0.85}}})));
    // The counter-clockwise turn lowers the outer tip of the left ear; the negated angle mirrors
    // this on the right.
    geos::Geometry ears = unite(detail::_ell(-0.75, 0.45, 0.32, 0.13, 20), detail::_ell(0.75, 0.45, 0.32, 0.13, -20));
    const geos::Geometry holes = unite(disc({-0.25, 0.15}, 0.08, 16), disc({0.25, 0.15}, 0.08, 16),
                                       detail::_ell(-0.18, -0.78, 0.08, 0.1), detail::_ell(0.18, -0.78, 0.08, 0.1));
    // The nostrils reach across the head's lower edge into the muzzle ellipse, so they can be cut
    // only after the union. Cut from the head alone, they would be filled again by the muzzle.
    const geos::Geometry solid =
        unite(std::move(head), detail::_ell(0, -0.75, 0.45, 0.3), std::move(horns), std::move(ears));
    return minus(solid, holes);
}

geos::Geometry art_chicken() {
    const geos::Geometry legs = unite(geos::box(-0.05, -0.95, 0.03, -0.45), geos::box(0.25, -0.95, 0.33, -0.45),
                                      geos::box(-0.15, -0.98, 0.1, -0.92), geos::box(0.15, -0.98, 0.4, -0.92));
    const geos::Geometry comb =
        unite(disc({-0.7, 1.12}, 0.08, 16), disc({-0.57, 1.15}, 0.08, 16), disc({-0.45, 1.1}, 0.07, 16));
    // Each part is rebuilt before the union, and the union once more before the cut, so the
    // overlays start from repaired outlines.
    const geos::Geometry solid =
        unite(cleaned(detail::_ell(0.1, 0, 0.75, 0.55)),
              cleaned(detail::_poly({{0.6, 0.1}, {1.15, 0.75}, {1.1, 0.3}, {1.2, 0.35}, {0.85, -0.15}})),
              cleaned(detail::_poly({{-0.55, 0.15}, {-0.75, 0.75}, {-0.4, 0.75}, {-0.2, 0.3}})),
              cleaned(disc({-0.6, 0.85}, 0.25, 48)), cleaned(comb),
              cleaned(detail::_poly({{-0.82, 0.88}, {-1.05, 0.8}, {-0.82, 0.75}})),
              cleaned(detail::_ell(-0.8, 0.62, 0.06, 0.1)), cleaned(legs));
    // The curve stays open, so the stroke cuts a slot 0.07 wide and the wing remains attached to
    // the body between its two ends.
    geos::Geometry wing = stroke(detail::_bez({-0.1, 0.1}, {0.15, -0.25}, {0.45, -0.2}, {0.55, 0.05}), 0.035);
    return minus(cleaned(solid), unite(std::move(wing), disc({-0.62, 0.9}, 0.04, 12)));
}

geos::Geometry art_deer() {
    // Both curves hold the chin point (0, -0.85), so the second drops its copy. The implicit
    // closing edge forms the flat top at y = 0.35.
    geos::Geometry head =
        detail::_poly(concat({detail::_bez({-0.35, 0.35}, {-0.4, -0.1}, {-0.2, -0.7}, {0, -0.85}),
                              without_first(detail::_bez({0, -0.85}, {0.2, -0.7}, {0.4, -0.1}, {0.35, 0.35}))}));
    geos::Geometry ears = unite(detail::_ell(-0.55, 0.35, 0.28, 0.11, 25), detail::_ell(0.55, 0.35, 0.28, 0.11, -25));
    // The antlers start at y = 0.3, just under that flat top, which joins them to the head.
    const geos::Geometry solid = unite(std::move(head), std::move(ears), antler(1), antler(-1));
    const geos::Geometry openings =
        unite(unite(detail::_ell(-0.18, 0.05, 0.06, 0.08), detail::_ell(0.18, 0.05, 0.06, 0.08)),
              detail::_ell(0, -0.72, 0.1, 0.07));
    return minus(solid, openings);
}

}  // namespace zorncad::generators::common::clipart

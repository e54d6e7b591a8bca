#pragma once
// Open paths that close a loop together: an outline drawn as loose lines and
// arcs (as CAD programs write it), or one polyline that ends where it began
// without being marked closed. The drawing and the cutting engine both find
// their loops here, so that what the screen shows as a part is what is cut.
//
// Only plain loops count: ends within `tol` of each other form a joint, and a
// set of pieces is a loop when every joint in it joins exactly two ends. Where
// three or more ends meet (a knot), what joins what is a guess, and the pieces
// there stay open paths. A chain whose two free ends miss each other by a
// little more than `tol` is closed across the gap.
#include <cstdint>
#include <span>
#include <vector>

#include "base/pt.h"
#include "geom/core/segments.h"

namespace zorncad::geom {

// How near two ends must lie to meet: the cutting engine's join tolerance.
inline constexpr double LOOSE_JOIN_TOL = 0.005;
// The least area a closed outline to cut holds, for ends meeting within
// tol: a square of twice tol; a smaller one is a speck.
constexpr double least_cut_area(double tol = LOOSE_JOIN_TOL) { return (2.0 * tol) * (2.0 * tol); }
// Points of a path closer than this to the one before are one point: a
// piece no longer is a dot, with no ends to meet others at.
constexpr double least_piece_length(double tol = LOOSE_JOIN_TOL) { return tol / 5.0; }
// A chain of pieces closes across a gap of up to this many join tolerances,
// and up to this share of its length: a gap that narrow is under the kerf.
inline constexpr double LOOSE_GAP_FACTOR = 4.0;
inline constexpr double LOOSE_GAP_SHARE = 0.1;

struct LoosePiece {
    base::Pt first, last;   // the ends of the open path
    double length = 0.0;    // along the path
    bool straight = false;  // one straight segment: alone it never closes
    // The signed area between the path and its chord from the last point
    // back to the first (positive anticlockwise): what the piece adds to the
    // area of a loop beyond the polygon of the loop's ends.
    double chord_area = 0.0;
    // The first moment of that area about the first point (the integral of
    // p - first over it): a loop crossing itself may bound no net area with
    // its lobes apart, one that runs back along itself bounds neither.
    base::Pt chord_moment{};
};

// The piece an open path of points, or of segments, stands for.
LoosePiece loose_piece(std::span<const base::Pt> pts);
LoosePiece loose_piece(std::span<const Seg> segs);

// One loop: the pieces in travel order, each with whether it runs backwards.
struct LooseLoop {
    struct Member {
        std::uint32_t piece;
        bool reversed;
    };
    std::vector<Member> members;
    bool across_gap = false;  // closed from the last member's end across a gap to the first's start
};

// A joint where three or more ends meet.
struct LooseKnot {
    base::Pt at;         // the first end of the joint, in the order of the pieces
    std::uint32_t ends;  // how many ends meet there
};

struct LooseJoins {
    // In the order of their pieces of lowest index. A loop whose ends meet
    // starts with that piece and runs on from its last point; one closed
    // across a gap runs from one side of the gap to the other.
    std::vector<LooseLoop> loops;
    std::vector<LooseKnot> knots;  // in the order of their first ends
    // Pieces that run back along others, sorted. Pieces whose ends join in
    // a loop of no area (a stroke and its copy on top of it: there and back)
    // close nothing: they stay open paths, and those of them past the joint
    // where the loop turns back are stacked copies of the rest.
    std::vector<std::uint32_t> copies;
};

// The loops among `pieces`, the copies among the pieces of a loop of no
// area, and the knots that keep pieces out of any loop.
// Ends that are not finite, or lie absurdly far out, meet nothing. The work
// grows linearly with the number of pieces, however many ends meet at one
// point.
LooseJoins loose_loops(std::span<const LoosePiece> pieces, double tol = LOOSE_JOIN_TOL);

}  // namespace zorncad::geom

#pragma once
// Open paths that close a loop together: an outline drawn as loose lines and
// arcs (as CAD programs write it), or one polyline that ends where it began
// without being marked closed. The cutting engine joins such pieces into one
// outline and cuts it on a side, so the drawing must see the same loop.
//
// Only plain loops count: ends within `tol` of each other form a joint, and a
// set of pieces is a loop when every joint in it joins exactly two ends. Where
// three or more ends meet, what joins what is a guess, and the pieces stay
// open paths.
#include <cstdint>
#include <span>
#include <vector>

#include "base/pt.h"

namespace zorncad::geom {

// How near two ends must lie to meet: the cutting engine's join tolerance.
inline constexpr double LOOSE_JOIN_TOL = 0.005;

struct LoosePiece {
    base::Pt first, last;  // the ends of the open path
};

// One loop: the pieces in travel order, each with whether it runs backwards.
struct LooseLoop {
    struct Member {
        std::uint32_t piece;
        bool reversed;
    };
    std::vector<Member> members;
};

// The loops among `pieces`, each starting with its piece of lowest index and
// running on from that piece's last point; in the order of their first pieces.
// Ends that are not finite, or lie absurdly far out, meet nothing.
std::vector<LooseLoop> loose_loops(std::span<const LoosePiece> pieces, double tol = LOOSE_JOIN_TOL);

}  // namespace zorncad::geom

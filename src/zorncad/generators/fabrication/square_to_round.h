#pragma once
// The flat pattern of a square-to-round transition: an A by B rectangle at
// the bottom, a circle of diameter d centred h straight above it, made from
// one sheet with its seam in the middle of an A side. Sizes are those of the
// metal's centreline, inches.
#include <string>

#include "zorncad/generators/fabrication/generated.h"

namespace zorncad::generators::fabrication {

// Most triangles per corner fan; more is refused rather than exhausting memory.
inline constexpr int MAX_FAN_DIVISIONS = 10000;
// The layer of the bend lines, whatever the outline's layer.
inline constexpr const char* BEND_LAYER = "MARK";

struct SquareToRoundInfo {
    int pieces = 1;
    double corner_line = 0;  // true length of the shortest line from a corner to the circle
    double w = 0;            // the pattern's width (x extent of the outline)
    double h = 0;            // the pattern's height, not the transition's
};

// Each rectangle corner joins a quarter of the circle by a fan of n
// triangles, each side a flat triangle; the strip is laid flat from the seam
// with every edge at its true length. Entities: the closed outline on
// `layer` (the bottom edge as five straight sides, the round edge as arcs
// within 0.003), then the 4 * (n + 1) bend lines from each corner to its
// quarter of the circle on BEND_LAYER, corner by corner, angle by angle. The
// outline's box starts at the origin. ValueError for n outside 1 to
// MAX_FAN_DIVISIONS or sizes that are not finite.
Generated<SquareToRoundInfo> square_to_round(double A, double B, double d, double h, int n = 6,
                                             const std::string& layer = "CUT");

}  // namespace zorncad::generators::fabrication

#pragma once
// The flat pattern of a rolled cylinder: one strip as long as the metal's
// centreline circumference, or several equal strips side by side. Inches.
#include <string>

#include "zorncad/generators/fabrication/generated.h"

namespace zorncad::generators::fabrication {

// Most pieces a rolled pattern is split into; more is refused.
inline constexpr long long MAX_PATTERN_PIECES = 1000;
// Room left between neighbouring pieces of a pattern.
inline constexpr double PIECE_GAP = 1.0;

struct CylinderInfo {
    double length = 0;  // the whole centreline circumference, also when split
    double mean_d = 0;  // working diameter
    int pieces = 0;
};

// The whole part of `pieces`, at least 1 (0, 0.5 and negative counts give
// 1); ValueError for NaN or more than MAX_PATTERN_PIECES.
int piece_count(double pieces);

// n = piece_count(pieces) closed rectangles (counter-clockwise from the
// lower-left corner) on `layer`, each pi * working diameter / n long along +X
// and h high, the first from the origin, PIECE_GAP apart. ValueError when the
// working diameter of D measured by `mode` with metal t is 0 or less.
Generated<CylinderInfo> cylinder_pattern(double D, double h, double t = 0.0,
                                         const std::string& mode = "Centerline (mean)", double pieces = 1,
                                         const std::string& layer = "CUT");

}  // namespace zorncad::generators::fabrication

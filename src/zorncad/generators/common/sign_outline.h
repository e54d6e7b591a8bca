#pragma once
// Sign blanks: the outline of a plate of one of six kinds, filling the box
// from (0, 0) to (W, H) in inches and touching all four of its sides.
#include <array>
#include <string_view>

#include "geos/geometry.h"

namespace zorncad::generators::common {

// The blank kinds in the order the dialogs list them.
inline constexpr std::array<std::string_view, 6> SIGN_SHAPES{"Rectangle", "Rounded rectangle",    "Oval", "Arch top",
                                                             "Shield",    "Banner (notched ends)"};

// One polygon without holes. Kinds are matched exactly: "Rounded rectangle"
// (corner radius r, cut to half the shorter side; 0 or less: square corners),
// "Oval", "Arch top", "Shield", any name beginning with "Banner"; every
// other name gives the plain rectangle. Curves have a fixed resolution: 64
// segments per rounded corner, 1024 for the oval, 96 for the arch, 40 per
// curve of the shield. Ring direction differs by kind; use it as an area.
// ValueError when W or H is not a number above 0.
geos::Geometry sign_outline(std::string_view kind, double W, double H, double r);

}  // namespace zorncad::generators::common

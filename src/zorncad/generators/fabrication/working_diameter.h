#pragma once
// Rolled parts are sized on the centreline of the metal, while the user
// measures a diameter inside or outside the finished part. Inches.
#include <array>
#include <string_view>

namespace zorncad::generators::fabrication {

// How a diameter was measured, in the order the dialogs offer them.
inline constexpr std::array<std::string_view, 3> DIM_MODES{"Inside", "Outside", "Centerline (mean)"};

// The working (centreline) diameter: D + t for a mode that begins with
// "Inside", D - t for one that begins with "Outside", D for any other text.
// The whole thickness, not half: the centreline of a ring rolled inside D
// lies t / 2 further out on each side.
double mean_dia(double D, double t, std::string_view mode);

// mean_dia for a part that must have metal to roll: ValueError naming `what`
// ("The working diameter") when it comes out at 0 or less, or is not finite.
double working_dia(double D, double t, std::string_view mode, std::string_view what = "The working diameter");

}  // namespace zorncad::generators::fabrication

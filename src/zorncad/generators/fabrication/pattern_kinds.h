#pragma once
// The flat-pattern kinds in the order the pattern picker offers them. A kind
// is told by its beginning: "Cone", "Cylinder", "Pipe miter", "Pipe saddle";
// any other text is the square-to-round transition.
#include <array>
#include <string_view>

namespace zorncad::generators::fabrication {

inline constexpr std::array<std::string_view, 5> PATTERNS{"Cone / reducer", "Cylinder",
                                                          "Pipe miter cut (wrap template)",
                                                          "Pipe saddle / cope (wrap template)", "Square to round"};

}  // namespace zorncad::generators::fabrication

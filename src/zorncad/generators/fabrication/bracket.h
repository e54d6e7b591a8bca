#pragma once
// Flat fabrication parts from a small library: column base plate, gusset,
// plate with a grid of holes, strap, weld tab and slotted strap. Bolt holes
// and slots come out at their finished size (cut inside); the edge distance
// is checked against the bolt's minimum and small holes in thick plate are
// warned about. Built where it stands: the rectangle's lower-left corner, or
// the gusset's right angle, at the origin, the part along +X and +Y. Inches.
#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "zorncad/generators/fabrication/generated.h"

namespace zorncad::generators::fabrication {

// The part kinds, in the order of the kind picker; matched exactly.
inline constexpr std::array<std::string_view, 6> BRACKETS{
    "Base plate",
    "Gusset",
    "Flat plate - hole pattern",
    "Strap / flat bar",
    "Weld tab (round end)",
    "Slotted strap (adjustable)",
};

// Most bolt holes or slots one part may have; more is refused.
inline constexpr long long MAX_BRACKET_HOLES = 100000;

struct BracketSpec {
    std::string kind;            // a BRACKETS label; any other builds nothing
    double W = 8.0;              // along X: plate width, x leg, strap length, tab width
    double H = 8.0;              // along Y: plate height, y leg, strap width, tab height
    std::string bolt = "1/2\"";  // a BOLTS label
    std::string fit = "Standard (+1/16\")";
    std::optional<double> edge = std::nullopt;  // hole centre to plate edge; nothing or 0: the bolt's minimum
    int rows = 2;                               // flat plate: hole rows (along Y), at least 1
    int cols = 2;                               // flat plate: hole columns (along X), at least 1
    int holes_n = 4;                            // base plate: 4, 6 or 8, else 2; gusset: above 0 for a lightening
                                                // hole; straps: holes or slots along the length, at least 1
    double radius = 0.25;       // corner radius, 0 sharp; half the shorter side or more rounds the ends fully
    double clip = 0.5;          // gusset: inside-corner clip legs; above 0 also relieves both toes
    double column = 0.0;        // base plate: side of the column marked at the centre; 0 none
    double thickness = 0.25;    // plate thickness, for the taper warning only
    double slot_len = 1.0;      // slotted strap: distance between a slot's end-circle centres
    std::string layer = "CUT";  // outline, holes and slots; the column mark goes on "MARK"
};

struct BracketInfo {
    double hole_d = 0;              // finished hole diameter
    double edge = 0;                // edge distance used (a slotted strap's after its increase)
    double edge_min = 0;            // the bolt's minimum
    int holes = 0;                  // holes plus slots; a gusset's lightening hole not counted
    std::vector<std::string> warn;  // in the order they arose; a warning never stops the build
};

// The part's outlines (cut side "auto"), a base plate's column square on
// "MARK", a gusset's lightening hole, the bolt holes, then the slots. Sizes
// are not checked beyond the warnings: holes may overlap or cross the edge.
// KeyError for an unknown bolt label, before anything is built; ValueError
// for more than MAX_BRACKET_HOLES holes or sizes that are not finite.
Generated<BracketInfo> make_bracket(const BracketSpec& spec);

}  // namespace zorncad::generators::fabrication

#pragma once
// The wall clock face, cut from one plate: a solid face with numerals, ticks
// and art cut out, or an open ring with numerals and art standing in metal on
// stems; a shaft hole for the movement and a hanging hole near 12 o'clock.
#include <array>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "geom/entities/entity_fwd.h"

namespace zorncad::generators::decorative {

// Style choices; a style that begins with "Open" is the open ring, any other the solid face.
inline constexpr std::array<std::string_view, 2> CLOCK_STYLES{"Solid face (numbers cut out)",
                                                              "Open ring (numbers in metal)"};
// Numeral choices, recognised by their beginnings "1 - 12", "Roman" and "12 /";
// any other text gives no numerals.
inline constexpr std::array<std::string_view, 4> CLOCK_NUMERALS{"1 - 12", "Roman I - XII", "12 / 3 / 6 / 9 only",
                                                                "No numbers (ticks)"};
// Roman numerals by hour position, 12 o'clock first; four is written IIII as on clock faces.
inline constexpr std::array<std::string_view, 12> ROMAN{"XII", "I",   "II",   "III", "IIII", "V",
                                                        "VI",  "VII", "VIII", "IX",  "X",    "XI"};
// Movement shaft labels with their hole diameters (inches), the usual one first.
inline constexpr std::array<std::pair<std::string_view, double>, 4> CLOCK_SHAFT_HOLES{{
    {"5/16\" (most quartz movements)", 0.3125},
    {"3/8\" (long-shaft / high-torque)", 0.375},
    {"9/32\"", 0.28125},
    {"1/4\"", 0.25},
}};

// Lengths in inches; fractions of D.
struct ClockSpec {
    double D = 18.0;  // outside diameter
    std::string style = "Solid face (numbers cut out)";
    std::string numerals = "1 - 12";
    std::string family = "Arial";
    std::string fstyle = "Bold";
    bool ticks = true;         // minute ticks, solid face only
    double center_d = 0.3125;  // shaft hole; 0 or less: none
    double rim_w = 0.6;
    double num_frac = 0.12;  // numeral height, an upper bound
    std::string art;         // a clipart name or "file:<path>"; empty: none
    double art_frac = 0.28;
    bool hang = true;  // hanging hole near 12 o'clock
    double bridge_w = 0.15;
    std::string layer = "CUT";
};

// The clock's outlines (cut side "auto"), then the shaft hole and the hanging
// hole (cut inside), all on spec.layer. The hanging hole sits in the middle
// of the rim at 12 o'clock whenever it is asked for; every tick of the solid
// face stops short of the numerals and of that hole (a tick with too little
// left of it is left out). ValueError for a diameter of 0
// or less, a rim at or past the radius, or numerals that find no room inside
// the rim; errors of the text builder and the art lookup pass through.
std::vector<geom::EntityPtr> make_clock(const ClockSpec& spec = {});

}  // namespace zorncad::generators::decorative

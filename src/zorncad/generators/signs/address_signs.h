#pragma once
// Address and mailbox signs in six styles from a house number, an optional
// street and name line, a font, a size and a few shop settings.
#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "geos/geometry.h"
#include "geom/core/points.h"
#include "geom/entities/entity_fwd.h"
#include "geom/regions/regions.h"
#include "zorncad/generators/signs/complete_sign.h"

namespace zorncad::generators::signs {

// The styles in the order the dialog lists them.
inline constexpr std::array<std::string_view, 6> ADDRESS_STYLES{
    "Address plaque", "Vertical address plaque",    "Numbers on a bar",
    "Mailbox topper", "Mailbox side plates (pair)", "Yard stake sign"};

struct StyleSize {
    std::string_view style;
    double W;
    double H;
};

// The typical plate size of each style in inches (for the side plates, one plate).
inline constexpr std::array<StyleSize, 6> DEFAULT_SIZE{{{"Address plaque", 18.0, 8.0},
                                                        {"Vertical address plaque", 6.0, 18.0},
                                                        {"Numbers on a bar", 16.0, 6.0},
                                                        {"Mailbox topper", 18.0, 6.0},
                                                        {"Mailbox side plates (pair)", 15.0, 5.0},
                                                        {"Yard stake sign", 16.0, 8.0}}};

// Inches.
struct AddressSpec {
    std::string kind = "Address plaque";  // one of ADDRESS_STYLES; any other name: the plaque
    std::string number;
    std::string street;
    std::string name;
    std::string family = "Arial";
    std::string style = "Bold";
    double W = 18.0;                          // plate width; for the bar, the width of the letters
    double H = 8.0;                           // plate height; for the bar, letters and bar together
    std::string shape = "Rounded rectangle";  // one of common::SIGN_SHAPES
    double radius = 0.75;
    bool border = true;
    std::string holes = "4 corners";  // hole mode of the plate
    double hole_d = 0.25;             // mounting, bolt and bar holes; 0 or less: none
    double bridge_w = 0.15;
    double tab_w = 6.0;  // mailbox topper's tab, at most 80 % of W
    double tab_h = 2.0;
    double stake_len = 14.0;  // each yard stake below the plate
    double stake_w = 0.75;
    double gap = 1.0;  // between the two side plates
    std::string layer = "CUT";
};

// The sign of spec.kind on spec.layer, its texts trimmed of surrounding white
// space first; the plates are made by make_sign with the letters cut out.
// "Numbers on a bar" is numbers_on_bar; the topper gets a tab with two bolt
// holes and never mounting holes ("Rectangle" becomes "Arch top"); the side
// plates are two plates, the second H + gap lower; the yard sign stands on two
// pointed stakes. An empty list when the number is blank. ValueError for a
// blank size not above 0, and for a tab or stake not above 0 in either size.
std::vector<geom::EntityPtr> make_address_sign(const AddressSpec& spec);

// The make_sign settings of the style's plate, without its text lines (the
// dialog asks it which mounting holes find no room); nothing for "Numbers on
// a bar", which has no plate.
std::optional<SignSpec> address_plate_spec(const AddressSpec& spec);

namespace detail {

// The sign with a tab welded under its middle (tab_w by tab_h, reaching 0.05
// into the plate, lower corners rounded by min(0.25, tab_h / 4), square where
// it meets the plate) and two bolt holes
// 22 % of the tab width in from its ends; the sign unchanged when it has no
// closed contour. A tab too narrow for its rounding vanishes.
std::vector<geom::EntityPtr> _with_tab(const std::vector<geom::EntityPtr>& sign_ents, double W, double tab_w,
                                       double tab_h, double hole_d, const std::string& layer);

// The sign standing on two pointed stakes centred at 22 % and 78 % of W,
// stake_len below the plate; the point is 1.6 x stake_w long but never longer
// than the stake, so the outline never crosses itself. The sign unchanged
// when it has no closed contour.
std::vector<geom::EntityPtr> _with_stakes(const std::vector<geom::EntityPtr>& sign_ents, double W, double stake_w,
                                          double stake_len, const std::string& layer);

// The even-odd region of the closed entities; nothing when none has one.
std::optional<geom::Region> _metal(const std::vector<geom::EntityPtr>& ents);

// One disc of diameter d (48 segments per quarter circle) per spot, united;
// empty for no spots.
geos::Geometry _holes(const std::vector<geom::Pt>& spots, double d);

}  // namespace detail

// Width and height of the box of every segment of the entities; (0, 0) for none.
std::pair<double, double> describe_size(const std::vector<geom::EntityPtr>& ents);

}  // namespace zorncad::generators::signs

#pragma once
// The photo dot portrait: a plate pierced by a grid of round holes whose size
// follows the darkness of a picture, so the holes draw the picture.
#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "geom/entities/entity_fwd.h"
#include "zorncad/generators/decorative/brightness.h"

namespace zorncad::generators::decorative {

// The plate shapes, in the order the dialog offers them.
inline constexpr std::array<std::string_view, 4> PORTRAIT_SHAPES{"Rectangle", "Rounded rectangle", "Oval", "Circle"};

// Most grid positions a portrait may test; a finer spacing is refused.
inline constexpr double MAX_PORTRAIT_POSITIONS = 4e6;

// Lengths in inches.
struct DotPortraitSpec {
    double pitch = 0.3;           // hole centres along a row; rows are as far apart (Hex: pitch * sqrt(3) / 2)
    double dmin = 0.08;           // smallest hole; below 0 counts as 0
    std::optional<double> dmax;   // biggest hole; nothing or 0: the pitch; never above pitch - min_web
    double gamma = 1.0;           // exponent on the darkness; above 1: fewer mid-size holes
    double contrast = 1.0;        // stretch of brightness about mid grey
    bool invert = false;          // big holes where the picture is light
    std::string pattern = "Hex";  // "Hex": odd rows half a pitch over; anything else: square grid
    std::string shape = "Rounded rectangle";  // a PORTRAIT_SHAPES name; others go to sign_outline as they are
    double margin = 0.75;                     // solid border around the picture area
    double radius = 0.75;                     // corner radius of the rounded rectangle
    double min_web = 0.06;                    // least metal between neighbouring holes
    bool hang_holes = true;
    double hang_d = 0.25;
    std::string layer = "CUT";
    std::string outline_file;  // a customer drawing whose outline is the plate; empty: none
};

struct DotPortraitInfo {
    double W = 0;     // plate width
    double H = 0;     // plate height
    int holes = 0;    // picture holes, hanging holes not counted
    double dmax = 0;  // biggest hole diameter allowed
};

struct DotPortrait {
    // The plate outlines, the picture holes from the bottom row up and left to
    // right, then the hanging holes, all on spec.layer.
    std::vector<geom::EntityPtr> entities;
    DotPortraitInfo info;
};

// The portrait of `gray` on a plate W wide; its height keeps the picture's
// proportions inside the border (a "Circle" plate is W by W, a customer
// outline as tall as it scales to). Every hole keeps min_web of metal to its
// neighbours in every direction and min_web + 0.6 * margin to the plate edge.
// ValueError for an empty picture, a pitch or gamma of 0 or less, a border
// that leaves no room for the picture, or more than MAX_PORTRAIT_POSITIONS
// grid positions; the customer-art reader's errors pass through.
DotPortrait make_dot_portrait(const BrightnessGrid& gray, double W, const DotPortraitSpec& spec = {});

}  // namespace zorncad::generators::decorative

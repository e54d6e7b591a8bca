#pragma once
// The 3D layered sign: flat art split into a raised front whose every piece
// carries standoff screw holes, a backer plate set beside it with the same
// holes and wall-mount holes, and one spacer ring per standoff.
#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "geom/entities/entity_fwd.h"

namespace zorncad::generators::decorative {

// The backer choices in the order the dialog offers them; any name that
// begins with "Outline" follows the art.
inline constexpr std::array<std::string_view, 4> BACKER_SHAPES{"Outline (follows the art)", "Rectangle",
                                                               "Rounded rectangle", "Oval"};

// Lengths in inches.
struct LayeredSignSpec {
    std::string backer_shape = "Outline (follows the art)";
    double margin = 1.0;        // backer border around the art
    double radius = 0.75;       // corner radius of the rounded rectangle backer
    double standoff_d = 0.201;  // standoff screw holes in front, backer and rings
    double edge = 0.15;         // metal kept around a standoff hole in a front piece
    bool mount = true;          // wall-mount holes in the backer
    double mount_d = 0.25;      // 0 or less: none
    bool spacers = true;
    double spacer_od = 0.5;  // spacer ring outside diameter
    double gap = 1.0;        // room between art and backer, and above the first row of rings
    std::string front_layer = "CUT";
    std::string back_layer = "BACKER";
};

struct LayeredSignInfo {
    int pieces = 0;     // separate pieces of front metal
    int standoffs = 0;  // standoff holes in the front (and backer, and rings when made)
    int too_small = 0;  // pieces too thin for a standoff hole
    int mounts = 0;     // wall-mount holes, 0 to 4
    double backer_w = 0;
    double backer_h = 0;
};

struct LayeredSign {
    // The art's outlines then its standoff holes, on front_layer, where the art is.
    std::vector<geom::EntityPtr> front;
    // The plate's outlines, the standoff holes and the mount holes on
    // back_layer, moved right beside the art.
    std::vector<geom::EntityPtr> backer;
    // Per standoff a ring (cut outside) and its centre hole, on front_layer, in
    // rows below the art.
    std::vector<geom::EntityPtr> spacers;
    // Nothing when the art holds no closed shape with area.
    std::optional<LayeredSignInfo> info;
};

// The parts of a layered sign of the closed entities of `ents`. KeyError for
// a backer shape that is none of BACKER_SHAPES and does not begin with
// "Outline"; errors of the region operations pass through.
LayeredSign make_layered_sign(const std::vector<geom::EntityPtr>& ents, const LayeredSignSpec& spec = {});

}  // namespace zorncad::generators::decorative

#pragma once
// Every flat piece of a box of outer size W x D x H from sheet of thickness
// t: four walls and a bottom joined by interlocking fingers, and optionally a
// finger-jointed lid or a flat screw-on lid, laid out side by side from the
// origin. No kerf or play is built into the joints: every slot is exactly t
// deep and one finger wide. Inches.
#include <memory>
#include <string>
#include <variant>
#include <vector>

#include "geom/core/segments.h"
#include "geom/entities/entity_fwd.h"

namespace zorncad::generators::parts {

// The lid mode: the texts "none", "finger" and "screw" (compared exactly; any
// other text, the empty one included, gives an open box), or true for
// "finger" and false for "none".
using BoxLid = std::variant<bool, std::string>;

// Most block layers stacked per screw; more is refused.
inline constexpr long long MAX_BLOCK_LAYERS = 1000;

// What a screw-on lid needs besides its pieces.
struct ScrewLidFigures {
    long long screws = 0;  // screw positions
    long long blocks = 0;  // blocks made: screws times block layers
    double wall_h = 0.0;   // wall height, H - t
};

// The pieces as closed polylines on `layer`, in this order: front and back
// wall (W x wall_h), left and right wall (D x wall_h), bottom (W x D), the lid,
// then for a screw lid the locator plate and the blocks, each piece's outline
// before its holes. wall_h is H - t for a screw lid (it sits on the walls),
// else H. The finger counts come from `finger` once per direction and every
// joint pairs equal counts of opposite parity. With a screw lid and `info`,
// *info receives its figures; otherwise *info is left alone. ValueError,
// before anything is made, for a finger width of 0, an edge of more than
// MAX_FINGERS_PER_EDGE finger widths, block layers above MAX_BLOCK_LAYERS, or
// values that are not finite.
std::vector<std::shared_ptr<geom::Poly>> make_box(double W, double D, double H, double t, double finger,
                                                  const BoxLid& lid = false, double gap = 0.5,
                                                  const std::string& layer = "CUT", double screw_d = 0.201,
                                                  double tap_d = 0.159, double block = 0.75, double block_layers = 2,
                                                  bool locator = true, double clearance = 0.03,
                                                  ScrewLidFigures* info = nullptr);

}  // namespace zorncad::generators::parts

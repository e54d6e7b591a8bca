#pragma once
// The backer plate of a two-layer sign: a plain plate reaching a border past
// the outside of the top art with every inside filled, and rivet holes that
// go through both layers and line up.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "geom/core/segments.h"
#include "geom/entities/entity_fwd.h"

namespace zorncad::generators::signs {

struct BackerInfo {
    double width;  // extent of the plate's outline, inches
    double height;
    int rivets;  // number of rivet holes
};

struct Backer {
    // The plate outlines (one per separate plate, no inner outlines), then one
    // circle per rivet hole in the order of top_holes, all on the backer layer.
    std::vector<geom::EntityPtr> backer;
    // The rivet holes to cut in the top art, on the layer of its first entity.
    std::vector<std::shared_ptr<geom::Circle>> top_holes;
    // Nothing when there is no closed top art.
    std::optional<BackerInfo> info;
};

// The backer of the closed entities of top_ents. `border` (0 or less: none)
// grows the art's filled outline with corners by `corner`: "sharp" (mitre,
// limit 10), "bevel", anything else round. Rivet holes of rivet_dia (0 or
// less: none) about one per rivet_spacing along the outside, rivet_inset in
// from it, each kept only where min_web of top metal surrounds it. The plate
// is moved right by its own width plus beside_gap (none: left under the art),
// its holes with it. Errors of the hole placement pass through.
Backer make_backer(const std::vector<geom::EntityPtr>& top_ents, double border, const std::string& corner = "round",
                   double rivet_dia = 0.0, double rivet_inset = 0.375, double rivet_spacing = 6.0, double min_web = 0.1,
                   std::optional<double> beside_gap = 1.0, const std::string& layer = "BACKER");

}  // namespace zorncad::generators::signs

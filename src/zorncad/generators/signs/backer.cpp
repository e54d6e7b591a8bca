/*
 * Derives a solid plate from the outline of the top art and drills both layers from one set of
 * hole centres. The art is filled, grown and filled again, while the holes are placed on the
 * ungrown art. Plate and hole copies then move by the same offset, which keeps the layers aligned.
 */
#include "zorncad/generators/signs/backer.h"

#include "geom/entities/entity.h"
#include "geom/entities/entity_circle.h"
#include "geom/entities/entity_poly.h"
#include "geos/build.h"
#include "geos/ops.h"
#include "geom/core/affine.h"
#include "geom/regions/region_entities.h"
#include "geom/regions/region_transform.h"
#include "geom/regions/regions.h"
#include "zorncad/generators/common/metal.h"
#include "zorncad/generators/common/path_holes.h"
#include "zorncad/generators/signs/complete_sign.h"
#include "zorncad/generators/common/closed_only.h"

namespace zorncad::generators::signs {

namespace {

// Caps how far a sharp corner may reach, as a multiple of the border: with a border of 0.5, at
// most 5.0.
constexpr double MITRE_LIMIT = 10.0;

geos::JoinStyle join_of(const std::string& corner) {
    if (corner == "sharp") return geos::JoinStyle::Mitre;
    if (corner == "bevel") return geos::JoinStyle::Bevel;
    return geos::JoinStyle::Round;
}

}  // namespace

using common::filled;

Backer make_backer(const std::vector<geom::EntityPtr>& top_ents, double border, const std::string& corner,
                   double rivet_dia, double rivet_inset, double rivet_spacing, double min_web,
                   std::optional<double> beside_gap, const std::string& layer) {
    const std::optional<geom::Region> art = geom::region_of(common::closed_only(top_ents));
    if (!art || art->is_empty()) return {};

    geos::Geometry back = filled(*art);
    if (border > 0) {
        back = common::buffered(back, border, {.join = join_of(corner), .mitre_limit = MITRE_LIMIT});
    }
    // Growing can close the mouth of a C-shaped outline and enclose a new opening, so the result
    // is filled once more.
    back = filled(back);

    Backer out;
    if (rivet_dia > 0) {
        const std::string top_layer = top_ents.front() ? top_ents.front()->layer : std::string("CUT");
        out.top_holes =
            common::holes_along_region(*art, rivet_dia, rivet_inset, rivet_spacing, std::nullopt, min_web, top_layer);
    }
    const geom::Box b = back.bounds();
    // A plate 12 wide with a gap of 1 moves by 13. A gap of 0 still moves it by its width; only an
    // absent gap leaves it in place.
    const double dx = beside_gap ? (b.x1 - b.x0) + *beside_gap : 0.0;
    const auto plates = geom::region_to_entities(geom::transformed_region(back, geom::Affine::translate(dx, 0)), layer);
    out.backer.assign(plates.begin(), plates.end());
    for (const auto& h : out.top_holes) {
        out.backer.push_back(std::make_shared<geom::Circle>(geom::Pt{h->c.x + dx, h->c.y}, h->r, layer));
    }
    out.info = BackerInfo{b.x1 - b.x0, b.y1 - b.y0, static_cast<int>(out.top_holes.size())};
    return out;
}

}  // namespace zorncad::generators::signs

#include "zorncad/generators/signs/numbers_on_bar.h"

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>

#include "base/errors.h"
#include "base/numbers.h"
#include "geom/entities/entity.h"
#include "geom/entities/entity_poly.h"
#include "geos/build.h"
#include "geos/ops.h"
#include "geom/core/affine.h"
#include "geom/entities/entity_text.h"
#include "geom/regions/region_entities.h"
#include "geom/regions/region_transform.h"
#include "geom/regions/regions.h"
#include "zorncad/generators/signs/address_signs.h"

namespace zorncad::generators::signs {

namespace {

// Extents below this count as this in the scale, which keeps it defined.
constexpr double MIN_EXTENT = 1e-06;
// Half the width of the crevices filled in the letters: a little over half
// the narrowest opening a 10 gauge plate cuts clean (0.1345). The torch
// cannot follow a cusp narrower than its cut (where the bowls of a 3 meet),
// and a corner that tapers under that width (the counter of a 4) comes out
// ragged instead of as drawn.
constexpr double CREVICE_FILL = 0.07;

}  // namespace

std::vector<geom::EntityPtr> numbers_on_bar(const std::string& number, const std::string& family,
                                            const std::string& style, double W, double H, double bar_h_frac,
                                            double hole_d, const std::string& layer) {
    const geom::Text t(geom::Record{
        {"text", number}, {"family", family}, {"style", style}, {"height", 1.0}, {"align", "left"}, {"weld", true}});
    const std::optional<geos::Geometry> letters = geom::text_region(t);
    if (!letters) return {};

    const double bar_h = H * bar_h_frac;
    const double letters_h = H - 0.6 * bar_h;
    if (!(W > 0) || !(bar_h > 0) || !(letters_h > 0) || !std::isfinite(W) || !std::isfinite(H)) {
        throw base::ValueError("Numbers on a bar need a size above 0 and a bar of some height below the letters, not " +
                               base::py_repr(W) + " x " + base::py_repr(H) + " with a bar fraction of " +
                               base::py_repr(bar_h_frac) + ".");
    }
    const geom::Box b = letters->bounds();
    const double s = std::min(W / std::max(b.x1 - b.x0, MIN_EXTENT), letters_h / std::max(b.y1 - b.y0, MIN_EXTENT));
    const geos::Geometry scaled = geom::transformed_region(*letters, geom::Affine::scale(s));
    const geom::Box sb = scaled.bounds();
    const double w = sb.x1 - sb.x0;
    const geos::Geometry placed = geos::buffer(
        geos::buffer(
            geom::transformed_region(scaled, geom::Affine::translate((W - w) / 2 - sb.x0, 0.4 * bar_h - sb.y0)),
            CREVICE_FILL),
        -CREVICE_FILL);

    const double pad = std::max(2.2 * hole_d, 0.9 * bar_h);
    const double corner = 0.25 * bar_h;
    const geos::Geometry bar =
        geos::buffer(geos::buffer(geos::box((W - w) / 2 - pad, 0, (W + w) / 2 + pad, bar_h), -corner), corner);
    geos::Geometry metal = geos::union_of(placed, bar);
    if (hole_d > 0) {
        const geom::Box hb = bar.bounds();
        metal = geos::difference(
            metal, detail::_holes({{hb.x0 + 0.45 * pad, bar_h / 2}, {hb.x1 - 0.45 * pad, bar_h / 2}}, hole_d));
    }
    const auto outlines = geom::region_to_entities(metal, layer);
    return {outlines.begin(), outlines.end()};
}

}  // namespace zorncad::generators::signs

#include "zorncad/generators/decorative/art_regions.h"

#include <QString>

#include <algorithm>
#include <nlohmann/json.hpp>

#include "geom/core/affine.h"
#include "geom/entities/entity_text.h"
#include "geom/regions/region_transform.h"
#include "geom/regions/regions.h"
#include "zorncad/tolerances.h"

namespace zorncad::generators::decorative {

std::optional<geos::Geometry> detail::_text_reg(const std::string& text, const std::string& family,
                                                const std::string& style, double height, double spacing) {
    if (QString::fromStdString(text).trimmed().isEmpty()) return std::nullopt;
    const geom::Record params{{"text", text},       {"family", family},  {"style", style}, {"height", height},
                              {"spacing", spacing}, {"align", "center"}, {"weld", true}};
    return geom::text_region(geom::Text(params));
}

geos::Geometry detail::_fit_reg(const geos::GeomRef& g, double box_w, double box_h, double cx, double cy) {
    if (g.is_empty()) return g.clone();
    const base::Box b = g.bounds();
    const double s = std::min(box_w / std::max(b.x1 - b.x0, MIN_EXTENT), box_h / std::max(b.y1 - b.y0, MIN_EXTENT));
    geos::Geometry scaled = geom::transformed_region(g, geom::Affine::scale(s));
    const base::Box sb = scaled.bounds();
    return geom::transformed_region(scaled,
                                    geom::Affine::translate(cx - (sb.x0 + sb.x1) / 2, cy - (sb.y0 + sb.y1) / 2));
}

}  // namespace zorncad::generators::decorative

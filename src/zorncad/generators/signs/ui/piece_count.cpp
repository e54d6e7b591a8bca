#include "zorncad/generators/signs/ui/piece_count.h"

#include <optional>

#include "geom/regions/regions.h"

namespace zorncad::generators::signs::ui {

int piece_count(const std::vector<geom::EntityPtr>& ents) {
    const std::optional<geom::Region> reg = geom::region_of(ents);
    if (!reg) return 0;
    geos::Geometry owned;
    return geom::polygons_of(*reg, owned).num_parts();
}

QString pieces_text(int pieces) {
    return QString::number(pieces) + (pieces == 1 ? QStringLiteral(" piece") : QStringLiteral(" pieces"));
}

}  // namespace zorncad::generators::signs::ui

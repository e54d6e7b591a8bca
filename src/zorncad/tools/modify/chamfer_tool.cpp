/*
 * Supplies the chamfer geometry and wording for CornerTool, which handles the clicks, the typed
 * distance and the document changes.
 */
#include "zorncad/tools/modify/chamfer_tool.h"

#include "geom/edit/chamfer.h"
#include "geom/entities/entity_line.h"
#include "zorncad/tools/option_row.h"

namespace zorncad::tools {

// The closing false makes 0 an unaccepted typed distance.
ChamferTool::ChamferTool(canvas::Canvas& cv)
    : CornerTool(cv, "Chamfer", {"dist", "Distance", "len", 0.25, nullptr},
                 {"Distance", "chamfer all corners", "Can't chamfer those lines with that distance.", false}) {}

std::shared_ptr<const geom::Poly> ChamferTool::corners(const std::shared_ptr<const geom::Poly>& p, double d) const {
    return geom::chamfer_poly(p, d);
}

std::optional<CornerTool::Joined> ChamferTool::join(const geom::Line& l1, Pt pick1, const geom::Line& l2, Pt pick2,
                                                    double d) const {
    std::optional<geom::LineChamfer> c = geom::chamfer_lines(l1, pick1, l2, pick2, d);
    if (!c) return std::nullopt;
    // The order matters: the caller gives line1 the identity of l1 and line2 that of l2.
    return Joined{c->line1, c->line2, c->chamfer};
}

}  // namespace zorncad::tools

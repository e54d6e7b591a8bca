/*
 * Plugs rounding into the CornerTool flow: corners handles a whole polyline and join a pair of
 * lines, and neither changes the document itself.
 */
#include "zorncad/tools/modify/fillet_tool.h"

#include "geom/edit/fillet.h"
#include "geom/entities/entity_arc.h"
#include "geom/entities/entity_line.h"
#include "zorncad/tools/option_row.h"

namespace zorncad::tools {

// The closing true lets 0 be typed as a radius.
FilletTool::FilletTool(canvas::Canvas& cv)
    : CornerTool(cv, "Fillet", {"radius", "Radius", "len", 0.25, nullptr},
                 {"Radius", "round all corners", "Cannot fillet those lines with that radius.", true}) {}

std::shared_ptr<const geom::Poly> FilletTool::corners(const std::shared_ptr<const geom::Poly>& p, double r) const {
    return geom::fillet_poly(p, r);
}

std::optional<CornerTool::Joined> FilletTool::join(const geom::Line& l1, Pt pick1, const geom::Line& l2, Pt pick2,
                                                   double r) const {
    std::optional<geom::LineFillet> f = geom::fillet_lines(l1, pick1, l2, pick2, r);
    // An empty result makes CornerTool show the refusal text given above.
    if (!f) return std::nullopt;
    return Joined{f->line1, f->line2, f->arc};
}

}  // namespace zorncad::tools

/*
 * Makes a slot outline from two end centres, with make and refusal testing the width against the
 * same limit so that a null result has a message to go with it; change both together.
 */
#include "zorncad/tools/create/slot_tool.h"

#include "zorncad/generators/common/shapes.h"
#include "zorncad/tools/option_row.h"
#include "zorncad/tools/tool_options.h"

namespace zorncad::tools {

SlotTool::SlotTool(canvas::Canvas& cv)
    : TwoClickTool(cv, "Slot", false, {{"width", "Slot width", "len", 0.5, nullptr}}) {}

std::string SlotTool::prompt() const { return pts.empty() ? "Specify first center" : "Specify second center"; }

geom::EntityPtr SlotTool::make(Pt p) {
    const double width = opt_num(*this, "width");
    // The negated test also turns away NaN.
    if (!(width > geom::EPS)) return nullptr;
    return generators::common::slot_poly(pts.front(), p, width, layer());
}

std::string SlotTool::refusal(Pt) {
    if (opt_num(*this, "width") > geom::EPS) return {};
    return "Slot width must be greater than 0; set it in Tool Options.";
}

}  // namespace zorncad::tools

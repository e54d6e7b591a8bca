#pragma once
// Slot: two half circles joined by straight sides, from the centres of its
// two ends; the width is an option. Coinciding centres give a round hole.
#include "zorncad/tools/two_click_tool.h"

namespace zorncad::tools {

class SlotTool : public TwoClickTool {
public:
    explicit SlotTool(canvas::Canvas& cv);

    std::string prompt() const override;
    // Null for a width of 0 or less (no outline to cut).
    geom::EntityPtr make(Pt p) override;

protected:
    std::string refusal(Pt p) override;
};

}  // namespace zorncad::tools

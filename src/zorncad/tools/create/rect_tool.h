#pragma once
// Rectangle: axis-aligned, sharp or rounded, from two opposite corners or from
// the centre and a corner; W,H can be typed once the anchor is set.
#include "zorncad/tools/two_click_tool.h"

namespace zorncad::tools {

class RectTool : public TwoClickTool {
public:
    explicit RectTool(canvas::Canvas& cv);

    std::string prompt() const override;
    geom::EntityPtr make(Pt p) override;
    // "W,H" in the display unit after the anchor (not "@..."): the opposite
    // corner, or in Center mode a W by H rectangle about the anchor.
    bool on_text(const std::string& s) override;
    // The full size of the previewed rectangle, "W x H".
    void paint_screen(QPainter& qp) override;

private:
    bool centred() const;
};

}  // namespace zorncad::tools

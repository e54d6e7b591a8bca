#pragma once
// Move: a base point, then a destination; the selection moves by their
// difference and the tool ends. A caller may put the base point into pts
// before the first pick (paste, newly placed parts): the first pick then drops
// the objects.
#include "zorncad/tools/modify/xform_tool.h"

namespace zorncad::tools {

class MoveTool : public XformTool {
public:
    explicit MoveTool(canvas::Canvas& cv);

    std::string prompt() const override;
    void on_point(Pt p) override;
    // The rubber band from the base point and the selection at the cursor.
    void paint(QPainter& qp) override;

protected:
    MoveTool(canvas::Canvas& cv, std::string NAME);
    // The translation from the base point to p.
    geom::Affine to(Pt p) const;
};

}  // namespace zorncad::tools

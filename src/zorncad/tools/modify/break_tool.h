#pragma once
// Break: each click splits the clicked entity there (an open one in two, a
// closed one opened into one piece), one undo step, until Enter. The pieces
// keep the entity's cut side and lead override.
#include "zorncad/tools/tool.h"

namespace zorncad::tools {

class BreakTool : public Tool {
public:
    explicit BreakTool(canvas::Canvas& cv);

    std::string prompt() const override;
    std::optional<Pt> anchor() const override { return std::nullopt; }
    void on_point(Pt p) override;
    // The entity under the cursor, dashed.
    void paint(QPainter& qp) override;
};

}  // namespace zorncad::tools

#pragma once
// Trim: each click removes the piece of the clicked entity between its nearest
// crossings with the other entities (one undo step), until Enter.
#include "zorncad/tools/tool.h"

namespace zorncad::tools {

class TrimTool : public Tool {
public:
    explicit TrimTool(canvas::Canvas& cv);

    std::string prompt() const override;
    std::optional<Pt> anchor() const override { return std::nullopt; }
    void on_point(Pt p) override;
    // The entity under the cursor, dashed red.
    void paint(QPainter& qp) override;
};

}  // namespace zorncad::tools

#pragma once
// Extend: each click lengthens the nearer end of a line or open polyline to
// the next boundary (one undo step), until Enter.
#include "zorncad/tools/tool.h"

namespace zorncad::tools {

class ExtendTool : public Tool {
public:
    explicit ExtendTool(canvas::Canvas& cv);

    std::string prompt() const override;
    std::optional<Pt> anchor() const override { return std::nullopt; }
    void on_point(Pt p) override;
};

}  // namespace zorncad::tools

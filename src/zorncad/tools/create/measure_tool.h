#pragma once
// Measure: reports the distance, X and Y differences and direction between
// two picked points in the command history; adds nothing, and stays active.
#include "zorncad/tools/tool.h"

namespace zorncad::tools {

class MeasureTool : public Tool {
public:
    explicit MeasureTool(canvas::Canvas& cv);

    std::string prompt() const override;
    void on_point(Pt p) override;
    void paint(QPainter& qp) override;
};

}  // namespace zorncad::tools

#pragma once
// Scale: uniformly about a base point by a typed factor, or by a clicked point
// whose distance from the base point, in display units, is the factor. One
// factor ends the tool; "Keep original" adds scaled copies instead.
#include "zorncad/tools/modify/xform_tool.h"

namespace zorncad::tools {

class ScaleTool : public XformTool {
public:
    explicit ScaleTool(canvas::Canvas& cv);

    std::string prompt() const override;
    // The distance from the base point to p in display units, at least 1e-6.
    double factor(Pt p) const;
    void on_point(Pt p) override;
    // Scales by f about the base point and ends the tool.
    void go(double f);
    // A number above 0 after the base point is the factor (no lower limit).
    bool on_text(const std::string& s) override;
    void paint(QPainter& qp) override;
    // "x " and the factor at the cursor.
    void paint_screen(QPainter& qp) override;

private:
    geom::Affine by(double f) const;
};

}  // namespace zorncad::tools

#pragma once
// Rotate: about a base point by a clicked direction or a typed angle (degrees,
// counter-clockwise), ending the tool; or at once by the quick buttons, about
// the selection's centre (or the base point once picked), staying active.
// Quarter turns by the buttons are exact: no sine or cosine enters them.
#include <string>
#include <vector>

#include "zorncad/tools/modify/xform_tool.h"

namespace zorncad::tools {

class RotateTool : public XformTool {
public:
    // The labels of the "Rotate by" buttons.
    static const std::vector<std::string> QUICK;

    explicit RotateTool(canvas::Canvas& cv);

    std::string prompt() const override;
    // The direction of p from the base point, radians in (-pi, pi].
    double angle(Pt p) const;
    void on_point(Pt p) override;
    // A number after the base point is the angle in degrees.
    bool on_text(const std::string& s) override;
    // Turns by a (radians) about the base point and ends the tool.
    void go(double a);
    // One click of a "Rotate by" button: turns the selection at once.
    void quick(const std::string& label) override;
    void paint(QPainter& qp) override;
    // The cursor's angle in degrees.
    void paint_screen(QPainter& qp) override;
};

}  // namespace zorncad::tools

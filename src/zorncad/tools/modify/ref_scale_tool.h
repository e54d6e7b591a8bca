#pragma once
// Scale to Size: two clicks on the ends of a distance whose true length is
// known, then that length typed (display unit); the selection scales about the
// first end so that the distance gets it. Always in place.
#include "zorncad/tools/modify/xform_tool.h"

namespace zorncad::tools {

class RefScaleTool : public XformTool {
public:
    explicit RefScaleTool(canvas::Canvas& cv);

    std::string prompt() const override;
    // The first end while the second is being chosen; nothing otherwise.
    std::optional<Pt> anchor() const override;
    // Takes the two ends; later points are ignored.
    void on_point(Pt p) override;
    // With both ends, a number is the true length: scales (when it can) and ends the tool.
    bool on_text(const std::string& s) override;
    // The measured segment.
    void paint(QPainter& qp) override;
    // "now " and the segment's length.
    void paint_screen(QPainter& qp) override;

private:
    // The measured segment: both ends, or the first end and the cursor.
    std::optional<std::pair<Pt, Pt>> segment() const;
};

}  // namespace zorncad::tools

/*
 * Scales the selection about a base point by a factor that is typed or measured from a click. Both
 * ways end in go(), and the preview uses the same factor() and by() as the click. Those two read
 * pts.front(), so a base point must be set before they are called.
 */
#include "zorncad/tools/modify/scale_tool.h"

#include <algorithm>

#include "base/numbers.h"
#include "zorncad/canvas/canvas.h"
#include "zorncad/tolerances.h"
#include "zorncad/tools/option_row.h"
#include "zorncad/tools/tool_options.h"

namespace zorncad::tools {

ScaleTool::ScaleTool(canvas::Canvas& cv)
    : XformTool(cv, "Scale", {{"copy", "Keep original", "bool", false, nullptr}}) {}

std::string ScaleTool::prompt() const {
    return pts.empty() ? "Specify base point" : "Specify scale factor (type number) or click distance";
}

// A distance of 3 with ufac() at 0.5 gives a factor of 6. The floor keeps a click on the base
// point from giving 0, which would collapse the selection.
double ScaleTool::factor(Pt p) const { return std::max(SIZE_FLOOR, geom::dist(pts.front(), p) / cv.ufac()); }

geom::Affine ScaleTool::by(double f) const { return geom::Affine::scale(f, f, pts.front()); }

void ScaleTool::on_point(Pt p) {
    if (pts.empty()) {
        pts.push_back(p);
        return;
    }
    go(factor(p));
}

void ScaleTool::go(double f) {
    COPY = opt_bool(*this, "copy");
    apply(by(f), QStringLiteral("Scale"));
    done();
}

bool ScaleTool::on_text(const std::string& s) {
    const std::optional<double> v = num(s);
    // The last test refuses NaN as well as zero and negative numbers.
    if (!v || pts.empty() || !(*v > 0)) return false;
    go(*v);
    return true;
}

void ScaleTool::paint(QPainter& qp) {
    if (pts.empty() || !cur) return;
    rubber(qp, pts.front(), *cur);
    ghost(qp, by(factor(*cur)));
}

void ScaleTool::paint_screen(QPainter& qp) {
    if (pts.empty() || !cur) return;
    label(qp, QString::fromStdString("x " + base::format_fixed(factor(*cur), 4)));
}

}  // namespace zorncad::tools

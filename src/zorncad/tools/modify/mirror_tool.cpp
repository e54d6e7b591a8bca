/*
 * Reflects the selection across an axis set by two clicks, showing the reflected ghost until the
 * second.
 */
#include "zorncad/tools/modify/mirror_tool.h"

#include "zorncad/tools/option_row.h"
#include "zorncad/tools/tool_options.h"

namespace zorncad::tools {

namespace {
// Two points closer than this give no mirror line.
constexpr double AXIS_MIN = 1e-9;
}  // namespace

MirrorTool::MirrorTool(canvas::Canvas& cv)
    : XformTool(cv, "Mirror", {{"copy", "Keep original", "bool", true, nullptr}}) {}

std::string MirrorTool::prompt() const {
    return pts.empty() ? "Specify first point of mirror line" : "Specify second point of mirror line";
}

void MirrorTool::on_point(Pt p) {
    if (pts.empty()) {
        pts.push_back(p);
        return;
    }
    if (geom::dist(pts.front(), p) > AXIS_MIN) {
        // Read at the second click, so the option can still be changed after the first; it must be
        // set before apply, which is not passed it.
        COPY = opt_bool(*this, "copy");
        apply(geom::Affine::mirror(pts.front(), p), QStringLiteral("Mirror"));
    }
    // Also reached when the points coincide, ending the tool with nothing changed.
    done();
}

void MirrorTool::paint(QPainter& qp) {
    if (pts.empty() || !cur || !(geom::dist(pts.front(), *cur) > AXIS_MIN)) return;
    rubber(qp, pts.front(), *cur);
    ghost(qp, geom::Affine::mirror(pts.front(), *cur));
}

}  // namespace zorncad::tools

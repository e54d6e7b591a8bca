#include "zorncad/tools/create/arc_tool.h"

#include "zorncad/canvas/canvas.h"
#include "geom/entities/entity_arc.h"
#include "zorncad/tools/option_row.h"
#include "zorncad/tools/tool_options.h"

namespace zorncad::tools {

namespace {
constexpr const char* ZERO_RADIUS = "Arc radius must be greater than 0: pick the start point away from the center.";
}

ArcTool::ArcTool(canvas::Canvas& cv)
    : Tool(cv, "Arc", false, {{"mode", "Mode", "choice", "3 Point", {"3 Point", "Center-Start-End"}}}) {}

bool ArcTool::centred() const { return opt_text(*this, "mode") == "Center-Start-End"; }

std::string ArcTool::prompt() const {
    static const char* const three_point[] = {"Specify start point", "Specify second point", "Specify end point"};
    static const char* const centre[] = {"Specify center", "Specify start point",
                                         "Specify end point (counter-clockwise)"};
    const std::size_t step = std::min<std::size_t>(pts.size(), 2);
    return centred() ? centre[step] : three_point[step];
}

geom::EntityPtr ArcTool::make(Pt p) const {
    if (pts.size() < 2) return nullptr;
    if (!centred()) {
        const std::optional<geom::ArcSeg> s = geom::ArcSeg::from_3pt(pts[0], pts[1], p);
        if (!s) return nullptr;
        return geom::Arc::from_seg(*s, layer());
    }
    const Pt c = pts[0];
    const double r = geom::dist(c, pts[1]);
    if (!(r > geom::EPS)) return nullptr;
    return std::make_shared<geom::Arc>(c, r, geom::ang_of(c, pts[1]), geom::ang_of(c, p), layer());
}

void ArcTool::on_point(Pt p) {
    // A start point on the centre would give an arc of radius 0: refuse it
    // while the user can still pick another.
    if (pts.size() == 1 && centred() && !(geom::dist(pts[0], p) > geom::EPS)) {
        emit cv.message(ZERO_RADIUS);
        return;
    }
    if (pts.size() < 2) {
        pts.push_back(p);
        return;
    }
    const geom::EntityPtr arc = make(p);
    if (!arc && centred()) {
        emit cv.message(ZERO_RADIUS);
        return;
    }
    add({arc});
    done();
}

void ArcTool::paint(QPainter& qp) {
    if (pts.empty() || !cur) return;
    if (const geom::EntityPtr arc = make(*cur)) draw_ents(qp, {arc});
    else rubber(qp, pts.back(), *cur);
}

}  // namespace zorncad::tools

/*
 * Turns picks into dimension entities, one after another. The linear modes gather two points in
 * pts, the radial modes a centre and radius in circ; the pick after that places the dimension, and
 * just the gathered picks are cleared. The preview goes through the same make with the cursor as
 * the last pick, and make returns null until the picks it needs are there.
 */
#include "zorncad/tools/create/dim_tool.h"

#include <cctype>
#include <cmath>

#include "zorncad/annotate/dim.h"
#include "zorncad/canvas/canvas.h"
#include "geom/entities/entity_arc.h"
#include "geom/entities/entity_circle.h"
#include "zorncad/tools/option_row.h"
#include "zorncad/tools/tool_options.h"

namespace zorncad::tools {

DimTool::DimTool(canvas::Canvas& cv)
    : Tool(cv, "Dimension", false,
           {{"mode",
             "Type",
             "choice",
             "Linear",
             {"Linear", "Aligned", "Horizontal", "Vertical", "Radius", "Diameter"}}}) {}

std::string DimTool::mode() const { return opt_text(*this, "mode"); }

bool DimTool::radial() const {
    const std::string m = mode();
    return m == "Radius" || m == "Diameter";
}

std::string DimTool::prompt() const {
    if (radial()) return circ ? "Click where the label goes" : "Click a circle or arc";
    if (pts.empty()) return "Click first point";
    if (pts.size() == 1) return "Click second point";
    return "Click where the dimension line goes";
}

std::optional<Pt> DimTool::anchor() const {
    if (!radial() && pts.size() == 1) return pts.front();
    return std::nullopt;
}

geom::EntityPtr DimTool::make(Pt p) const {
    std::string kind = mode();
    // The kind handed to Dim is the option text in lower case, such as "aligned". The unsigned
    // char cast is needed because tolower is undefined for negative char values.
    for (char& ch : kind) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    if (radial()) {
        if (!circ) return nullptr;
        const auto [c, r] = *circ;
        const Pt v{p.x - c.x, p.y - c.y};
        // Moves the picked direction out to the rim: centre (0, 0), radius 2 and p (3, 4) give n =
        // 5 and the rim point (1.2, 1.6). With p on the centre, n = 1 avoids dividing zero by zero
        // and the rim point falls on the centre.
        double n = std::hypot(v.x, v.y);
        if (n == 0.0) n = 1.0;
        return std::make_shared<annotate::Dim>(kind, c, Pt{c.x + v.x * r / n, c.y + v.y * r / n}, p);
    }
    if (pts.size() < 2) return nullptr;
    return std::make_shared<annotate::Dim>(kind, pts[0], pts[1], p);
}

std::optional<std::pair<Pt, double>> DimTool::pick_circle(Pt p) {
    const geom::EntityPtr e = cv.hit(p, 10);
    if (!e) return std::nullopt;
    if (const auto* circle = dynamic_cast<const geom::Circle*>(e.get())) return std::pair{circle->c, circle->r};
    if (const auto* arc = dynamic_cast<const geom::Arc*>(e.get())) return std::pair{arc->c, arc->r};
    // Other entities, such as polylines, can contain arcs. The first arc segment in order that
    // lies within 10 pixels is taken, which need not be the nearest one.
    for (const geom::Seg& s : e->all_segs()) {
        const auto* arc_seg = std::get_if<geom::ArcSeg>(&s);
        if (arc_seg && arc_seg->project(p).distance < cv.px(10)) return std::pair{arc_seg->c, arc_seg->r};
    }
    return std::nullopt;
}

void DimTool::on_point(Pt p) {
    if (radial()) {
        // The first radial click just selects. After a miss circ stays empty, so the next click
        // tries again.
        if (!circ) {
            circ = pick_circle(p);
            if (!circ) emit cv.message("Click on a circle or an arc.");
            return;
        }
        add({make(p)});
        circ.reset();
        return;
    }
    if (pts.size() < 2) {
        pts.push_back(p);
        return;
    }
    add({make(p)});
    pts.clear();
}

void DimTool::paint(QPainter& qp) {
    if (!cur) return;
    // In the linear modes make is null until two points are stored, so the rubber line covers the
    // step between the first and second point.
    if (const geom::EntityPtr dim = make(*cur)) draw_ents(qp, {dim}, DIM);
    else if (!pts.empty() && !radial()) rubber(qp, pts.back(), *cur);
}

void DimTool::paint_screen(QPainter& qp) {
    if (!cur) return;
    const auto dim = std::dynamic_pointer_cast<const annotate::Dim>(make(*cur));
    if (!dim) return;
    label(qp, QString::fromStdString(dim->text([this](double v) { return cv.fmt(v); })));
}

}  // namespace zorncad::tools

/*
 * Turns a click or a hover near a closed shape into one call of the notch geometry, with the
 * shape, its area, its side and the options as input. A click looks the shape up afresh and
 * replaces it in the drawing. The two paint hooks share a lookup that is kept until the cursor,
 * zoom, drawing or layer switches differ. The area of the last shape is kept too, for click and
 * preview alike. The click passes false as the last argument and reads entities; the preview
 * passes true and reads polygons.
 */
#include "zorncad/tools/modify/notch_tool.h"

#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <climits>
#include <nlohmann/json.hpp>

#include "base/errors.h"
#include "geom/entities/entity.h"
#include "geom/entities/entity_poly.h"
#include "geom/entities/entity_text.h"
#include "zorncad/canvas/canvas.h"
#include "zorncad/generators/shapes/notches.h"
#include "zorncad/tools/option_row.h"
#include "zorncad/tools/tool_options.h"

namespace zorncad::tools {

namespace shapes = generators::shapes;

namespace {

// The visibility and lock of every layer, which decide what a pick may find.
// The layers panel flips them in place, without a change of the drawing.
std::string layer_switches(const document::LayerTable& layers) {
    std::string switches;
    for (const auto& [name, layer] : layers) {
        switches += name;
        // The zero byte marks where the name ends, so that a name ending in v or l cannot be
        // mistaken for switches. A visible, unlocked layer "A" adds A, the zero byte, v and -.
        switches += '\0';
        switches += layer.visible ? 'v' : '-';
        switches += layer.locked ? 'l' : '-';
    }
    return switches;
}

}  // namespace

NotchTool::NotchTool(canvas::Canvas& cv)
    : Tool(cv, "Notch", false,
           {{"kind", "Type", "choice", "Square",
             nlohmann::json(std::vector<std::string>(shapes::NOTCH_TYPES.begin(), shapes::NOTCH_TYPES.end()))},
            {"width", "Width", "len", 0.5, nullptr},
            {"depth", "Depth", "len", 0.5, nullptr},
            {"count", "Count", "int", 1, {1, shapes::MAX_NOTCHES}},
            {"pitch", "Spacing (center-center)", "len", 1.0, nullptr}}) {}

std::string NotchTool::prompt() const {
    return "Click on the edge of a shape where the notch goes (repeat, Enter to finish)";
}

geom::EntityPtr NotchTool::target(Pt p) {
    geom::EntityPtr e = cv.hit(p, 14.0);
    if (!e || e->is<geom::Text>() || !e->is_closed()) return nullptr;
    return e;
}

geom::EntityPtr NotchTool::target_at_cursor() {
    if (!cur) return nullptr;
    // The zoom belongs to the key because the pick reach is in pixels: the same point can find
    // another shape at another scale.
    TargetKey key{cur->x, cur->y, cv.scale, cv.doc_version(), layer_switches(cv.doc.layers)};
    if (target_key_ != key) {
        // A null result is kept as well, so empty space is not searched again on each repaint. The
        // key is stored after the lookup, so one that throws is tried again.
        target_ = target(*cur);
        target_key_ = std::move(key);
    }
    return target_;
}

std::string NotchTool::side(const geom::Entity& e) {
    const geom::SideMap& sides = cv.cut_sides();
    // An entry in the side map wins. Without one, or with an empty one, the shape's own cut
    // setting counts, "auto" being taken as outside. Whatever is not "inside" then ends as
    // "outside", so callers see just these two words.
    const auto found = sides.find({e.id, 0});
    std::string s = found == sides.end() ? std::string() : found->second;
    if (s.empty()) s = e.cut == "auto" ? "outside" : e.cut;
    return s == "inside" ? "inside" : "outside";
}

NotchTool::Args NotchTool::args() const {
    // A count beyond int's range is refused by the notch geometry as too many, not wrapped.
    const double count = std::clamp(opt_num(*this, "count"), 0.0, static_cast<double>(INT_MAX));
    // The cast drops a fraction: a count of 2.9 becomes 2.
    return {opt_text(*this, "kind"), opt_num(*this, "width"), opt_num(*this, "depth"), static_cast<int>(count),
            opt_num(*this, "pitch")};
}

const std::optional<geom::Region>& NotchTool::area_of(const geom::EntityPtr& e) {
    // The shape is compared by pointer, so an edited shape that comes back as a new object gets a
    // new area. A shape without area is remembered as such. The returned reference changes its
    // content at the next call with another shape.
    if (area_.first != e) area_ = {e, geom::region_of({e})};
    return area_.second;
}

void NotchTool::on_point(Pt p) {
    const geom::EntityPtr e = target(p);
    if (!e) {
        emit cv.message(QStringLiteral("Click on the edge of a closed shape (explode text first)."));
        return;
    }
    const Args a = args();
    const std::optional<geom::Region>& area = area_of(e);
    shapes::NotchResult made;
    try {
        // Without an area made stays empty, and the click ends with the message that nothing
        // changed.
        if (area) made = shapes::notch_entity(e, *area, p, side(*e), a.kind, a.w, a.d, a.count, a.pitch, false);
    } catch (const base::ValueError& bad) {
        // A size the form allows but no notch can have (a width of 0): said, not thrown.
        emit cv.message(QString::fromUtf8(bad.what()));
        return;
    }
    if (!made.entities || made.entities->empty()) {
        emit cv.message(QStringLiteral("Notch didn't change the shape."));
        return;
    }
    cv.doc.replace({e}, {made.entities->begin(), made.entities->end()});
    std::string text = a.kind + " notch " + cv.fmt(a.w) + " x " + cv.fmt(a.d);
    if (a.count > 1) text += " x" + std::to_string(a.count);
    emit cv.message(QString::fromStdString(text));
}

void NotchTool::paint(QPainter& qp) {
    const geom::EntityPtr e = target_at_cursor();
    if (!e) return;
    const Args a = args();
    shapes::NotchResult preview;
    try {
        const std::optional<geom::Region>& area = area_of(e);
        if (!area) return;
        // cur needs no test of its own: a non-null e came from target_at_cursor(), which returns
        // null without a cursor.
        preview = shapes::notch_entity(e, *area, *cur, side(*e), a.kind, a.w, a.d, a.count, a.pitch, true);
    } catch (const std::exception&) {
        return;  // options that make no notch show none
    }
    qp.setPen(pen(DIM, 1.6));
    qp.setBrush(Qt::NoBrush);
    for (const geos::Geometry& polygon : preview.polygons) {
        const std::vector<Pt> ring = polygon.exterior().coords();
        // front() below needs at least one point.
        if (ring.empty()) continue;
        QPainterPath path(QPointF(ring.front().x, ring.front().y));
        for (std::size_t i = 1; i < ring.size(); ++i) path.lineTo(ring[i].x, ring[i].y);
        qp.drawPath(path);
    }
}

void NotchTool::paint_screen(QPainter& qp) {
    if (!target_at_cursor()) return;
    const Args a = args();
    label(qp, QString::fromStdString(a.kind + "  " + cv.fmt(a.w) + " x " + cv.fmt(a.d)));
}

}  // namespace zorncad::tools

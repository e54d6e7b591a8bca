// Centre on sheet, move to origin, align and distribute: the editable
// selection placed by the boxes of its objects. Objects without a finite box
// (no geometry) are left where they are and take no part.
#include <QRectF>
#include <algorithm>
#include <cmath>
#include <unordered_map>

#include "geom/edit/curve_edit.h"
#include "geom/entities/entity.h"
#include "zorncad/canvas/canvas.h"
#include "zorncad/commands/edit_commands.h"
#include "zorncad/document/document.h"

namespace zorncad::commands {

namespace {

bool finite_box(const geom::Box& b) {
    return std::isfinite(b.x0) && std::isfinite(b.y0) && std::isfinite(b.x1) && std::isfinite(b.y1) && !b.empty();
}

struct Placed {
    geom::EntityPtr e;
    geom::Box box;
};

// The objects that have a finite box, in their order.
std::vector<Placed> with_boxes(const std::vector<geom::EntityPtr>& ents) {
    std::vector<Placed> out;
    out.reserve(ents.size());
    for (const geom::EntityPtr& e : ents)
        if (geom::Box b = e->bbox(); finite_box(b)) out.push_back({e, b});
    return out;
}

// The box around all of them.
geom::Box joint_box(const std::vector<Placed>& items) {
    geom::Box out;
    for (const Placed& p : items) out = base::merged(out, p.box);
    return out;
}

geom::EntityPtr moved(const geom::Entity& e, double dx, double dy) {
    geom::MutableEntityPtr image = e.transformed(geom::Affine::translate(dx, dy));
    geom::take_identity(*image, e);
    return image;
}

// Moves the placed objects (in drawing order) by one vector as one undo step
// that keeps the vector; `items` is emptied first, so that nothing here holds
// on to the objects from before the move.
void move_placed(document::Document& doc, std::vector<Placed>& items, double dx, double dy) {
    document::EntityMove move{{}, {dx, dy}};
    std::size_t next = 0;
    for (std::size_t i = 0; i < doc.entities.size() && next < items.size(); ++i)
        if (doc.entities[i] == items[next].e) {
            move.positions.push_back(i);
            ++next;
        }
    items.clear();
    doc.move_entities(std::move(move));
}

// Shows the box (inches) whole: the view pans to it at the same zoom when it
// fits there, and zooms out to it when it does not.
void bring_into_view(canvas::Canvas& cv, const geom::Box& b) {
    const QRectF view(0, 0, cv.width(), cv.height());
    const QRectF shown = QRectF(cv.w2s({b.x0, b.y1}), cv.w2s({b.x1, b.y0})).normalized();
    if (view.contains(shown)) return;
    if (shown.width() > view.width() || shown.height() > view.height()) {
        cv.zoom_box(b.x0, b.y0, b.x1, b.y1);
        return;
    }
    const double half_w = view.width() / 2 / cv.scale;
    const double half_h = view.height() / 2 / cv.scale;
    const double cx = (b.x0 + b.x1) / 2;
    const double cy = (b.y0 + b.y1) / 2;
    cv.zoom_box(cx - half_w, cy - half_h, cx + half_w, cy + half_h, 0.0);
}

}  // namespace

void EditCommands::do_center_sheet() {
    std::vector<Placed> items;
    if (auto sel = frame_.sel_or_warn()) items = with_boxes(*sel);
    if (items.empty()) return;
    const std::size_t count = items.size();
    const geom::Box b = joint_box(items);
    const document::Sheet& sheet = context_.doc.sheet;
    const double dx = sheet.width / 2 - (b.x0 + b.x1) / 2;
    const double dy = sheet.height / 2 - (b.y0 + b.y1) / 2;
    move_placed(context_.doc, items, dx, dy);
    // The sheet's centre may lie far from the view: the part must not vanish from sight.
    bring_into_view(context_.canvas, {b.x0 + dx, b.y0 + dy, b.x1 + dx, b.y1 + dy});
    context_.log_line(QStringLiteral("Centered %1 object(s) on the sheet.").arg(count));
}

void EditCommands::do_to_origin() {
    std::vector<Placed> items;
    if (auto sel = frame_.sel_or_warn()) items = with_boxes(*sel);
    if (items.empty()) return;
    const geom::Box b = joint_box(items);
    move_placed(context_.doc, items, -b.x0, -b.y0);
}

void EditCommands::do_align(const QString& how) {
    const auto sel = frame_.sel_or_warn(2);
    if (!sel) return;
    const std::vector<Placed> items = with_boxes(*sel);
    if (items.empty()) return;
    const geom::Box ref = joint_box(items);
    std::unordered_map<std::string, geom::EntityPtr> mapping;
    for (const Placed& p : items) {
        const geom::Box& b = p.box;
        double dx = 0;
        double dy = 0;
        if (how == QStringLiteral("left")) dx = ref.x0 - b.x0;
        else if (how == QStringLiteral("right")) dx = ref.x1 - b.x1;
        else if (how == QStringLiteral("hcenter")) dx = (ref.x0 + ref.x1) / 2 - (b.x0 + b.x1) / 2;
        else if (how == QStringLiteral("bottom")) dy = ref.y0 - b.y0;
        else if (how == QStringLiteral("top")) dy = ref.y1 - b.y1;
        else if (how == QStringLiteral("vcenter")) dy = (ref.y0 + ref.y1) / 2 - (b.y0 + b.y1) / 2;
        mapping.emplace(p.e->id, moved(*p.e, dx, dy));
    }
    context_.doc.update_entities(mapping);
}

void EditCommands::do_distribute(const QString& axis) {
    const auto sel = frame_.sel_or_warn(3);
    if (!sel) return;
    std::vector<Placed> items = with_boxes(*sel);
    if (items.size() < 2) return;
    const bool along_x = axis == QStringLiteral("h");
    const auto near_edge = [along_x](const geom::Box& b) { return along_x ? b.x0 : b.y0; };
    const auto far_edge = [along_x](const geom::Box& b) { return along_x ? b.x1 : b.y1; };
    std::stable_sort(items.begin(), items.end(),
                     [&](const Placed& a, const Placed& b) { return near_edge(a.box) < near_edge(b.box); });
    double sizes = 0;
    for (const Placed& p : items) sizes += far_edge(p.box) - near_edge(p.box);
    const double start = near_edge(items.front().box);
    const double end = far_edge(items.back().box);
    const double gap = ((end - start) - sizes) / static_cast<double>(items.size() - 1);
    double pos = start;
    std::unordered_map<std::string, geom::EntityPtr> mapping;
    for (const Placed& p : items) {
        const double d = pos - near_edge(p.box);
        mapping.emplace(p.e->id, along_x ? moved(*p.e, d, 0) : moved(*p.e, 0, d));
        pos += (far_edge(p.box) - near_edge(p.box)) + gap;
    }
    context_.doc.update_entities(mapping);
}

}  // namespace zorncad::commands

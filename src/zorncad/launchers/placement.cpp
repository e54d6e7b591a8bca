// Placing new parts: centred on the view, selected and hanging on the Move tool.
#include <QPointF>

#include "geom/entities/entity.h"
#include "zorncad/canvas/canvas.h"
#include "zorncad/document/document.h"
#include "zorncad/launchers/launchers.h"

namespace zorncad::launchers {
namespace {

geom::Pt centre_of(const geom::Box& box) { return {(box.x0 + box.x1) / 2, (box.y0 + box.y1) / 2}; }

}  // namespace

std::vector<geom::EntityPtr> moved_copies(const std::vector<geom::EntityPtr>& ents, double dx, double dy) {
    const geom::Affine shift = geom::Affine::translate(dx, dy);
    std::vector<geom::EntityPtr> out;
    out.reserve(ents.size());
    for (const geom::EntityPtr& e : ents) {
        geom::MutableEntityPtr moved = e->transformed(shift);
        moved->id = geom::new_id();
        moved->cut = e->cut;
        moved->lead = e->lead;
        out.push_back(std::move(moved));
    }
    return out;
}

std::vector<geom::EntityPtr> Launchers::hang_on_cursor(const std::vector<geom::EntityPtr>& ents) {
    // The view stays as it is, even when the parts are larger than it.
    const geom::Pt view_centre = canvas_.s2w(QPointF(canvas_.rect().center()));
    const std::optional<geom::Box> box = doc_.extents(ents);
    // Parts without any geometry have no centre to move: they go in as they are.
    const geom::Pt from = box ? centre_of(*box) : view_centre;
    const std::vector<geom::EntityPtr> placed =
        doc_.add(moved_copies(ents, view_centre.x - from.x, view_centre.y - from.y));
    select(placed);
    const std::optional<geom::Box> moved = doc_.extents(placed);
    if (start_move_) start_move_(moved ? centre_of(*moved) : view_centre);
    return placed;
}

void Launchers::place_new(const std::vector<geom::EntityPtr>& ents, const QString& what) {
    hang_on_cursor(ents);
    context_.log_line(what + QStringLiteral(": click to place (Esc leaves it where it is)."));
}

}  // namespace zorncad::launchers

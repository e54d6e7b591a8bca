// Array, smooth and image trace: dialogs whose answer goes into the drawing
// as one undo step.
#include <QWidget>
#include <unordered_map>

#include "geom/entities/entity_poly.h"
#include "zorncad/canvas/canvas.h"
#include "zorncad/commands/edit_commands.h"
#include "zorncad/commands/ui/array_dialog.h"
#include "zorncad/commands/ui/smooth_dialog.h"
#include "zorncad/commands/ui/trace_dialog.h"
#include "zorncad/document/document.h"

namespace zorncad::commands {

void EditCommands::do_array() {
    record(actions::ActionId::Array);
    const auto sel = frame_.sel_or_warn();
    if (!sel) return;
    commands::ui::ArrayDialog dialog(context_.canvas, *sel, parent_);
    if (!prompter_.run_dialog(dialog)) return;
    const std::vector<geom::Affine> transforms = dialog.transforms();
    std::vector<geom::EntityPtr> copies;
    copies.reserve(transforms.size() * sel->size());
    for (const geom::Affine& M : transforms) {
        for (const geom::EntityPtr& e : *sel) {
            geom::MutableEntityPtr copy = e->transformed(M);
            copy->id = geom::new_id();
            copies.push_back(std::move(copy));
        }
    }
    context_.doc.add(copies);
    context_.log_line(QStringLiteral("Array: added %1 objects.").arg(copies.size()));
}

void EditCommands::do_smooth() {
    record(actions::ActionId::Smooth);
    std::vector<geom::EntityPtr> polys;
    if (const auto sel = frame_.sel_or_warn())
        for (const geom::EntityPtr& e : *sel)
            if (e->is<geom::Poly>()) polys.push_back(e);
    if (polys.empty()) {
        context_.log_line(QStringLiteral("Select polylines (explode text first) to smooth."));
        return;
    }
    commands::ui::SmoothDialog dialog(context_.canvas, polys, context_.settings, parent_);
    if (!prompter_.run_dialog(dialog) || dialog.result.empty()) return;
    std::unordered_map<std::string, geom::EntityPtr> mapping;
    for (const auto& [id, poly] : dialog.result) mapping.emplace(id, poly);
    context_.doc.update_entities(mapping);
    context_.log_line(QStringLiteral("Smoothed / simplified."));
}

void EditCommands::do_trace() {
    record(actions::ActionId::ImageTrace);
    commands::ui::TraceDialog dialog(context_.canvas, prompter_, parent_);
    if (!prompter_.run_dialog(dialog) || dialog.result.empty()) return;
    std::vector<geom::EntityPtr> outlines;
    for (const std::shared_ptr<geom::Poly>& p : dialog.result) {
        p->layer = context_.doc.current_layer;
        outlines.push_back(p);
    }
    const std::optional<geom::Box> box = context_.doc.extents(outlines);
    if (!box) return;
    const geom::Pt centre = context_.canvas.s2w(QRectF(context_.canvas.rect()).center());
    const geom::Affine shift =
        geom::Affine::translate(centre.x - (box->x0 + box->x1) / 2, centre.y - (box->y0 + box->y1) / 2);
    std::vector<geom::EntityPtr> placed;
    placed.reserve(outlines.size());
    for (const geom::EntityPtr& e : outlines) placed.push_back(e->transformed(shift));
    context_.doc.add(placed);
    select(placed);
    context_.log_line(QStringLiteral("Traced %1 contours.").arg(placed.size()));
}

}  // namespace zorncad::commands

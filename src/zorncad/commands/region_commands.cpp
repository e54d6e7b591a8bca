// Weld, intersect, offset and auto bridge: the selection's closed shapes
// replaced or joined by new outlines computed from their region on a worker.
#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QSpinBox>
#include <memory>

#include "base/errors.h"
#include "base/progress.h"

#include "geom/entities/entity.h"
#include "geom/entities/entity_poly.h"
#include "geom/regions/auto_bridge.h"
#include "geom/regions/boolean.h"
#include "geom/regions/offset.h"
#include "zorncad/canvas/canvas.h"
#include "zorncad/commands/edit_commands.h"
#include "zorncad/commands/ui/auto_bridge_dialog.h"
#include "zorncad/commands/ui/offset_dialog.h"
#include "zorncad/dialogs/worker_copy.h"
#include "zorncad/document/document.h"

namespace zorncad::commands {

namespace {

// The entities that make up a region: closed and off the drill layers. Open
// entities and drill marks add nothing to it, so a region command leaves them
// where they are.
std::vector<geom::EntityPtr> region_members(const std::vector<geom::EntityPtr>& ents) {
    std::vector<geom::EntityPtr> out;
    for (const geom::EntityPtr& e : ents)
        if (e->is_closed() && !geom::is_drill_layer(e->layer)) out.push_back(e);
    return out;
}

std::vector<geom::EntityPtr> on_layer(std::vector<std::shared_ptr<geom::Poly>> polys, const std::string& layer) {
    std::vector<geom::EntityPtr> out;
    out.reserve(polys.size());
    for (std::shared_ptr<geom::Poly>& p : polys) {
        p->layer = layer;
        out.push_back(std::move(p));
    }
    return out;
}

}  // namespace

void EditCommands::do_union() {
    record(actions::ActionId::Weld);
    bool_op("union");
}

void EditCommands::do_intersect() {
    record(actions::ActionId::Intersect);
    bool_op("intersect");
}

void EditCommands::bool_op(const std::string& op) {
    const auto sel = frame_.sel_or_warn(1);
    if (!sel) return;
    if (op == "intersect" && sel->size() < 2) {
        context_.log_line(QStringLiteral("Select at least 2 shapes."));
        return;
    }
    QString word = QString::fromStdString(op);
    word[0] = word[0].toUpper();
    const std::vector<geom::EntityPtr> members = region_members(*sel);
    start_rework(word, members, false,
                 [op, word, picked = sel->size()](const std::vector<geom::EntityPtr>& shapes, base::Progress&) {
                     std::vector<std::shared_ptr<geom::Poly>> outlines;
                     if (op == "intersect" && shapes.size() >= 2)
                         outlines = geom::boolean(op, {shapes.front()}, {shapes.begin() + 1, shapes.end()});
                     else if (op == "union" && !shapes.empty()) outlines = geom::boolean(op, shapes);
                     if (outlines.empty()) return Rework{{}, QStringLiteral("Boolean produced no result (need closed shapes).")};
                     std::vector<geom::EntityPtr> fresh = on_layer(std::move(outlines), shapes.front()->layer);
                     const QString line = QStringLiteral("%1: %2 \u2192 %3 contour(s).").arg(word).arg(picked).arg(fresh.size());
                     return Rework{std::move(fresh), line};
                 });
}

void EditCommands::do_offset_selection() {
    record(actions::ActionId::OffsetSelection);
    const auto sel = frame_.sel_or_warn();
    if (!sel) return;
    commands::ui::OffsetDialog dialog(context_.canvas, parent_);
    if (!prompter_.run_dialog(dialog)) return;
    const double d = dialog.dist->value() * context_.canvas.ufac();
    const std::string join = dialog.join->currentText().toStdString();
    const int side = dialog.side->currentIndex();
    const int count = dialog.count->value();
    start_rework(QStringLiteral("Offset"), *sel, dialog.keep->isChecked(),
                 [d, join, side, count](const std::vector<geom::EntityPtr>& shapes, base::Progress& progress) {
                     std::vector<std::shared_ptr<geom::Poly>> rings;
                     // Every ring comes from the shapes themselves; within a ring number the
                     // outward one comes first.
                     for (int k = 1; k <= count; ++k) {
                         progress.step(static_cast<std::uint64_t>(k - 1), static_cast<std::uint64_t>(count));
                         for (const double sign : {1.0, -1.0}) {
                             if ((sign > 0 && side == 1) || (sign < 0 && side == 0)) continue;
                             std::vector<std::shared_ptr<geom::Poly>> ring = geom::offset_entities(shapes, sign * d * k, join);
                             rings.insert(rings.end(), ring.begin(), ring.end());
                         }
                     }
                     // Without this the originals would go and nothing would take their place.
                     if (rings.empty()) return Rework{{}, QStringLiteral("Offset made no contour; nothing changed.")};
                     std::vector<geom::EntityPtr> fresh = on_layer(std::move(rings), shapes.front()->layer);
                     const QString line = QStringLiteral("Offset made %1 contour(s).").arg(fresh.size());
                     return Rework{std::move(fresh), line};
                 });
}

void EditCommands::do_auto_bridge() {
    record(actions::ActionId::AutoBridge);
    const auto sel = frame_.sel_or_warn();
    if (!sel) return;
    commands::ui::AutoBridgeDialog dialog(context_.canvas, context_.settings, parent_);
    if (!prompter_.run_dialog(dialog)) return;
    dialog.save();
    start_rework(QStringLiteral("Auto bridge"), region_members(*sel), false,
                 [width = dialog.width_in(), dir = dialog.dir->currentText().toStdString(),
                  both = dialog.both->isChecked()](const std::vector<geom::EntityPtr>& shapes, base::Progress&) {
                     geom::AutoBridgeResult bridged;
                     if (!shapes.empty()) bridged = geom::auto_bridge(shapes, width, dir, both);
                     if (!bridged.ents || bridged.ents->empty())
                         return Rework{{}, QStringLiteral("No islands found in the selection \u2014 nothing would fall out.")};
                     return Rework{std::vector<geom::EntityPtr>(bridged.ents->begin(), bridged.ents->end()),
                                   QStringLiteral("Auto bridge: added %1 bridge(s).").arg(bridged.count)};
                 });
}

void EditCommands::start_rework(const QString& what, const std::vector<geom::EntityPtr>& old, bool keep, Make make) {
    document::Document& doc = context_.doc;
    reworking.start(
        what + QStringLiteral("\u2026"),
        [this, what, old, keep, make = std::move(make), at_start = doc.entities, layers = doc.layers,
         shapes = dialogs::worker_copy(old)](base::Progress& progress) {
            auto made = std::make_shared<Rework>(make(shapes, progress));
            return dialogs::BackgroundJob::Apply([this, what, old, keep, made, at_start, layers] {
                document::Document& doc = context_.doc;
                // The new outlines are of the shapes as they were: a drawing changed since keeps its change.
                if (doc.entities != at_start || doc.layers != layers) {
                    context_.log_line(what + QStringLiteral(": the drawing changed meanwhile; nothing was changed."));
                    return;
                }
                if (!made->fresh.empty()) {
                    if (keep) doc.add(made->fresh);
                    else doc.replace(old, made->fresh);
                    select(made->fresh);
                }
                context_.log_line(made->line);
            });
        },
        [this, what](const std::exception& e) {
            if (dynamic_cast<const base::Cancelled*>(&e) != nullptr)
                context_.log_line(what + QStringLiteral(" cancelled; nothing changed."));
            else prompter_.critical(what + QStringLiteral(" failed"), QString::fromUtf8(e.what()));
        });
}

}  // namespace zorncad::commands

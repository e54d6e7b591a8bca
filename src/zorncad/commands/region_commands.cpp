// Weld, intersect, offset and auto bridge: the selection's closed shapes
// replaced or joined by new outlines computed from their region.
#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QSpinBox>

#include "geom/regions/auto_bridge.h"
#include "geom/regions/boolean.h"
#include "geom/regions/offset.h"
#include "zorncad/canvas/canvas.h"
#include "zorncad/commands/edit_commands.h"
#include "zorncad/commands/ui/auto_bridge_dialog.h"
#include "zorncad/commands/ui/offset_dialog.h"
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
    record(QStringLiteral("Weld (Union)"));
    bool_op("union");
}

void EditCommands::do_intersect() {
    record(QStringLiteral("Intersect"));
    bool_op("intersect");
}

void EditCommands::bool_op(const std::string& op) {
    const auto sel = frame_.sel_or_warn(1);
    if (!sel) return;
    if (op == "intersect" && sel->size() < 2) {
        context_.log_line(QStringLiteral("Select at least 2 shapes."));
        return;
    }
    const std::vector<geom::EntityPtr> members = region_members(*sel);
    std::vector<std::shared_ptr<geom::Poly>> outlines;
    if (op == "intersect" && members.size() >= 2)
        outlines = geom::boolean(op, {members.front()}, {members.begin() + 1, members.end()});
    else if (op == "union" && !members.empty()) outlines = geom::boolean(op, members);
    if (outlines.empty()) {
        context_.log_line(QStringLiteral("Boolean produced no result (need closed shapes)."));
        return;
    }
    const std::vector<geom::EntityPtr> fresh = on_layer(std::move(outlines), members.front()->layer);
    context_.doc.replace(members, fresh);
    select(fresh);
    QString word = QString::fromStdString(op);
    word[0] = word[0].toUpper();
    context_.log_line(QStringLiteral("%1: %2 \u2192 %3 contour(s).").arg(word).arg(sel->size()).arg(fresh.size()));
}

void EditCommands::do_offset_selection() {
    record(QStringLiteral("Offset Selection\u2026"));
    const auto sel = frame_.sel_or_warn();
    if (!sel) return;
    commands::ui::OffsetDialog dialog(context_.canvas, parent_);
    if (!prompter_.run_dialog(dialog)) return;
    const double d = dialog.dist->value() * context_.canvas.ufac();
    const std::string join = dialog.join->currentText().toStdString();
    const int side = dialog.side->currentIndex();
    std::vector<std::shared_ptr<geom::Poly>> rings;
    // Every ring comes from the shapes themselves; within a ring number the
    // outward one comes first.
    for (int k = 1; k <= dialog.count->value(); ++k) {
        for (const double sign : {1.0, -1.0}) {
            if ((sign > 0 && side == 1) || (sign < 0 && side == 0)) continue;
            std::vector<std::shared_ptr<geom::Poly>> ring = geom::offset_entities(*sel, sign * d * k, join);
            rings.insert(rings.end(), ring.begin(), ring.end());
        }
    }
    if (rings.empty()) {
        // Without this the originals would go and nothing would take their place.
        context_.log_line(QStringLiteral("Offset made no contour; nothing changed."));
        return;
    }
    const std::vector<geom::EntityPtr> fresh = on_layer(std::move(rings), sel->front()->layer);
    if (dialog.keep->isChecked()) context_.doc.add(fresh);
    else context_.doc.replace(*sel, fresh);
    select(fresh);
    context_.log_line(QStringLiteral("Offset made %1 contour(s).").arg(fresh.size()));
}

void EditCommands::do_auto_bridge() {
    record(QStringLiteral("Auto Bridge"));
    const auto sel = frame_.sel_or_warn();
    if (!sel) return;
    commands::ui::AutoBridgeDialog dialog(context_.canvas, context_.settings, parent_);
    if (!prompter_.run_dialog(dialog)) return;
    dialog.save();
    const std::vector<geom::EntityPtr> members = region_members(*sel);
    geom::AutoBridgeResult bridged;
    if (!members.empty())
        bridged = geom::auto_bridge(members, dialog.width_in(), dialog.dir->currentText().toStdString(),
                                    dialog.both->isChecked());
    if (!bridged.ents || bridged.ents->empty()) {
        context_.log_line(QStringLiteral("No islands found in the selection \u2014 nothing would fall out."));
        return;
    }
    const std::vector<geom::EntityPtr> fresh(bridged.ents->begin(), bridged.ents->end());
    context_.doc.replace(members, fresh);
    select(fresh);
    context_.log_line(QStringLiteral("Auto bridge: added %1 bridge(s).").arg(bridged.count));
}

}  // namespace zorncad::commands

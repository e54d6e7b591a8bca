#include "zorncad/commands/hole_commands.h"

#include <unordered_map>

#include "base/errors.h"
#include "base/numbers.h"
#include "geom/entities/drill.h"
#include "zorncad/canvas/canvas.h"
#include "zorncad/commands/ui/drill_list_dialog.h"
#include "zorncad/commands/ui/hole_sizes_dialog.h"
#include "zorncad/document/document.h"
#include "zorncad/platform/settings.h"
#include "zorncad/shop/drill_list.h"
#include "zorncad/shop/punch_marks.h"
#include "zorncad/shop/round_holes.h"
#include "zorncad/tolerances.h"
#include "zorncad/tools/create/hole_tool.h"
#include "zorncad/tools/parse_len.h"

namespace zorncad::commands {
namespace {

using geom::EntityPtr;

// A layer missing from the table counts as exported.
bool exported(const document::Document& doc, const geom::Entity& e) {
    const document::Layer* layer = doc.layers.find(e.layer);
    return !layer || layer->exported;
}

std::vector<std::string> ids_of(const std::vector<EntityPtr>& ents) {
    std::vector<std::string> ids;
    for (const EntityPtr& e : ents) ids.push_back(e->id);
    return ids;
}

}  // namespace

HoleCommands::HoleCommands(Context context, dialogs::Prompter& prompter, QWidget* parent)
    : context_(std::move(context)), prompter_(prompter), parent_(parent) {}

void HoleCommands::bind(CommandTable& table) {
    table["do_convert_drill"] = plain([this] { do_convert_drill(); });
    table["do_drill_list"] = plain([this] { do_drill_list(); });
    table["do_hole_sizes"] = plain([this] { do_hole_sizes(); });
    table["do_punch"] = plain([this] { do_punch(); });
}

QString HoleCommands::units() const { return QString::fromStdString(context_.doc.units); }

void HoleCommands::do_convert_drill() {
    if (context_.record_action) context_.record_action(actions::ActionId::ConvertToDrillMarks);
    document::Document& doc = context_.doc;
    canvas::Canvas& cv = context_.canvas;
    std::vector<EntityPtr> candidates;
    for (const EntityPtr& e : cv.selected())
        if (doc.editable(*e) && !geom::is_drill(*e)) candidates.push_back(e);
    const bool from_selection = !candidates.empty();
    std::vector<EntityPtr> sources;
    std::vector<EntityPtr> marks;
    if (from_selection) {
        for (const EntityPtr& e : candidates) {
            if (const auto hole = shop::round_hole(*e)) {
                sources.push_back(e);
                marks.push_back(geom::drill_mark(hole->c, hole->dia));
            }
        }
    } else {
        const std::optional<double> size =
            prompter_.get_double(QStringLiteral("Convert to Drill Marks"),
                                 QStringLiteral("Nothing selected.\nConvert every round hole up to this diameter (") +
                                     units() + QStringLiteral("):"),
                                 0.25 / cv.ufac(), 0, 10000, 4);
        if (!size || !(*size > 0)) return;
        const double limit = *size * cv.ufac() + LIMIT_SLACK;
        for (const EntityPtr& e : doc.entities) {
            if (!doc.editable(*e) || geom::is_drill_layer(e->layer) || !exported(doc, *e)) continue;
            const auto hole = shop::round_hole(*e);
            if (!hole || hole->dia > limit) continue;
            sources.push_back(e);
            marks.push_back(geom::drill_mark(hole->c, hole->dia));
        }
    }
    if (marks.empty()) {
        context_.log_line(QStringLiteral("No round holes to convert (select circles, or pick a bigger size)."));
        return;
    }
    doc.replace(sources, marks);
    cv.set_selection(ids_of(marks));
    const std::size_t skipped = from_selection ? candidates.size() - sources.size() : 0;
    QString line = QStringLiteral("Converted %1 hole(s) to drill marks on the DRILL layer").arg(marks.size());
    if (skipped != 0) line += QStringLiteral(" (%1 selected shape(s) were not round and were left alone)").arg(skipped);
    context_.log_line(line + QStringLiteral(". Torvane spot-marks each centre (M64); drill to the size shown."));
}

void HoleCommands::do_drill_list() {
    if (context_.record_action) context_.record_action(actions::ActionId::DrillList);
    const std::vector<shop::DrillGroup> groups = shop::drill_groups(context_.doc);
    if (groups.empty()) {
        context_.log_line(
            QStringLiteral("No drill marks in this drawing. Use Drill Mark (DM) or Convert to Drill Marks."));
        return;
    }
    const bool inches = context_.doc.units == "in";
    std::vector<commands::ui::DrillRow> rows;
    for (const shop::DrillGroup& g : groups) {
        const QString decimal = QString::fromStdString(context_.canvas.fmt(g.dia)) +
                                (inches ? QStringLiteral(" in") : QStringLiteral(" mm"));
        rows.push_back(
            {inches ? QString::fromStdString(base::format_inch_fraction(g.dia)) : decimal, decimal, g.count});
    }
    commands::ui::DrillListDialog dialog(std::move(rows), parent_);
    prompter_.run_dialog(dialog);
}

void HoleCommands::do_hole_sizes() {
    canvas::Canvas& cv = context_.canvas;
    std::vector<EntityPtr> holes;
    for (const EntityPtr& e : cv.selected())
        if (e->is<geom::Circle>() && !geom::is_drill(*e)) holes.push_back(e);
    if (holes.empty()) {
        context_.log_line(QStringLiteral("Select the round holes (circles) to size."));
        return;
    }
    QStringList modes;
    for (const std::string& mode : tools::HOLE_MODES) modes << QString::fromStdString(mode);
    commands::ui::HoleSizesDialog dialog(static_cast<int>(holes.size()), units(), cv.ufac(), modes,
                                         platform::hole_size_choices(context_.settings), parent_);
    if (!prompter_.run_dialog(dialog)) return;
    const platform::HoleSizeChoices choices = dialog.choices();
    const std::optional<double> size = tools::parse_len(choices.size.toStdString());
    if (!size || !(*size > 0)) {
        context_.log_line(QStringLiteral("Couldn't read that size."));
        return;
    }
    const double kerf = platform::stored_float(context_.settings, QStringLiteral("kerf"), platform::KERF_DEFAULT);
    std::unordered_map<std::string, EntityPtr> mapping;
    try {
        for (const EntityPtr& e : holes) {
            auto hole = tools::exact_hole(e->as<geom::Circle>()->c, cv.to_in(*size), choices.mode, kerf, choices.corr,
                                          e->layer);
            hole->id = e->id;
            mapping[e->id] = std::move(hole);
        }
    } catch (const base::ValueError&) {
        // A correction that takes the hole to nothing: no such size, refused before any change.
        context_.log_line(QStringLiteral("Couldn't read that size."));
        return;
    }
    platform::set_hole_size_choices(context_.settings, choices);
    context_.doc.update_entities(mapping);
    context_.log_line(QStringLiteral("%1 hole(s) set to %2 finished.").arg(holes.size()).arg(choices.size));
}

void HoleCommands::do_punch() {
    canvas::Canvas& cv = context_.canvas;
    std::vector<EntityPtr> ents = cv.selected();
    if (ents.empty()) ents = context_.doc.export_entities();
    const QString title = QStringLiteral("Punch marks");
    const std::optional<double> size =
        prompter_.get_double(title, QStringLiteral("Mark size (") + units() + QStringLiteral(") \u2014 0 = cancel:"),
                             0.125 / cv.ufac(), 0, 10, 4);
    if (!size || !(*size > 0)) return;
    const std::optional<double> max_dia = prompter_.get_double(
        title, QStringLiteral("Only holes up to this diameter (") + units() + QStringLiteral("), 0 = all:"), 0, 0,
        10000, 4);
    if (!max_dia) return;
    const std::vector<EntityPtr> lines = shop::punch_marks(
        ents, *size * cv.ufac(), *max_dia > 0 ? std::optional<double>(*max_dia * cv.ufac()) : std::nullopt);
    if (lines.empty()) {
        context_.log_line(QStringLiteral("No round holes found."));
        return;
    }
    context_.doc.add(lines);
    context_.log_line(QStringLiteral("Added %1 punch marks on the MARK layer.").arg(lines.size() / 2));
}

}  // namespace zorncad::commands

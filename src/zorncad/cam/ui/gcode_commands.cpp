#include "zorncad/cam/ui/gcode_commands.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <algorithm>
#include <exception>
#include <memory>
#include <stdexcept>
#include <unordered_map>

#include "base/errors.h"
#include "base/progress.h"
#include "base/numbers.h"
#include "geom/entities/entity.h"
#include "geom/regions/cut_sides.h"
#include "torvex/gcode/trace.h"
#include "torvex/leads/overrides.h"
#include "torvex/ui/lead_edit_dialog.h"
#include "torvex/ui/lead_sides_dialog.h"
#include "zorncad/cam/engine.h"
#include "zorncad/cam/gcode_export.h"
#include "zorncad/cam/ui/gcode_dialog.h"
#include "zorncad/canvas/canvas.h"
#include "zorncad/canvas/cut_side_table.h"
#include "zorncad/dialogs/prompter.h"
#include "zorncad/dialogs/worker_copy.h"
#include "zorncad/document/document.h"

namespace zorncad::cam::ui {
namespace {

const QString GCODE = QStringLiteral("G-code");
const QString LEAD = QStringLiteral("Lead");

QString what(const std::exception& e) { return QString::fromUtf8(e.what()); }

// The drawing's colours and lead settings for the plan; the worker adds the cut sides.
PlanRequest plan_request(const GCodeHost& host) {
    PlanRequest request;
    for (const auto& [side, colour] : host.canvas.cut_colors) request.colors[side] = colour.name().toStdString();
    request.leads = torvex::ui::load(host.settings);
    return request;
}

// Where the save dialog starts: the last G-code folder, the last file folder, home.
QString start_folder(const QSettings& settings) {
    for (const char* key : {"gcode/dir", "last_dir"}) {
        const QString dir = settings.value(QString::fromLatin1(key), QString()).toString();
        if (!dir.isEmpty()) return dir;
    }
    return QDir::homePath();
}

bool has_closed_path(const geom::Entity& e) {
    for (const geom::Path& path : e.paths())
        if (path.closed) return true;
    return false;
}

// True when the first path of every one of `objects` is cut inside. The
// canvas's table answers once it is exact (a big drawing's is worked out on
// the canvas's worker); only while it is still being made are the sides
// worked out here.
bool all_holes(canvas::Canvas& cv, const document::Document& doc, const std::vector<geom::EntityPtr>& objects) {
    const canvas::CutSideTable* table = cv.side_table();
    if (table == nullptr || cv.cut_sides_pending() || table->entities() != doc.entities) {
        const geom::SideMap sides = geom::classify_cuts(doc.export_entities());
        return std::all_of(objects.begin(), objects.end(), [&](const geom::EntityPtr& e) {
            const auto side = sides.find({e->id, 0});
            return side != sides.end() && side->second == "inside";
        });
    }
    std::unordered_map<const geom::Entity*, std::size_t> at;
    for (std::size_t i = 0; i < doc.entities.size(); ++i) at.emplace(doc.entities[i].get(), i);
    return std::all_of(objects.begin(), objects.end(), [&](const geom::EntityPtr& e) {
        const auto found = at.find(e.get());
        return found != at.end() && table->first(found->second) == canvas::CutSide::Inside;
    });
}

// The editor's answer as the stored record: its mode and lengths, checked by
// the engine, set by the user. Nothing for "back to the automatic lead".
std::optional<geom::Record> lead_record(const torvex::leads::Override& result) {
    if (result.value("reset", false)) return std::nullopt;
    torvex::leads::Override kept = torvex::leads::Override::object();
    for (const char* key : {"mode", "lin", "lout", "angle"})
        if (result.contains(key)) kept[key] = result[key];
    kept["source"] = "manual";
    return torvex::leads::clean_override(kept);
}

QString lead_log_line(const QString& title, const std::optional<geom::Record>& lead) {
    QString line = QStringLiteral("Lead for ") + title + QStringLiteral(": ");
    if (!lead) return line + QStringLiteral("back to AI");
    line += QString::fromStdString(lead->value("mode", std::string()));
    if (lead->contains("lin"))
        line += QStringLiteral(" in ") + QString::fromStdString(base::format_fixed(lead->value("lin", 0.0), 3)) +
                QStringLiteral(" / out ") + QString::fromStdString(base::format_fixed(lead->value("lout", 0.0), 3));
    return line;
}

}  // namespace

GCodeCommands::GCodeCommands(GCodeHost host) : making(&host.canvas), host_(std::move(host)) {}

void GCodeCommands::log(const QString& line) const {
    if (host_.log) host_.log(line);
}

bool GCodeCommands::run_dialog(QDialog& dialog) const { return host_.prompter.run_dialog(dialog); }

void GCodeCommands::run(bool trace) {
    dialogs::Prompter& ask = host_.prompter;
    try {
        load_engine();
    } catch (const std::runtime_error& e) {
        ask.warning(GCODE, what(e));
        return;
    }
    GCodeDialog dialog(host_.settings, trace, host_.parent, [this](QDialog& d) { return run_dialog(d); });
    if (!run_dialog(dialog)) return;
    dialog.save_prefs();
    const GCodeChoices choices = dialog.choices();
    // The screen shows from now on what this kerf leaves uncut.
    host_.canvas.cut_kerf = choices.kerf;
    host_.canvas.update();
    const std::shared_ptr<const document::Document> drawing = dialogs::worker_copy(host_.doc);
    PlanRequest request;
    try {
        request = plan_request(host_);
    } catch (const std::exception& e) {
        ask.warning(GCODE, QStringLiteral("Could not make the G-code:\n") + what(e));
        return;
    }
    making.start(
        trace ? QStringLiteral("Making the perimeter trace") : QStringLiteral("Making the G-code"),
        [this, trace, choices, drawing, request = std::move(request)](base::Progress& progress) mutable {
            request.sides = geom::classify_cuts(drawing->export_entities());
            auto made = std::make_shared<GCodeText>(make_text(*drawing, choices, request, &progress));
            return dialogs::BackgroundJob::Apply([this, trace, choices, made] { save_and_report(trace, choices, *made); });
        },
        [this](const std::exception& e) {
            if (dynamic_cast<const base::Cancelled*>(&e) != nullptr) log(QStringLiteral("G-code export cancelled."));
            else host_.prompter.warning(GCODE, QStringLiteral("Could not make the G-code:\n") + what(e));
        });
}

void GCodeCommands::save_and_report(bool trace, const GCodeChoices& choices, GCodeText& made) {
    dialogs::Prompter& ask = host_.prompter;
    const QString name =
        drawing_name(host_.doc, QStringLiteral("drawing")) + (trace ? QStringLiteral("_TRACE.nc") : QStringLiteral(".nc"));
    const QString path =
        ask.save_file(trace ? QStringLiteral("Save trace (torch off)") : QStringLiteral("Save G-code"),
                      QDir(start_folder(host_.settings)).filePath(name), QStringLiteral("G-code (*.nc *.tap *.gcode)"));
    if (path.isEmpty()) return;
    try {
        write_cut_file(path, made.text);
    } catch (const std::exception& e) {
        ask.warning(GCODE, what(e));
        return;
    }
    host_.settings.setValue(QStringLiteral("gcode/dir"), QFileInfo(path).path());

    if (const std::optional<std::string> leads = lead_line(made.plan)) made.notes.push_back(*leads);
    const SavedReport report =
        saved_report(trace, path, choices.controller, torvex::gcode::trace_box(made.plan, 0.0), made.notes);
    log((trace ? QStringLiteral("Trace: ") : QStringLiteral("G-code: ")) + path);
    ask.show_report(trace ? QStringLiteral("Trace Perimeter") : QStringLiteral("Export G-code"), report.text,
                    report.notes);
}

void GCodeCommands::set_lead_for_selection() {
    dialogs::Prompter& ask = host_.prompter;
    std::vector<geom::EntityPtr> objects;
    for (const geom::EntityPtr& e : host_.canvas.selected())
        if (has_closed_path(*e)) objects.push_back(e);
    if (objects.empty()) {
        ask.information(LEAD, QStringLiteral("Select one or more closed objects first (a part outline or a hole)."));
        return;
    }
    try {
        load_engine();
    } catch (const std::runtime_error& e) {
        ask.warning(LEAD, what(e));
        return;
    }
    const bool is_hole = all_holes(host_.canvas, host_.doc, objects);
    const QString title = objects.size() == 1 ? QString::fromStdString(objects.front()->describe())
                                              : QString::number(objects.size()) + QStringLiteral(" objects");
    const geom::Record start = objects.front()->lead.value_or(geom::Record::object());
    torvex::ui::LeadEditDialog editor(host_.parent, title, is_hole, nullptr, start);
    if (!run_dialog(editor)) return;
    const std::optional<torvex::leads::Override>& result = editor.result_value();
    if (!result || result->empty()) return;
    std::optional<geom::Record> lead;
    try {
        lead = lead_record(*result);
    } catch (const base::ValueError& e) {
        ask.warning(LEAD, what(e));
        return;
    }
    std::unordered_map<std::string, geom::EntityPtr> mapping;
    for (const geom::EntityPtr& e : objects) {
        geom::MutableEntityPtr fresh = e->copy();
        fresh->id = e->id;
        fresh->lead = lead;
        mapping[e->id] = std::move(fresh);
    }
    host_.doc.update_entities(mapping);
    log(lead_log_line(title, lead));
}

}  // namespace zorncad::cam::ui

#include "zorncad/launchers/shop_launchers.h"

#include <QFileInfo>
#include <QListWidget>
#include <memory>

#include <nlohmann/json.hpp>

#include "zorncad/annotate/annotation_reader.h"
#include "base/progress.h"
#include "zorncad/canvas/canvas.h"
#include "zorncad/dialogs/worker_copy.h"
#include "zorncad/document/document.h"
#include "zorncad/shop/job_record.h"
#include "zorncad/shop/ui/job_sheet_dialog.h"
#include "zorncad/shop/ui/library_dialog.h"
#include "zorncad/shop/ui/part_info_dialog.h"
#include "zorncad/shop/ui/quote_dialog.h"

namespace zorncad::launchers {

ShopLaunchers::ShopLaunchers(commands::Context context, dialogs::Prompter& prompter, std::function<QString()> library,
                             PlaceNew place_new, QWidget* parent)
    : measuring(&context.canvas), context_(std::move(context)), prompter_(prompter), library_(std::move(library)),
      place_new_(std::move(place_new)), parent_(parent) {}

void ShopLaunchers::bind(commands::CommandTable& table) {
    table["do_part_info"] = commands::plain([this] { do_part_info(); });
    table["do_quote"] = commands::plain([this] { do_quote(); });
    table["do_lib_insert"] = commands::plain([this] { do_lib_insert(); });
    table["do_job_sheet"] = commands::plain([this] { do_job_sheet(); });
}

std::vector<geom::EntityPtr> ShopLaunchers::picked() const {
    std::vector<geom::EntityPtr> ents = context_.canvas.selected();
    return ents.empty() ? context_.doc.export_entities() : ents;
}

void ShopLaunchers::do_part_info() {
    if (context_.record_action) context_.record_action(actions::ActionId::PartInfo);
    const std::vector<geom::EntityPtr> ents = picked();
    if (ents.empty()) {
        context_.log_line(QStringLiteral("Nothing to measure."));
        return;
    }
    measure(ents, [this](const generators::parts::PartInfo& info) {
        shop::ui::PartInfoDialog dialog(context_.canvas, info, parent_);
        prompter_.run_dialog(dialog);
    });
}

void ShopLaunchers::do_quote() {
    if (context_.record_action) context_.record_action(actions::ActionId::Quote);
    const std::vector<geom::EntityPtr> ents = picked();
    // Annotations are never priced: with nothing else there is no part to quote.
    std::vector<geom::EntityPtr> parts;
    for (const geom::EntityPtr& e : ents)
        if (!annotate::is_annotation(e.get())) parts.push_back(e);
    if (parts.empty() || !context_.doc.extents(parts)) {
        context_.log_line(QStringLiteral("Nothing to quote."));
        return;
    }
    const std::optional<std::string>& path = context_.doc.path;
    const QString name = path ? QFileInfo(QString::fromStdString(*path)).completeBaseName() : QString();
    measure(parts, [this, parts, name](const generators::parts::PartInfo& info) {
        shop::ui::QuoteDialog dialog(context_.canvas, parts, info, name, prompter_, parent_);
        prompter_.run_dialog(dialog);
    });
}

void ShopLaunchers::measure(const std::vector<geom::EntityPtr>& ents,
                            std::function<void(const generators::parts::PartInfo&)> show) {
    measuring.start(
        QStringLiteral("Measuring the drawing"),
        [show = std::move(show), copies = dialogs::worker_copy(ents),
         kerf = context_.canvas.cut_kerf](base::Progress&) {
            auto info = std::make_shared<generators::parts::PartInfo>(generators::parts::part_info(copies, kerf));
            return dialogs::BackgroundJob::Apply([show, info] { show(*info); });
        },
        [this](const std::exception& e) {
            if (dynamic_cast<const base::Cancelled*>(&e) != nullptr)
                context_.log_line(QStringLiteral("Measuring cancelled."));
            else prompter_.critical(QStringLiteral("Measuring failed"), QString::fromUtf8(e.what()));
        });
}

void ShopLaunchers::do_lib_insert() {
    if (context_.record_action) context_.record_action(actions::ActionId::PartLibrary);
    shop::ui::LibraryDialog dialog(context_.canvas, library_(), prompter_, parent_);
    if (!prompter_.run_dialog(dialog) || dialog.ents.empty()) return;
    const QListWidgetItem* item = dialog.list->currentItem();
    place_new_(dialog.ents, item ? item->text() : QStringLiteral("Library part"));
}

void ShopLaunchers::do_job_sheet() {
    if (context_.record_action) context_.record_action(actions::ActionId::JobSheet);
    shop::ui::JobSheetDialog dialog(context_.canvas, prompter_, parent_);
    if (!prompter_.run_dialog(dialog)) return;
    if (!dialog.imported.empty()) place_new_(dialog.imported, QStringLiteral("Customer DXF"));
    dialog.store();
    context_.refresh_title();
    const geom::Record job = shop::job_record_of(context_.doc);
    const auto or_dash = [](const QString& text) { return text.isEmpty() ? QStringLiteral("\u2014") : text; };
    context_.log_line(
        QStringLiteral("Job sheet saved with the drawing: %1 / %2 due %3 (%4). Save the drawing to keep it.")
            .arg(or_dash(shop::job_text(job, "customer")), or_dash(shop::job_text(job, "job")),
                 shop::job_text(job, "due"), shop::job_text(job, "status")));
}

}  // namespace zorncad::launchers

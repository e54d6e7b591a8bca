/*
 * Runs the two catalog dialogs and carries designs between the drawing and the catalog folder. The
 * commands are reached through the table that bind fills; its entries capture this object, so it
 * must outlive them. Browsing hands the chosen design to the place_ callback, while saving filters
 * the selection, asks for the details and writes a file. Both use folder_, where an empty value
 * stands for the usual catalog folder.
 */
#include "zorncad/launchers/catalog_launchers.h"

#include <QComboBox>
#include <QFileInfo>
#include <QLineEdit>
#include <QPlainTextEdit>

#include "zorncad/canvas/canvas.h"
#include "zorncad/catalog/catalog_folder.h"
#include "zorncad/catalog/ui/catalog_dialog.h"
#include "zorncad/catalog/ui/catalog_home.h"
#include "zorncad/catalog/ui/catalog_save_dialog.h"
#include "zorncad/document/document.h"

namespace zorncad::launchers {

CatalogLaunchers::CatalogLaunchers(commands::Context context, dialogs::Prompter& prompter, QWidget* parent, Place place,
                                   QString folder)
    : context_(std::move(context)), prompter_(prompter), parent_(parent), place_(std::move(place)),
      folder_(std::move(folder)) {}

void CatalogLaunchers::bind(commands::CommandTable& table) {
    table["do_catalog"] = commands::plain([this] { do_catalog(); });
    table["do_catalog_save"] = commands::plain([this] { do_catalog_save(); });
}

void CatalogLaunchers::do_catalog() {
    // The recorder is optional, and calling an empty std::function would throw. Recording comes
    // before the dialog, so a cancelled visit counts too.
    if (context_.record_action) context_.record_action(actions::ActionId::Catalog);
    catalog::ui::CatalogDialog dialog(context_.canvas, prompter_, context_.settings, folder_, parent_);
    if (!prompter_.run_dialog(dialog) || dialog.ents.empty()) return;
    const std::optional<catalog::Item> item = dialog.current();
    // The current item may be missing or have no name; the design is then placed under a general
    // one.
    const bool named = item && item->contains("name");
    const QString what = named ? catalog::item_text(*item, "name") : QStringLiteral("Catalog design");
    if (place_) place_(dialog.result_ents(), what);
}

void CatalogLaunchers::do_catalog_save() {
    std::vector<geom::EntityPtr> picked;
    for (const geom::EntityPtr& e : context_.canvas.selected())
        if (context_.doc.editable(*e)) picked.push_back(e);
    if (picked.empty()) {
        context_.log_line(QStringLiteral("Select an object first."));
        return;
    }
    catalog::ui::CatalogSaveDialog dialog(context_.canvas, picked, folder_, parent_);
    if (!prompter_.run_dialog(dialog)) return;
    // Trimming first makes a name of spaces count as empty.
    const QString name = dialog.name->text().trimmed();
    if (name.isEmpty()) {
        context_.log_line(QStringLiteral("Give the design a name."));
        return;
    }
    try {
        // Settled once, so that the overwrite question and the save look at the same folder.
        const QString folder = folder_.isEmpty() ? catalog::ui::catalog_dir() : folder_;
        const std::optional<bool> replace = catalog::ui::may_save(prompter_, folder, name);
        // Tests whether there is an answer, not what it is: no value ends the command silently,
        // while true and false both go on to the save as its replace flag.
        if (!replace) return;
        const QString path =
            catalog::save_to_catalog(picked,
                                     {name, dialog.cat->currentText().trimmed(), dialog.price->text().trimmed(),
                                      dialog.notes->toPlainText(), dialog.size_txt},
                                     folder, *replace);
        context_.log_line(QStringLiteral("Saved '") + name + QStringLiteral("' to the catalog (") +
                          QFileInfo(path).absolutePath() + QStringLiteral(")."));
    } catch (const std::exception& e) {
        prompter_.warning(QStringLiteral("Catalog"),
                          QStringLiteral("Couldn't save to the catalog:\n") + QString::fromUtf8(e.what()));
    }
}

}  // namespace zorncad::launchers

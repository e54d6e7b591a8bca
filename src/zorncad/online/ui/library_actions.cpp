// The library window's write buttons: upload, edit or share, delete.
#include <QComboBox>

#include "zorncad/canvas/canvas.h"
#include "zorncad/dialogs/prompter.h"
#include "zorncad/online/library_cache.h"
#include "zorncad/online/ui/busy.h"
#include "zorncad/online/ui/design_info_dialog.h"
#include "zorncad/online/ui/library_dialog.h"
#include "zorncad/online/ui/upload.h"

namespace zorncad::online::ui {

namespace {

// The current record when it is one of the account's own designs.
std::optional<Json> own(const std::optional<Json>& m) {
    // Edit and delete both pass their current record through here, so having no current item and
    // having a record without the mine flag end in the same empty result.
    if (!m || !is_set(*m, "mine")) return std::nullopt;
    return m;
}

QString design_path(const Json& m, const char* action) {
    // For id 42 and the action "edit" this gives /api/v1/designs/42/edit. Both callers return
    // early when the record has no id, so the 0 is not sent.
    return QStringLiteral("/api/v1/designs/%1/").arg(design_id(m).value_or(0)) + QLatin1String(action);
}

}  // namespace

void LibraryDialog::upload() {
    const std::vector<geom::EntityPtr> chosen = upload_entities(host_.canvas);
    if (chosen.empty()) {
        host_.prompter.information(LIBRARY_TITLE, QStringLiteral("Draw or select a design first."));
        return;
    }
    if (!upload_dialog(host_, chosen)) return;
    // Changing the scope index fires the signal that build() connected to reload(), so a second
    // call here would fetch the listing twice. When index 0 is already current Qt emits nothing,
    // hence the explicit call in the other branch.
    if (scope->currentIndex() != 0) {
        scope->setCurrentIndex(0);  // the scope change lists the own designs
    } else {
        reload();
    }
}

void LibraryDialog::edit() {
    const std::optional<Json> m = own(current());
    if (!m || !design_id(*m)) return;
    const QStringList cats = busy([&] { return categories(host_.server); });
    const QString state = text_of(*m, "share");
    // Pending and approved both pass true to the form; any other state, an empty one included,
    // passes false.
    DesignInfoDialog dialog(this, QStringLiteral("Edit design"), cats, text_of(*m, "name"), text_of(*m, "category"),
                            text_of(*m, "notes"), state == QLatin1String("pending") || state == QLatin1String("approved"),
                            share_text(state));
    if (!host_.prompter.run_dialog(dialog)) return;
    try {
        busy([&] {
            return call_json(host_.server, {"POST", design_path(*m, "edit"), dialog.values()});
        });
    } catch (const LibraryError& e) {
        explain(host_.prompter, e);
        return;
    }
    // The list is fetched again rather than patched locally, so a changed name, category or share
    // state comes from the server's record.
    reload();
}

void LibraryDialog::delete_design() {
    const std::optional<Json> m = own(current());
    if (!m || !design_id(*m)) return;
    QString question = QStringLiteral("Delete '") + text_of(*m, "name") + QStringLiteral("' from your online library?");
    if (text_of(*m, "share") == QLatin1String("approved"))
        question += QStringLiteral("\n\nIt is also removed from the shared library.");
    if (!host_.prompter.confirm(QStringLiteral("Delete"), question)) return;
    try {
        busy([&] { return call_json(host_.server, {"POST", design_path(*m, "delete")}); });
    } catch (const LibraryError& e) {
        // A failed delete returns before the reload, so the list and the preview stay as they
        // were.
        explain(host_.prompter, e);
        return;
    }
    reload();
}

}  // namespace zorncad::online::ui

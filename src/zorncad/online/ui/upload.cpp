/*
 * Takes a set of entities from the details form to a stored record on the server. The form comes
 * first, so a cancelled upload packs and sends nothing. Packing then supplies the size fields and
 * the two attached files, and the answer must contain the new record before the upload counts as
 * done. Library errors from packing, sending or checking meet in one handler, which reports them
 * and returns nothing.
 */
#include "zorncad/online/ui/upload.h"

#include "zorncad/canvas/canvas.h"
#include "zorncad/dialogs/prompter.h"
#include "zorncad/document/document.h"
#include "zorncad/online/design_packing.h"
#include "zorncad/online/ui/busy.h"
#include "zorncad/online/ui/design_info_dialog.h"

namespace zorncad::online::ui {

QString name_from_path(const QString& path) {
    // lastIndexOf gives -1 when a separator is absent, so a bare file name starts at 0 and is kept
    // whole. For C:\parts\gear.v2.dat the later separator wins and the result is gear.v2.
    const qsizetype slash = std::max(path.lastIndexOf(QLatin1Char('/')), path.lastIndexOf(QLatin1Char('\\')));
    QString file = path.mid(slash + 1);
    const qsizetype dot = file.lastIndexOf(QLatin1Char('.'));
    // A dot at position 0 is not taken as the start of an extension, so .profile keeps its full
    // name instead of becoming empty.
    if (dot > 0) file.truncate(dot);
    return file;
}

std::vector<geom::EntityPtr> upload_entities(const canvas::Canvas& canvas) {
    std::vector<geom::EntityPtr> ents = canvas.selected();
    return ents.empty() ? canvas.doc.export_entities() : ents;
}

std::optional<Json> upload_dialog(const LibraryHost& host, const std::vector<geom::EntityPtr>& ents,
                                  const QString& default_name) {
    QString proposal = default_name;
    const std::optional<std::string>& path = host.canvas.doc.path;
    // The drawing's file name is only a fallback: a default name from the caller wins, and an
    // unsaved drawing leaves the proposal empty.
    if (proposal.isEmpty() && path && !path->empty()) proposal = name_from_path(QString::fromStdString(*path));
    const QStringList cats = busy([&] { return categories(host.server); });
    DesignInfoDialog dialog(host.parent, QStringLiteral("Upload to Online Design Library"), cats, proposal);
    if (!host.prompter.run_dialog(dialog)) return std::nullopt;
    std::vector<net::FormField> fields = dialog.values();
    Json design;
    try {
        const Json answer = busy([&] {
            // The first form field is used as the design's name, so the form must keep it at the
            // front. It is read here before the fields are moved into the call below.
            const DesignPayload payload = pack(ents, QString::fromUtf8(fields[0].value));
            fields.push_back({"w", form_number(payload.w)});
            fields.push_back({"h", form_number(payload.h)});
            fields.push_back({"units", "in"});
            Call call{"POST", QStringLiteral("/api/v1/designs"), std::move(fields)};
            call.files = {{"file", "design.zorncad.gz", "application/gzip", payload.gz},
                          {"thumb", "thumb.png", "image/png", payload.png}};
            call.timeout_s = TRANSFER_TIMEOUT_S;
            call.deadline_s = TRANSFER_DEADLINE_S;
            return call_json(host.server, call);
        });
        const auto named = answer.find("design");
        // An answer without a design object is treated as a failure, because the caller and the
        // log line both need the record.
        if (named == answer.end() || !named->is_object())
            throw LibraryError("The library server's answer names no uploaded design.");
        design = *named;
    } catch (const LibraryError& e) {
        explain(host.prompter, e);
        return std::nullopt;
    }
    // Logging is optional, and the text uses the server's record, so it shows the name and
    // category as stored.
    if (host.log) {
        QString line = QStringLiteral("Uploaded '") + text_of(design, "name") +
                       QStringLiteral("' to your online library (") + text_of(design, "category") +
                       QStringLiteral(").");
        if (text_of(design, "share") == QLatin1String("pending"))
            line += QStringLiteral(" Sent to Halvane for approval to share.");
        host.log(line);
    }
    return design;
}

}  // namespace zorncad::online::ui

/*
 * Exports the drawing to a DXF on a worker and then gets that file to a second program. Control
 * runs from send_to_torvane, which reads the document, canvas and settings before the job starts,
 * to the worker lambda, which writes the file and then tries the socket, and on to hand_over,
 * which the returned Apply calls with the results. The file must be complete before its path goes
 * out on the socket. hand_over picks one of three endings: the folder offer, a history line, or
 * starting the program.
 */
#include "zorncad/link/sibling_link.h"

#include <QAction>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>

#include "zorncad/canvas/canvas.h"
#include "zorncad/commands/cut_side_export.h"
#include "zorncad/commands/file_commands.h"
#include "zorncad/dialogs/prompter.h"
#include "zorncad/dialogs/worker_copy.h"
#include "zorncad/document/document.h"
#include "zorncad/files/dxf_export.h"
#include "zorncad/link/handoff_file.h"
#include "zorncad/link/link_lines.h"
#include "zorncad/platform/folders.h"
#include "zorncad/platform/identity.h"
#include "zorncad/platform/local_socket.h"
#include "zorncad/platform/settings.h"
#include "zorncad/platform/sibling.h"

namespace zorncad::link {

namespace {

// Passed to send_bytes as its connect and write limits; the call is made in the worker, after the
// DXF is written.
constexpr int SIBLING_CONNECT_MS = 400;
constexpr int SIBLING_WRITE_MS = 400;

}  // namespace

// Members are initialised in the order the class declares them, so `sending` takes the canvas from
// `context` before the context is moved into context_. Keep `sending` declared first. The prompter
// is held by reference and must outlive this object.
SiblingLink::SiblingLink(commands::Context context, dialogs::Prompter& prompter)
    : sending(&context.canvas), context_(std::move(context)), prompter_(prompter) {}

void SiblingLink::bind(commands::CommandTable& table) {
    // The table's entry captures `this`, so the link must live as long as the command can be run.
    table[QStringLiteral("send_to_torvane")] = commands::plain([this] { send_to_torvane(); });
}

void SiblingLink::send_to_torvane() {
    // The callback is optional. It runs before the empty check, so a send that finds nothing to
    // export is recorded too.
    if (context_.record_action) context_.record_action(actions::ActionId::SendToTorvane);
    const document::Document& doc = context_.doc;
    QSettings& settings = context_.settings;
    const std::vector<geom::EntityPtr> ents = doc.export_entities();
    if (ents.empty()) {
        context_.log_line(QStringLiteral("Nothing to send (check that your layers are set to Export)."));
        return;
    }
    const QString folder =
        platform::writable_dir(QStringLiteral("handoff"), settings.value(QStringLiteral("handoff_dir")).toString());
    const QString path =
        QDir(folder).filePath(handoff_file_name(commands::drawing_path(doc), QDateTime::currentDateTime()));

    files::DxfExportOptions options;
    // Only the units and the version follow the export settings here; arc fitting, exploding and
    // the flattening tolerance are fixed for the hand-off.
    options.units = platform::export_units(settings, doc.units).toStdString();
    options.arc_fit = false;
    options.explode = false;
    options.version = platform::export_version(settings).toStdString();
    options.side_colors = commands::side_colors(context_.canvas);
    options.flatten = geom::CUT_CHORD_TOL;
    // Looked up on this thread: the search asks the application for its own folder.
    const std::optional<bool> link = platform::torvane_link_installed();
    // The captures are evaluated before the job starts: layers, kerf and the cut-sides setting are
    // copied and the entities go through worker_copy, so the worker's body reads neither the
    // document, the canvas nor the settings. The lambda is mutable because it fills in
    // options.sides.
    sending.start(
        QStringLiteral("Sending ") + QFileInfo(path).fileName(),
        [this, path, options, link, layers = doc.layers, ents = dialogs::worker_copy(ents),
         sides = platform::export_cut_sides(settings),
         kerf = context_.canvas.cut_kerf](base::Progress& progress) mutable {
            // The exported entities are the whole drawing's: their sides are the drawing's.
            if (sides) options.sides = commands::export_sides(ents, kerf);
            // An exception here, a cancel included, leaves the lambda at once: no line is sent and
            // no Apply is returned.
            const int count = files::export_dxf(path, ents, layers, options, nullptr, &progress);
            // The drawing is the user's: readable by the user (and the sibling running as the user) only.
            QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
            // An installed copy known to lack the link is never offered the file, even when it runs.
            const std::optional<QByteArray> line = open_line(path);
            // An empty `link` compares unequal to false, so an unknown state still tries the
            // socket; only a definite false skips it. A path that open_line refuses leaves `sent`
            // false, and hand_over then goes on to start the program.
            const bool sent = link != false && line &&
                              platform::send_bytes(platform::LINK_CAM, *line, SIBLING_CONNECT_MS, SIBLING_WRITE_MS);
            return dialogs::BackgroundJob::Apply(
                [this, path, count, link, sent] { hand_over(path, count, link, sent); });
        },
        [this, path](const std::exception& e) {
            if (dynamic_cast<const base::Cancelled*>(&e) != nullptr)
                context_.log_line(QStringLiteral("Send cancelled: ") + path);
            else prompter_.critical(QStringLiteral("Send failed"), QString::fromUtf8(e.what()));
        });
}

void SiblingLink::hand_over(const QString& path, int count, std::optional<bool> link, bool sent) {
    QSettings& settings = context_.settings;
    const QString name = QFileInfo(path).fileName();
    context_.log_line(QStringLiteral("DXF for Torvane: ") + path);
    // Tested before `sent`, which is false whenever `link` is false.
    if (link == false) {
        offer_handoff_folder(path);
        return;
    }
    if (sent) {
        context_.log_line(QStringLiteral("Sent %1 entities to running Torvane: ").arg(count) + name);
        return;
    }

    QString prog = settings.value(QStringLiteral("torvane_path")).toString().trimmed();
    if (prog.isEmpty()) prog = platform::default_torvane();
    // Covers both no path at all and a path to a missing program. A stored path that no longer
    // exists is not replaced by the default.
    if (prog.isEmpty() || !QFileInfo::exists(prog)) {
        const QString not_set = QStringLiteral("DXF saved to:\n") + path +
                                QStringLiteral("\n\nTorvane isn't running and its location isn't set.");
        // Offer the settings only where they can be changed.
        QAction* open_settings = context_.action ? context_.action(actions::ActionId::Settings) : nullptr;
        if (open_settings == nullptr || !open_settings->isEnabled()) {
            prompter_.warning(QStringLiteral("Torvane not set"),
                              not_set + QStringLiteral("\nStart Torvane and send again, or open the file in it."));
            return;
        }
        if (!prompter_.confirm(QStringLiteral("Torvane not set"),
                               not_set + QStringLiteral("\nSet it now in Settings?")))
            return;
        open_settings->trigger();
        // Read again after the trigger returns, so a path stored by then serves this same send. If
        // it is still unusable the send ends quietly; the DXF stays, and its path is already in
        // the history.
        prog = settings.value(QStringLiteral("torvane_path")).toString().trimmed();
        if (prog.isEmpty() || !QFileInfo::exists(prog)) return;
    }
    try {
        platform::launch(prog, {path});
        context_.log_line(QStringLiteral("Launched Torvane with ") + name);
    } catch (const std::exception& e) {
        prompter_.critical(QStringLiteral("Launch failed"),
                           prog + QStringLiteral("\n\n") + QString::fromUtf8(e.what()));
    }
}

void SiblingLink::offer_handoff_folder(const QString& path) {
    const QString text =
        QStringLiteral("This Torvane version doesn't have the Mendrel link, so the drawing can't be pushed into it "
                       "automatically.\n\nThe DXF is saved here \u2014 open it in Torvane with File \u2192 Open DXF:\n") +
        path + QStringLiteral("\n\nOpen that folder now?");
    // absolutePath() is the folder without the file name, so the folder is opened, not the DXF.
    if (prompter_.confirm(QStringLiteral("Torvane can't receive yet"), text))
        prompter_.open_file_externally(QFileInfo(path).absolutePath());
}

}  // namespace zorncad::link

// "Send to Torvane": the drawing's cut layers as a DXF in the hand-off folder,
// handed to the running sibling over its socket, or the sibling started with it.
#include <QAction>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "zorncad/files/dxf_export.h"
#include "zorncad/platform/folders.h"
#include "zorncad/platform/local_socket.h"
#include "zorncad/platform/sibling.h"
#include "zorncad/window/constants.h"
#include "zorncad/window/handoff_file.h"
#include "zorncad/window/main_window.h"

namespace zorncad::window {

namespace {

// Limits for the single try at a running Torvane; when it fails, send_to_torvane() goes on to
// start the program instead.
constexpr int SIBLING_CONNECT_MS = 400;
constexpr int SIBLING_WRITE_MS = 400;

}  // namespace

geom::SideMap MainWindow::export_sides() { return files->export_sides(); }

std::map<std::string, std::string> MainWindow::side_colors() { return files->side_colors(); }

// Works in a fixed order: export, then the socket, then a launch. The DXF is complete on disk
// before either way of handing it over begins, so a failed hand-over still leaves a file the user
// can open by hand.
void MainWindow::send_to_torvane() {
    _action(QStringLiteral("Send to Torvane"));
    const std::vector<geom::EntityPtr> ents = doc.export_entities();
    if (ents.empty()) {
        log(QStringLiteral("Nothing to send (check that your layers are set to Export)."));
        return;
    }
    const QString folder =
        platform::writable_dir(QStringLiteral("handoff"), settings.value(QStringLiteral("handoff_dir")).toString());
    const QString path = QDir(folder).filePath(handoff_file_name(files->drawing_path(), QDateTime::currentDateTime()));
    const QString name = QFileInfo(path).fileName();

    // Declared outside the try because the log line after a successful send reports it.
    int count = 0;
    try {
        files::DxfExportOptions options;
        // The export setting wins; the drawing's own unit is only the fallback when exp_units was
        // never stored.
        options.units =
            settings.value(QStringLiteral("exp_units"), QString::fromStdString(doc.units)).toString().toStdString();
        options.arc_fit = false;
        options.explode = false;
        options.version = settings.value(QStringLiteral("exp_ver"), QStringLiteral("R2000")).toString().toStdString();
        // An unset exp_sides counts as "true". With any other text options.sides keeps its
        // default, while the side colors below are passed in both cases.
        if (settings.value(QStringLiteral("exp_sides"), QStringLiteral("true")).toString() == QStringLiteral("true"))
            options.sides = export_sides();
        options.side_colors = side_colors();
        options.flatten = 0.001;
        count = files::export_dxf(path, ents, doc.layers, options);
    } catch (const std::exception& e) {
        prompter.critical(QStringLiteral("Send failed"), QString::fromUtf8(e.what()));
        return;
    }
    // The drawing is the user's: readable by the user (and the sibling running as the user) only.
    QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    log(QStringLiteral("DXF for Torvane: ") + path);

    // No line for this path, or a failed send, is not reported as an error: control falls through
    // to the launch below with the same file.
    if (const std::optional<QByteArray> line = open_line(path)) {
        if (platform::send_bytes(LINK_CAM, *line, SIBLING_CONNECT_MS, SIBLING_WRITE_MS)) {
            log(QStringLiteral("Sent %1 entities to running Torvane: ").arg(count) + name);
            return;
        }
    }

    QString prog = settings.value(QStringLiteral("torvane_path")).toString().trimmed();
    // The default location stands in only for an empty setting. A configured path that does not
    // exist is not replaced by it, and the user is asked instead.
    if (prog.isEmpty()) prog = platform::default_torvane();
    if (prog.isEmpty() || !QFileInfo::exists(prog)) {
        const QString not_set = QStringLiteral("DXF saved to:\n") + path +
                                QStringLiteral("\n\nTorvane isn't running and its location isn't set.");
        // Offer the settings only where they can be changed.
        QAction* open_settings = action_by_name(QStringLiteral("Settings\u2026"));
        // A missing or disabled Settings action leads to a plain warning, since a question whose
        // "yes" could do nothing would mislead.
        if (open_settings == nullptr || !open_settings->isEnabled()) {
            prompter.warning(QStringLiteral("Torvane not set"),
                             not_set + QStringLiteral("\nStart Torvane and send again, or open the file in it."));
            return;
        }
        if (!prompter.confirm(QStringLiteral("Torvane not set"), not_set + QStringLiteral("\nSet it now in Settings?")))
            return;
        // trigger() runs directly connected slots before it returns, so the setting is read afresh
        // afterwards. This relies on the settings dialog having closed by then.
        open_settings->trigger();
        prog = settings.value(QStringLiteral("torvane_path")).toString().trimmed();
        // Still no usable program: stop here, as the box above already told the user where the DXF
        // is.
        if (prog.isEmpty() || !QFileInfo::exists(prog)) return;
    }
    try {
        platform::launch(prog, {path});
        log(QStringLiteral("Launched Torvane with ") + name);
    } catch (const std::exception& e) {
        prompter.critical(QStringLiteral("Launch failed"), prog + QStringLiteral("\n\n") + QString::fromUtf8(e.what()));
    }
}

}  // namespace zorncad::window

// Opening a drawing named on the command line or handed over by a later
// start, and the question about unsaved changes before it is replaced.
// The File menu's open, save and import commands build on these.
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>

#include "zorncad/files/dxf_import.h"
#include "zorncad/files/native_file.h"
#include "zorncad/files/svg_import.h"
#include "zorncad/window/constants.h"
#include "zorncad/window/main_window.h"

namespace zorncad::window {

// True lets file_open replace the drawing; false keeps it. Nothing is asked when the drawing is
// unmodified or has no entities.
bool MainWindow::maybe_save() {
    if (!doc.modified || doc.entities.empty()) return true;
    const auto answer = QMessageBox::question(this, APP_NAME, QStringLiteral("Save changes to the current drawing?"),
                                              QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel);
    if (answer == QMessageBox::Discard) return true;
    // Whatever is neither Discard nor Save counts as Cancel, which keeps the drawing.
    if (answer != QMessageBox::Save) return false;
    QString path = doc.path.value_or(QString());
    // A drawing without a native file name is asked for one, so native data is not written over a
    // file of another type. The comparison ignores case, so "GATE.ZORNCAD" is saved in place.
    if (path.isEmpty() || !path.endsWith(QStringLiteral(".zorncad"), Qt::CaseInsensitive)) {
        path = QFileDialog::getSaveFileName(this, QStringLiteral("Save drawing"), QString(),
                                            QStringLiteral("Mendrel drawing (*.zorncad)"));
        if (path.isEmpty()) return false;
    }
    try {
        files::save_native(path, doc);
    } catch (const std::exception& e) {
        QMessageBox::critical(this, QStringLiteral("Save failed"), path + QStringLiteral("\n\n") + QString::fromUtf8(e.what()));
        return false;
    }
    // The name and the modified mark change only after the write succeeded, so a failed save
    // leaves the drawing still asking to be saved.
    doc.path = path;
    doc.modified = false;
    update_title();
    return true;
}

// Chooses the reader by the suffix in lower case and reports failure by throwing, which file_open
// turns into a message box.
void MainWindow::load_drawing(const QString& path) {
    const QString suffix = QFileInfo(path).suffix().toLower();
    // Everything is read into new structures first; the drawing changes only on success.
    if (suffix == QStringLiteral("zorncad")) {
        files::NativeContent content = files::load_native(path);
        const nlohmann::ordered_json& d = content.data;
        doc.clear();
        // Each setting is taken only if the file has it; for an absent key the document keeps what
        // clear left.
        if (d.contains("units")) doc.units = d["units"].get<std::string>();
        if (d.contains("sheet")) doc.sheet = {d["sheet"][0].get<double>(), d["sheet"][1].get<double>()};
        if (d.contains("layers")) doc.layers = document::LayerTable::from_dict(d["layers"]);
        if (d.contains("current_layer")) doc.current_layer = d["current_layer"].get<std::string>();
        if (d.contains("meta") && d["meta"].is_object()) doc.meta = d["meta"];
        doc.add(content.entities, false);
        doc.path = path;
    } else if (suffix == QStringLiteral("dxf") || suffix == QStringLiteral("svg")) {
        std::vector<geom::EntityPtr> ents;
        if (suffix == QStringLiteral("dxf")) {
            // Runs before clear, so the reader gets the units of the drawing that is about to be
            // replaced.
            ents = files::import_dxf(path, doc.units).entities;
        } else {
            for (const auto& p : files::import_svg(path)) ents.push_back(p);
        }
        doc.clear();
        doc.add(ents, false);
    } else {
        throw std::runtime_error("Not a drawing file this program opens (.zorncad, .dxf or .svg).");
    }
    // Reset after the entities were added, so the opened drawing does not start out as modified.
    doc.modified = false;
    doc.changed();
}

// Asks about unsaved changes before reading anything. When loading throws, it returns after the
// message, so the units label, the view and the history are updated only for a file that was
// opened.
void MainWindow::file_open(const QString& path) {
    if (!maybe_save()) return;
    try {
        load_drawing(path);
    } catch (const std::exception& e) {
        QMessageBox::critical(this, QStringLiteral("Open failed"), path + QStringLiteral("\n\n") + QString::fromUtf8(e.what()));
        return;
    }
    update_units_label();
    // An empty drawing has no extents to fit, so the view stays where it is.
    if (!doc.entities.empty()) canvas->zoom_extents();
    log(QStringLiteral("Opened ") + path);
}

}  // namespace zorncad::window

// New, open, import, save, save as, the recent-file list and autosave.
#include "zorncad/window/file_commands.h"

#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QMenu>
#include <utility>

#include "base/errors.h"
#include "zorncad/canvas/canvas.h"
#include "zorncad/document/document.h"
#include "zorncad/files/dxf_import.h"
#include "zorncad/files/native_file.h"
#include "zorncad/files/svg_import.h"
#include "zorncad/platform/folders.h"
#include "zorncad/window/constants.h"

namespace zorncad::window {
namespace {

const QString NATIVE_EXT = QStringLiteral(".zorncad");
const QString OPEN_FILTER =
    QStringLiteral("All supported (*.zorncad *.dxf *.svg);;Mendrel drawing (*.zorncad);;DXF (*.dxf);;SVG (*.svg)");
const QString NATIVE_FILTER = QStringLiteral("Mendrel drawing (*.zorncad)");
const QString AUTOSAVE_DIR = QStringLiteral("Mendrel Autosave");
const QString AUTOSAVE_FILE = QStringLiteral("autosave.zorncad");

// The extension from the last dot of the file name on, in lower case ("" without one).
QString extension(const QString& path) {
    // Only the file name is searched, so a dot in a folder name does not count: "v1.2/gate" gives
    // "", while "v1.2/Gate.DXF" gives ".dxf".
    const QString name = QFileInfo(path).fileName();
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    return dot < 0 ? QString() : name.mid(dot).toLower();
}

QString what(const std::exception& e) { return QString::fromUtf8(e.what()); }

// Layer record of a layer that arrives with imported entities.
document::Layer imported_layer() { return {"#ffb23f", true, false, true}; }

}  // namespace

// The canvas, its document, the settings and the prompter are held by reference and must outlive
// this object. The timer's slot captures this. Since the timer is a member, it stops with the
// object and cannot fire afterwards.
FileCommands::FileCommands(canvas::Canvas& canvas, QSettings& settings, dialogs::Prompter& prompter,
                           FileCommandHooks hooks)
    : canvas_(canvas), doc_(canvas.doc), settings_(settings), prompter_(prompter), hooks_(std::move(hooks)) {
    autosave.setInterval(AUTOSAVE_MS);
    QObject::connect(&autosave, &QTimer::timeout, [this] { do_autosave(); });
    autosave.start();
}

void FileCommands::log(const QString& text) const {
    // A hook may be left empty, and calling an empty std::function throws, so each hook is tested
    // before use.
    if (hooks_.log) hooks_.log(text);
}

QString FileCommands::in_last_dir(const QString& name) const {
    const QString dir = settings_.value(QStringLiteral("last_dir"), QString()).toString();
    return dir.isEmpty() ? name : QDir(dir).filePath(name);
}

// Stores the folder of the path, not the path itself. The file dialogs start there and in_last_dir
// builds its proposal from it.
void FileCommands::remember_folder(const QString& path) {
    settings_.setValue(QStringLiteral("last_dir"), QFileInfo(path).path());
}

// Only the last extension is removed, so "gate.v2.zorncad" gives "gate.v2".
QString FileCommands::base_name() const {
    if (!doc_.path || doc_.path->isEmpty()) return QStringLiteral("drawing");
    return QFileInfo(*doc_.path).completeBaseName();
}

// Callers that replace the drawing stop when this returns false. A drawing without entities is
// dropped without a question, even when it is marked modified.
bool FileCommands::maybe_save() {
    if (!doc_.modified || doc_.entities.empty()) return true;
    switch (prompter_.ask_save(APP_NAME, QStringLiteral("Save changes to the current drawing?"))) {
        case dialogs::SaveAnswer::Save:
            // Passes on the result of the save: a cancelled Save As dialog or a failed write
            // returns false, so the drawing is kept.
            return file_save();
        case dialogs::SaveAnswer::Discard:
            return true;
        case dialogs::SaveAnswer::Cancel:
            break;
    }
    return false;
}

void FileCommands::file_new() {
    if (!maybe_save()) return;
    // The running tool ends before the drawing is emptied, so it cannot go on working with
    // entities that are gone.
    canvas_.set_tool(nullptr);
    doc_.clear();
    // Set after clear so that the user's preferred units, or inches when none are stored, are the
    // ones the new drawing keeps.
    doc_.units = settings_.value(QStringLiteral("units"), QStringLiteral("in")).toString().toStdString();
    canvas_.clear_selection();
    canvas_.zoom_sheet();
    if (hooks_.update_title) hooks_.update_title();
    if (hooks_.update_units_label) hooks_.update_units_label();
}

// Replaces the drawing with a native file in two stages: first all values go into locals, then the
// document is cleared and filled. A throw in the first stage leaves the drawing untouched. The
// caller, file_open, reports it.
void FileCommands::open_native(const QString& path) {
    files::NativeContent content = files::load_native(path);
    // Everything is read before the drawing is cleared; load_native checked the values.
    const nlohmann::ordered_json& d = content.data;
    // A file without units counts as inches. Likewise, one without a current layer gets "CUT", and
    // one without a sheet gets a default Sheet.
    const std::string units = d.contains("units") ? d["units"].get<std::string>() : "in";
    document::Sheet sheet;
    if (d.contains("sheet")) sheet = {d["sheet"][0].get<double>(), d["sheet"][1].get<double>()};
    // Stays empty when the file has no layer table, and then the document keeps the layers that
    // clear left it with.
    std::optional<document::LayerTable> layers;
    if (d.contains("layers")) layers = document::LayerTable::from_dict(d["layers"]);
    const std::string current = d.contains("current_layer") ? d["current_layer"].get<std::string>() : "CUT";
    nlohmann::ordered_json meta = nlohmann::ordered_json::object();
    // A meta value that is not an object is ignored, leaving the empty object from the line above.
    if (d.contains("meta") && d["meta"].is_object()) meta = d["meta"];

    doc_.clear();
    doc_.units = units;
    doc_.sheet = sheet;
    if (layers) doc_.layers = std::move(*layers);
    doc_.current_layer = current;
    doc_.meta = std::move(meta);
    doc_.entities = std::move(content.entities);
    doc_.path = path;
    doc_.modified = false;
    // Comes last, so whatever reacts to the change finds units, layers, entities and path already
    // in place.
    doc_.changed();
}

void FileCommands::open_foreign(const QString& path) {
    // Read first: a file that cannot be read leaves the drawing as it was.
    const ImportRead read = read_import(path);
    doc_.clear();
    log(read.history_line);
    add_imported(read.entities);
    // Cleared after add_imported, so adding the entities does not leave the freshly opened drawing
    // marked as changed.
    doc_.modified = false;
    // Without a path, the next Save goes to file_save_as and asks for a native name. Keeping the
    // DXF or SVG path would let Save write native data over the source file.
    doc_.path.reset();
}

// The order matters to the user: the file is chosen first, so cancelling the dialog raises no
// question about unsaved changes, and the drawing is replaced only after maybe_save agrees.
void FileCommands::file_open(const QString& path_in) {
    QString path = path_in;
    if (path.isEmpty()) {
        path = prompter_.open_file(QStringLiteral("Open"), settings_.value(QStringLiteral("last_dir"), QString()).toString(),
                                   OPEN_FILTER);
        if (path.isEmpty()) return;
    }
    if (!maybe_save()) return;
    // Happens before the read, so the folder is remembered even when opening fails.
    remember_folder(path);
    try {
        // Any extension other than the native one goes to open_foreign, where read_import throws
        // for types it does not know. A throw skips the lines below, so a file that failed to open
        // does not enter the recent list.
        if (extension(path) == NATIVE_EXT)
            open_native(path);
        else
            open_foreign(path);
        add_recent(path);
        canvas_.zoom_extents();
        if (hooks_.update_title) hooks_.update_title();
        if (hooks_.update_units_label) hooks_.update_units_label();
        log(QStringLiteral("Opened ") + path);
    } catch (const std::exception& e) {
        prompter_.critical(QStringLiteral("Open failed"), path + QStringLiteral("\n\n") + what(e));
    }
}

bool FileCommands::file_save() {
    // A drawing without a name is handed to file_save_as, whose result tells whether it was
    // written.
    if (!doc_.path || doc_.path->isEmpty()) return file_save_as();
    try {
        files::save_native(*doc_.path, doc_);
    } catch (const std::exception& e) {
        prompter_.critical(QStringLiteral("Save failed"), what(e));
        return false;
    }
    // Reached only after a successful write. A failed save keeps the modified mark, so maybe_save
    // still asks later.
    doc_.modified = false;
    if (hooks_.update_title) hooks_.update_title();
    log(QStringLiteral("Saved ") + *doc_.path);
    return true;
}

bool FileCommands::file_save_as() {
    // Proposes the current file, or "drawing.zorncad" in the last folder for an unnamed drawing.
    const QString proposal =
        doc_.path && !doc_.path->isEmpty() ? *doc_.path : in_last_dir(QStringLiteral("drawing.zorncad"));
    QString path = prompter_.save_file(QStringLiteral("Save As"), proposal, NATIVE_FILTER);
    if (path.isEmpty()) return false;
    // The extension is appended, not exchanged: "gate.dxf" becomes "gate.dxf.zorncad", while
    // "GATE.ZORNCAD" stays as typed.
    if (!path.toLower().endsWith(NATIVE_EXT)) path += NATIVE_EXT;
    try {
        files::save_native(path, doc_);
    } catch (const std::exception& e) {
        // The drawing keeps its old name: a later Save must not aim at a file never written.
        prompter_.critical(QStringLiteral("Save failed"), what(e));
        return false;
    }
    doc_.path = path;
    doc_.modified = false;
    remember_folder(path);
    add_recent(path);
    if (hooks_.update_title) hooks_.update_title();
    log(QStringLiteral("Saved ") + path);
    return true;
}

// Picks the reader by extension and returns the entities together with the line for the history.
// The document only supplies its units to the DXF reader, so callers decide whether to clear it
// first or add to it.
FileCommands::ImportRead FileCommands::read_import(const QString& path) const {
    const QString ext = extension(path);
    ImportRead read;
    if (ext == QStringLiteral(".dxf")) {
        files::DxfImport dxf = files::import_dxf(path, doc_.units);
        // The summary is taken while the import still holds its entities, because the next line
        // moves them out.
        read.history_line = files::import_summary(dxf);
        read.entities = std::move(dxf.entities);
    } else if (ext == QStringLiteral(".svg")) {
        const files::SvgImport svg = files::import_svg_counted(path);
        read.entities.assign(svg.contours.begin(), svg.contours.end());
        read.history_line = files::svg_import_history_line(svg);
    } else {
        throw base::ValueError("Unsupported file type");
    }
    return read;
}

// A layer the drawing already has keeps its own record. When several entities share a new layer,
// the first one creates the record and the others find it.
void FileCommands::add_imported(const std::vector<geom::EntityPtr>& entities) {
    // The new layers enter before the undo snapshot, so undoing the import keeps them.
    for (const geom::EntityPtr& e : entities)
        if (!doc_.layers.contains(e->layer)) doc_.layers.set(e->layer, imported_layer());
    doc_.add(entities);
}

std::vector<geom::EntityPtr> FileCommands::_import_into(const QString& path) {
    const ImportRead read = read_import(path);
    log(read.history_line);
    add_imported(read.entities);
    return read.entities;
}

void FileCommands::file_import() {
    const QString path = prompter_.open_file(
        QStringLiteral("Import"), settings_.value(QStringLiteral("last_dir"), QString()).toString(),
        QStringLiteral("Drawings (*.dxf *.svg)"));
    if (path.isEmpty()) return;
    remember_folder(path);
    try {
        std::vector<std::string> ids;
        // The ids are collected so that exactly the imported entities become the selection, which
        // zoom_selection then fits in the view.
        for (const geom::EntityPtr& e : _import_into(path)) ids.push_back(e->id);
        canvas_.set_selection(ids);
        canvas_.zoom_selection();
    } catch (const std::exception& e) {
        prompter_.critical(QStringLiteral("Import failed"), what(e));
    }
}

// Nothing stored gives an empty list. QSettings can hand back a list of one entry as a plain
// string, so that form is turned into a list again, and an empty string counts as no entry.
QStringList FileCommands::recent() const {
    const QVariant stored = settings_.value(QStringLiteral("recent"));
    if (!stored.isValid()) return {};
    if (stored.typeId() == QMetaType::QString) {
        const QString one = stored.toString();
        return one.isEmpty() ? QStringList() : QStringList{one};
    }
    return stored.toStringList();
}

// Puts the path first and drops its earlier entry, so a list of A, B, C becomes B, A, C when B is
// opened again. Entries beyond RECENT_MAX fall off the end.
void FileCommands::add_recent(const QString& path) {
    QStringList list{path};
    for (const QString& entry : recent())
        if (entry != path) list << entry;
    settings_.setValue(QStringLiteral("recent"), list.mid(0, RECENT_MAX));
    refresh_recent();
}

void FileCommands::set_recent_menu(QMenu* menu) {
    recent_menu_ = menu;
    refresh_recent();
}

// Rebuilds the whole submenu from the settings. Without a menu it does nothing, so add_recent
// works before set_recent_menu is called.
void FileCommands::refresh_recent() {
    if (recent_menu_ == nullptr) return;
    recent_menu_->clear();
    const QStringList list = recent();
    for (const QString& path : list.mid(0, RECENT_MAX)) {
        QAction* action = recent_menu_->addAction(path);
        // The path is captured by value because the list is gone by the time the entry is clicked.
        // With the menu as context, the connection ends when the menu is destroyed.
        QObject::connect(action, &QAction::triggered, recent_menu_, [this, path] { file_open(path); });
    }
    if (list.isEmpty()) recent_menu_->addAction(QStringLiteral("(empty)"))->setEnabled(false);
}

// Writes a copy to one fixed file, so each autosave replaces the last. The drawing's path and
// modified mark stay as they are, and the user is still asked to save.
void FileCommands::do_autosave() {
    if (!doc_.modified || doc_.entities.empty()) return;
    const QString folder = platform::writable_dir(AUTOSAVE_DIR);
    try {
        // Turned into an exception so that a folder failure and a write failure share the
        // reporting below.
        if (!platform::make_private_dirs(folder))
            throw std::runtime_error("Cannot create the folder '" + folder.toStdString() + "'.");
        files::save_native(QDir(folder).filePath(AUTOSAVE_FILE), doc_);
        // Re-arms the report: two failures, a success and another failure give two history lines,
        // not three.
        autosave_failing_ = false;
    } catch (const std::exception& e) {
        // Reported once per run of failures; the next tick tries again.
        if (!autosave_failing_) log(QStringLiteral("Autosave failed: ") + what(e));
        autosave_failing_ = true;
    }
}

}  // namespace zorncad::window

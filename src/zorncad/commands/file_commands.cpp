// New, open, import, save, save as and the recent-file list.
#include "zorncad/commands/file_commands.h"

#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QMenu>
#include <QSettings>
#include <stdexcept>
#include <unordered_set>
#include <utility>

#include "base/errors.h"
#include "geom/entities/entity.h"
#include "geom/entities/entity_poly.h"
#include "zorncad/canvas/canvas.h"
#include "zorncad/dialogs/worker_copy.h"
#include "zorncad/document/document.h"
#include "zorncad/files/dxf_import.h"
#include "zorncad/files/native_file.h"
#include "zorncad/files/native_stream.h"
#include "zorncad/files/svg_import.h"
#include "zorncad/platform/folders.h"
#include "zorncad/platform/identity.h"
#include "zorncad/platform/settings.h"

namespace zorncad::commands {
namespace {

// Runs the drawing-file commands so that the open drawing is replaced only by a finished one. An
// open or import reads on a worker into data of its own and hands back an Apply step, which the
// GUI thread runs; that step goes through commit(), which swaps the new drawing in and swaps it
// back if a listener or a view change throws. Saving copies the drawing for the worker and then
// waits, so its callers get a plain yes or no. A shared change counter tells finish_open() whether
// the drawing was edited during the read, and a file stamp tells file_save() whether the file
// changed on disk.
const QString NATIVE_EXT = QStringLiteral(".zorncad");
const QString OPEN_FILTER =
    QStringLiteral("All supported (*.zorncad *.dxf *.svg);;Mendrel drawing (*.zorncad);;DXF (*.dxf);;SVG (*.svg)");
const QString NATIVE_FILTER = QStringLiteral("Mendrel drawing (*.zorncad)");

// The extension from the last dot of the file name on, in lower case ("" without one).
QString extension(const QString& path) {
    // Only the file name is searched, so the dot of a folder as in v1.2/part is not taken for an
    // extension. "Plate.v2.DXF" gives ".dxf".
    const QString name = QFileInfo(path).fileName();
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    return dot < 0 ? QString() : name.mid(dot).toLower();
}

QString what(const std::exception& e) { return QString::fromUtf8(e.what()); }

// Layer record of a layer that arrives with imported entities.
document::Layer imported_layer() { return {"#ffb23f", true, false, true}; }

// Carries a finished read from read_import() to whoever adds it: start_open() puts it into a new
// document while still on the worker, file_import() passes it on to finish_import().
struct ImportRead {
    std::vector<geom::EntityPtr> entities;
    QString history_line;
};

// Reads a DXF or SVG file without touching any drawing; a DXF without a unit of
// its own is read in `units`. ValueError "Unsupported file type" for any other
// extension.
ImportRead read_import(const QString& path, const std::string& units, base::Progress& progress) {
    const QString ext = extension(path);
    ImportRead read;
    if (ext == QStringLiteral(".dxf")) {
        files::DxfImport dxf = files::import_dxf(path, units, &progress);
        // The summary reads the whole import, so it has to be made before the entities are moved
        // out on the next line.
        read.history_line = files::import_summary(dxf);
        read.entities = std::move(dxf.entities);
    } else if (ext == QStringLiteral(".svg")) {
        const files::SvgImport svg = files::import_svg_counted(path, 96.0, &progress);
        // Copies the contour pointers and leaves `svg` whole, because the history line is made
        // from it afterwards.
        read.entities.assign(svg.contours.begin(), svg.contours.end());
        read.history_line = files::svg_import_history_line(svg);
    } else {
        throw base::ValueError("Unsupported file type");
    }
    return read;
}

// Adds entities read from outside to `doc` as one undo step, with a record for
// every layer `doc` lacks. The new layers enter before the undo snapshot, so
// undoing the import keeps them.
void add_imported(document::Document& doc, const std::vector<geom::EntityPtr>& entities) {
    // The views point into the entities' own layer names, which `entities` keeps alive for the
    // whole loop. Each name is looked up in `doc` once: 500 entities on two layers cost two
    // lookups.
    std::unordered_set<std::string_view> seen;
    for (const geom::EntityPtr& e : entities)
        if (seen.insert(e->layer).second && !doc.layers.contains(e->layer)) doc.layers.set(e->layer, imported_layer());
    doc.add(entities);
}

// The drawing of a native file, untitled and unchanged, with no undo history.
document::Document native_drawing(files::NativeContent content, const QString& path) {
    document::Document drawing;
    drawing.units = std::move(content.units);
    drawing.sheet = content.sheet;
    drawing.layers = std::move(content.layers);
    drawing.current_layer = std::move(content.current_layer);
    drawing.meta = std::move(content.meta);
    drawing.entities = std::move(content.entities);
    drawing.path = path.toStdString();
    return drawing;
}

// Exchanges two drawings; each document keeps its own listeners.
void swap_drawings(document::Document& a, document::Document& b) {
    // This swap carries the callbacks along with the contents; the two swaps below bring them
    // back, so what listens to the window's drawing goes on listening to it.
    std::swap(a, b);
    std::swap(a.listeners, b.listeners);
    std::swap(a.before_move, b.before_move);
}

}  // namespace

QString drawing_path(const document::Document& doc) { return doc.path ? QString::fromStdString(*doc.path) : QString(); }

// The jobs are declared before context_ in the class, so they take the canvas from the parameter
// before it is moved from. canvas_, doc_ and settings_ are then bound through the stored context_;
// moving these members in the header would change that order.
FileCommands::FileCommands(Context context, dialogs::Prompter& prompter)
    : reading(&context.canvas), saving(&context.canvas), writing(&context.canvas), autosaving(nullptr),
      context_(std::move(context)), canvas_(context_.canvas), doc_(context_.doc),
      settings_(context_.settings), prompter_(prompter),
      autosave_files_([] { return platform::writable_dir(QStringLiteral("Mendrel Autosave")); }) {
    // The listener holds the counter itself and not this object, so a notice that comes after this
    // object is gone still finds valid memory.
    doc_.listeners.push_back([changes = changes_] { ++*changes; });
    autosave.setInterval(AUTOSAVE_MS);
    QObject::connect(&autosave, &QTimer::timeout, [this] { do_autosave(); });
    // The first autosave comes one full interval from here: 180000 ms, or three minutes.
    autosave.start();
}

// The entries capture this object, so it must outlive the use of the table. The true or false of
// the two save commands is dropped here; only callers such as maybe_save() use it.
void FileCommands::bind(CommandTable& table) {
    table[QStringLiteral("file_new")] = plain([this] { file_new(); });
    table[QStringLiteral("file_open")] = plain([this] { file_open(); });
    table[QStringLiteral("file_save")] = plain([this] { file_save(); });
    table[QStringLiteral("file_save_as")] = plain([this] { file_save_as(); });
    table[QStringLiteral("file_import")] = plain([this] { file_import(); });
    table[QStringLiteral("file_export_dxf")] = plain([this] { file_export_dxf(); });
    table[QStringLiteral("file_export_svg")] = plain([this] { file_export_svg(); });
    table[QStringLiteral("do_underlay")] = plain([this] { do_underlay(); });
    table[QStringLiteral("do_print")] = plain([this] { do_print(); });
}

QString FileCommands::in_last_dir(const QString& name) const {
    const QString dir = settings_.value(QStringLiteral("last_dir"), QString()).toString();
    return dir.isEmpty() ? name : QDir(dir).filePath(name);
}

void FileCommands::remember_folder(const QString& path) {
    settings_.setValue(QStringLiteral("last_dir"), QFileInfo(path).path());
}

QString FileCommands::base_name() const {
    const QString path = drawing_path(doc_);
    if (path.isEmpty()) return QStringLiteral("drawing");
    // Only the last extension goes: "plate.v2.zorncad" gives "plate.v2".
    return QFileInfo(path).completeBaseName();
}

bool FileCommands::maybe_save() {
    // A drawing without entities is dropped unasked, even when it is marked as modified.
    if (!doc_.modified || doc_.entities.empty()) return true;
    switch (prompter_.ask_save(platform::APP_NAME, QStringLiteral("Save changes to the current drawing?"))) {
    // A Save As dialog closed without a name, or a failed write, gives false here, so the caller
    // keeps the drawing.
    case dialogs::SaveAnswer::Save: return file_save();
    case dialogs::SaveAnswer::Discard: return true;
    case dialogs::SaveAnswer::Cancel: break;
    }
    return false;
}

void FileCommands::file_new() {
    if (!maybe_save()) return;
    // Comes after the question, so Cancel there leaves a running read alone. Without it, that read
    // could end later and replace the new empty drawing.
    reading.cancel();
    canvas_.set_tool(nullptr);
    doc_.clear();
    // Set after clear(), so the unit from the settings stands whatever clear() leaves in the
    // field.
    doc_.units = platform::new_drawing_units(settings_);
    canvas_.clear_selection();
    canvas_.zoom_sheet();
    context_.refresh_title();
    context_.refresh_units_label();
}

void FileCommands::file_open(const QString& path_in) {
    QString path = path_in;
    if (path.isEmpty()) {
        path = prompter_.open_file(QStringLiteral("Open"),
                                   settings_.value(QStringLiteral("last_dir"), QString()).toString(), OPEN_FILTER);
        if (path.isEmpty()) return;
    }
    // The newest request wins: a read still running is given up before the question.
    reading.cancel();
    if (!maybe_save()) return;
    // The folder is remembered as soon as the read is about to start, even if it then fails; the
    // recent list waits for finish_open().
    remember_folder(path);
    start_open(path);
}

void FileCommands::start_open(const QString& path, OpenAs as) {
    const bool native = extension(path) == NATIVE_EXT;
    // Opening a DXF or SVG file keeps the unit and sheet, as New does.
    document::Document kept;
    // Copied here on the GUI thread, so the worker never has to read doc_.
    kept.units = doc_.units;
    kept.sheet = doc_.sheet;
    // finish_open() compares this with the count at the end of the read, to notice edits made
    // while the worker was busy.
    const std::uint64_t changes_at_start = *changes_;
    reading.start(
        QStringLiteral("Opening ") + QFileInfo(path).fileName(),
        [this, path, as, native, kept = std::move(kept), changes_at_start](base::Progress& progress) mutable {
            auto fresh = std::make_shared<document::Document>();
            QString import_line;
            // Taken before the read: a write that comes during it counts as a change since.
            const std::optional<files::FileStamp> stamp = native ? files::file_stamp(path) : std::nullopt;
            if (native) {
                files::NativeContent content = files::load_native(path, &progress);
                // Must be made before `content` is moved into the new drawing on the next line.
                import_line = QString::fromStdString(files::unread_message(content));
                *fresh = native_drawing(std::move(content), path);
                if (as == OpenAs::Autosave) {
                    // Save must ask for a name: the autosave file is not the drawing's own.
                    fresh->path.reset();
                    // Marks the work as unsaved, so maybe_save() asks before it is dropped.
                    fresh->modified = true;
                }
            } else {
                // Uses kept.units before `kept` is moved into the new drawing below.
                ImportRead read = read_import(path, kept.units, progress);
                *fresh = std::move(kept);
                add_imported(*fresh, read.entities);
                // The file goes into `source` and `path` stays unset, so Save on an opened DXF or
                // SVG turns to Save As and does not write native data over the original.
                fresh->source = path.toStdString();
                // Cleared after the entities are added, so a file just opened does not count as
                // unsaved work.
                fresh->modified = false;
                import_line = read.history_line;
            }
            return dialogs::BackgroundJob::Apply([this, path, as, fresh, import_line, changes_at_start, stamp] {
                finish_open(path, as, *fresh, import_line, changes_at_start, stamp);
            });
        },
        job_failure(QStringLiteral("Open"), path, path + QStringLiteral("\n\n")));
}

// The closure runs after the caller has returned, so it holds copies of its texts. Open passes the
// path and two line breaks as `lead`, which puts the path above the error text; Save and Import
// pass nothing.
dialogs::BackgroundJob::Failed FileCommands::job_failure(const QString& action, const QString& path, const QString& lead) {
    return [this, action, path, lead](const std::exception& error) {
        if (dynamic_cast<const base::Cancelled*>(&error) != nullptr)
            context_.log_line(action + QStringLiteral(" cancelled: ") + path);
        else prompter_.critical(action + QStringLiteral(" failed"), lead + what(error));
    };
}

void FileCommands::finish_open(const QString& path, OpenAs as, document::Document& fresh, const QString& import_line,
                               std::uint64_t changes_at_start, const std::optional<files::FileStamp>& stamp) {
    // The question before the read covered the drawing as it was then.
    if (*changes_ != changes_at_start && !maybe_save()) {
        context_.log_line(QStringLiteral("Open cancelled: ") + path);
        return;
    }
    // If this throws, the lines below do not run, so the recent list and the known file still
    // match the drawing that was put back.
    commit(fresh, [this] { canvas_.zoom_extents(); });
    if (!import_line.isEmpty()) context_.log_line(import_line);
    if (as == OpenAs::Autosave) {
        // Returns before remember_file() and add_recent(), since an autosave is not the drawing's
        // own file.
        autosave_files_.take_over(path);
        context_.log_line(QStringLiteral("Opened the autosaved work of ") + path);
        return;
    }
    // For a DXF or SVG the stamp is empty, which makes this forget the file known before.
    remember_file(path, stamp);
    add_recent(path);
    context_.log_line(QStringLiteral("Opened ") + path);
}

void FileCommands::commit(document::Document& next, const std::function<void()>& show) {
    // View and selection are copied first, because `show` may change them before something fails.
    const double scale = canvas_.scale;
    const double ox = canvas_.ox;
    const double oy = canvas_.oy;
    const std::vector<std::string> selection = canvas_.sel;
    const auto refresh = [this] {
        doc_.changed();
        context_.refresh_title();
        context_.refresh_units_label();
    };
    // From here `next` holds the old drawing, so going back is just the same swap again.
    swap_drawings(doc_, next);
    try {
        refresh();
        show();
    } catch (...) {
        swap_drawings(doc_, next);
        canvas_.scale = scale;
        canvas_.ox = ox;
        canvas_.oy = oy;
        // The listeners must hear of the drawing that came back, but they may throw again. If they
        // do, the selection is not restored, while the drawing and view above already are.
        try {
            refresh();
            canvas_.set_selection(selection);
        } catch (...) {
            // The drawing is back; the first failure is the one to report.
        }
        canvas_.update();
        // Passes on the error of the outer try; the one caught just above has ended with its own
        // handler.
        throw;
    }
}

bool FileCommands::save_to(const QString& path) {
    // Stays false when the job is cancelled or fails, because only the Apply step sets it. Shared,
    // as the job's closures hold it too.
    auto saved = std::make_shared<bool>(false);
    saving.start(
        QStringLiteral("Saving ") + QFileInfo(path).fileName(),
        [this, path, drawing = dialogs::worker_copy(doc_), saved](base::Progress& progress) {
            files::save_native(path, *drawing, &progress);
            // Taken after the write, so the next Save compares with the file as written here.
            const std::optional<files::FileStamp> stamp = files::file_stamp(path);
            return dialogs::BackgroundJob::Apply([this, path, saved, stamp] {
                *saved = true;
                remember_file(path, stamp);
            });
        },
        job_failure(QStringLiteral("Save"), path, QString()));
    // Turns the background write into a plain call; the flag must not be read before this returns.
    saving.wait();
    return *saved;
}

void FileCommands::remember_file(const QString& path, const std::optional<files::FileStamp>& stamp) {
    // Without a stamp no file is known, and may_save_over() then lets the save through without a
    // question.
    known_file_.reset();
    if (stamp) known_file_ = KnownFile{path, *stamp};
}

bool FileCommands::may_save_over(const QString& path) {
    if (!known_file_ || known_file_->path != path) return true;
    const std::optional<files::FileStamp> now = files::file_stamp(path);
    // With no stamp to be had now, there is nothing to compare, so the save goes ahead unasked.
    if (!now || *now == known_file_->stamp) return true;
    return prompter_.confirm(QStringLiteral("Save"),
                             QDir::toNativeSeparators(path) +
                                 QStringLiteral(" has changed on disk since it was opened or saved here. Save over it?"));
}

bool FileCommands::file_save() {
    // An open still under way replaces the drawing when it ends: save the
    // drawing it gives, under its own name, never the old one's name on it.
    reading.wait();
    // Read after the wait, as the open that just ended may have brought another path.
    const QString path = drawing_path(doc_);
    if (path.isEmpty()) return file_save_as();
    // The question comes before the write; a No or a failed write leaves the drawing marked as
    // modified and the autosave in place.
    if (!may_save_over(path) || !save_to(path)) return false;
    doc_.modified = false;
    autosave_files_.drop_own();
    context_.refresh_title();
    context_.log_line(QStringLiteral("Saved ") + path);
    return true;
}

bool FileCommands::file_save_as() {
    reading.wait();
    const QString current = drawing_path(doc_);
    const QString proposal = current.isEmpty() ? in_last_dir(QStringLiteral("drawing.zorncad")) : current;
    QString path = prompter_.save_file(QStringLiteral("Save As"), proposal, NATIVE_FILTER);
    if (path.isEmpty()) return false;
    // Another extension is kept and added to: "plate.dxf" becomes "plate.dxf.zorncad".
    if (!path.toLower().endsWith(NATIVE_EXT)) path += NATIVE_EXT;
    // A failed save keeps the old name: a later Save must not aim at a file never written.
    if (!save_to(path)) return false;
    doc_.path = path.toStdString();
    doc_.modified = false;
    autosave_files_.drop_own();
    remember_folder(path);
    add_recent(path);
    context_.refresh_title();
    context_.log_line(QStringLiteral("Saved ") + path);
    return true;
}

void FileCommands::file_import() {
    const QString path =
        prompter_.open_file(QStringLiteral("Import"), settings_.value(QStringLiteral("last_dir"), QString()).toString(),
                            QStringLiteral("Drawings (*.dxf *.svg)"));
    if (path.isEmpty()) return;
    remember_folder(path);
    reading.start(
        QStringLiteral("Importing ") + QFileInfo(path).fileName(),
        [this, path, units = doc_.units](base::Progress& progress) {
            auto read = std::make_shared<ImportRead>(read_import(path, units, progress));
            return dialogs::BackgroundJob::Apply([this, read] { finish_import(read->entities, read->history_line); });
        },
        job_failure(QStringLiteral("Import"), path, QString()));
}

void FileCommands::finish_import(const std::vector<geom::EntityPtr>& entities, const QString& history_line) {
    std::vector<std::string> ids;
    ids.reserve(entities.size());
    for (const geom::EntityPtr& e : entities) ids.push_back(e->id);
    // A file without entities makes no undo step; it only clears the selection and logs its line.
    if (!entities.empty()) {
        // Built beside the drawing: it shares the entities and the undo history.
        document::Document next = doc_;
        // The copy brought the window's callbacks along. Cleared, they stay quiet while entities
        // are added to a drawing that is not yet in place; commit() tells them once it is.
        next.listeners.clear();
        next.before_move.clear();
        add_imported(next, entities);
        commit(next, [&] {
            // Works by id because commit() has already swapped the new entities in when it runs
            // this.
            canvas_.set_selection(ids);
            canvas_.zoom_selection();
        });
    } else {
        canvas_.set_selection(ids);
    }
    context_.log_line(history_line);
}

QStringList FileCommands::recent() const {
    const QVariant stored = settings_.value(QStringLiteral("recent"));
    if (!stored.isValid()) return {};
    // QSettings can give a list of one entry back as a plain string, so that form is taken as a
    // list of one.
    if (stored.typeId() == QMetaType::QString) {
        const QString one = stored.toString();
        return one.isEmpty() ? QStringList() : QStringList{one};
    }
    return stored.toStringList();
}

// Moves a path already listed to the front instead of listing it twice. With 12 entries stored, a
// new path pushes out the last one.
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

void FileCommands::refresh_recent() {
    if (recent_menu_ == nullptr) return;
    recent_menu_->clear();
    const QStringList list = recent();
    // Cut here as well, since the stored list may be longer than RECENT_MAX.
    for (const QString& path : list.mid(0, RECENT_MAX)) {
        QAction* action = recent_menu_->addAction(path);
        QObject::connect(action, &QAction::triggered, recent_menu_, [this, path] { file_open(path); });
    }
    if (list.isEmpty()) recent_menu_->addAction(QStringLiteral("(empty)"))->setEnabled(false);
}

}  // namespace zorncad::commands

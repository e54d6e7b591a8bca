#pragma once
// The File menu's commands on the window's one drawing: new, open, import,
// save, save as, recent files, autosave, DXF and SVG export, image underlays
// and print to PDF or PNG. Every question goes through a Prompter, so the
// commands run in tests without modal windows. Files are read and written on
// worker threads (dialogs::BackgroundJob) from a copy of the drawing taken when
// the command starts; the questions and what changes in the program run on the
// GUI thread. A cancelled or failed write leaves every file as it was.
#include <QString>
#include <QStringList>
#include <QTimer>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "geom/entities/entity_fwd.h"
#include "zorncad/dialogs/background_job.h"
#include "zorncad/commands/autosave_files.h"
#include "zorncad/commands/command_table.h"
#include "zorncad/commands/context.h"
#include "zorncad/dialogs/prompter.h"
#include "zorncad/files/file_stamp.h"

class QMenu;

namespace zorncad::commands {

// The drawing's own file, or "" for a drawing without one.
QString drawing_path(const document::Document& doc);

// Autosave runs this often, in milliseconds.
inline constexpr int AUTOSAVE_MS = 180000;
// The recent-file list keeps this many paths.
inline constexpr int RECENT_MAX = 12;

class FileCommands {
public:
    // The autosave timer starts here.
    FileCommands(Context context, dialogs::Prompter& prompter);

    // Adds file_new, file_open, file_save, file_save_as, file_import,
    // file_export_dxf, file_export_svg, do_underlay and do_print.
    void bind(CommandTable& table);

    // --- the drawing file (file_commands.cpp) ---
    // True when the drawing may be dropped: nothing to save, saved now, or discarded.
    bool maybe_save();
    // Cancels a running open or import, then empties the drawing.
    void file_new();
    // Asks for the file with the Open dialog when `path` is empty. A running
    // open or import is cancelled, the file is read on the worker (see
    // `reading`), and then the drawing is replaced all or nothing: the drawing,
    // its undo history, path, view, title and the recent list change only when
    // every step succeeded. A drawing changed during the read is asked about again.
    void file_open(const QString& path = QString());
    // Save and Save As write on the worker (see `saving`) and wait for it: the
    // window paints and shows the progress, the user's input reaches only the
    // panel's Cancel. True once the file is written. Save asks first when the
    // file changed on disk since this window opened or saved it (another
    // window saved over it, say); No leaves the file and the drawing as they are.
    bool file_save();
    // The path, last folder and recent list change only once the write succeeded.
    bool file_save_as();
    // Reads a DXF or SVG file on the worker and adds its entities to the drawing
    // as one undo step, all or nothing; "Import failed" with "Unsupported file
    // type" for any other extension.
    void file_import();
    // The read of the running open or import; its finished() follows each end.
    dialogs::BackgroundJob reading;
    // The running save or save as.
    dialogs::BackgroundJob saving;
    // The running DXF or SVG export or print; a new one cancels it.
    dialogs::BackgroundJob writing;

    // --- recent files (file_commands.cpp) ---
    QStringList recent() const;
    void add_recent(const QString& path);
    // The submenu the recent list fills; null for none.
    void set_recent_menu(QMenu* menu);
    void refresh_recent();

    // --- autosave (autosave_commands.cpp) ---
    // Writes a changed drawing to this session's autosave file on a worker of
    // its own (see `autosaving`), unless the last autosave is still being written.
    void do_autosave();
    QTimer autosave;
    dialogs::BackgroundJob autosaving;
    // At start-up: when a session that did not close normally left an autosave,
    // asks whether to open it. Opened, it is an untitled drawing with unsaved
    // changes, read on `reading`; declined, the file stays until end_session().
    void offer_autosave();
    // A clean exit, once the drawing may be dropped: the last autosave lands,
    // then this session's autosave and the ones it offered are removed.
    void end_session();

    // --- output (file_output.cpp) ---
    void file_export_dxf();
    void file_export_svg();
    void do_underlay();
    void do_print();

private:
    // A drawing file opened as itself, or an autosave opened as unsaved work
    // (untitled, modified, not in the recent list).
    enum class OpenAs { File, Autosave };
    // Starts the read of a file chosen for Open.
    void start_open(const QString& path, OpenAs as = OpenAs::File);
    // Replaces the drawing with `fresh` once the read has ended.
    // `stamp`: the file as it was when the read began.
    void finish_open(const QString& path, OpenAs as, document::Document& fresh, const QString& import_line,
                     std::uint64_t changes_at_start, const std::optional<files::FileStamp>& stamp);
    // How a job that ended without a result is told: a cancel as the history
    // line "<action> cancelled: <path>", any other error in the box
    // "<action> failed" with `lead` before the error's text.
    dialogs::BackgroundJob::Failed job_failure(const QString& action, const QString& path, const QString& lead);
    // Writes the drawing to `path` on the worker and waits for it; true once written.
    bool save_to(const QString& path);
    // False when the drawing's file changed on disk since it was read or
    // written here and the user chose not to save over it.
    bool may_save_over(const QString& path);
    // Starts a print to `path`; a tiled PDF of many sheets asks before it is
    // written (`sheets_allowed` once the user agreed).
    struct PrintJob;
    void start_print(const std::shared_ptr<const PrintJob>& job, bool sheets_allowed);
    // Adds what an import read to the drawing.
    void finish_import(const std::vector<geom::EntityPtr>& entities, const QString& history_line);
    // Makes `next` the drawing (the listeners stay), tells the listeners and runs
    // `show` (view, selection) and the title hooks. When any of it fails, the
    // drawing, selection and view are put back and the error passes on. `next`
    // is left holding the drawing it replaced.
    void commit(document::Document& next, const std::function<void()>& show);
    // The last-folder setting joined with `name`; the bare name without one.
    QString in_last_dir(const QString& name) const;
    void remember_folder(const QString& path);
    // The drawing's file name without folder and extension, or "drawing".
    QString base_name() const;

    Context context_;
    canvas::Canvas& canvas_;
    document::Document& doc_;
    QSettings& settings_;
    dialogs::Prompter& prompter_;
    QMenu* recent_menu_ = nullptr;
    bool autosave_failing_ = false;  // the current run of failures was reported
    // The drawing's file as this window last read or wrote it.
    struct KnownFile {
        QString path;
        files::FileStamp stamp;
    };
    std::optional<KnownFile> known_file_;
    void remember_file(const QString& path, const std::optional<files::FileStamp>& stamp);
    AutosaveFiles autosave_files_;
    // Counts the drawing's change notices, shared with the listener that counts them.
    std::shared_ptr<std::uint64_t> changes_ = std::make_shared<std::uint64_t>(0);
};

}  // namespace zorncad::commands

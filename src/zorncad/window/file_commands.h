#pragma once
// The File menu's commands on the window's one drawing: new, open, import,
// save, save as, recent files, autosave, DXF and SVG export, image underlays
// and print to PDF or PNG. Every question goes through a Prompter, so the
// commands run in tests without modal windows. GUI thread only.
#include <QSettings>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <functional>
#include <vector>

#include "zorncad/dialogs/prompter.h"
#include "zorncad/files/print_painter.h"
#include "zorncad/geom/cut_sides.h"
#include "zorncad/geom/entity.h"

class QMenu;

namespace zorncad::canvas {
class Canvas;
}
namespace zorncad::document {
class Document;
}

namespace zorncad::window {

// What the commands ask of the window around them.
struct FileCommandHooks {
    std::function<void(const QString&)> log;  // one line of the command history
    std::function<void()> update_title;
    std::function<void()> update_units_label;
};

// Autosave runs this often, in milliseconds.
inline constexpr int AUTOSAVE_MS = 180000;
// The recent-file list keeps this many paths.
inline constexpr int RECENT_MAX = 12;

class FileCommands {
public:
    // The commands work on the canvas's document. The autosave timer starts here.
    FileCommands(canvas::Canvas& canvas, QSettings& settings, dialogs::Prompter& prompter, FileCommandHooks hooks);

    // --- the drawing file (file_commands.cpp) ---
    // True when the drawing may be dropped: nothing to save, saved now, or discarded.
    bool maybe_save();
    void file_new();
    // Asks for the file with the Open dialog when `path` is empty.
    void file_open(const QString& path = QString());
    bool file_save();
    // The path, last folder and recent list change only once the write succeeded.
    bool file_save_as();
    // Reads a DXF or SVG file and adds its entities to the drawing as one undo
    // step; the drawing is touched only after the read succeeded. ValueError
    // "Unsupported file type" for any other extension; reader errors pass on.
    std::vector<geom::EntityPtr> _import_into(const QString& path);
    void file_import();

    // --- recent files and autosave (file_commands.cpp) ---
    QStringList recent() const;
    void add_recent(const QString& path);
    // The submenu the recent list fills; null for none.
    void set_recent_menu(QMenu* menu);
    void refresh_recent();
    void do_autosave();
    QTimer autosave;

    // --- output (file_output.cpp) ---
    // Cut side of every path of the exported drawing, computed afresh.
    geom::SideMap export_sides() const;
    // The canvas's cut colours as "#rrggbb" by side.
    files::SideColors side_colors() const;
    void file_export_dxf();
    void file_export_svg();
    void do_underlay();
    void do_print();

private:
    struct ImportRead {
        std::vector<geom::EntityPtr> entities;
        QString history_line;
    };
    // Reads without touching the drawing.
    ImportRead read_import(const QString& path) const;
    // Adds entities read from outside, with a record for every new layer.
    void add_imported(const std::vector<geom::EntityPtr>& entities);
    void open_native(const QString& path);
    void open_foreign(const QString& path);
    // The last-folder setting joined with `name`; the bare name without one.
    QString in_last_dir(const QString& name) const;
    void remember_folder(const QString& path);
    // The drawing's file name without folder and extension, or "drawing".
    QString base_name() const;
    void log(const QString& text) const;

    canvas::Canvas& canvas_;
    document::Document& doc_;
    QSettings& settings_;
    dialogs::Prompter& prompter_;
    FileCommandHooks hooks_;
    QMenu* recent_menu_ = nullptr;
    bool autosave_failing_ = false;  // the current run of failures was reported
};

}  // namespace zorncad::window

#pragma once
// The program's one top-level window: it owns the settings store, the one
// Document, the Canvas bound to it, the action table with its menus,
// toolbars and status bar, the command line, and the local-socket server on
// which later starts hand over their files.
#include <QMainWindow>
#include <QSettings>
#include <QString>
#include <QVariantMap>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <utility>

#include "zorncad/canvas/canvas.h"
#include "zorncad/canvas/canvas_host.h"
#include "zorncad/dialogs/prompter.h"
#include "zorncad/document/document.h"
#include "zorncad/window/file_commands.h"
#include "geom/regions/cut_sides.h"
#include "zorncad/tools/tool_window.h"
#include "zorncad/window/link_lines.h"

class QAction;
class QLabel;
class QLineEdit;
class QLocalServer;
class QLocalSocket;
class QMenu;
class QPlainTextEdit;
class QToolButton;

namespace zorncad::tools {
class Tool;
}

namespace zorncad::window {

struct ActionSpec;

class MainWindow : public QMainWindow, public canvas::CanvasHost, public tools::ToolWindow {
    Q_OBJECT

    std::unique_ptr<dialogs::Prompter> own_prompter_;  // when the constructor was given none

public:
    // Every question of the window and its commands goes to `prompter` (the
    // caller keeps it alive); without one, to modal Qt boxes over the window.
    explicit MainWindow(dialogs::Prompter* prompter = nullptr);
    ~MainWindow() override;

    dialogs::Prompter& prompter;
    QSettings settings;
    document::Document doc;
    canvas::Canvas* canvas = nullptr;
    std::map<QString, QAction*> actions_by_name;
    // ("tool", tool name) or ("action", action label); nothing before the first command.
    std::optional<std::pair<QString, QString>> last_action;
    QLocalServer* server = nullptr;

    // Built by the builders.
    QPlainTextEdit* history = nullptr;
    QLabel* prompt_label = nullptr;
    QLineEdit* cmd = nullptr;
    QLabel* coord = nullptr;
    QLabel* units_lbl = nullptr;
    std::map<QString, QToolButton*> snap_buttons;
    QMenu* recent_menu = nullptr;

    // --- construction and lifecycle (main_window.cpp) ---
    static QString default_font_dir();
    static QString default_handoff();
    QVariantMap settings_text_defaults();
    void update_title();
    void on_doc_changed();

    // --- action table (main_window_actions.cpp) ---
    QAction* act(const ActionSpec& spec);
    void _build_actions();

    // --- menus, toolbars, status bar ---
    void _build_menus();
    void _build_toolbars();
    void _build_status();
    void update_units_label();
    void on_cursor(double x, double y);

    // --- drawing aids (drawing_aids.cpp) ---
    double nudge_step() override;
    void toggle_osnap(bool on);
    void toggle_ortho(bool on);
    void toggle_gridsnap(bool on);
    void toggle_polar(bool on);
    void toggle_grid(bool on);
    void toggle_sheet(bool on);
    void toggle_dims(bool on);
    void toggle_cut_colors(bool on);
    void toggle_fill(bool on);
    void toggle_kerf(bool on);
    void set_kerf();
    // The kerf width dialog's range in the display unit: 0.001 to 1 inch.
    std::pair<double, double> kerf_limits() const;

    // --- command line (command_line.cpp) ---
    QWidget* _build_command_area();
    void log(const QString& text) override;
    void focus_command(const QString& ch) override;
    void on_command();
    bool _tool_accepts(const QString& text) const;

    // --- tool start and repeat (tool_start.cpp) ---
    // Makes the tool for start_tool (make_tool; tests put their own tools here).
    std::function<std::shared_ptr<tools::Tool>(const QString&, canvas::Canvas&)> tool_maker;
    void start_tool(const QString& name);
    void on_tool_finished();
    void refresh_tool_options() override;
    void new_text_at(geom::Pt p) override;
    void repeat_last() override;
    // Records a repeatable command under its action label.
    void _action(const QString& name);

    // --- help and about (help_about.cpp) ---
    void show_help();
    void show_about();
    static QString help_html();

    // --- hand-off server (link_server.cpp) ---
    void on_link_connection();
    void handle_link_command(const LinkCommand& command);

    // --- program link (send_to_torvane.cpp) ---
    void send_to_torvane();
    // Cut side of every closed contour of the exportable entities.
    geom::SideMap export_sides();
    // "inside", "outside", "online" -> the canvas's colour as "#rrggbb".
    std::map<std::string, std::string> side_colors();

    // --- the File menu's commands (file_commands.h); made in the constructor ---
    std::unique_ptr<FileCommands> files;
    bool maybe_save() { return files->maybe_save(); }
    void file_open(const QString& path) { files->file_open(path); }

    // --- canvas host requests served by later commands ---
    QAction* action_by_name(const QString& label) override;
    void transform_selection(const geom::Affine& M, const QString& label, bool copy = false) override;
    void delete_selection() override;
    void edit_text(const geom::EntityPtr& e) override;

protected:
    bool eventFilter(QObject* obj, QEvent* ev) override;
    void closeEvent(QCloseEvent* ev) override;

private:
    using Command = std::function<void(const QString& arg, bool on)>;
    void bind_commands();
    void bring_to_front();

    std::map<QString, Command> commands_;
    // Link lines are handled from the event loop, one after the other, in the order received.
    void queue_link_command(const LinkCommand& command);
    void queue_link_command_run();
    void run_link_queue();

    std::map<QLocalSocket*, std::unique_ptr<LinkLineReader>> link_readers_;
    std::deque<LinkCommand> link_queue_;
    bool link_run_posted_ = false;
    bool link_running_ = false;  // a line is being handled; its questions may be open
};

}  // namespace zorncad::window

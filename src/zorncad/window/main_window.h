#pragma once
// The program's one top-level window, the shell around the commands: it owns
// the settings store, the one Document, the Canvas bound to it, the action
// table with its menus, toolbars and status bar, and the command line. The
// commands live in their own classes (commands/, link/), which the window
// binds to its actions by the command names of the action table; the hand-off
// server takes the files of later starts.
#include <QMainWindow>
#include <QSize>
#include <QString>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <utility>

#include "zorncad/actions/action_rows.h"
#include "zorncad/assist/ui/assist_launchers.h"
#include "zorncad/cam/ui/gcode_commands.h"
#include "zorncad/canvas/canvas.h"
#include "zorncad/canvas/canvas_host.h"
#include "zorncad/commands/command_table.h"
#include "zorncad/commands/cut_side_commands.h"
#include "zorncad/commands/edit_commands.h"
#include "zorncad/commands/file_commands.h"
#include "zorncad/commands/selection_commands.h"
#include "zorncad/commands/text_commands.h"
#include "zorncad/commands/hole_commands.h"
#include "zorncad/commands/library_commands.h"
#include "zorncad/commands/settings_command.h"
#include "zorncad/dialogs/dspin.h"
#include "zorncad/dialogs/prompter.h"
#include "zorncad/docks/docks.h"
#include "zorncad/document/document.h"
#include "zorncad/launchers/catalog_launchers.h"
#include "zorncad/launchers/launchers.h"
#include "zorncad/launchers/online_launchers.h"
#include "zorncad/launchers/shop_launchers.h"
#include "zorncad/launchers/tile_launcher.h"
#include "zorncad/link/hand_off_server.h"
#include "zorncad/link/sibling_link.h"
#include "zorncad/platform/settings.h"
#include "zorncad/tools/tool_window.h"
#include "zorncad/update/ui/update_check.h"

class QAction;
class QLabel;
class QLineEdit;
class QMenu;
class QPlainTextEdit;
class QToolButton;

namespace zorncad::tools {
class Tool;
}

namespace zorncad::window {

struct ActionSpec;

// The size the window opens at before any stored geometry applies: 1500 x 920,
// made smaller where that would not fit in `available`, the free area of its screen.
QSize first_window_size(const QSize& available);

class MainWindow : public QMainWindow, public canvas::CanvasHost, public tools::ToolWindow {
    Q_OBJECT

    dialogs::FieldWheelGuard wheel_guard_;             // on the application while the window lives
    std::unique_ptr<dialogs::Prompter> own_prompter_;  // when the constructor was given none

public:
    // Every question of the window and its commands goes to `prompter` (the
    // caller keeps it alive); without one, to modal Qt boxes over the window.
    explicit MainWindow(dialogs::Prompter* prompter = nullptr);
    ~MainWindow() override;

    dialogs::Prompter& prompter;
    platform::Settings settings;
    document::Document doc;
    canvas::Canvas* canvas = nullptr;
    std::map<actions::ActionId, QAction*> actions_by_id;
    // The tool or command Repeat Last runs again; nothing before the first command.
    std::optional<actions::ActionId> last_action;
    // Takes the files that later starts hand over.
    link::HandOffServer* hand_off = nullptr;

    // Built by the builders.
    QPlainTextEdit* history = nullptr;
    QLabel* prompt_label = nullptr;
    QLineEdit* cmd = nullptr;
    QLabel* coord = nullptr;
    QLabel* units_lbl = nullptr;
    std::map<actions::ActionId, QToolButton*> snap_buttons;
    QMenu* recent_menu = nullptr;
    // The Tool Options, Properties and Layers docks.
    docks::Docks panels;

    // --- construction and lifecycle (main_window.cpp) ---
    static QString default_font_dir();
    static QString default_handoff();
    geom::Record settings_text_defaults();
    void update_title();
    void on_doc_changed();

    // --- action table (main_window_actions.cpp) ---
    QAction* act(const ActionSpec& row);

    // --- status bar ---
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
    void log(const QString& text) override;
    void focus_command(const QString& ch) override;
    void on_command();

    // --- tool start and repeat (tool_start.cpp) ---
    // Makes the tool for start_tool (make_tool; tests put their own tools here).
    std::function<std::shared_ptr<tools::Tool>(const QString&, canvas::Canvas&)> tool_maker;
    void start_tool(const QString& name);
    void on_tool_finished();
    void refresh_tool_options() override;
    void new_text_at(geom::Pt p) override;
    void repeat_last() override;
    // Starts the Move tool on the selection with its base point already
    // picked, so that parts just placed follow the mouse until a click.
    void start_move(geom::Pt base);

    // --- help and about (help_about.cpp) ---
    void show_help();
    void show_about();
    static QString help_html();

    // --- the commands of the File menu and the sibling link; made in the constructor ---
    std::unique_ptr<commands::FileCommands> files;
    // Undo, redo, delete and the transform of the selection.
    std::unique_ptr<commands::SelectionCommands> selection;
    std::unique_ptr<link::SiblingLink> sibling;
    // The drawing check windows and the chat-server settings; made in the constructor.
    std::unique_ptr<assist::ui::AssistLaunchers> assist;
    std::unique_ptr<cam::ui::GCodeCommands> gcode;
    // The text and cut-side commands; made in the constructor.
    std::unique_ptr<commands::TextCommands> texts;
    std::unique_ptr<commands::CutSideCommands> cuts;
    // Clipboard, curve, region, array, smooth, trace and placement commands.
    std::unique_ptr<commands::EditCommands> edits;
    // The commands that open the generator and selection dialogs.
    std::unique_ptr<launchers::Launchers> launchers;
    std::unique_ptr<launchers::CatalogLaunchers> catalog;
    std::unique_ptr<launchers::OnlineLaunchers> online;
    // --- drill marks, hole sizes, punch marks, tiling and settings ---
    std::unique_ptr<commands::HoleCommands> holes;
    std::unique_ptr<launchers::TileLauncher> tiling;
    // Part info, quotes and the part library.
    std::unique_ptr<commands::LibraryCommands> library;
    std::unique_ptr<launchers::ShopLaunchers> shop;
    std::unique_ptr<commands::SettingsCommand> settings_command;
    // The update checks: the daily one at start-up and Help > Check for Updates.
    std::unique_ptr<update::ui::UpdateCheck> updates;
    bool maybe_save() { return files->maybe_save(); }
    void file_open(const QString& path) { files->file_open(path); }

    // --- canvas host requests ---
    QAction* action(actions::ActionId id) override;
    void transform_selection(const geom::Affine& M, const QString& label, bool copy = false) override;
    void delete_selection() override;
    void edit_text(const geom::EntityPtr& e) override;

protected:
    bool eventFilter(QObject* obj, QEvent* ev) override;
    void closeEvent(QCloseEvent* ev) override;

private:
    // What the command classes work on.
    commands::Context command_context();
    void bind_commands();
    void build_actions();
    void build_menus();
    void build_toolbars();
    void build_status();
    // The docks, wired to the commands, with their show/hide switches in the View menu.
    void build_docks();
    QWidget* build_command_area();
    // True when the running tool takes the typed word as one of its sub-commands.
    bool tool_accepts(const QString& text) const;
    // Records a repeatable command for Repeat Last.
    void record_action(actions::ActionId id);
    void bring_to_front();

    commands::CommandTable commands_;
};

}  // namespace zorncad::window

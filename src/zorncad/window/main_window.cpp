/*
 * Puts the top-level window together, wires its parts to one another and takes them down again.
 * The constructor makes the canvas over the document, then the command objects, then the widgets,
 * and connects their signals last; each stage relies on the one before. Command objects reach the
 * window through the callbacks of a command context and publish their entries in a table of
 * command names, from which the actions are made. Document changes come back through a listener
 * that refreshes the title and the docks. Closing may be refused over unsaved work; otherwise the
 * layout is stored for the next start.
 */
#include "zorncad/window/main_window.h"

#include <QByteArray>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QDockWidget>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>

#include "base/numbers.h"
#include "zorncad/assist/ui/stored_lengths.h"
#include "zorncad/text/ui/text_defaults.h"
#include "zorncad/window/widget_prompter.h"
#include "zorncad/docks/layers_panel.h"
#include "zorncad/docks/properties_panel.h"
#include "zorncad/icons/icons.h"
#include "zorncad/platform/folders.h"
#include "zorncad/platform/identity.h"
#include "zorncad/text/fonts.h"
#include "zorncad/window/tool_factory.h"

namespace zorncad::window {

// Width and height are limited separately, so the proportions may change. A free area of 1366 x
// 728 gives limits of 1229 x 655 and the window takes exactly that; with 1920 x 1040 the limits
// are 1728 x 936 and the full 1500 x 920 stays.
QSize first_window_size(const QSize& available) {
    // A tenth of the screen is left for the window's frame and title bar.
    return QSize(1500, 920).boundedTo(available * 0.9);
}

// own_prompter_ is declared before the prompter reference in the class, so it already exists when
// the reference binds to it. Moving the reference above it in the header would bind to an object
// not yet made.
MainWindow::MainWindow(dialogs::Prompter* given)
    : QMainWindow(nullptr), own_prompter_(given != nullptr ? nullptr : std::make_unique<window::WidgetPrompter>(this)),
      prompter(given != nullptr ? *given : *own_prompter_), tool_maker(make_tool) {
    // Before any widget: the docks' and dialogs' number fields are polished under it.
    QCoreApplication::instance()->installEventFilter(&wheel_guard_);
    // The stored units go into the document before the canvas and the command objects are made on
    // it.
    doc.units = platform::new_drawing_units(settings);
    // Has to come before the first command_context() call, which dereferences this pointer.
    canvas = new canvas::Canvas(doc, this);
    canvas->set_host(this);
    canvas->cut_kerf = assist::ui::chosen_plate(settings).kerf;
    files = std::make_unique<commands::FileCommands>(command_context(), prompter);
    selection = std::make_unique<commands::SelectionCommands>(command_context());
    // The hooks reach the window through this when they are called, so the title and the file
    // commands are looked up at that moment and not copied here.
    updates = std::make_unique<update::ui::UpdateCheck>(update::ui::UpdateCheck::Hooks{
        this, settings, {prompter}, [this] { return maybe_save(); },
        [this] {
            // The title's star is derived from this flag, so the title is rebuilt straight after
            // the flag is cleared.
            doc.modified = false;
            update_title();
        }});
    sibling = std::make_unique<link::SiblingLink>(command_context(), prompter);
    assist = std::make_unique<assist::ui::AssistLaunchers>(
        *this,
        assist::ui::AssistHost{*canvas, prompter, assist::default_secret_store(),
                               [this](const QString& text) { log(text); }},
        [this](actions::ActionId id) { record_action(id); });
    texts = std::make_unique<commands::TextCommands>(command_context(), prompter);
    gcode = std::make_unique<cam::ui::GCodeCommands>(
        cam::ui::GCodeHost{*canvas, doc, settings, prompter, this, [this](const QString& text) { log(text); }});
    cuts = std::make_unique<commands::CutSideCommands>(command_context());
    // Takes *selection, so the selection commands must have been made by now.
    edits = std::make_unique<commands::EditCommands>(command_context(), prompter, *selection, this,
                                                     [this](geom::Pt base) { start_move(base); });
    launchers = std::make_unique<launchers::Launchers>(command_context(), prompter, this,
                                                       [this](geom::Pt base) { start_move(base); });
    // New parts from the catalog are handed to launchers->place_new, as are those of the online
    // and shop launchers below. The callback reads launchers when it runs, not when it is made.
    catalog = std::make_unique<launchers::CatalogLaunchers>(
        command_context(), prompter, this,
        [this](const std::vector<geom::EntityPtr>& ents, const QString& what) { launchers->place_new(ents, what); });
    online = std::make_unique<launchers::OnlineLaunchers>(
        command_context(), prompter, assist::default_secret_store(), this,
        [this](const std::vector<geom::EntityPtr>& ents, const QString& what) { launchers->place_new(ents, what); });
    holes = std::make_unique<commands::HoleCommands>(command_context(), prompter, this);
    tiling = std::make_unique<launchers::TileLauncher>(command_context(), prompter, this);
    library = std::make_unique<commands::LibraryCommands>(command_context(), prompter);
    shop = std::make_unique<launchers::ShopLaunchers>(
        command_context(), prompter, commands::library_dir,
        [this](const std::vector<geom::EntityPtr>& ents, const QString& what) { launchers->place_new(ents, what); },
        this);
    settings_command = std::make_unique<commands::SettingsCommand>(
        command_context(), prompter,
        commands::ui::SettingsDefaults{&MainWindow::default_handoff, &MainWindow::default_font_dir},
        [this] { refresh_tool_options(); });
    setWindowIcon(icons::app_icon());
    // A starting size only: stored geometry, restored near the end of the constructor, replaces
    // it.
    resize(first_window_size(screen()->availableGeometry().size()));

    // Fonts before any widget that lists families or builds text; a folder
    // registered twice would list its families twice.
    QStringList font_dirs;
    // Order of loading: the default folder, the user's font_dir setting, then the fonts folder
    // beside the program.
    for (const QString& dir : {default_font_dir(), settings.value(QStringLiteral("font_dir"), QString()).toString(),
                               QDir(platform::program_dir()).filePath(QStringLiteral("fonts"))}) {
        // Brings different spellings of a folder to one text before the comparison:
        // "/opt/x/../fonts/" and "/opt/fonts" both become "/opt/fonts". An unset font_dir is an
        // empty string, stays empty and is skipped on the next line.
        const QString clean = dir.isEmpty() ? dir : QDir::cleanPath(QFileInfo(dir).absoluteFilePath());
        if (clean.isEmpty() || font_dirs.contains(clean)) continue;
        font_dirs << clean;
        text::load_font_folder(clean);
    }

    auto* central = new QWidget(this);
    auto* layout = new QVBoxLayout(central);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // Stretch 1 gives the canvas the spare height, while the command area below keeps the height
    // it asks for.
    layout->addWidget(canvas, 1);
    layout->addWidget(build_command_area());
    setCentralWidget(central);

    // The order of these calls matters. Actions look up their command in the table filled here,
    // menus look up finished actions, the recent-files menu exists only after build_menus, and
    // build_docks adds its switches to the View menu.
    bind_commands();
    build_actions();
    build_menus();
    files->set_recent_menu(recent_menu);
    build_toolbars();
    build_docks();
    build_status();

    connect(canvas, &canvas::Canvas::cursorMoved, this, &MainWindow::on_cursor);
    connect(canvas, &canvas::Canvas::promptChanged, prompt_label, &QLabel::setText);
    connect(canvas, &canvas::Canvas::toolFinished, this, &MainWindow::on_tool_finished);
    connect(canvas, &canvas::Canvas::selectionChanged, panels.properties, &docks::PropertiesPanel::refresh_properties);
    // Registered after build_docks, because on_doc_changed uses the panels without a null check.
    doc.listeners.push_back([this] { on_doc_changed(); });
    // Follows the promptChanged connection above; a text signalled earlier would not reach
    // prompt_label.
    canvas->prompt();

    // The last callback holds lines back while a drawing is being read or saved. The loop below
    // must connect the same jobs to resume: a job that holds lines back but is not connected would
    // leave them waiting after it ends.
    hand_off =
        new link::HandOffServer({[this](const QString& path) { file_open(path); }, [this] { bring_to_front(); },
                                 [this](const QString& line) { log(line); },
                                 [this] { return files->reading.busy() || files->saving.busy(); }},
                                this);
    // Hand-off lines that waited for a drawing being read or saved go on once it is in.
    for (dialogs::BackgroundJob* job : {&files->reading, &files->saving})
        connect(job, &dialogs::BackgroundJob::finished, hand_off, &link::HandOffServer::resume);

    // A missing value has no type, so the check fails on a first start and the size set above
    // remains.
    const QVariant geometry = settings.value(QStringLiteral("geometry"));
    if (geometry.typeId() == QMetaType::QByteArray) restoreGeometry(geometry.toByteArray());
    // Qt matches saved state to docks and toolbars that already exist, so this must follow
    // build_toolbars and build_docks.
    const QVariant state = settings.value(QStringLiteral("state"));
    if (state.typeId() == QMetaType::QByteArray) restoreState(state.toByteArray());

    update_title();
    log(platform::APP_NAME + QStringLiteral(" v") + platform::APP_VERSION);
    log(
        QStringLiteral("Type a command (L, C, REC, T, M, TR, O\u2026) or pick a tool. Right-click = Enter. "
                       "Middle-drag = pan."));
}

MainWindow::~MainWindow() {
    // The canvas is destroyed with the window's children; it must not call
    // back into a half-destroyed window, and the document outlives it.
    files.reset();
    selection.reset();
    sibling.reset();
    texts.reset();
    cuts.reset();
    catalog.reset();
    edits.reset();
    launchers.reset();
    canvas->set_host(nullptr);
    doc.listeners.clear();
    doc.before_move.clear();
    // Deleted by hand while doc is still alive. Left to Qt, the canvas would go in the base class
    // destructor, after the window's members, doc among them, are gone. Deleting a child also
    // takes it off its parent's list, so it is not deleted twice.
    delete canvas;
    canvas = nullptr;
}

QString MainWindow::default_font_dir() {
    return QDir(platform::home_dir()).filePath(QStringLiteral("Documents/Halvane/Fonts"));
}

QString MainWindow::default_handoff() { return platform::writable_dir(QStringLiteral("handoff")); }

geom::Record MainWindow::settings_text_defaults() { return text::ui::settings_text_defaults(settings); }

void MainWindow::update_title() {
    QString name = QStringLiteral("Untitled");
    if (const QString path = commands::drawing_path(doc); !path.isEmpty()) name = QFileInfo(path).fileName();
    else if (doc.source) name = QFileInfo(QString::fromStdString(*doc.source)).fileName();
    if (doc.modified) name += QStringLiteral(" *");
    setWindowTitle(name + QStringLiteral(" \u2014 ") + platform::APP_NAME + QStringLiteral(" v") +
                   platform::APP_VERSION);
}

void MainWindow::on_doc_changed() {
    update_title();
    panels.properties->refresh_properties();
    panels.layers->refresh_layers();
}

void MainWindow::build_docks() {
    panels = docks::build_docks(*this, *canvas, prompter);
    panels.properties->set_cut = [this](const std::string& side) { cuts->set_cut(side); };
    panels.layers->update_title = [this] { update_title(); };
    // The View menu is found by its exact title, ampersand included. If the title in build_menus
    // changes and this text does not, the dock switches are left out without any error.
    for (QAction* entry : menuBar()->actions()) {
        if (entry->text() != QStringLiteral("&View") || entry->menu() == nullptr) continue;
        entry->menu()->addSeparator();
        for (QDockWidget* dock : {panels.opt_dock, panels.prop_dock, panels.layer_dock})
            entry->menu()->addAction(dock->toggleViewAction());
    }
}

// The question about unsaved work comes first, so a refused close leaves the session, the stored
// layout and the hand-off server untouched.
void MainWindow::closeEvent(QCloseEvent* ev) {
    if (!maybe_save()) {
        ev->ignore();
        return;
    }
    files->end_session();
    settings.setValue(QStringLiteral("geometry"), saveGeometry());
    settings.setValue(QStringLiteral("state"), saveState());
    hand_off->close();
    ev->accept();
}

// The callbacks capture the window and do their lookups when called, so a context can be made
// before the actions and labels exist. Several neighbours have the same signature: swapping
// update_title and update_units_label here would still compile.
commands::Context MainWindow::command_context() {
    return {*canvas,
            doc,
            settings,
            [this](const QString& text) { log(text); },
            [this] { update_title(); },
            [this] { update_units_label(); },
            [this](actions::ActionId id) { record_action(id); },
            [this](actions::ActionId id) { return action(id); }};
}

void MainWindow::bind_commands() {
    using commands::plain;
    using commands::toggle;
    // This assignment replaces the whole table, so it must stay ahead of the bind calls below,
    // which are handed the same table. An action whose command name is still absent when
    // build_actions runs is switched off.
    commands_ = {
        {"close", plain([this] { close(); })},
        {"select_all", plain([this] { canvas->select_all(); })},
        {"repeat_last", plain([this] { repeat_last(); })},
        {"start_tool", [this](const QString& name, bool) { start_tool(name); }},
        {"zoom_extents", plain([this] { canvas->zoom_extents(); })},
        {"zoom_sheet", plain([this] { canvas->zoom_sheet(); })},
        {"zoom_selection", plain([this] { canvas->zoom_selection(); })},
        {"toggle_dims", toggle([this](bool on) { toggle_dims(on); })},
        {"toggle_cut_colors", toggle([this](bool on) { toggle_cut_colors(on); })},
        {"toggle_kerf", toggle([this](bool on) { toggle_kerf(on); })},
        {"toggle_osnap", toggle([this](bool on) { toggle_osnap(on); })},
        {"toggle_grid", toggle([this](bool on) { toggle_grid(on); })},
        {"toggle_ortho", toggle([this](bool on) { toggle_ortho(on); })},
        {"toggle_polar", toggle([this](bool on) { toggle_polar(on); })},
        {"toggle_gridsnap", toggle([this](bool on) { toggle_gridsnap(on); })},
        {"toggle_fill", toggle([this](bool on) { toggle_fill(on); })},
        {"toggle_sheet", toggle([this](bool on) { toggle_sheet(on); })},
        {"set_kerf", plain([this] { set_kerf(); })},
        {"show_help", plain([this] { show_help(); })},
        {"show_about", plain([this] { show_about(); })},
        {"do_ai_fix", plain([this] { assist->do_ai_fix(); })},
        {"do_cut_check", plain([this] { assist->do_cut_check(); })},
        {"do_arvix_server", plain([this] { assist->do_arvix_server(); })},
        {"export_gcode", plain([this] { gcode->run(false); })},
        {"export_trace", plain([this] { gcode->run(true); })},
        {"set_lead_selected", plain([this] { gcode->set_lead_for_selection(); })},
        {"check_for_updates", plain([this] { updates->check_for_updates(false); })},
    };
    files->bind(commands_);
    selection->bind(commands_);
    sibling->bind(commands_);
    texts->bind(commands_);
    cuts->bind(commands_);
    edits->bind(commands_);
    launchers->bind(commands_);
    catalog->bind(commands_);
    online->bind(commands_);
    holes->bind(commands_);
    tiling->bind(commands_);
    library->bind(commands_);
    shop->bind(commands_);
    settings_command->bind(commands_);
}

// Raising and activating do not bring back a minimized window, so it is shown first.
void MainWindow::bring_to_front() {
    showNormal();
    raise();
    activateWindow();
}

// Gives null for an id without an action, as for every id before build_actions has run; callers
// have to check.
QAction* MainWindow::action(actions::ActionId id) {
    const auto found = actions_by_id.find(id);
    return found == actions_by_id.end() ? nullptr : found->second;
}

void MainWindow::transform_selection(const geom::Affine& M, const QString& label, bool copy) {
    selection->transform_selection(M, label, copy);
}

void MainWindow::delete_selection() { selection->delete_selection(); }

void MainWindow::edit_text(const geom::EntityPtr& e) { texts->edit_text(e); }

}  // namespace zorncad::window

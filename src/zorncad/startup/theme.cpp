/*
 * Gives the application its dark look through three layers: a ThemeStyle object, a palette and a
 * style sheet. build_qss() assembles the sheet from literal pieces and puts the accent colour in
 * where a piece asks for it, and QSS() keeps the finished text. apply_theme() sets all three
 * layers on the application; run_program calls it before the main window is built, so the window's
 * widgets start out with them. Palette and sheet repeat many of the same colours, which have to be
 * changed together.
 */
#include "zorncad/startup/theme.h"

#include <QApplication>
#include <QPalette>

#include "zorncad/startup/theme_style.h"

namespace zorncad::startup {

namespace {

// Pieces with %1 are followed by .arg(a), and those without are joined as they are. The member
// call binds tighter than +, so each .arg reaches its own piece alone and replaces every %1 in it.
// A new accent-coloured rule therefore belongs in a piece that has the .arg; elsewhere its %1
// would stay in the sheet as text.
QString build_qss() {
    // With an accent of #123456, "color:%1" would become "color:#123456". Fixed shades such as the
    // send button's hover colour #ff9445 do not follow the accent and are changed by hand.
    const QString a = ACCENT;
    // Selectors with an object name outrank plain class selectors whatever their order, so
    // QLineEdit#cmd keeps its #0d1014 background although the general QLineEdit rule comes later
    // with #12151a. Between equally specific rules the later one wins, so the order of the pieces
    // matters.
    return QStringLiteral(
               "QMainWindow, QDialog { background:#1b1f26; }\n"
               "QWidget { color:#d7dce5; font-size:10pt; }\n"
               "QMenuBar { background:#14171c; border-bottom:1px solid #262b34; }\n"
               "QMenuBar::item { padding:5px 10px; background:transparent; }\n"
               "QMenuBar::item:selected { background:#2a303b; border-radius:4px; }\n"
               "QMenu { background:#1f242c; border:1px solid #333a46; padding:4px; }\n"
               "QMenu::item { padding:5px 26px 5px 22px; border-radius:4px; }\n") +
           QStringLiteral("QMenu::item:selected { background:%1; color:#111; }\n").arg(a) +
           QStringLiteral(
               "QMenu::separator { height:1px; background:#333a46; margin:4px 8px; }\n"
               "QToolBar { background:#14171c; border:none; spacing:2px; padding:3px; }\n"
               "QToolBar::separator { background:#2c323d; width:1px; height:1px; margin:4px; }\n"
               "QToolButton { border:1px solid transparent; border-radius:5px; padding:3px; }\n"
               "QToolButton:hover { background:#2a303b; border-color:#3a4250; }\n") +
           QStringLiteral(
               "QToolButton:pressed, QToolButton:checked { background:#3a2a1c; border-color:%1; }\n"
               "QToolButton#sendBtn { background:%1; color:#111; font-weight:bold; padding:4px 12px; }\n")
               .arg(a) +
           QStringLiteral(
               "QToolButton#sendBtn:hover { background:#ff9445; }\n"
               "QToolButton#statusToggle { font-weight:bold; font-size:8.5pt; padding:2px 8px; "
               "color:#8a93a6; border:1px solid #2c323d; margin:1px; }\n") +
           QStringLiteral("QToolButton#statusToggle:checked { color:%1; background:#2a2119; border-color:#5a3a20; }\n")
               .arg(a) +
           QStringLiteral(
               "QDockWidget { titlebar-close-icon:none; }\n"
               "QDockWidget::title { background:#14171c; padding:6px; font-weight:bold; color:#aeb6c4; "
               "text-transform:uppercase; }\n"
               "QStatusBar { background:#14171c; border-top:1px solid #262b34; }\n"
               "QFrame#cmdArea { background:#14171c; border-top:1px solid #262b34; }\n"
               "QPlainTextEdit#history { background:#101317; border:1px solid #232831; "
               "font-family:Consolas,'DejaVu Sans Mono',monospace; font-size:9pt; color:#9aa4b5; }\n") +
           QStringLiteral(
               "QLabel#prompt { color:%1; font-weight:bold; "
               "font-family:Consolas,'DejaVu Sans Mono',monospace; }\n")
               .arg(a) +
           QStringLiteral(
               "QLineEdit#cmd { background:#0d1014; border:1px solid #2f3540; padding:5px; "
               "font-family:Consolas,'DejaVu Sans Mono',monospace; }\n") +
           QStringLiteral(
               "QLineEdit#cmd:focus { border-color:%1; }\n"
               "QLineEdit, QPlainTextEdit, QDoubleSpinBox, QSpinBox, QComboBox, QFontComboBox { "
               "background:#12151a; border:1px solid #2f3540; border-radius:4px; padding:3px 5px; "
               "selection-background-color:%1; }\n"
               "QLineEdit:focus, QDoubleSpinBox:focus, QSpinBox:focus, QComboBox:focus { border-color:%1; }\n")
               .arg(a) +
           QStringLiteral(
               "QPushButton { background:#262c36; border:1px solid #363e4b; border-radius:5px; "
               "padding:5px 12px; }\n") +
           QStringLiteral(
               "QPushButton:hover { background:#2f3643; border-color:%1; }\n"
               "QPushButton:default { border-color:%1; }\n")
               .arg(a) +
           QStringLiteral(
               "QTableWidget, QListWidget { background:#12151a; border:1px solid #2a303a; "
               "gridline-color:#232831; }\n"
               "QTableWidget::item:selected, QListWidget::item:selected { background:#3a2a1c; color:#fff; }\n"
               "QHeaderView::section { background:#1a1e25; border:none; padding:4px; color:#8a93a6; }\n"
               "QTabWidget::pane { border:1px solid #2a303a; }\n"
               "QTabBar::tab { background:#1a1e25; padding:6px 14px; border:1px solid #2a303a; }\n") +
           QStringLiteral("QTabBar::tab:selected { background:#262c36; border-bottom:2px solid %1; }\n").arg(a) +
           QStringLiteral(
               "QCheckBox::indicator { width:15px; height:15px; }\n"
               "QSlider::groove:horizontal { height:4px; background:#2f3540; border-radius:2px; }\n") +
           QStringLiteral(
               "QSlider::handle:horizontal { background:%1; width:14px; margin:-6px 0; border-radius:7px; }\n")
               .arg(a) +
           QStringLiteral(
               "QScrollBar:vertical { background:#14171c; width:10px; }\n"
               "QScrollBar::handle:vertical { background:#333a46; border-radius:4px; min-height:20px; }\n") +
           QStringLiteral("QToolTip { background:#1f242c; color:#e6e9ef; border:1px solid %1; padding:4px; }\n")
               .arg(a) +
           // The plain QWidget colour above would otherwise paint disabled
           // entries exactly like enabled ones.
           QStringLiteral("QWidget:disabled, QMenu::item:disabled { color:#5c6473; }\n") +
           // A menu entry with an icon shows its icon in place of the check mark:
           // framed like a checked tool button, so a switch shows that it is on.
           QStringLiteral("QMenu::icon:checked { background:#3a2a1c; border:1px solid %1; border-radius:3px; }\n")
               .arg(a);
}

}  // namespace

const QString& QSS() {
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid.
    static const QString sheet = build_qss();
    return sheet;
}

void apply_theme(QApplication& app) {
    // The application takes ownership of the style, so nothing here deletes it.
    app.setStyle(new ThemeStyle);
    QPalette p;
    // The palette serves what is painted without a matching sheet rule. Its values are the sheet's
    // own: Window is the background of QMainWindow, Base that of the input fields, Button that of
    // QPushButton.
    const std::vector<std::pair<QPalette::ColorRole, const char*>> roles = {
        {QPalette::Window, "#1b1f26"},      {QPalette::WindowText, "#d7dce5"},
        {QPalette::Base, "#12151a"},        {QPalette::AlternateBase, "#1a1e25"},
        {QPalette::Text, "#d7dce5"},        {QPalette::Button, "#262c36"},
        {QPalette::ButtonText, "#d7dce5"},  {QPalette::HighlightedText, "#111111"},
        {QPalette::ToolTipBase, "#1f242c"}, {QPalette::ToolTipText, "#e6e9ef"},
    };
    // Without a colour group, setColor() sets the active, inactive and disabled groups alike, so
    // the greyed text of disabled entries comes from the sheet's :disabled rule.
    for (const auto& [role, colour] : roles) p.setColor(role, QColor(QString::fromLatin1(colour)));
    // Follows ACCENT, as the sheet's selection-background-color does, so selections match with or
    // without a sheet rule.
    p.setColor(QPalette::Highlight, QColor(ACCENT));
    app.setPalette(p);
    // Where a sheet rule matches a widget, its colours take the place of the palette's.
    app.setStyleSheet(QSS());
}

}  // namespace zorncad::startup

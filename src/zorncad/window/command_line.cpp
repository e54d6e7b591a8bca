// The command area under the canvas: history, prompt and command entry, and
// the dispatch of a typed line to the running tool, a tool alias or an
// action alias.
#include <QAction>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QStringList>
#include <QVBoxLayout>
#include <map>

#include "zorncad/tools/tool.h"
#include "zorncad/window/action_off.h"
#include "zorncad/window/aliases.h"
#include "zorncad/window/main_window.h"

namespace zorncad::window {
namespace {

// Room for any command word, value or point a person types; a paste of
// thousands of characters is cut here instead of reaching the parsers and the history.
constexpr int MAX_COMMAND_CHARS = 256;

// True when `keys` triggers one of the enabled actions.
bool is_shortcut_of(const std::map<actions::ActionId, QAction*>& actions, const QKeySequence& keys) {
    for (const auto& [id, action] : actions)
        if (action->isEnabled() && action->shortcuts().contains(keys)) return true;
    return false;
}

}  // namespace

QWidget* MainWindow::build_command_area() {
    auto* area = new QFrame(this);
    area->setObjectName(QStringLiteral("cmdArea"));
    auto* layout = new QVBoxLayout(area);
    layout->setContentsMargins(6, 4, 6, 6);
    layout->setSpacing(3);
    history = new QPlainTextEdit(area);
    history->setReadOnly(true);
    history->setFixedHeight(74);
    history->setObjectName(QStringLiteral("history"));
    auto* row = new QHBoxLayout();
    prompt_label = new QLabel(QStringLiteral("Command:"), area);
    prompt_label->setObjectName(QStringLiteral("prompt"));
    cmd = new QLineEdit(area);
    cmd->setObjectName(QStringLiteral("cmd"));
    cmd->setMaxLength(MAX_COMMAND_CHARS);
    cmd->setPlaceholderText(
        QStringLiteral("Type a command or value and press Enter  (e.g.  L   C   REC   4,2   @3<45   d2.5)"));
    connect(cmd, &QLineEdit::returnPressed, this, &MainWindow::on_command);
    cmd->installEventFilter(this);
    row->addWidget(prompt_label);
    row->addWidget(cmd, 1);
    layout->addWidget(history);
    layout->addLayout(row);
    return area;
}

void MainWindow::log(const QString& text) {
    history->appendPlainText(text);
    history->verticalScrollBar()->setValue(history->verticalScrollBar()->maximum());
}

void MainWindow::focus_command(const QString& ch) {
    cmd->setFocus();
    cmd->setText(cmd->text() + ch);
}

bool MainWindow::eventFilter(QObject* obj, QEvent* ev) {
    // The entry claims editing keys such as Ctrl+A, Ctrl+Z or Ctrl+V for itself;
    // the window's shortcuts work wherever the focus is, the command line included.
    if (obj == cmd && ev->type() == QEvent::ShortcutOverride &&
        is_shortcut_of(actions_by_id, QKeySequence(static_cast<QKeyEvent*>(ev)->keyCombination()))) {
        ev->ignore();
        return true;
    }
    if (obj == cmd && ev->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(ev);
        if (key->key() == Qt::Key_Escape) {
            cmd->clear();
            canvas->cancel();
            canvas->setFocus();
            return true;
        }
        if (key->key() == Qt::Key_Space && !cmd->text().trimmed().isEmpty() && !canvas->tool) {
            on_command();
            return true;
        }
    }
    return QMainWindow::eventFilter(obj, ev);
}

bool MainWindow::tool_accepts(const QString& text) const {
    // The sub-command words of each tool that takes typed letters, by the tool's
    // display name: the registry gives each class one name, so the name tells the class.
    static const std::map<std::string, QStringList> words = {
        {"Line", {"A", "L", "C", "U"}},
        {"Polyline", {"A", "L", "C", "U"}},
        {"Spline", {"C", "U"}},
        {"Circle", {"D", "DIA"}},
    };
    const auto* t = dynamic_cast<const tools::Tool*>(canvas->tool.get());
    if (t == nullptr) return false;
    const auto found = words.find(t->NAME);
    return found != words.end() && found->second.contains(text.trimmed().toUpper());
}

void MainWindow::on_command() {
    const QString t = cmd->text().trimmed();
    cmd->clear();
    if (t.isEmpty()) {
        if (canvas->tool) canvas->enter();
        else repeat_last();
        canvas->setFocus();
        return;
    }
    log(QStringLiteral("> ") + t);
    const QString u = t.toUpper();
    if (canvas->tool) {
        const std::optional<actions::ActionId> tool = lookup_alias(ALIASES, u);
        if (tool && !tool_accepts(t)) start_tool(actions::tool_name(*tool));
        else canvas->command_input(t.toStdString());
        canvas->setFocus();
        return;
    }
    if (const std::optional<actions::ActionId> tool = lookup_alias(ALIASES, u)) {
        start_tool(actions::tool_name(*tool));
    } else if (const std::optional<actions::ActionId> id = lookup_alias(ACTION_ALIASES, u)) {
        if (QAction* a = action(*id)) {
            if (a->isEnabled()) a->trigger();
            else log(actions::action_label(*id) + QStringLiteral(" cannot run now: ") + why_off(*a) + QLatin1Char('.'));
        }
    } else {
        log(QStringLiteral("Unknown command: ") + t);
    }
    canvas->setFocus();
}

}  // namespace zorncad::window

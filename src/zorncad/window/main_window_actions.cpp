// The action table turned into QActions.
#include <QAction>
#include <QKeySequence>

#include "zorncad/icons/icons.h"
#include "zorncad/window/action_table.h"
#include "zorncad/window/main_window.h"

namespace zorncad::window {

QAction* MainWindow::act(const ActionSpec& spec) {
    // Qt reads a single '&' as the mark of a mnemonic letter: the shown text
    // doubles it so "Trophy & Award Maker…" reads as written; the registry key
    // stays the label itself.
    auto* a = new QAction(QString(spec.label).replace(QLatin1Char('&'), QStringLiteral("&&")), this);
    if (!spec.icon.isEmpty()) a->setIcon(icons::icon(spec.icon));
    if (!spec.shortcut.isEmpty()) {
        a->setShortcut(QKeySequence(spec.shortcut));
        a->setShortcutContext(Qt::WindowShortcut);
    }
    a->setCheckable(spec.checkable);
    if (spec.checked) a->setChecked(true);  // before connecting: no slot runs
    a->setToolTip(spec.tooltip);
    const auto found = commands_.find(spec.command);
    if (found == commands_.end()) {
        // The command arrives with a later part of the program.
        a->setEnabled(false);
    } else {
        const Command run = found->second;
        const QString arg = spec.arg;
        connect(a, &QAction::triggered, this, [run, arg](bool on) { run(arg, on); });
    }
    actions_by_name[spec.label] = a;
    return a;
}

void MainWindow::_build_actions() {
    for (const ActionSpec& spec : action_table()) act(spec);
}

}  // namespace zorncad::window

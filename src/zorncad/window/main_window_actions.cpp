// The action table turned into QActions.
#include <QAction>
#include <QKeySequence>

#include "zorncad/icons/icons.h"
#include "zorncad/window/action_off.h"
#include "zorncad/window/action_table.h"
#include "zorncad/window/main_window.h"

namespace zorncad::window {

QAction* MainWindow::act(const ActionSpec& row) {
    // Qt reads a single '&' as the mark of a mnemonic letter: the shown text
    // doubles it so "Trophy & Award Maker…" reads as written.
    auto* a = new QAction(QString(row.label).replace(QLatin1Char('&'), QStringLiteral("&&")), this);
    if (!row.icon.isEmpty()) a->setIcon(icons::icon(row.icon));
    if (!row.shortcut.isEmpty()) {
        a->setShortcut(QKeySequence(row.shortcut));
        a->setShortcutContext(Qt::WindowShortcut);
    }
    a->setCheckable(row.checkable);
    if (row.checked) a->setChecked(true);  // before connecting: no slot runs
    a->setToolTip(row.tooltip);
    const auto found = commands_.find(row.command);
    if (found == commands_.end()) {
        switch_off(*a, QStringLiteral("this build has no command for it"));
    } else {
        const commands::Command run = found->second;
        const QString arg = row.arg;
        connect(a, &QAction::triggered, this, [run, arg](bool on) { run(arg, on); });
    }
    actions_by_id[row.id] = a;
    return a;
}

void MainWindow::build_actions() {
    for (const ActionSpec& row : action_table()) act(row);
}

}  // namespace zorncad::window

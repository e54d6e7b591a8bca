#include "zorncad/launchers/launcher_rows.h"

#include "zorncad/generators/parts/ui/generator_dialog.h"

namespace zorncad::launchers {

using generators::parts::ui::GeneratorDialog;

const std::vector<LauncherRow>& launcher_rows() {
    static const std::vector<LauncherRow> rows = [] {
        std::vector<LauncherRow> all = {
            // Six menu entries open it, each on its own tab; Repeat Last reopens the first.
            dialog_row<GeneratorDialog>(
                QStringLiteral("do_generators"), QStringLiteral("Part Generators\u2026"),
                [](canvas::Canvas& cv, QWidget* parent, const QString& tab) {
                    return std::make_unique<GeneratorDialog>(cv, parent, tab.toInt());
                },
                named<GeneratorDialog>(QStringLiteral("Generated part"))),
        };
        for (LauncherRow& row : sign_rows()) all.push_back(std::move(row));
        return all;
    }();
    return rows;
}

}  // namespace zorncad::launchers

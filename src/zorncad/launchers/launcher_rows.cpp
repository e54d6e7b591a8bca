/*
 * Collects the rows of the generator dialogs into one table that lasts until the program ends.
 * Launchers::bind turns each row into a command that keeps a reference to it, so rows must not be
 * moved or removed once the table is built. The rows written out here come first, then the
 * fabrication rows, then the sign rows.
 */
#include "zorncad/launchers/launcher_rows.h"

#include "zorncad/generators/decorative/ui/clock_dialog.h"
#include "zorncad/generators/decorative/ui/dot_portrait_dialog.h"
#include "zorncad/generators/decorative/ui/monogram_dialog.h"
#include "zorncad/generators/parts/ui/generator_dialog.h"

namespace zorncad::launchers {

using generators::decorative::ui::ClockDialog;
using generators::decorative::ui::DotPortraitDialog;
using generators::decorative::ui::MonogramDialog;
using generators::parts::ui::GeneratorDialog;

const std::vector<LauncherRow>& launcher_rows() {
    // The lambda runs on the first call only; later calls return the same vector, so the row
    // addresses stay valid.
    static const std::vector<LauncherRow> rows = [] {
        std::vector<LauncherRow> all = {
            // Six menu entries open it, each on its own tab; Repeat Last reopens the first.
            dialog_row<GeneratorDialog>(
                QStringLiteral("do_generators"), actions::ActionId::PartGenerators,
                [](canvas::Canvas& cv, QWidget* parent, const QString& tab) {
                    // toInt() gives 0 for empty or non-numeric text, so a call without an argument
                    // passes tab 0.
                    return std::make_unique<GeneratorDialog>(cv, parent, tab.toInt());
                },
                named<GeneratorDialog>(QStringLiteral("Generated part"))),
            dialog_row<MonogramDialog>(QStringLiteral("do_monogram"), actions::ActionId::Monogram,
                                       plain_dialog<MonogramDialog>, named<MonogramDialog>(QStringLiteral("Monogram"))),
            dialog_row<DotPortraitDialog>(QStringLiteral("do_dots"), actions::ActionId::DotPortrait,
                                          plain_dialog<DotPortraitDialog>,
                                          named<DotPortraitDialog>(QStringLiteral("Dot portrait"))),
            dialog_row<ClockDialog>(QStringLiteral("do_clock"), actions::ActionId::WallClock, plain_dialog<ClockDialog>,
                                    named<ClockDialog>(QStringLiteral("Clock"))),
        };
        // The returned vector is a temporary that lives for the whole loop, so its rows can be
        // moved out.
        for (LauncherRow& row : fabrication_rows()) all.push_back(std::move(row));
        for (LauncherRow& row : sign_rows()) all.push_back(std::move(row));
        return all;
    }();
    return rows;
}

}  // namespace zorncad::launchers

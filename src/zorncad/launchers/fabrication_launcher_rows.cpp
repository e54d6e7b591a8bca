// The launcher rows of the fabrication dialogs: fire pit ring, brackets and
// base plates, flat patterns.
#include "zorncad/generators/fabrication/ui/bracket_dialog.h"
#include "zorncad/generators/fabrication/ui/fire_ring_dialog.h"
#include "zorncad/generators/fabrication/ui/flat_pattern_dialog.h"
#include "zorncad/launchers/launcher_rows.h"

namespace zorncad::launchers {

using namespace generators::fabrication::ui;

// Builds fresh rows on each call; launcher_rows() moves them into its lasting table, so their
// order here is kept there. plain_dialog takes no prompter, which selects the shorter dialog_row
// overload, and it ignores the action's argument. The dialog class has to be spelled out, since it
// can't be deduced through the std::function parameters.
std::vector<LauncherRow> fabrication_rows() {
    return {
        dialog_row<FireRingDialog>(QStringLiteral("do_fire_ring"), actions::ActionId::FireRing,
                                   plain_dialog<FireRingDialog>, named<FireRingDialog>(QStringLiteral("Fire ring"))),
        dialog_row<BracketDialog>(QStringLiteral("do_brackets"), actions::ActionId::Brackets,
                                  plain_dialog<BracketDialog>, named<BracketDialog>(QStringLiteral("Bracket"))),
        dialog_row<FlatPatternDialog>(QStringLiteral("do_flat"), actions::ActionId::FlatPatterns,
                                      plain_dialog<FlatPatternDialog>,
                                      named<FlatPatternDialog>(QStringLiteral("Flat pattern"))),
    };
}

}  // namespace zorncad::launchers

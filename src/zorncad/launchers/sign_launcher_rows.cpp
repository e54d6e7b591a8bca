// The launcher rows of the sign-maker dialogs.
#include "zorncad/generators/signs/ui/address_sign_dialog.h"
#include "zorncad/generators/signs/ui/clipart_dialog.h"
#include "zorncad/generators/signs/ui/sign_wizard_dialog.h"
#include "zorncad/generators/signs/ui/trophy_dialog.h"
#include "zorncad/launchers/launcher_rows.h"

#include <QComboBox>

namespace zorncad::launchers {

using namespace generators::signs::ui;

std::vector<LauncherRow> sign_rows() {
    return {
        dialog_row<SignWizardDialog>(QStringLiteral("do_sign_wizard"), actions::ActionId::SignWizard,
                                     prompting_dialog<SignWizardDialog>,
                                     named<SignWizardDialog>(QStringLiteral("Sign"))),
        dialog_row<ClipartDialog>(QStringLiteral("do_clipart"), actions::ActionId::Clipart, plain_dialog<ClipartDialog>,
                                  [](const ClipartDialog& d) {
                                      const std::optional<QString> motif = d.name();
                                      return motif && !motif->isEmpty() ? *motif : QStringLiteral("Clipart");
                                  }),
        dialog_row<TrophyDialog>(QStringLiteral("do_trophy"), actions::ActionId::TrophyMaker,
                                 prompting_dialog<TrophyDialog>, named<TrophyDialog>(QStringLiteral("Awards"))),
        dialog_row<AddressSignDialog>(QStringLiteral("do_address"), actions::ActionId::AddressSigns,
                                      prompting_dialog<AddressSignDialog>,
                                      [](const AddressSignDialog& d) { return d.kind->currentText(); }),
    };
}

}  // namespace zorncad::launchers

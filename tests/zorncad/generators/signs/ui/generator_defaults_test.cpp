// The sign makers as a new shop user opens them: every default part passes
// the program's own Cut Check, and mounting holes the plate has no room for
// are named under the preview.
#include <QComboBox>
#include <QLabel>

#include <functional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "sign_dialog_fixture.h"
#include "zorncad/dialogs/preview.h"
#include "zorncad/generators/cut_check_findings.h"
#include "zorncad/generators/signs/address_signs.h"
#include "zorncad/generators/signs/ui/address_sign_dialog.h"
#include "zorncad/generators/signs/ui/clipart_dialog.h"
#include "zorncad/generators/signs/ui/sign_wizard_dialog.h"
#include "zorncad/generators/signs/ui/trophy_dialog.h"

namespace zorncad::generators::signs::ui {
namespace {

using SignDefaults = SignDialogTest;

TEST_F(SignDefaults, EveryDefaultPartPassesTheCutCheck) {
    struct Case {
        std::string name;
        std::function<std::vector<geom::EntityPtr>()> make;
    };
    std::vector<Case> cases{
        {"Sign Wizard",
         [&] {
             SignWizardDialog d(cv, prompter);
             d.refresh();
             return d.result;
         }},
        {"Trophy & Award Maker",
         [&] {
             TrophyDialog d(cv, prompter);
             d.settle();
             return d.result;
         }},
        {"Clipart",
         [&] {
             ClipartDialog d(cv);
             return d.result;
         }},
    };
    for (std::string_view style : ADDRESS_STYLES) {
        cases.push_back({"Address sign: " + std::string(style),
                         [&, style] {
                             AddressSignDialog d(cv, prompter);
                             d.kind->setCurrentText(QString::fromUtf8(style.data(), qsizetype(style.size())));
                             d.refresh();
                             return d.result;
                         }});
    }
    for (const Case& c : cases) {
        const std::vector<geom::EntityPtr> part = c.make();
        ASSERT_FALSE(part.empty()) << c.name;
        const std::vector<std::string> scanned = test_support::cut_check_findings(part);
        EXPECT_TRUE(scanned.empty()) << test_support::findings_text(c.name, scanned);
        // The engine's check for the export's first plate (10 GA) passes it too.
        const std::vector<std::string> found = test_support::engine_findings(part);
        EXPECT_TRUE(found.empty()) << test_support::findings_text(c.name, found);
    }
}

// On an oval plate the "4 corners" spots lie off the plate: the dialogs say
// the holes are left out instead of dropping them without a word.
TEST_F(SignDefaults, HolesWithNoRoomAreNamedUnderThePreview) {
    const QString note = QStringLiteral("4 mounting hole(s) left out: no room for them inside the plate's edge.");
    SignWizardDialog wizard(cv, prompter);
    wizard.refresh();
    EXPECT_FALSE(wizard.prev->info.contains(QStringLiteral("left out"))) << wizard.prev->info.toStdString();
    wizard.shape->setCurrentText(QStringLiteral("Oval"));
    wizard.refresh();
    EXPECT_TRUE(wizard.prev->info.endsWith(note)) << wizard.prev->info.toStdString();

    AddressSignDialog address(cv, prompter);
    address.refresh();
    EXPECT_FALSE(address.info->text().contains(QStringLiteral("left out"))) << address.info->text().toStdString();
    address.shape->setCurrentText(QStringLiteral("Oval"));
    address.refresh();
    EXPECT_TRUE(address.info->text().endsWith(note)) << address.info->text().toStdString();
    address.kind->setCurrentText(QStringLiteral("Mailbox side plates (pair)"));
    address.shape->setCurrentText(QStringLiteral("Oval"));
    address.refresh();
    EXPECT_TRUE(address.info->text().endsWith(QStringLiteral("8 mounting hole(s) left out: no room for them inside "
                                                             "the plate's edge.")))
        << address.info->text().toStdString();
    address.kind->setCurrentText(QStringLiteral("Yard stake sign"));  // hangs on its stakes: no holes to miss
    address.refresh();
    EXPECT_FALSE(address.info->text().contains(QStringLiteral("left out"))) << address.info->text().toStdString();
}

}  // namespace
}  // namespace zorncad::generators::signs::ui

/*
 * Builds the message boxes of the update check and hands each to the Prompter instead of running
 * it itself. ask_offer turns the clicked button into an OfferAnswer, while the two notes share one
 * helper and differ only in their icon.
 */
#include "zorncad/update/ui/update_prompts.h"

#include <QMessageBox>
#include <QPushButton>

#include "zorncad/dialogs/prompter.h"
#include "zorncad/icons/icons.h"

namespace zorncad::update::ui {

OfferAnswer ask_offer(dialogs::Prompter& prompter, QWidget* parent, const QString& text, const QString& informative) {
    QMessageBox box(parent);
    box.setWindowTitle(QStringLiteral("Update available"));
    box.setIconPixmap(icons::app_icon().pixmap(64, 64));
    box.setTextFormat(Qt::PlainText);  // release notes come from outside
    box.setText(text);
    box.setInformativeText(informative);
    // The double ampersand in the label shows as a single one; one alone would mark a keyboard
    // shortcut.
    QPushButton* install = box.addButton(INSTALL_BUTTON, QMessageBox::AcceptRole);
    box.addButton(LATER_BUTTON, QMessageBox::RejectRole);
    QPushButton* skip = box.addButton(SKIP_BUTTON, QMessageBox::DestructiveRole);
    prompter.run_dialog(box);
    // clickedButton is meaningful only after run_dialog has returned. The later button and a box
    // closed without a click both fall through to Later.
    if (box.clickedButton() == install) return OfferAnswer::Install;
    if (box.clickedButton() == skip) return OfferAnswer::Skip;
    return OfferAnswer::Later;
}

namespace {

void tell(dialogs::Prompter& prompter, QWidget* parent, QMessageBox::Icon icon, const QString& text) {
    QMessageBox box(icon, QStringLiteral("Check for Updates"), text, QMessageBox::Ok, parent);
    box.setTextFormat(Qt::PlainText);  // a failure's reason comes from outside
    prompter.run_dialog(box);
}

}  // namespace

void tell_up_to_date(dialogs::Prompter& prompter, QWidget* parent, const QString& text) {
    tell(prompter, parent, QMessageBox::Information, text);
}

void tell_check_failed(dialogs::Prompter& prompter, QWidget* parent, const QString& text) {
    tell(prompter, parent, QMessageBox::Warning, text);
}

}  // namespace zorncad::update::ui

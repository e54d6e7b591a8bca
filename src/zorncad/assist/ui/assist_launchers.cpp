/*
 * Opens the assistant's windows over the main window: the modeless ones are heap-made and tracked
 * by QPointer, while the settings dialog lives on the stack for its modal run.
 */
#include "zorncad/assist/ui/assist_launchers.h"

#include "zorncad/assist/ui/arvix_server_dialog.h"
#include "zorncad/dialogs/prompter.h"

namespace zorncad::assist::ui {

AssistLaunchers::AssistLaunchers(QWidget& window, AssistHost host, std::function<void(actions::ActionId)> record_action)
    : window_(window), host_(std::move(host)), record_action_(std::move(record_action)) {}

AssistLaunchers::~AssistLaunchers() {
    // This body runs before host_ is destroyed, so windows built on it go first; one already
    // closed and deleted left a null pointer, and deleting null does nothing.
    for (const QPointer<QDialog>& dlg : opened_) delete dlg.data();
}

void AssistLaunchers::show_modeless(QDialog* dlg) {
    dlg->setAttribute(Qt::WA_DeleteOnClose);
    dlg->setModal(false);
    dlg->show();
    // Drops the entries of deleted windows, which would otherwise pile up with each opening.
    std::erase_if(opened_, [](const QPointer<QDialog>& d) { return d.isNull(); });
    opened_.emplace_back(dlg);
}

void AssistLaunchers::do_ai_fix() {
    if (record_action_) record_action_(actions::ActionId::AiFix);
    ai_fix_dlg = new AiFixDialog(host_, &window_);
    show_modeless(ai_fix_dlg);
}

void AssistLaunchers::do_cut_check() {
    if (record_action_) record_action_(actions::ActionId::CutCheck);
    check_dlg = new CutCheckDialog(host_.cv, &window_);
    show_modeless(check_dlg);
}

void AssistLaunchers::do_arvix_server() {
    ArvixServerDialog dlg(host_.secrets, host_.prompter, &window_);
    host_.prompter.run_dialog(dlg);
}

}  // namespace zorncad::assist::ui

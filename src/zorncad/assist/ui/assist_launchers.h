#pragma once
// The main window's commands that open the Fix and Bridge window, the Cut
// Check window (both modeless, a new one each time, deleted when closed) and
// the chat-server settings (modal).
#include <QPointer>
#include <functional>
#include <vector>

#include "zorncad/actions/action_rows.h"
#include "zorncad/assist/ui/ai_fix_dialog.h"
#include "zorncad/assist/ui/cut_check_dialog.h"

namespace zorncad::assist::ui {

class AssistLaunchers {
public:
    // `record_action` makes an action the one Repeat Last runs again.
    AssistLaunchers(QWidget& window, AssistHost host, std::function<void(actions::ActionId)> record_action);
    // Deletes the windows still open, which cancels and joins their requests.
    ~AssistLaunchers();

    void do_ai_fix();
    void do_cut_check();
    void do_arvix_server();

    QPointer<AiFixDialog> ai_fix_dlg;  // the newest of its kind
    QPointer<CutCheckDialog> check_dlg;

private:
    QWidget& window_;
    AssistHost host_;
    std::function<void(actions::ActionId)> record_action_;
    std::vector<QPointer<QDialog>> opened_;
    void show_modeless(QDialog* dlg);
};

}  // namespace zorncad::assist::ui

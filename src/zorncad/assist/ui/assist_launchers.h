#pragma once
// The main window's commands that open the Fix and Bridge window, the Cut
// Check window (both modeless, a new one each time, deleted when closed) and
// the chat-server settings (modal).
#include <QPointer>
#include <functional>
#include <vector>

#include "zorncad/assist/ui/ai_fix_dialog.h"
#include "zorncad/assist/ui/cut_check_dialog.h"

namespace zorncad::assist::ui {

inline const QString AI_FIX_ACTION = QStringLiteral("Arvix AI \u2014 Fix and Bridge\u2026");
inline const QString CUT_CHECK_ACTION = QStringLiteral("Cut Check");

class AssistLaunchers {
public:
    // `record_action` makes an action label the one Repeat Last runs again.
    AssistLaunchers(QWidget& window, AssistHost host, std::function<void(const QString&)> record_action);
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
    std::function<void(const QString&)> record_action_;
    std::vector<QPointer<QDialog>> opened_;
    void show_modeless(QDialog* dlg);
};

}  // namespace zorncad::assist::ui

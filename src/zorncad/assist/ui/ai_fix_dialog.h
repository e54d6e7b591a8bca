#pragma once
// The Fix and Bridge window: the drawing check's findings, the fixes to run
// as tick boxes with the bridge settings, the chat server's proposal on
// request, and APPLY as one undo step. Lengths are shown in the drawing's
// display unit and kept in inches. The check and the fixes run on a worker
// (see `working`) with their progress and Cancel on the window: the fixes are
// worked out on a copy of the drawing and put in only if the drawing did not
// change meanwhile. The chat request runs on a worker thread that this window
// owns: closing the window cancels and joins it.
#include <QDialog>
#include <QPlainTextEdit>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "zorncad/assist/ask_thread.h"
#include "zorncad/assist/drawing_check.h"
#include "zorncad/assist/fix_plan.h"
#include "zorncad/assist/secret_store.h"
#include "zorncad/dialogs/background_job.h"

class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTimer;

namespace zorncad::canvas {
class Canvas;
}
namespace zorncad::dialogs {
class Prompter;
}

namespace zorncad::assist::ui {

// What the windows of this area need of the main window.
struct AssistHost {
    canvas::Canvas& cv;
    dialogs::Prompter& prompter;
    SecretStore& secrets;
    std::function<void(const QString&)> log = nullptr;  // a line of the command history
};

// True when the user agrees to send cfg's key in clear text (asked once per
// server address and program run); true at once when no question is due.
bool key_may_be_sent(const ArvixConfig& cfg, dialogs::Prompter& prompter);

class AiFixDialog : public QDialog {
public:
    explicit AiFixDialog(AssistHost host, QWidget* parent = nullptr);
    ~AiFixDialog() override;

    AssistHost host;
    QDoubleSpinBox* minhole = nullptr;
    QDoubleSpinBox* gaptol = nullptr;
    QPlainTextEdit* found = make_findings_box();
    std::map<std::string, QCheckBox*> boxes;  // by fix key
    QDoubleSpinBox* bw = nullptr;
    QComboBox* bdir = nullptr;
    QCheckBox* bboth = nullptr;
    QCheckBox* stencil = nullptr;
    QLineEdit* note = nullptr;
    QPushButton* ask_btn = nullptr;
    QLabel* ai_msg = nullptr;
    QPushButton* apply_btn = nullptr;
    QTimer* poll_reply = nullptr;
    std::optional<IssueRecord> iss;
    // The cutting engine's findings of the same check, for the plate chosen
    // for the cut file, worded as the export's notes word them.
    std::vector<std::string> engine_findings;

    // (min hole, gap tolerance) in inches.
    std::pair<double, double> _vals() const;
    void set_plan(const FixPlan& plan, bool keep_bridge = false);
    FixPlan plan() const;

    // The running check or fixes, its panel over the foot of the findings;
    // its finished() follows each end.
    dialogs::BackgroundJob working{found};

    // Starts a check of the drawing as it is now; the findings show once it ends.
    void check();
    void ask();
    void ask_done();
    // Starts the ticked fixes on a copy of the drawing; once they are worked
    // out they go in as one undo step and the drawing is checked again.
    void apply();
    void done(int r) override;
    // The request under way or last answered; null before the first.
    const AskThread* request() const { return thread_.get(); }

private:
    QPlainTextEdit* make_findings_box();
    // Checks the drawing on the worker; `shown` puts the findings in the window.
    void start_check(const std::function<void()>& shown);
    void show_findings(const QString& heading);
    // The findings of a check with the fixes they call for ticked.
    void show_check();
    void put_in(const document::Document& fixed, const std::vector<EntityPtr>& at_start,
                const std::vector<EntityPtr>& copied, const std::vector<std::string>& done);
    std::unique_ptr<AskThread> thread_;
    double checked_min_hole_ = MIN_HOLE_DEFAULT;  // of the findings in `iss`
    void set_message(const QString& text, const char* style = nullptr);
    void open_server_settings();
};

}  // namespace zorncad::assist::ui

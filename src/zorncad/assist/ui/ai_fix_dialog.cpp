/*
 * Checks a drawing, turns the findings into ticked fixes and runs the ticked ones as a single
 * change. start_check and apply hand their work to `working`: inputs and a copy of the drawing are
 * taken before the job starts, and the closure the job returns puts the results into members and
 * widgets. `iss` holds the last finished check, which show_findings, show_check and ask build on.
 * A FixPlan, with its bridge width in inches, links the tick boxes, the server's answer and
 * apply_plan. The chat request runs apart from this, through thread_ and the poll_reply timer.
 */
#include "zorncad/assist/ui/ai_fix_dialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSet>
#include <QTimer>
#include <QUrl>
#include <QVBoxLayout>
#include <cmath>
#include <memory>

#include "base/progress.h"

#include "base/numbers.h"
#include "zorncad/assist/apply_plan.h"
#include "zorncad/assist/ui/arvix_server_dialog.h"
#include "zorncad/assist/ui/stored_lengths.h"
#include "zorncad/cam/cut_findings.h"
#include "zorncad/canvas/canvas.h"
#include "zorncad/dialogs/dspin.h"
#include "zorncad/dialogs/prompter.h"
#include "zorncad/dialogs/worker_copy.h"
#include "zorncad/platform/settings.h"

namespace zorncad::assist::ui {

namespace {

// Milliseconds between two looks at whether the chat request has finished.
constexpr int POLL_MS = 150;
// Upper bound of the length boxes, counted in the display unit and not in inches, like the lower
// bounds given to length_box.
constexpr double LENGTH_MAX = 10000.0;

QDoubleSpinBox* length_box(double val, const QString& unit, double lo) {
    return dialogs::dspin(val, lo, LENGTH_MAX, 4, 0.005, unit);
}

QString qs(const std::string& s) { return QString::fromStdString(s); }

// The cutting engine's findings on the drawing's exported entities for the
// chosen plate; a check that cannot run says why in one line. A cancelled
// check throws base::Cancelled.
std::vector<std::string> engine_lines(const document::Document& drawing, const ChosenPlate& chosen,
                                      base::Progress& progress) {
    const std::vector<EntityPtr> ents = drawing.export_entities();
    // An empty export gives no findings, and the engine is not run at all.
    if (ents.empty()) return {};
    try {
        std::vector<std::string> lines;
        for (const cam::CutFinding& f :
             cam::cut_findings(ents, drawing.layers, chosen.thickness, chosen.kerf, &progress).findings)
            lines.push_back(f.text);
        return lines;
    } catch (const base::Cancelled&) {
        // Must come before the general handler, which would turn a cancel into a finding and let
        // the check end as if complete.
        throw;
    } catch (const std::exception& e) {
        // The failure becomes an ordinary finding, so the drawing check's own results are still
        // shown and show_check does not report the drawing as ready.
        return {std::string("The cutting engine could not check the drawing: ") + e.what()};
    }
}

}  // namespace

bool key_may_be_sent(const ArvixConfig& cfg, dialogs::Prompter& prompter) {
    static QSet<QString> agreed;  // servers the user allowed this run
    if (!key_needs_consent(cfg)) return true;
    // The agreement is kept per address as base_url gives it, so agreeing to one server says
    // nothing about another.
    const QString server = base_url(cfg.server);
    if (agreed.contains(server)) return true;
    const QString host = QUrl(server).host();
    if (!prompter.confirm(QStringLiteral("Arvix Chat Server"),
                          QStringLiteral("The API key would go to ") + host +
                              QStringLiteral(" over plain http, readable by anyone on the network. Send it?"))) {
        return false;
    }
    // Only a yes is remembered; after a refusal the next attempt asks again.
    agreed.insert(server);
    return true;
}

AiFixDialog::AiFixDialog(AssistHost h, QWidget* parent) : QDialog(parent), host(std::move(h)) {
    setWindowTitle(QStringLiteral("Arvix AI \u2014 Fix and Bridge"));
    resize(640, 640);
    platform::Settings settings;
    const QString unit = qs(std::string(host.cv.display_unit()));
    const double ufac = host.cv.ufac();

    auto* lay = new QVBoxLayout(this);
    auto* intro = new QLabel(QStringLiteral(
        "Mendrel checks the whole drawing and proposes fixes. <b>ASK ARVIX</b> lets your Arvix Chat server pick the "
        "fixes and bridge size. Nothing changes until you press <b>APPLY</b>, and one <b>Ctrl+Z</b> undoes it all."));
    intro->setTextFormat(Qt::RichText);
    intro->setWordWrap(true);
    lay->addWidget(intro);

    auto* row = new QHBoxLayout;
    // Settings hold inches and ufac is the inches in one display unit, so dividing gives the shown
    // number: with a unit of 0.5 inch, a stored 0.25 shows as 0.5.
    minhole = length_box(stored_length(settings, QStringLiteral("min_hole"), MIN_HOLE_DEFAULT) / ufac, unit, 0.0);
    gaptol = length_box(stored_length(settings, QStringLiteral("gap_tol"), GAP_TOL_DEFAULT) / ufac, unit, 0.0001);
    auto* recheck = new QPushButton(QStringLiteral("RE-CHECK"));
    connect(recheck, &QPushButton::clicked, this, [this] { check(); });
    row->addWidget(new QLabel(QStringLiteral("Min hole:")));
    row->addWidget(minhole);
    row->addWidget(new QLabel(QStringLiteral("Gap tolerance:")));
    row->addWidget(gaptol);
    row->addWidget(recheck);
    lay->addLayout(row);

    // The box already exists here: its member initialiser ran before this body, because `working`
    // is built on it.
    found->setReadOnly(true);
    found->setMaximumHeight(150);
    lay->addWidget(found);

    auto* fixes = new QGroupBox(QStringLiteral("FIXES TO RUN"));
    auto* fixes_lay = new QVBoxLayout(fixes);
    for (std::size_t i = 0; i < FIXES.size(); ++i) {
        // LABELS and FIXES are matched by index, so an entry added to or moved in one needs the
        // same change in the other.
        auto* box = new QCheckBox(QString::fromUtf8(LABELS[i].data(), static_cast<qsizetype>(LABELS[i].size())));
        // set_plan and plan look up each key of FIXES with at(), which throws for a key not
        // entered here.
        boxes[std::string(FIXES[i])] = box;
        fixes_lay->addWidget(box);
    }
    auto* bridge_row = new QHBoxLayout;
    bw = length_box(stored_length(settings, QStringLiteral("bridge_width"), BRIDGE_WIDTH_DEFAULT) / ufac, unit, 0.001);
    bdir = new QComboBox;
    bdir->addItems({QStringLiteral("vertical"), QStringLiteral("horizontal")});
    bdir->setCurrentText(settings.value(QStringLiteral("bridge_dir"), QStringLiteral("vertical")).toString());
    bboth = new QCheckBox(QStringLiteral("both sides"));
    // Kept as the text "true" or otherwise, as apply writes it with bool_text; with nothing stored
    // the box starts ticked.
    bboth->setChecked(settings.value(QStringLiteral("bridge_both"), QStringLiteral("true")).toString() ==
                      QLatin1String("true"));
    bridge_row->addWidget(new QLabel(QStringLiteral("Bridge width")));
    bridge_row->addWidget(bw);
    bridge_row->addWidget(bdir);
    bridge_row->addWidget(bboth);
    bridge_row->addStretch();
    fixes_lay->addLayout(bridge_row);
    stencil = new QCheckBox(
        QStringLiteral("Stencil: the shapes are cut OUT of the sheet (no border) - bridge their islands too"));
    stencil->setToolTip(
        QStringLiteral("Off: only material sitting inside a hole of a plate/frame is bridged.\n"
                       "Ordinary holes in a plate are never bridged either way."));
    fixes_lay->addWidget(stencil);
    lay->addWidget(fixes);

    auto* ai = new QGroupBox(QStringLiteral("ARVIX AI"));
    auto* ai_lay = new QVBoxLayout(ai);
    note = new QLineEdit;
    note->setPlaceholderText(
        QStringLiteral("Optional: tell Arvix about the job, e.g. '1/4 plate sign, keep letters separate'"));
    ai_lay->addWidget(note);
    auto* ask_row = new QHBoxLayout;
    ask_btn = new QPushButton(QStringLiteral("ASK ARVIX"));
    ask_btn->setStyleSheet(QStringLiteral("background:#3a2a6a;border-color:#b79bff;font-weight:900"));
    connect(ask_btn, &QPushButton::clicked, this, [this] { ask(); });
    auto* server_btn = new QPushButton(QStringLiteral("SETTINGS\u2026"));
    connect(server_btn, &QPushButton::clicked, this, [this] { open_server_settings(); });
    ask_row->addWidget(ask_btn);
    ask_row->addWidget(server_btn);
    ask_row->addStretch();
    ai_lay->addLayout(ask_row);
    ai_msg = new QLabel;
    ai_msg->setTextFormat(Qt::PlainText);  // server text is never read as markup
    ai_msg->setWordWrap(true);
    ai_msg->setTextInteractionFlags(Qt::TextSelectableByMouse);
    ai_lay->addWidget(ai_msg);
    lay->addWidget(ai);

    auto* bottom = new QHBoxLayout;
    bottom->addStretch();
    apply_btn = new QPushButton(QStringLiteral("APPLY"));
    apply_btn->setStyleSheet(QStringLiteral("background:#0d7540;border-color:#49ff92;font-weight:900"));
    connect(apply_btn, &QPushButton::clicked, this, [this] { apply(); });
    auto* close_btn = new QPushButton(QStringLiteral("CLOSE"));
    connect(close_btn, &QPushButton::clicked, this, &QDialog::reject);
    bottom->addWidget(apply_btn);
    bottom->addWidget(close_btn);
    lay->addLayout(bottom);

    // Runs only while a request is under way: ask starts it and ask_done stops it.
    poll_reply = new QTimer(this);
    poll_reply->setInterval(POLL_MS);
    connect(poll_reply, &QTimer::timeout, this, [this] { ask_done(); });
    // Comes last because the check reads the length boxes built above and its results go into the
    // widgets.
    check();
}

// Called from a member initialiser, before the constructor's body and before later members are
// set, so it may rely on nothing but the QDialog base.
QPlainTextEdit* AiFixDialog::make_findings_box() { return new QPlainTextEdit(this); }

// The worker is cancelled and joined by its own destructor.
AiFixDialog::~AiFixDialog() = default;

std::pair<double, double> AiFixDialog::_vals() const {
    // Inverse of the division in the constructor: a shown 0.5 with a unit of 0.5 inch gives 0.25
    // inch.
    const double ufac = host.cv.ufac();
    return {minhole->value() * ufac, gaptol->value() * ufac};
}

void AiFixDialog::set_plan(const FixPlan& p, bool keep_bridge) {
    // Sets every fix box, so ticks the user made before are replaced by the plan's.
    for (std::string_view key : FIXES) boxes.at(std::string(key))->setChecked(plan_flag(p, key));
    // The drawing check passes true here: it chooses fixes but leaves width, direction, sides and
    // stencil as the user set them.
    if (keep_bridge) return;
    const auto width = p.find("bridge_width");
    // A width that is absent or cannot be read as a number falls back to the default, in inches
    // like the plan's own.
    const double inches = width == p.end() ? BRIDGE_WIDTH_DEFAULT : plan_number(*width).value_or(BRIDGE_WIDTH_DEFAULT);
    bw->setValue(inches / host.cv.ufac());
    const auto direction = p.find("bridge_direction");
    // An absent direction means vertical. One that is not a string, or names no entry of the list,
    // leaves the current choice, since setCurrentText on a fixed list ignores unknown text.
    if (direction == p.end()) {
        bdir->setCurrentText(QStringLiteral("vertical"));
    } else if (direction->is_string()) {
        bdir->setCurrentText(qs(direction->get<std::string>()));
    }
    bboth->setChecked(plan_flag(p, "bridge_both", true));
    stencil->setChecked(plan_flag(p, "stencil"));
}

FixPlan AiFixDialog::plan() const {
    FixPlan p = FixPlan::object();
    // Writes each fix key, ticked or not, together with the bridge settings; apply reads some of
    // these back from a const plan, where a missing key would not be allowed.
    for (std::string_view key : FIXES) p[std::string(key)] = boxes.at(std::string(key))->isChecked();
    p["bridge_width"] = bw->value() * host.cv.ufac();
    p["bridge_direction"] = bdir->currentText().toStdString();
    p["bridge_both"] = bboth->isChecked();
    p["stencil"] = stencil->isChecked();
    return p;
}

void AiFixDialog::set_message(const QString& text, const char* style) {
    ai_msg->setText(text);
    // Without a style the label keeps the one from the previous message.
    if (style) ai_msg->setStyleSheet(QString::fromLatin1(style));
}

void AiFixDialog::start_check(const std::function<void()>& shown) {
    const auto values = _vals();
    const double mh = values.first, gt = values.second;
    platform::Settings settings;
    // Stored as soon as a check starts, so the values are kept even if the check is then cancelled
    // or fails.
    settings.setValue(QStringLiteral("min_hole"), mh);
    settings.setValue(QStringLiteral("gap_tol"), gt);
    const ChosenPlate chosen = chosen_plate(settings);
    found->setPlainText(QStringLiteral("Checking the drawing\u2026"));
    working.start(
        QStringLiteral("Checking the drawing"),
        [this, shown, mh, gt, chosen, drawing = dialogs::worker_copy(host.cv.doc)](base::Progress& progress) {
            auto record = std::make_shared<IssueRecord>(find_issues(*drawing, mh, gt, &progress));
            auto engine = std::make_shared<std::vector<std::string>>(engine_lines(*drawing, chosen, progress));
            // Catches a cancel that arrived after the last look inside the engine's check, before
            // any result is handed over.
            progress.check();
            return dialogs::BackgroundJob::Apply([this, shown, mh, record, engine] {
                // The record, the engine's lines and the minimum hole size change together and
                // before shown(), which reads them. After a failed or cancelled check all three
                // keep the values of the previous one.
                iss = *record;
                engine_findings = *engine;
                checked_min_hole_ = mh;
                shown();
            });
        },
        [this](const std::exception& e) {
            found->setPlainText(dynamic_cast<const base::Cancelled*>(&e) != nullptr
                                    ? QStringLiteral("Check cancelled.")
                                    : QStringLiteral("The check failed: ") + QString::fromUtf8(e.what()));
        });
}

void AiFixDialog::show_findings(const QString& heading) {
    // Needs a finished check, as `iss` is dereferenced. The hole size is the one the check used,
    // so the text stays right if the box was edited since.
    QString text = heading + qs(summary(*iss, host.cv.display_unit(), host.cv.ufac(), checked_min_hole_));
    if (!engine_findings.empty()) text += QStringLiteral("\n\nThe cutting engine's check:");
    for (const std::string& line : engine_findings) text += QStringLiteral("\n") + qs(line);
    found->setPlainText(text);
}

void AiFixDialog::check() { start_check([this] { show_check(); }); }

void AiFixDialog::show_check() {
    show_findings(QString());
    // Passes the present bridge width, in inches, and direction to default_plan, and takes only
    // the ticks from the plan it returns.
    set_plan(default_plan(*iss, bw->value() * host.cv.ufac(), bdir->currentText().toStdString()), true);
    const bool any = std::any_of(boxes.begin(), boxes.end(), [](const auto& kv) { return kv.second->isChecked(); });
    // Three outcomes: with a fix ticked the message is cleared, with engine findings alone the
    // user is pointed to them, and "ready to cut" needs both lists to be empty.
    if (any) set_message(QString());
    else if (!engine_findings.empty())
        set_message(QStringLiteral("\u26a0 No fix ticked, but the cutting engine's check lists ") +
                    QString::number(engine_findings.size()) + QStringLiteral(" finding(s) - see above."));
    else set_message(QStringLiteral("\u2714 Nothing to fix - ready to cut."));
}

void AiFixDialog::ask() {
    if (!iss) {
        // The request carries the findings: they come first.
        start_check([this] {
            show_check();
            ask();
        });
        return;
    }
    // One request at a time; a finished thread may be replaced below.
    if (thread_ && !thread_->isFinished()) return;
    const double mh = _vals().first;
    // Read anew for each request, so changes saved in the settings window count from the next one.
    ArvixConfig cfg = arvix_config(host.secrets);
    // Has to precede the creation of the thread, which takes the configuration with the key.
    if (!key_may_be_sent(cfg, host.prompter)) {
        set_message(QStringLiteral("\u2717 Not sent: the API key would travel unencrypted."), "color:#ff9f6b");
        return;
    }
    ask_btn->setEnabled(false);
    set_message(QStringLiteral("Asking Arvix\u2026"));
    // The summary is written in inches whatever unit the window shows, matching the inches that
    // set_plan expects in the answer's bridge width.
    thread_ = std::make_unique<AskThread>(summary(*iss, "in", 1.0, mh), note->text(), std::move(cfg));
    thread_->start();
    poll_reply->start();
}

void AiFixDialog::ask_done() {
    // Called on each timer tick; returns at once until the thread has ended.
    if (!thread_ || !thread_->isFinished()) return;
    poll_reply->stop();
    ask_btn->setEnabled(true);
    const AskResult answer = thread_->result().value_or(AskResult{std::nullopt, QStringLiteral("No answer.")});
    // An answer without a plan is treated as an error even when it carries no error text, and the
    // ticks stay as they were.
    if (!answer.error.isEmpty() || !answer.plan) {
        set_message(QStringLiteral("\u2717 ") + (answer.error.isEmpty() ? QStringLiteral("No answer.") : answer.error),
                    "color:#ff9f6b");
        return;
    }
    // Unlike after a check, the answer also sets the bridge boxes and the stencil tick. Nothing is
    // applied yet: the drawing changes only through apply.
    set_plan(*answer.plan, false);
    const auto explain = answer.plan->find("explain");
    QString why = explain != answer.plan->end() && explain->is_string() ? qs(explain->get<std::string>()) : QString();
    if (why.isEmpty()) why = QStringLiteral("plan set.");
    set_message(QStringLiteral("Arvix: ") + why + QStringLiteral("\n(Review the ticks above, then APPLY.)"),
                "color:#c9b8ff");
}

void AiFixDialog::apply() {
    const auto values = _vals();
    const double mh = values.first, gt = values.second;
    const FixPlan p = plan();
    platform::Settings settings;
    settings.setValue(QStringLiteral("bridge_width"), p["bridge_width"].get<double>());
    settings.setValue(QStringLiteral("bridge_dir"), qs(p["bridge_direction"].get<std::string>()));
    settings.setValue(QStringLiteral("bridge_both"), platform::bool_text(p["bridge_both"].get<bool>()));
    const document::Document& doc = host.cv.doc;
    // Disabled for the length of the run; both the result closure and the failure handler enable
    // it again, so a new way out must do so too.
    apply_btn->setEnabled(false);
    set_message(QStringLiteral("Fixing the drawing\u2026"));
    working.start(
        QStringLiteral("Fixing the drawing"),
        [this, p, mh, gt, drawing = dialogs::worker_copy(doc), at_start = doc.entities,
         layers = doc.layers](base::Progress& progress) {
            // The fixes go into a second copy, so `drawing` still holds the entity list as copied,
            // which put_in needs beside at_start.
            auto fixed = std::make_shared<document::Document>(*drawing);
            auto done = std::make_shared<std::vector<std::string>>(apply_plan(*fixed, p, mh, gt, &progress));
            return dialogs::BackgroundJob::Apply([this, fixed, done, drawing, at_start, layers] {
                apply_btn->setEnabled(true);
                // The fixes were worked out on the old state, so putting them in would overwrite
                // newer edits. One shape added meanwhile is enough to drop the whole result.
                if (host.cv.doc.entities != at_start || host.cv.doc.layers != layers) {
                    set_message(QStringLiteral("\u2717 The drawing changed while the fixes were worked out: nothing "
                                               "was changed. APPLY again."),
                                "color:#ff9f6b");
                    return;
                }
                put_in(*fixed, at_start, drawing->entities, *done);
            });
        },
        [this](const std::exception& e) {
            apply_btn->setEnabled(true);
            if (dynamic_cast<const base::Cancelled*>(&e) != nullptr)
                set_message(QStringLiteral("Fixes cancelled: the drawing is as it was."), "color:#9fb6c4");
            else set_message(QStringLiteral("\u2717 The fixes failed: ") + QString::fromUtf8(e.what()), "color:#ff9f6b");
        });
}

void AiFixDialog::put_in(const document::Document& fixed, const std::vector<EntityPtr>& at_start,
                         const std::vector<EntityPtr>& copied, const std::vector<std::string>& done) {
    // An empty list means no fix did anything: the document is left alone and no undo step is
    // made, but the drawing is still checked again below.
    if (done.empty()) {
        set_message(QStringLiteral("Nothing needed changing."), "color:#9fb6c4");
    } else {
        // One undo step, as the fixes would have made in the drawing itself.
        document::Document& doc = host.cv.doc;
        // The checkpoint must come before the first change, so that undo returns to the state
        // before the fixes; changed() follows once entities and layers are both in place.
        doc.checkpoint();
        // at_start and copied describe the same drawing, as live entities and as their copies,
        // which lets entries of the fixed list be traced to the originals.
        doc.entities = dialogs::with_originals(fixed.entities, at_start, copied);
        doc.layers = fixed.layers;
        doc.changed();
        QStringList items;
        for (const std::string& d : done) items << qs(d);
        if (host.log) {
            host.log(QStringLiteral("Arvix AI fix: ") + items.join(QStringLiteral("; ")) +
                     QStringLiteral(".  (Ctrl+Z undoes all of it)"));
        }
        set_message(
            QStringLiteral("Done: ") + items.join(QStringLiteral("; ")) + QStringLiteral(".\nCtrl+Z undoes all of it."),
            "color:#45ff58");
    }
    host.cv.update();
    // Uses show_findings and not show_check, which would tick fixes again and replace the message
    // just set with its own.
    start_check([this] {
        show_findings(QStringLiteral("AFTER THE FIX:\n"));
        for (auto& [key, box] : boxes) box->setChecked(false);
    });
}

void AiFixDialog::done(int r) {
    // Accepting, rejecting and closing the dialog all come through here, so running work is told
    // to stop before the window goes away.
    working.cancel();
    QDialog::done(r);
}

void AiFixDialog::open_server_settings() {
    ArvixServerDialog dlg(host.secrets, host.prompter, this);
    host.prompter.run_dialog(dlg);
}

}  // namespace zorncad::assist::ui

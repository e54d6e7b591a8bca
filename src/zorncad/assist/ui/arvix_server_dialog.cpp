/*
 * Edits the chat server's address, model and key, and can fetch the list of models with the values
 * still in the form. load_form starts a worker thread and a timer, load_done picks up the result
 * on a later tick, and until then the load button stays disabled. Nothing is stored until
 * save_form runs, so Cancel leaves the old configuration in place even after models were loaded.
 */
#include "zorncad/assist/ui/arvix_server_dialog.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <algorithm>

#include "zorncad/assist/ui/ai_fix_dialog.h"

namespace zorncad::assist::ui {

namespace {

constexpr int MODEL_LIST_READ_TIMEOUT_S = 8;
constexpr int POLL_MS = 50;  // how often a running load is looked at

}  // namespace

ArvixServerDialog::ArvixServerDialog(SecretStore& secrets, dialogs::Prompter& prompter, QWidget* parent)
    : QDialog(parent), secrets_(secrets), prompter_(prompter) {
    setWindowTitle(QStringLiteral("Arvix Chat Server"));
    setMinimumWidth(480);  // room for an address and a model name
    const ArvixConfig cfg = arvix_config(secrets_);
    auto* form = new QFormLayout(this);
    server = new QLineEdit(cfg.server);
    form->addRow(QStringLiteral("Server (Ollama \u2026/v1)"), server);
    auto* model_row = new QHBoxLayout;
    model = new QComboBox;
    // Editable, so a model can be named without loading the list.
    model->setEditable(true);
    model->setCurrentText(cfg.model);
    load_btn = new QPushButton(QStringLiteral("Load models"));
    connect(load_btn, &QPushButton::clicked, this, [this] { load_form(); });
    model_row->addWidget(model, 1);
    model_row->addWidget(load_btn);
    form->addRow(QStringLiteral("Chat model"), model_row);
    key = new QLineEdit(cfg.api_key);
    key->setEchoMode(QLineEdit::Password);
    key->setPlaceholderText(QStringLiteral("only if the server asks for one"));
    form->addRow(QStringLiteral("API key"), key);
    msg = new QLabel(QString());
    // Errors from loading the models are shown here, and plain text keeps any markup in them from
    // being interpreted.
    msg->setTextFormat(Qt::PlainText);
    msg->setWordWrap(true);
    form->addRow(msg);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Save | QDialogButtonBox::Cancel);
    connect(buttons, &QDialogButtonBox::accepted, this, [this] { save_form(); });
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    form->addRow(buttons);
    poll_ = new QTimer(this);
    poll_->setInterval(POLL_MS);
    connect(poll_, &QTimer::timeout, this, [this] { load_done(); });
}

// A running load is cancelled and joined by the worker's own destructor.
ArvixServerDialog::~ArvixServerDialog() = default;

ArvixConfig ArvixServerDialog::form_config() const {
    // Loading and saving both take their values from here, with blanks around pasted text removed.
    return ArvixConfig{server->text().trimmed(), model->currentText().trimmed(), key->text().trimmed(), true};
}

void ArvixServerDialog::load_form() {
    // A load still running is left to finish; a finished one is replaced below.
    if (loading_ && !loading_->isFinished()) return;
    const ArvixConfig cfg = form_config();
    // Asks about the address in the form, which may differ from the saved one, and before the
    // worker is given the key.
    if (!key_may_be_sent(cfg, prompter_)) {
        show_message(QStringLiteral("\u2717 Not sent: the API key would travel unencrypted."));
        return;
    }
    load_btn->setEnabled(false);
    show_message(QStringLiteral("Loading models\u2026"));
    loading_ = std::make_unique<ModelListThread>(cfg, MODEL_LIST_READ_TIMEOUT_S);
    loading_->start();
    poll_->start();
}

void ArvixServerDialog::load_done() {
    if (!loading_ || !loading_->isFinished()) return;
    poll_->stop();
    load_btn->setEnabled(true);
    const ModelList list = loading_->result().value_or(ModelList{});
    // Returns before the list is touched, so a failed load keeps the earlier entries and the typed
    // name.
    if (!list.error.isEmpty()) {
        show_message(QStringLiteral("\u2717 ") + list.error);
        return;
    }
    const std::vector<QString>& ids = list.ids;
    // Taken before clear(), which also empties the edit field.
    const QString typed = model->currentText();
    model->clear();
    for (const QString& id : ids) model->addItem(id);
    const bool listed = std::find(ids.begin(), ids.end(), typed) != ids.end();
    // A typed name is kept if the server lists it or lists nothing; otherwise the first entry is
    // chosen. With "a" typed and "b", "c" listed, the field ends as "b". Set last because adding
    // items can change the current text.
    model->setCurrentText(listed || ids.empty() ? typed : ids.front());
    show_message(QStringLiteral("\u2713 ") + QString::number(ids.size()) + QStringLiteral(" model(s) on the server."));
}

// A wrapped label's height follows the window's width, which the window's own
// minimum size does not: grow the open window so the whole line shows.
void ArvixServerDialog::show_message(const QString& text) {
    msg->setText(text);
    // Brings the layout up to date with the new text before its height is asked for.
    layout()->activate();
    const int needed = layout()->totalHeightForWidth(width());
    // Grows but does not shrink: at 300 high, a need of 340 resizes to 340, while a need of 280
    // changes nothing.
    if (needed > height()) resize(width(), needed);
}

void ArvixServerDialog::save_form() {
    const ArvixConfig cfg = form_config();
    // No consent is asked here, since saving sends nothing; the question comes when the key is
    // about to be used.
    save_arvix_config(cfg.server, cfg.model, cfg.api_key, secrets_);
    accept();
}

}  // namespace zorncad::assist::ui

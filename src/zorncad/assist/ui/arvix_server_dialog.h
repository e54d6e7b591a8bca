#pragma once
// Where the assistant's chat server is, which model it runs and its API key;
// "Load models" asks the server for its list on a worker thread that this
// window owns: closing the window cancels and joins it. Saving stores the
// settings the sibling program shares; the key goes to the secret store.
#include <QDialog>
#include <memory>

#include "zorncad/assist/arvix_client.h"
#include "zorncad/assist/model_list_thread.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTimer;

namespace zorncad::dialogs {
class Prompter;
}

namespace zorncad::assist::ui {

class ArvixServerDialog : public QDialog {
public:
    ArvixServerDialog(SecretStore& secrets, dialogs::Prompter& prompter, QWidget* parent = nullptr);
    ~ArvixServerDialog() override;

    QLineEdit* server = nullptr;
    QComboBox* model = nullptr;
    QPushButton* load_btn = nullptr;  // disabled while a list is loading
    QLineEdit* key = nullptr;
    QLabel* msg = nullptr;

    // The settings as the fields stand now, trimmed.
    ArvixConfig form_config() const;
    // Starts loading the server's model list; the answer fills the list later.
    void load_form();
    void save_form();
    // The loading under way or last finished; null before the first.
    const ModelListThread* loading() const { return loading_.get(); }

private:
    SecretStore& secrets_;
    dialogs::Prompter& prompter_;
    std::unique_ptr<ModelListThread> loading_;
    QTimer* poll_ = nullptr;
    void load_done();
    void show_message(const QString& text);
};

}  // namespace zorncad::assist::ui

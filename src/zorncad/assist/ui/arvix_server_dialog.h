#pragma once
// Where the assistant's chat server is, which model it runs and its API key;
// "Load models" asks the server for its list. Saving stores the settings the
// sibling program shares; the key goes to the secret store.
#include <QDialog>

#include "zorncad/assist/arvix_client.h"

class QComboBox;
class QLabel;
class QLineEdit;

namespace zorncad::dialogs {
class Prompter;
}

namespace zorncad::assist::ui {

class ArvixServerDialog : public QDialog {
public:
    ArvixServerDialog(SecretStore& secrets, dialogs::Prompter& prompter, QWidget* parent = nullptr);

    QLineEdit* server = nullptr;
    QComboBox* model = nullptr;
    QLineEdit* key = nullptr;
    QLabel* msg = nullptr;

    // The settings as the fields stand now, trimmed.
    ArvixConfig _cfg() const;
    void _load();
    void _save();

private:
    SecretStore& secrets_;
    dialogs::Prompter& prompter_;
    void show_message(const QString& text);
};

}  // namespace zorncad::assist::ui

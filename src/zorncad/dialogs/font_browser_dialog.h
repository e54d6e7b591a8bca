#pragma once
// Picking a font family by its look: every family of the font registry, each
// row drawn in its own face at 18 points with a sample text, filtered by a
// name search. Modal; the caller reads `chosen` after an accepted run.
#include <QDialog>
#include <QString>
#include <QStringList>
#include <optional>

class QLineEdit;
class QListWidget;

namespace zorncad::dialogs {

class FontBrowserDialog : public QDialog {
    Q_OBJECT

public:
    // `sample` is drawn in every row; the row of exactly `current` is made
    // current on every refill.
    FontBrowserDialog(const QString& sample, const QString& current, QWidget* parent = nullptr);

    // The family of the current row at the last accept; nothing before one,
    // and nothing when OK was pressed with no current row.
    std::optional<QString> chosen;
    QLineEdit* search = nullptr;
    QLineEdit* sample = nullptr;
    QListWidget* list = nullptr;
    QStringList families;  // taken once, at construction
    QString current;

    // Rebuilds the rows from the search text (trimmed, any case, anywhere in
    // the name) and the sample text ("Halvane" when empty).
    void fill();
    // Takes the current row's family into `chosen`, then closes as accepted.
    void accept() override;
};

}  // namespace zorncad::dialogs

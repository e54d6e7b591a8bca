/*
 * Builds the details form from the caller's starting values, checks it on Save, and turns the
 * fields into form data. Nothing here talks to the server: the caller reads values() from the
 * widgets and sends them itself. explain() stands apart from the form and shows a failed library
 * call as a warning.
 */
#include "zorncad/online/ui/design_info_dialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>

#include "zorncad/dialogs/prompter.h"
#include "zorncad/online/ui/library_host.h"

namespace zorncad::online::ui {

void explain(dialogs::Prompter& prompter, const LibraryError& error) {
    prompter.warning(LIBRARY_TITLE, QString::fromUtf8(error.what()));
}

DesignInfoDialog::DesignInfoDialog(QWidget* parent, const QString& title, const QStringList& cats,
                                   const QString& name_text, const QString& category, const QString& notes_text,
                                   bool share_on, const QString& state)
    : QDialog(parent), name(new QLineEdit(this)), cat(new QComboBox(this)), notes(new QPlainTextEdit(this)),
      share(new QCheckBox(QStringLiteral("Share with the Halvane library (after Halvane approves it)"), this)) {
    setWindowTitle(title);
    setMinimumWidth(460);
    auto* form = new QFormLayout(this);
    name->setMaxLength(MAX_DESIGN_NAME);
    // Longer names are cut, not refused: one of 90 characters opens with its first 80, and Save
    // then yields those 80.
    name->setText(name_text.left(MAX_DESIGN_NAME));
    form->addRow(QStringLiteral("Design name"), name);
    cat->setEditable(true);
    cat->addItems(cats);
    // Set after addItems, which makes the first entry current. As the box is editable, a category
    // missing from the list is kept as typed text.
    cat->setCurrentText(category.isEmpty() ? QStringLiteral("Other") : category);
    form->addRow(QStringLiteral("Category"), cat);
    notes->setPlainText(notes_text);
    notes->setPlaceholderText(QStringLiteral("Material, thickness, size, finish, notes for the shop\u2026"));
    notes->setMaximumHeight(90);
    form->addRow(QStringLiteral("Notes"), notes);
    share->setChecked(share_on);
    form->addRow(share);
    if (!state.isEmpty()) {
        auto* state_label = new QLabel(state, this);
        state_label->setObjectName(QStringLiteral("state"));
        // Shown literally, so markup in the state text is not rendered.
        state_label->setTextFormat(Qt::PlainText);
        state_label->setWordWrap(true);
        state_label->setStyleSheet(QStringLiteral("color:#8a93a6"));
        form->addRow(state_label);
    }
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Save | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &DesignInfoDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &DesignInfoDialog::reject);
    form->addRow(buttons);
}

std::vector<net::FormField> DesignInfoDialog::values() const {
    const QString category = cat->currentText().trimmed();
    // An unticked box is still sent, as "0", rather than left out.
    return {{"name", name->text().trimmed().toUtf8()},
            {"category", category.isEmpty() ? QByteArray("Other") : category.toUtf8()},
            {"notes", notes->toPlainText().trimmed().toUtf8()},
            {"share", share->isChecked() ? QByteArray("1") : QByteArray("0")}};
}

void DesignInfoDialog::accept() {
    // A name of three spaces trims to nothing and counts as blank, matching the trimmed name in
    // values().
    if (name->text().trimmed().isEmpty()) {
        name->setFocus();
        return;
    }
    QDialog::accept();
}

}  // namespace zorncad::online::ui

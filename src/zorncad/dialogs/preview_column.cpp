/*
 * Builds the preview and button column that dialogs place beside their fields, and words the error
 * shown when the values fail.
 */
#include "zorncad/dialogs/preview_column.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QPushButton>
#include <QVBoxLayout>

#include "zorncad/dialogs/preview.h"

namespace zorncad::dialogs {

QVBoxLayout* preview_column(QDialog& dialog, Preview*& prev, const QString& ok_text) {
    // Column and widgets start without a parent; the dialog becomes the widgets' parent once the
    // caller adds the column to its layout.
    auto* column = new QVBoxLayout;
    prev = new Preview;
    column->addWidget(prev, 1);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    buttons->button(QDialogButtonBox::Ok)->setText(ok_text);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    column->addWidget(buttons);
    return column;
}

QString check_the_numbers(const std::exception& e) {
    return QStringLiteral("Check the numbers: ") + QString::fromUtf8(e.what());
}

}  // namespace zorncad::dialogs

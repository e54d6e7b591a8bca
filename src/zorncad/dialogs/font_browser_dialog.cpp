#include "zorncad/dialogs/font_browser_dialog.h"

#include <QDialogButtonBox>
#include <QFont>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QVBoxLayout>

#include "zorncad/text/fonts.h"

namespace zorncad::dialogs {

FontBrowserDialog::FontBrowserDialog(const QString& sample_text, const QString& current_family, QWidget* parent)
    : QDialog(parent) {
    setWindowTitle(QStringLiteral("Fonts"));
    resize(760, 640);

    auto* layout = new QVBoxLayout(this);
    auto* row = new QHBoxLayout;
    search = new QLineEdit;
    search->setPlaceholderText(QStringLiteral("Search font names\u2026"));
    sample = new QLineEdit(sample_text);
    row->addWidget(search, 1);
    row->addWidget(new QLabel(QStringLiteral("Sample:")));
    row->addWidget(sample, 1);
    layout->addLayout(row);

    list = new QListWidget;
    list->setUniformItemSizes(false);  // each row as tall as its own face needs
    layout->addWidget(list, 1);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    connect(buttons, &QDialogButtonBox::accepted, this, &FontBrowserDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);

    families = text::families();
    current = current_family;

    connect(search, &QLineEdit::textChanged, this, &FontBrowserDialog::fill);
    connect(sample, &QLineEdit::textChanged, this, &FontBrowserDialog::fill);
    // The double click has just made its row current, which accept reads.
    connect(list, &QListWidget::itemDoubleClicked, this, &FontBrowserDialog::accept);
    fill();
}

void FontBrowserDialog::fill() {
    const QString query = search->text().trimmed().toLower();
    QString shown = sample->text();
    if (shown.isEmpty()) shown = QStringLiteral("Halvane");
    list->clear();
    for (const QString& name : families) {
        if (!query.isEmpty() && !name.toLower().contains(query)) continue;
        auto* item = new QListWidgetItem(shown + QStringLiteral("     \u2014 ") + name);
        QFont face(name);
        face.setPointSize(18);
        item->setFont(face);
        item->setData(Qt::UserRole, name);
        list->addItem(item);
        if (name == current) list->setCurrentItem(item);
    }
    if (QListWidgetItem* item = list->currentItem()) list->scrollToItem(item);
}

void FontBrowserDialog::accept() {
    const QListWidgetItem* item = list->currentItem();
    chosen = item != nullptr ? std::optional<QString>(item->data(Qt::UserRole).toString()) : std::nullopt;
    QDialog::accept();
}

}  // namespace zorncad::dialogs

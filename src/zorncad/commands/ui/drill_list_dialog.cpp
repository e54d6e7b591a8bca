#include "zorncad/commands/ui/drill_list_dialog.h"

#include <QApplication>
#include <QClipboard>
#include <QDialogButtonBox>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>
#include <algorithm>

namespace zorncad::commands::ui {

QString drill_list_text(const std::vector<DrillRow>& rows, int total) {
    QString text = QStringLiteral("Drill size\tDecimal\tHoles\n");
    for (const DrillRow& row : rows) text += row.size + '\t' + row.decimal + '\t' + QString::number(row.holes) + '\n';
    return text + QStringLiteral("Total\t\t") + QString::number(total) + '\n';
}

DrillListDialog::DrillListDialog(std::vector<DrillRow> rows, QWidget* parent)
    : QDialog(parent), rows_(std::move(rows)) {
    setWindowTitle(QStringLiteral("Drill List"));
    for (const DrillRow& row : rows_) total_ += row.holes;
    const int sizes = static_cast<int>(rows_.size());
    auto* layout = new QVBoxLayout(this);
    auto* label = new QLabel(QStringLiteral("<b>%1 drill mark(s)</b>, %2 size(s). Torvane spot-marks every centre; "
                                            "drill each to the size below.")
                                 .arg(total_)
                                 .arg(sizes));
    label->setTextFormat(Qt::RichText);
    label->setWordWrap(true);
    layout->addWidget(label);

    auto* table = new QTableWidget(sizes, 3);
    table->setHorizontalHeaderLabels(
        {QStringLiteral("Drill size"), QStringLiteral("Decimal"), QStringLiteral("Holes")});
    table->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    table->verticalHeader()->setVisible(false);
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    for (int i = 0; i < sizes; ++i) {
        const DrillRow& row = rows_[i];
        const QString cells[] = {row.size, row.decimal, QString::number(row.holes)};
        for (int col = 0; col < 3; ++col) {
            auto* item = new QTableWidgetItem(cells[col]);
            item->setTextAlignment(Qt::AlignCenter);
            table->setItem(i, col, item);
        }
    }
    layout->addWidget(table);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close);
    QPushButton* copy_button = buttons->addButton(QStringLiteral("Copy"), QDialogButtonBox::ActionRole);
    connect(copy_button, &QPushButton::clicked, this, &DrillListDialog::copy);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
    resize(420, 140 + 30 * std::min(sizes, 10));
}

void DrillListDialog::copy() const { QApplication::clipboard()->setText(drill_list_text(rows_, total_)); }

}  // namespace zorncad::commands::ui

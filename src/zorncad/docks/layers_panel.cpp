#include "zorncad/docks/layers_panel.h"

#include <QColor>
#include <QComboBox>
#include <QFont>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTableWidget>
#include <QVBoxLayout>
#include <array>
#include <utility>

#include "zorncad/canvas/canvas.h"
#include "zorncad/dialogs/prompter.h"
#include "zorncad/docks/layer_edits.h"

namespace zorncad::docks {
namespace {

enum Column { SWATCH = 0, NAME = 1, SHOW = 2, LOCK = 3, EXPORT = 4 };

const QString CHECK = QStringLiteral("\u2714");

// A read-only cell: every handler takes the layer from the name cell's text,
// so the cells are never edited in place.
QTableWidgetItem* cell(const QString& text, bool centred = true) {
    auto* item = new QTableWidgetItem(text);
    item->setFlags(item->flags() & ~Qt::ItemIsEditable);
    if (centred) item->setTextAlignment(Qt::AlignCenter);
    return item;
}

}  // namespace

LayersPanel::LayersPanel(canvas::Canvas& canvas, dialogs::Prompter& asks, QComboBox& target, QWidget* parent)
    : QWidget(parent), cv(canvas), asks_(asks), target_(target) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layer_table = new QTableWidget(0, 5);
    layer_table->setHorizontalHeaderLabels(
        {QString(), QStringLiteral("Name"), QStringLiteral("Show"), QStringLiteral("Lock"), QStringLiteral("Export")});
    layer_table->verticalHeader()->hide();
    layer_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    layer_table->setSelectionMode(QAbstractItemView::SingleSelection);
    QHeaderView* header = layer_table->horizontalHeader();
    header->setSectionResizeMode(NAME, QHeaderView::Stretch);
    for (int column : {SWATCH, SHOW, LOCK, EXPORT}) header->setSectionResizeMode(column, QHeaderView::ResizeToContents);
    connect(layer_table, &QTableWidget::cellClicked, this, &LayersPanel::on_layer_click);
    connect(layer_table, &QTableWidget::cellDoubleClicked, this, &LayersPanel::on_layer_dbl);
    layout->addWidget(layer_table);

    auto* buttons = new QHBoxLayout;
    const std::array<std::pair<QString, void (LayersPanel::*)()>, 3> rows{{
        {QStringLiteral("New"), &LayersPanel::layer_new},
        {QStringLiteral("Delete"), &LayersPanel::layer_delete},
        {QStringLiteral("Selection \u2192 layer"), &LayersPanel::layer_move_sel},
    }};
    for (const auto& [text, handler] : rows) {
        auto* button = new QPushButton(text);
        connect(button, &QPushButton::clicked, this, [this, handler = handler] { (this->*handler)(); });
        buttons->addWidget(button);
    }
    layout->addLayout(buttons);
    layout->addWidget(
        new QLabel(QStringLiteral("Click a row to make it current. Double-click name to rename, swatch to recolor.")));
}

void LayersPanel::refresh_layers() {
    const QSignalBlocker quiet(layer_table);
    const document::Document& doc = cv.doc;
    layer_table->setRowCount(static_cast<int>(doc.layers.size()));
    int row = 0;
    for (const auto& [name, layer] : doc.layers) {
        const bool current = name == doc.current_layer;
        QTableWidgetItem* swatch = cell(current ? QStringLiteral("\u25cf") : QStringLiteral("\u25a0"));
        swatch->setForeground(QColor(QString::fromStdString(layer.color)));
        QFont big;
        big.setPointSize(13);
        swatch->setFont(big);
        swatch->setToolTip(current ? QStringLiteral("Current layer") : QStringLiteral("Click swatch to change color"));
        layer_table->setItem(row, SWATCH, swatch);
        QTableWidgetItem* label = cell(QString::fromStdString(name), false);
        QFont font;
        font.setBold(current);
        label->setFont(font);
        layer_table->setItem(row, NAME, label);
        layer_table->setItem(row, SHOW, cell(layer.visible ? CHECK : QString()));
        layer_table->setItem(row, LOCK, cell(layer.locked ? CHECK : QString()));
        layer_table->setItem(row, EXPORT, cell(layer.exported ? CHECK : QString()));
        ++row;
    }
}

std::optional<std::string> LayersPanel::_layer_name(int row) const {
    const QTableWidgetItem* item = layer_table->item(row, NAME);
    if (item == nullptr) return std::nullopt;
    return item->text().toStdString();
}

void LayersPanel::on_layer_click(int row, int col) {
    const std::optional<std::string> name = _layer_name(row);
    if (!name) return;
    document::Layer* layer = cv.doc.layers.find(*name);
    if (layer == nullptr) return;
    switch (col) {
    case SWATCH: {
        const QColor start(QString::fromStdString(layer->color));
        const std::optional<QColor> picked = asks_.get_color(
            start.isValid() ? start : QColor(Qt::white), QStringLiteral("Color for ") + QString::fromStdString(*name));
        // The question may run events: look the layer up again.
        layer = cv.doc.layers.find(*name);
        if (picked && picked->isValid() && layer != nullptr)
            layer->color = picked->name(QColor::HexRgb).toLower().toStdString();
        break;
    }
    case SHOW: layer->visible = !layer->visible; break;
    case LOCK: layer->locked = !layer->locked; break;
    case EXPORT: layer->exported = !layer->exported; break;
    default: cv.doc.current_layer = *name; break;
    }
    cv.doc.modified = true;
    cv.fill_cache.reset();
    refresh_layers();
    cv.update();
    if (update_title) update_title();
}

void LayersPanel::on_layer_dbl(int row, int col) {
    if (col != NAME) return;
    const std::optional<std::string> old_name = _layer_name(row);
    if (!old_name) return;
    const std::optional<QString> typed =
        asks_.get_text(QStringLiteral("Rename layer"), QStringLiteral("Name:"), QString::fromStdString(*old_name));
    if (!typed || !cv.doc.layers.contains(*old_name)) return;
    if (const std::optional<std::string> name = usable_layer_name(cv.doc, *typed))
        rename_layer(cv.doc, *old_name, *name);
}

void LayersPanel::layer_new() {
    const std::optional<QString> typed =
        asks_.get_text(QStringLiteral("New layer"), QStringLiteral("Name:"), QString());
    if (!typed) return;
    if (const std::optional<std::string> name = usable_layer_name(cv.doc, *typed)) add_layer(cv.doc, *name);
}

void LayersPanel::layer_delete() {
    const int row = layer_table->currentRow();
    if (row < 0) return;
    const std::optional<std::string> name = _layer_name(row);
    if (!name || cv.doc.layers.size() <= 1 || !cv.doc.layers.contains(*name)) return;
    if (const std::size_t count = entities_on(cv.doc, *name); count > 0) {
        const QString question = QStringLiteral("Layer '") + QString::fromStdString(*name) + QStringLiteral("' has ") +
                                 QString::number(count) + QStringLiteral(" objects. Delete them too?");
        if (!asks_.confirm(QStringLiteral("Delete layer"), question)) return;
    }
    delete_layer(cv.doc, *name);
}

void LayersPanel::layer_move_sel() {
    const int row = layer_table->currentRow();
    const std::optional<std::string> name = row >= 0 ? _layer_name(row) : std::nullopt;
    // A change made in code does not emit the box's activated signal.
    target_.setCurrentText(QString::fromStdString(name.value_or(cv.doc.current_layer)));
    set_selection_layer();
}

void LayersPanel::set_selection_layer() {
    const std::vector<geom::EntityPtr> sel = cv.selected();
    const std::string name = target_.currentText().toStdString();
    if (sel.empty() || name.empty() || !cv.doc.layers.contains(name)) return;
    move_to_layer(cv.doc, sel, name);
}

}  // namespace zorncad::docks

#include "zorncad/shop/ui/shop_form.h"

#include <QComboBox>
#include <QLabel>
#include <QSettings>

#include "zorncad/generators/parts/part_info.h"

namespace zorncad::shop::ui {
namespace {

template <class Table>
QComboBox* table_box(const Table& table, const QSettings& settings, const QString& key, const QString& fallback) {
    auto* box = new QComboBox;
    for (const auto& [name, value] : table) box->addItem(QString::fromUtf8(name.data(), qsizetype(name.size())));
    box->setCurrentIndex(std::max(0, box->findText(settings.value(key, fallback).toString())));
    return box;
}

}  // namespace

QComboBox* material_box(const QSettings& settings, const QString& key, const QString& fallback) {
    return table_box(generators::parts::MATERIALS, settings, key, fallback);
}

QComboBox* gauge_box(const QSettings& settings, const QString& key, const QString& fallback) {
    return table_box(generators::parts::GAUGES, settings, key, fallback);
}

QLabel* monospace_label() {
    auto* label = new QLabel;
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    label->setStyleSheet(QStringLiteral("font-family:Consolas,'DejaVu Sans Mono',monospace;font-size:10pt;"));
    return label;
}

}  // namespace zorncad::shop::ui

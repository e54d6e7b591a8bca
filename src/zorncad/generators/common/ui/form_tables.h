#pragma once
// Turning the decorative generators' tables into form rows and results.
#include <QStringList>
#include <memory>
#include <string_view>
#include <utility>
#include <vector>

#include "geom/entities/entity_fwd.h"

namespace zorncad::generators::common::ui {

// The built-in motifs an art field offers, in the clipart table's order.
QStringList clipart_names();

// The names of a table of names, in order.
template <class Names>
QStringList texts_of(const Names& names) {
    QStringList out;
    for (const std::string_view name : names) out << QString::fromUtf8(name.data(), qsizetype(name.size()));
    return out;
}

// The labels of a table of (label, value) rows, in order.
template <class Rows>
QStringList labels_of(const Rows& rows) {
    QStringList out;
    for (const auto& [label, value] : rows) out << QString::fromUtf8(label.data(), qsizetype(label.size()));
    return out;
}

// The value of the row labelled `label`; the first row's for a label the table lacks.
template <class Rows>
auto value_of(const Rows& rows, const QString& label) {
    for (const auto& [name, value] : rows)
        if (QString::fromUtf8(name.data(), qsizetype(name.size())) == label) return value;
    return rows.front().second;
}

// Typed entity pointers as the shared, read-only ones a dialog keeps.
template <class T>
std::vector<geom::EntityPtr> entities_of(const std::vector<std::shared_ptr<T>>& typed) {
    return {typed.begin(), typed.end()};
}

}  // namespace zorncad::generators::common::ui

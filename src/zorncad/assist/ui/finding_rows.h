#pragma once
// The lines of the Cut Check's list as a model: a check of a large drawing
// finds hundreds of thousands of things, and a list that made an item of each
// would hold the window's thread while it made them. The lines are made where
// the findings are (the check's worker) and handed over whole; the view asks
// only for the lines in sight.
#include <QAbstractListModel>
#include <QString>
#include <optional>
#include <utility>
#include <vector>

#include "geom/core/points.h"

namespace zorncad::assist::ui {

// Roles beside the text: the id of the entity a line is about (a QString),
// and the box of an engine finding's place (x0, y0, x1, y1 as a QVariantList).
inline constexpr int ENTITY_ROLE = Qt::UserRole;
inline constexpr int PLACE_ROLE = Qt::UserRole + 1;

struct FindingRow {
    QString text;
    QString entity;                  // empty for none
    std::optional<geom::Box> place;  // of an engine finding that has one
};

// A line about nothing in particular.
inline FindingRow plain_row(QString text) { return {std::move(text), QString(), std::nullopt}; }

class FindingRows : public QAbstractListModel {
public:
    using QAbstractListModel::QAbstractListModel;

    // All the lines at once, in place of the ones shown.
    void set(std::vector<FindingRow> rows);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

private:
    std::vector<FindingRow> rows_;
};

}  // namespace zorncad::assist::ui

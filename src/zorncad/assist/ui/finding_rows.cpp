/*
 * Serves the check's lines to the list view from one vector, replaced whole inside a model reset.
 */
#include "zorncad/assist/ui/finding_rows.h"

namespace zorncad::assist::ui {

void FindingRows::set(std::vector<FindingRow> rows) {
    beginResetModel();
    rows_ = std::move(rows);
    endResetModel();
}

int FindingRows::rowCount(const QModelIndex& parent) const {
    // The list is flat: a valid parent is itself a line and has no children.
    return parent.isValid() ? 0 : static_cast<int>(rows_.size());
}

QVariant FindingRows::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() < 0 || index.row() >= rowCount()) return {};
    const FindingRow& row = rows_[static_cast<std::size_t>(index.row())];
    if (role == Qt::DisplayRole) return row.text;
    // An empty id falls through to an invalid QVariant, on which goto_item turns to PLACE_ROLE.
    if (role == ENTITY_ROLE && !row.entity.isEmpty()) return row.entity;
    if (role == PLACE_ROLE && row.place) return QVariantList{row.place->x0, row.place->y0, row.place->x1, row.place->y1};
    return {};
}

}  // namespace zorncad::assist::ui

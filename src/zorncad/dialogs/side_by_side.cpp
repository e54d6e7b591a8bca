/*
 * Packs two widgets into one, for places that take a single widget.
 */
#include "zorncad/dialogs/side_by_side.h"

#include <QHBoxLayout>
#include <QWidget>

namespace zorncad::dialogs {

QWidget* side_by_side(QWidget* a, QWidget* b) {
    auto* row = new QWidget;
    auto* layout = new QHBoxLayout(row);
    // The style's default margins would inset the pair.
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(a);
    layout->addWidget(b);
    return row;
}

}  // namespace zorncad::dialogs

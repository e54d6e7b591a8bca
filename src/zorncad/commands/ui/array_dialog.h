#pragma once
// The Array command's dialog: a rectangular grid or a polar pattern (bolt
// circle) of copies of the entities to copy, turned into one transform per
// copy. The defaults are worked out from their box; nothing is remembered.
#include <QDialog>
#include <vector>

#include "geom/core/affine.h"
#include "geom/core/points.h"
#include "geom/entities/entity_fwd.h"

class QCheckBox;
class QDoubleSpinBox;
class QSpinBox;
class QTabWidget;

namespace zorncad::canvas {
class Canvas;
}

namespace zorncad::commands::ui {

class ArrayDialog : public QDialog {
    Q_OBJECT

public:
    // `sources` are the entities the copies are made of (the editable
    // selection): locked ones that stay behind do not widen the spacing.
    ArrayDialog(const canvas::Canvas& cv, std::vector<geom::EntityPtr> sources, QWidget* parent = nullptr);

    QTabWidget* tabs;  // 0 rectangular, 1 polar
    // Rectangular page; spacings in the display unit.
    QSpinBox* rows;
    QSpinBox* cols;
    QDoubleSpinBox* dx;
    QDoubleSpinBox* dy;
    QCheckBox* gap;  // spacings are gaps between the parts' boxes
    // Polar page; the centre in the display unit, the fill angle in degrees.
    QSpinBox* count;  // items including the original
    QDoubleSpinBox* total;
    QDoubleSpinBox* cx;
    QDoubleSpinBox* cy;
    QCheckBox* rot;

    // One transform per copy, the original not included: row by row with the
    // columns rising, or around the centre by rising angle.
    std::vector<geom::Affine> transforms() const;

private:
    // The sources' box; (0, 0, 1, 1) when they have no geometry.
    geom::Box sources_box() const;

    const canvas::Canvas& cv_;
    std::vector<geom::EntityPtr> sources_;
};

}  // namespace zorncad::commands::ui

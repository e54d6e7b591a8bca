#pragma once
// The Set Hole Sizes dialog: the finished size as typed, how the exact size
// is made, and a correction, for the holes of the selection.
#include <QDialog>
#include <QStringList>

#include "zorncad/platform/settings.h"

class QComboBox;
class QDoubleSpinBox;
class QLineEdit;

namespace zorncad::commands::ui {

class HoleSizesDialog : public QDialog {
    Q_OBJECT

public:
    // `holes` selected; `units` the drawing's unit name; `ufac` inches per
    // display unit; `modes` the hole tool's ways of making the size; `last` the
    // stored choices (correction in inches).
    HoleSizesDialog(int holes, const QString& units, double ufac, const QStringList& modes,
                    const platform::HoleSizeChoices& last, QWidget* parent = nullptr);

    QLineEdit* size = nullptr;
    QComboBox* how = nullptr;
    QDoubleSpinBox* corr = nullptr;  // display unit, -1 to 1

    // The fields as they stand, the correction back in inches.
    platform::HoleSizeChoices choices() const;

private:
    double ufac_;
};

}  // namespace zorncad::commands::ui

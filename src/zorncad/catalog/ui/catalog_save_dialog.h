#pragma once
// The form in which a design is named and described before it goes into the
// catalog. It only collects values and shows the design's size; it writes nothing.
#include <QDialog>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

#include "geom/entities/entity_fwd.h"

class QComboBox;
class QLineEdit;
class QPlainTextEdit;

namespace zorncad::canvas {
class Canvas;
}
namespace zorncad::dialogs {
class Prompter;
}

namespace zorncad::catalog::ui {

// Categories the category box always offers.
extern const QStringList FIXED_CATEGORIES;

class CatalogSaveDialog : public QDialog {
    Q_OBJECT

public:
    // The category list comes from the designs of `folder` (empty: the catalog
    // folder) and the fixed categories; the size text from the extents of `ents`.
    CatalogSaveDialog(canvas::Canvas& cv, const std::vector<geom::EntityPtr>& ents, const QString& folder = {},
                      QWidget* parent = nullptr);

    QLineEdit* name = nullptr;
    QComboBox* cat = nullptr;  // editable
    QLineEdit* price = nullptr;
    QPlainTextEdit* notes = nullptr;
    QString size_txt;  // "W x H unit" in the display unit; empty without extents
};

// Whether a design of this name may be saved into `folder`: nothing when its
// base name is taken and the user declines to replace it, else whether it
// replaces one.
std::optional<bool> may_save(dialogs::Prompter& prompter, const QString& folder, const QString& name);

// "W x H unit" of a box w by h inches in the canvas's display unit.
QString size_text(const canvas::Canvas& cv, double w_in, double h_in);

}  // namespace zorncad::catalog::ui

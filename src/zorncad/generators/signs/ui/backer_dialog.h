#pragma once
// "Two-Layer Sign — Backer Plate": a backer plate for the selected top layer,
// grown by a border, with rivet holes that line up through both layers,
// previewed beside the top layer 250 ms after the last change. The preview is
// worked out on a worker (thousands of parts take seconds), and the dialog
// accepts only once it matches the fields. The values
// live under "bk_" keys (lengths in inches); save() writes them when the
// opening command calls it.
#include <QImage>
#include <QString>
#include <memory>
#include <vector>

#include "geom/core/segments.h"
#include "geom/entities/entity_fwd.h"
#include "zorncad/generators/signs/backer.h"
#include "zorncad/generators/signs/ui/debounced_dialog.h"

class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QLabel;
class QLineEdit;

namespace zorncad::dialogs {
class PreviewWorker;
}

namespace zorncad::generators::signs::ui {

class BackerDialog : public DebouncedDialog {
    Q_OBJECT

public:
    BackerDialog(canvas::Canvas& cv, std::vector<geom::EntityPtr> ents, QWidget* parent = nullptr);

    const std::vector<geom::EntityPtr> ents;  // the top layer; never changed
    QDoubleSpinBox* border = nullptr;         // display unit
    QComboBox* corner = nullptr;              // "round", "sharp", "bevel"
    QCheckBox* rivets = nullptr;
    QDoubleSpinBox* rdia = nullptr;
    QDoubleSpinBox* rinset = nullptr;
    QDoubleSpinBox* rspace = nullptr;
    QDoubleSpinBox* rweb = nullptr;
    QLineEdit* layer = nullptr;
    QLabel* info = nullptr;  // the backer's size and rivets, or the error
    // The plate outlines then its rivet holes, on the backer layer; and the
    // rivet holes for the top layer. Both empty after a failure.
    std::vector<geom::EntityPtr> backer;
    std::vector<std::shared_ptr<geom::Circle>> top_holes;

    // Hands the fields to the worker; the result follows.
    void refresh() override;
    void settle() override;
    // True while the preview is behind the fields.
    bool busy() const;
    void save() const;
    // The layer field without surrounding blanks, "BACKER" when that is empty.
    std::string layer_name() const;

signals:
    // A rebuild's result, or its failure, is shown.
    void refreshed();

private:
    void changed();
    // `ahead`: the preview's picture drawn beside the GUI thread, or none.
    void show_plate(Backer made, QImage ahead = {});
    static std::vector<geom::EntityPtr> pictured(std::vector<geom::EntityPtr> top, const Backer& made);
    void show_failure(const QString& error);

    dialogs::PreviewWorker* previews_ = nullptr;
    std::vector<geom::EntityPtr> work_ents_;  // the copy of `ents` the worker reads
};

}  // namespace zorncad::generators::signs::ui

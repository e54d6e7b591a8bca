#pragma once
// "Trophy & Award Maker": one award plate (with its slotted base) for every
// ticked place, laid out side by side and previewed 450 ms after the last
// change. Fitting the lettering takes a large part of a second, so the
// preview is worked out on a worker, and the dialog accepts only once it
// matches the fields. The values live under "tr_" keys (lengths in inches);
// save() writes them when the opening command calls it.
#include <QString>
#include <array>
#include <string_view>
#include <vector>

#include "zorncad/generators/signs/trophy.h"
#include "zorncad/generators/signs/ui/lettered_dialog.h"

class QCheckBox;
class QDoubleSpinBox;
class QLabel;
class QLineEdit;

namespace zorncad::dialogs {
class PreviewWorker;
}

namespace zorncad::generators::signs::ui {

struct Place {
    std::string_view code;   // "1st" ... "RGC"; also the tick box's text
    std::string_view title;  // the text an award shows by default
};

// The places an award can be made for, in the order the form lists them.
inline constexpr std::array<Place, 7> PLACES{{{"1st", "FIRST PLACE"},
                                              {"2nd", "SECOND PLACE"},
                                              {"3rd", "THIRD PLACE"},
                                              {"4th", "FOURTH PLACE"},
                                              {"5th", "FIFTH PLACE"},
                                              {"GC", "GRAND CHAMPION"},
                                              {"RGC", "RESERVE GRAND CHAMPION"}}};

class TrophyDialog : public LetteredDialog {
    Q_OBJECT

public:
    TrophyDialog(canvas::Canvas& cv, dialogs::Prompter& prompter, QWidget* parent = nullptr);

    struct PlaceRow {
        QString code;
        QCheckBox* cb;     // ticked: make an award for this place
        QLineEdit* label;  // the text on its plate
    };

    QLineEdit* event = nullptr;
    QLineEdit* category = nullptr;
    QLineEdit* year = nullptr;
    std::vector<PlaceRow> places;  // in the order of PLACES
    QComboBox* icon = nullptr;     // "(none)" or a clipart name
    QComboBox* shape = nullptr;
    QDoubleSpinBox* W = nullptr;  // display unit
    QDoubleSpinBox* H = nullptr;
    QCheckBox* border = nullptr;
    QCheckBox* base = nullptr;
    QDoubleSpinBox* tab_w = nullptr;
    QDoubleSpinBox* thk = nullptr;
    QDoubleSpinBox* bw = nullptr;
    QLabel* info = nullptr;  // says so while the preview is worked out

    // Hands the fields to the worker: the awards of the ticked places, each
    // moved right of the one before, the caption counting them, follow.
    void refresh() override;
    void settle() override;
    // True while the preview is behind the fields.
    bool busy() const;
    void save() const;

    // The codes of the ticked places in table order, joined by ",".
    QString ticked_codes() const;

signals:
    // A rebuild's result, or its failure, is shown.
    void refreshed();

protected:
    QString sample_text() const override;
    void restart() override;

private:
    // The award of every ticked place, as the fields read now.
    std::vector<TrophySpec> ticked_specs() const;
    void show_awards(std::vector<geom::EntityPtr> awards, int count);

    dialogs::PreviewWorker* previews_ = nullptr;
};

}  // namespace zorncad::generators::signs::ui

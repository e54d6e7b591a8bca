#pragma once
// The "Part Generators" dialog: gear, sprocket, flange / bolt circle,
// finger-jointed box and washers, one tab each, previewed live 250 ms after
// the last change. Every value is remembered under "gen_" keys (lengths in
// inches); the dialog reads them when built and save() writes them when the
// opening command calls it. Accepting runs a rebuild that is still pending,
// so `result` always matches the values on screen.
#include <QDialog>
#include <QString>
#include <utility>
#include <vector>

#include "geom/entities/entity_fwd.h"

class QAbstractSpinBox;
class QCheckBox;
class QComboBox;
class QLabel;
class QTabWidget;
class QTimer;

namespace zorncad::canvas {
class Canvas;
}
namespace zorncad::dialogs {
class Preview;
}

namespace zorncad::generators::parts::ui {

// How a field's number is shown: a length in the display unit, a whole
// number, or a plain number without unit.
enum class FieldKind { Len, Int, Num };

struct GeneratorField {
    QString key;  // stored under "gen_" + key
    FieldKind kind;
    QAbstractSpinBox* box;  // a QSpinBox for Int, else a QDoubleSpinBox
};

// The lid map: index of the lid list to the generator's lid text.
inline constexpr const char* LID_KINDS[] = {"none", "finger", "screw"};

class GeneratorDialog : public QDialog {
    Q_OBJECT

public:
    // Opens on tab start_tab (0 gear, 1 sprocket, 2 flange, 3 box, 4 washers;
    // anything else shows the gear tab) with the first preview built.
    GeneratorDialog(canvas::Canvas& cv, QWidget* parent = nullptr, int start_tab = 0);

    canvas::Canvas& cv;
    QTabWidget* tabs = nullptr;
    std::vector<GeneratorField> fields;  // the 29 spin boxes, tab by tab in form order
    QComboBox* chain = nullptr;
    QComboBox* lid = nullptr;
    QCheckBox* locator = nullptr;
    QLabel* box_info = nullptr;  // the screw-on lid's wall summary
    QComboBox* w_type = nullptr;
    QComboBox* w_bolt = nullptr;
    QCheckBox* w_square = nullptr;
    dialogs::Preview* prev = nullptr;
    QTimer* timer = nullptr;  // single shot, 250 ms, runs refresh()
    // What "Insert" places: the entities of the latest build, in inches;
    // empty after a failed build.
    std::vector<geom::EntityPtr> result;

    // The field's value: inches for a length, else the number shown.
    // KeyError for a key that is no field.
    double v(const QString& key) const;
    // The field's box; KeyError for a key that is no field.
    QAbstractSpinBox* field(const QString& key) const;
    // Fills the bolt sizes of washer type `kind` (disabled and empty for a type
    // without sizes) and selects the remembered one when listed. Unless `init`,
    // then takes the selected size's hole and outside sizes.
    void fill_bolts(const QString& kind, bool init = false);
    // The hole and outside sizes of bolt size txt (inch mark optional) of the
    // chosen washer type, when the table lists it; always restarts the timer.
    void bolt_size(const QString& txt);
    // The parts of the tab shown and a one-line summary, lengths in the display
    // unit. Throws what the generators throw; ValueError "hole is bigger than
    // the washer" for a washer hole not smaller than its outside.
    std::pair<std::vector<geom::EntityPtr>, QString> build();
    // Builds into `result` and the preview; a failure empties both and shows
    // "Check the numbers: " with its message.
    void refresh();
    // Stores every value of the dialog.
    void save() const;

    void accept() override;

private:
    void build_gear_tab();
    void build_sprocket_tab();
    void build_flange_tab();
    void build_box_tab();
    void build_washer_tab();
    // The three field factories: a length (bounds in inches), a whole number
    // and a plain number, each read from its "gen_" key and registered.
    QAbstractSpinBox* L(const QString& key, double val, double lo = 0.0, double hi = 10000.0, double step = 0.0625);
    QAbstractSpinBox* N(const QString& key, int val, int lo, int hi);
    QAbstractSpinBox* F(const QString& key, double val, double lo, double hi, int dec = 2, double step = 1.0,
                        const QString& suffix = QString());

    double ufac_;  // inches per display unit
};

}  // namespace zorncad::generators::parts::ui

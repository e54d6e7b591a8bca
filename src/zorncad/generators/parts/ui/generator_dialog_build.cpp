// What the part generator dialog does with its values: reading them back in
// inches, the washer bolt sizes, building the parts of the tab shown, the
// preview and storing the values.
#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QTabWidget>
#include <QTimer>
#include <exception>
#include <string>

#include "base/errors.h"
#include "geom/entities/entity.h"
#include "geom/entities/entity_poly.h"
#include "zorncad/annotate/part_tables.h"
#include "zorncad/canvas/canvas.h"
#include "zorncad/dialogs/preview.h"
#include "zorncad/dialogs/preview_column.h"
#include "zorncad/generators/parts/finger_box.h"
#include "zorncad/generators/parts/gear.h"
#include "zorncad/generators/parts/hub_holes.h"
#include "zorncad/generators/parts/sprocket.h"
#include "zorncad/generators/parts/ui/generator_dialog.h"
#include "zorncad/generators/parts/washers.h"
#include "zorncad/platform/settings.h"

namespace zorncad::generators::parts::ui {
namespace {

// Follows each table size in the bolt list, so 1/2 in the table reads 1/2" on screen and under
// gen_wbolt. bolt_size() takes it off again before comparing with the table.
const QString INCH_MARK = QStringLiteral("\"");

// The sizes of a washer type of the table; null for "Custom" and any other text.
const std::span<const annotate::WasherSize>* washer_sizes(const QString& kind) {
    // The pointer returned leads into the table itself, because the binding is a reference; a
    // binding by value would leave it dangling once the loop ends.
    for (const auto& [type, sizes] : annotate::WASHER_SIZES)
        if (kind == QString::fromUtf8(type.data(), qsizetype(type.size()))) return &sizes;
    return nullptr;
}

// The length goes along because a string_view need not end in a zero byte.
QString bolt_text(std::string_view bolt) { return QString::fromUtf8(bolt.data(), qsizetype(bolt.size())); }

// Widens a list of one entity type to the common EntityPtr list. The pointers are moved, not
// copied, so a caller hands its list over with std::move.
template <class Poly>
std::vector<geom::EntityPtr> as_entities(std::vector<std::shared_ptr<Poly>> polys) {
    return {std::make_move_iterator(polys.begin()), std::make_move_iterator(polys.end())};
}

}  // namespace

// Searches by exact key and throws instead of returning null, so callers can cast and use the box
// without a check.
QAbstractSpinBox* GeneratorDialog::field(const QString& key) const {
    for (const GeneratorField& f : fields)
        if (f.key == key) return f.box;
    throw base::KeyError("No field '" + key.toStdString() + "' in the part generator.");
}

double GeneratorDialog::v(const QString& key) const {
    for (const GeneratorField& f : fields) {
        if (f.key != key) continue;
        // The casts here rest on `kind` alone: Int must go with a QSpinBox and the other kinds
        // with a QDoubleSpinBox, as a static_cast does not check.
        if (f.kind == FieldKind::Int) return static_cast<const QSpinBox*>(f.box)->value();
        const double shown = static_cast<const QDoubleSpinBox*>(f.box)->value();
        // With millimetres on display ufac_ is 1/25.4, so 25.4 on screen comes back as 1 inch.
        return f.kind == FieldKind::Len ? shown * ufac_ : shown;
    }
    throw base::KeyError("No field '" + key.toStdString() + "' in the part generator.");
}

void GeneratorDialog::fill_bolts(const QString& kind, bool init) {
    {
        // Clearing and refilling moves the current item several times. With the signals blocked,
        // no slot connected to the list runs on a half-filled one; the block ends with these
        // braces, before bolt_size() is called directly.
        const QSignalBlocker quiet(w_bolt);
        w_bolt->clear();
        if (const auto* sizes = washer_sizes(kind)) {
            for (const annotate::WasherSize& row : *sizes) w_bolt->addItem(bolt_text(row.bolt) + INCH_MARK);
            w_bolt->setEnabled(true);
            const QString remembered =
                platform::Settings().value(QStringLiteral("gen_wbolt"), QStringLiteral("1/2") + INCH_MARK).toString();
            // A remembered size that this type does not list gives -1, and the first row, selected
            // when it was added to the empty list, stays current.
            if (const int at = w_bolt->findText(remembered, Qt::MatchExactly | Qt::MatchCaseSensitive); at >= 0)
                w_bolt->setCurrentIndex(at);
        } else {
            w_bolt->setEnabled(false);
        }
    }
    // Only ticks the box: changing to another type leaves the tick as it is.
    if (kind == QStringLiteral("Square plate")) w_square->setChecked(true);
    // While the dialog is being built the hole and outside fields must keep their remembered
    // values, which the table's sizes would overwrite.
    if (!init) bolt_size(w_bolt->currentText());
}

void GeneratorDialog::bolt_size(const QString& txt) {
    const QString bolt = QString(txt).remove(INCH_MARK);
    // The type comes from the list on screen, so w_type must already show the new type when this
    // runs.
    if (const auto* sizes = washer_sizes(w_type->currentText())) {
        for (const annotate::WasherSize& row : *sizes) {
            if (bolt_text(row.bolt) != bolt) continue;
            // The table is in inches and the boxes show display units, hence the inverse of ufac_:
            // an outside of 1 inch is entered as 25.4 in millimetres.
            const double k = 1.0 / ufac_;
            static_cast<QDoubleSpinBox*>(field(QStringLiteral("w_id")))->setValue(row.id * k);
            static_cast<QDoubleSpinBox*>(field(QStringLiteral("w_od")))->setValue(row.od * k);
            break;
        }
    }
    // Started directly because setValue() emits nothing when the number stays the same, and a
    // changed washer type needs a new preview too.
    timer->start();
}

// The generators work in inches, which v() delivers, and fmt turns their results back into display
// units for the summary.
std::pair<std::vector<geom::EntityPtr>, QString> GeneratorDialog::build() {
    const std::string layer = cv.doc.current_layer;
    auto fmt = [this](double inches) { return QString::fromStdString(cv.fmt(inches)); };
    // The box tab, index 3, has no case of its own: it leaves through default and is built below
    // the switch.
    switch (tabs->currentIndex()) {
    case 0: {
        Gear gear = make_gear(v("g_teeth"), v("g_dp"), v("g_pa"), v("g_bore"), v("g_kw"), v("g_kd"), layer);
        return {as_entities(std::move(gear.entities)), QStringLiteral("PD ") + fmt(gear.record.pitch_dia) +
                                                           QStringLiteral("   OD ") + fmt(gear.record.outside_dia)};
    }
    case 1: {
        const QString number = chain->currentText();
        Sprocket sprocket = make_sprocket(v("s_teeth"), number.toStdString(), v("s_bore"), v("s_kw"), v("s_kd"), layer);
        return {as_entities(std::move(sprocket.entities)),
                QStringLiteral("#") + number + QStringLiteral("  PD ") + fmt(sprocket.record.pitch_dia) +
                    QStringLiteral("   OD ") + fmt(sprocket.record.outside_dia)};
    }
    case 2:
        return {as_entities(
                    make_flange(v("f_od"), v("f_id"), static_cast<long long>(v("f_n")), v("f_bc"), v("f_hole"), layer)),
                QStringLiteral("OD ") + fmt(v("f_od"))};
    case 4: {
        const int count = static_cast<const QSpinBox*>(field(QStringLiteral("w_count")))->value();
        // Equal sizes are refused as well, since they leave no ring. make_washers() does not
        // compare the two itself, so this has to come before the call.
        if (v("w_id") >= v("w_od")) throw base::ValueError("hole is bigger than the washer");
        const double kerf = platform::kerf_width(platform::Settings());
        std::vector<geom::EntityPtr> washers =
            make_washers(v("w_od"), v("w_id"), count, w_square->isChecked(), v("w_gap"), kerf, true, v("w_cr"), layer);
        return {std::move(washers), QString::number(count) + QStringLiteral(" washer") +
                                        (count == 1 ? QString() : QStringLiteral("s")) + QStringLiteral("  OD ") +
                                        fmt(v("w_od")) + QStringLiteral("  hole ") + fmt(v("w_id"))};
    }
    default: break;
    }
    // A list without a selection has index -1, which would read in front of the array; it counts
    // as "none" instead.
    const std::string lid_text = LID_KINDS[std::max(0, lid->currentIndex())];
    // Filled in by make_box() through the pointer and read below for the screw-on lid only.
    ScrewLidFigures figures;
    std::vector<geom::EntityPtr> pieces =
        as_entities(make_box(v("b_w"), v("b_d"), v("b_h"), v("b_t"), v("b_f"), lid_text, 0.5, layer, v("b_screw"),
                             v("b_tap"), v("b_block"), v("b_layers"), locator->isChecked(), 0.03, &figures));
    if (lid_text == "screw") {
        box_info->setText(QStringLiteral("Walls ") + fmt(figures.wall_h) + QStringLiteral(" tall + lid = ") +
                          fmt(v("b_h")) + QStringLiteral(" overall"));
        return {std::move(pieces), QStringLiteral("Box + screw-on lid: ") + QString::number(figures.screws) +
                                       QStringLiteral(" screws, ") + QString::number(figures.blocks) +
                                       QStringLiteral(" blocks") +
                                       (locator->isChecked() ? QStringLiteral(", locator plate") : QString())};
    }
    // Removes the wall summary left by an earlier build with a screw-on lid.
    box_info->setText(QString());
    // The finger-jointed lid is the sixth panel; without a lid there are five.
    return {std::move(pieces), lid_text == "finger" ? QStringLiteral("6 panels") : QStringLiteral("5 panels")};
}

void GeneratorDialog::refresh() {
    // This runs from the timer, and an exception must not escape into Qt's event loop, so a failed
    // build ends as preview text.
    try {
        auto [ents, info] = build();
        // Copied before the next line moves the list away; result and the preview then share the
        // same entities.
        result = ents;
        prev->set_ents(std::move(ents), info);
    } catch (const std::exception& e) {
        // Without this, accepting after a failure would place the parts of earlier values.
        result.clear();
        prev->set_ents({}, dialogs::check_the_numbers(e));
    }
}

void GeneratorDialog::accept() {
    // An edit committed just before the button (by Enter, or by leaving its
    // box for the button) is built now: what is placed is what was typed.
    if (timer->isActive()) refresh();
    // refresh() leaves the timer running, so it is stopped here or it would fire once more after
    // the dialog has closed.
    timer->stop();
    QDialog::accept();
}

// Lengths go through v() and so are stored in inches, which keeps them right when the display unit
// changes before the next opening.
void GeneratorDialog::save() const {
    platform::Settings s;
    for (const GeneratorField& f : fields) {
        const QString key = QStringLiteral("gen_") + f.key;
        if (f.kind == FieldKind::Int) s.setValue(key, static_cast<const QSpinBox*>(f.box)->value());
        else s.setValue(key, v(f.key));
    }
    s.setValue(QStringLiteral("gen_chain"), chain->currentText());
    s.setValue(QStringLiteral("gen_wtype"), w_type->currentText());
    s.setValue(QStringLiteral("gen_wbolt"), w_bolt->currentText());
    s.setValue(QStringLiteral("gen_wsq"), platform::bool_text(w_square->isChecked()));
    // The generator's own word is stored, not the row number or the text on screen.
    s.setValue(QStringLiteral("gen_lid"), QString::fromLatin1(LID_KINDS[std::max(0, lid->currentIndex())]));
    s.setValue(QStringLiteral("gen_locator"), platform::bool_text(locator->isChecked()));
}

}  // namespace zorncad::generators::parts::ui

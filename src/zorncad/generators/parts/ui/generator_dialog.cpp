// The dialog's window, tabs and fields; what it builds from them is in
// generator_dialog_build.cpp.
#include "zorncad/generators/parts/ui/generator_dialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QSpinBox>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>

#include "zorncad/annotate/part_tables.h"
#include "zorncad/canvas/canvas.h"
#include "zorncad/dialogs/dspin.h"
#include "zorncad/dialogs/preview.h"
#include "zorncad/dialogs/preview_column.h"
#include "zorncad/platform/settings.h"

namespace zorncad::generators::parts::ui {
namespace {

// A string_view need not end in a null character, so its length is passed along.
QString text_of(std::string_view s) { return QString::fromUtf8(s.data(), qsizetype(s.size())); }

QString stored_text(const QString& key, const QString& fallback) {
    return platform::Settings().value(key, fallback).toString();
}

// A tab page with its form, added to `tabs` by the caller after its last row.
QFormLayout* new_form(QWidget*& page) {
    // The page has no parent yet. Adding it to the tab widget hands over its ownership, and the
    // form belongs to the page.
    page = new QWidget;
    return new QFormLayout(page);
}

QLabel* note(const QString& text) { return new QLabel(text); }

}  // namespace

// The order of the steps matters: the tabs create the widgets and fill `fields`, then the washer
// lists are linked and filled, then the preview is placed, and only then do edits start the timer.
// Connecting earlier would let the restoring of stored values set off handlers while widgets are
// still to be made.
GeneratorDialog::GeneratorDialog(canvas::Canvas& canvas, QWidget* parent, int start_tab)
    : QDialog(parent), cv(canvas), ufac_(canvas.ufac()) {
    setWindowTitle(QStringLiteral("Part Generators"));
    resize(900, 560);
    auto* top = new QHBoxLayout(this);
    auto* left = new QVBoxLayout;
    tabs = new QTabWidget;
    left->addWidget(tabs);
    top->addLayout(left, 0);

    build_gear_tab();
    build_sprocket_tab();
    build_flange_tab();
    build_box_tab();
    build_washer_tab();

    // Adding the first item to a combo box already changes its current text, and w_type gets its
    // items before w_bolt exists, so this link has to wait until the tabs are built.
    connect(w_type, &QComboBox::currentTextChanged, this, [this](const QString& kind) { fill_bolts(kind); });
    connect(w_bolt, &QComboBox::currentTextChanged, this, [this](const QString& txt) { bolt_size(txt); });
    // Called by hand because the type was chosen before the signal was connected, so nothing has
    // filled the bolt list yet.
    fill_bolts(w_type->currentText(), true);
    // A start_tab out of range, such as -1, leaves the first tab showing.
    if (start_tab >= 0 && start_tab < tabs->count()) tabs->setCurrentIndex(start_tab);

    // Stretch 1 here against 0 for the left column gives the extra width of a wider window to the
    // preview.
    top->addLayout(dialogs::preview_column(*this, prev, QStringLiteral("Insert")), 1);
    prev->setMinimumWidth(380);

    timer = new QTimer(this);
    // Starting a running timer begins its wait again, so a burst of edits leads to one refresh:
    // changes at 0, 100 and 200 ms redraw once, at about 450 ms.
    timer->setSingleShot(true);
    timer->setInterval(250);
    connect(timer, &QTimer::timeout, this, [this] { refresh(); });
    auto restart = [this] { timer->start(); };
    // Covers each spin box made through L, N or F. Those from N are QSpinBox and the rest are cast
    // to QDoubleSpinBox unchecked, so a field with another kind of widget needs its own branch
    // here.
    for (const GeneratorField& f : fields) {
        if (auto* whole = qobject_cast<QSpinBox*>(f.box)) connect(whole, &QSpinBox::valueChanged, this, restart);
        else connect(static_cast<QDoubleSpinBox*>(f.box), &QDoubleSpinBox::valueChanged, this, restart);
    }
    // Combo boxes and check boxes are not in `fields`, so they are connected one by one; a new one
    // needs a line here to update the preview.
    connect(chain, &QComboBox::currentIndexChanged, this, restart);
    connect(lid, &QComboBox::currentIndexChanged, this, restart);
    connect(w_square, &QCheckBox::toggled, this, restart);
    connect(locator, &QCheckBox::toggled, this, restart);
    connect(tabs, &QTabWidget::currentChanged, this, restart);
    // Draws the first preview at once, without the timer's delay.
    refresh();
}

// Makes a length field. The default, the limits and the stored setting are in inches and are
// multiplied by 1 / ufac_ for display: with ufac_ = 1/25.4, a value of 0.5 shows as 12.7. The step
// is passed on as given, in display units. Reading the box back therefore means multiplying by
// ufac_, which is what FieldKind::Len marks.
QAbstractSpinBox* GeneratorDialog::L(const QString& key, double val, double lo, double hi, double step) {
    const double k = 1.0 / ufac_;
    const double stored = platform::stored_float(platform::Settings(), QStringLiteral("gen_") + key, val);
    QAbstractSpinBox* box = dialogs::dspin(stored * k, lo * k, hi * k, 4, step, QString::fromUtf8(cv.display_unit()));
    fields.push_back({key, FieldKind::Len, box});
    return box;
}

QAbstractSpinBox* GeneratorDialog::N(const QString& key, int val, int lo, int hi) {
    auto* box = new QSpinBox;
    // The range must come before the value: a new QSpinBox stops at 99 and would cut a stored 150
    // down to that. A stored number outside lo to hi is pulled to the nearer limit.
    box->setRange(lo, hi);
    box->setValue(platform::stored_int(platform::Settings(), QStringLiteral("gen_") + key, val));
    fields.push_back({key, FieldKind::Int, box});
    return box;
}

// Like L but without unit conversion, for values such as angles and diametral pitch that read the
// same in any display unit.
QAbstractSpinBox* GeneratorDialog::F(const QString& key, double val, double lo, double hi, int dec, double step,
                                     const QString& suffix) {
    const double stored = platform::stored_float(platform::Settings(), QStringLiteral("gen_") + key, val);
    QAbstractSpinBox* box = dialogs::dspin(stored, lo, hi, dec, step, suffix);
    fields.push_back({key, FieldKind::Num, box});
    return box;
}

void GeneratorDialog::build_gear_tab() {
    QWidget* page = nullptr;
    QFormLayout* form = new_form(page);
    // Keys become setting names after "gen_", so they must differ across all tabs; the letter in
    // front keeps g_teeth apart from the sprocket's s_teeth.
    form->addRow(QStringLiteral("Teeth"), N("g_teeth", 24, 6, 400));
    form->addRow(QStringLiteral("Diametral pitch (teeth / in of PD)"), F("g_dp", 8, 1, 64));
    form->addRow(QStringLiteral("Pressure angle"), F("g_pa", 20, 14.5, 30, 1, 0.5, QStringLiteral("\u00b0")));
    form->addRow(QStringLiteral("Bore diameter"), L("g_bore", 0.5));
    form->addRow(QStringLiteral("Keyway width (0 = none)"), L("g_kw", 0.125));
    form->addRow(QStringLiteral("Keyway depth"), L("g_kd", 0.0625));
    // A row given a single widget spans both columns of the form, which leaves room for the long
    // text.
    form->addRow(
        note(QStringLiteral("Pitch dia = teeth \u00f7 DP.  Mating gears need the same DP and pressure angle.")));
    tabs->addTab(page, QStringLiteral("Gear"));
}

void GeneratorDialog::build_sprocket_tab() {
    QWidget* page = nullptr;
    QFormLayout* form = new_form(page);
    chain = new QComboBox;
    // The item text is the table's own key, so the current text can be looked up in ANSI_CHAIN as
    // it stands.
    for (const auto& [number, size] : annotate::ANSI_CHAIN) chain->addItem(text_of(number));
    // A remembered chain that is not listed leaves the first one selected.
    if (const int at = chain->findText(stored_text(QStringLiteral("gen_chain"), QStringLiteral("40"))); at >= 0)
        chain->setCurrentIndex(at);
    form->addRow(QStringLiteral("ANSI chain #"), chain);
    // These limits lie well inside the 1 to MAX_SPROCKET_TEETH that sprocket_region accepts.
    form->addRow(QStringLiteral("Teeth"), N("s_teeth", 15, 6, 200));
    form->addRow(QStringLiteral("Bore diameter"), L("s_bore", 0.625));
    form->addRow(QStringLiteral("Keyway width (0 = none)"), L("s_kw", 0.1875));
    form->addRow(QStringLiteral("Keyway depth"), L("s_kd", 0.09375));
    form->addRow(note(QStringLiteral("Plate sprocket for roller chain. Check fit on a scrap cut first.")));
    tabs->addTab(page, QStringLiteral("Sprocket"));
}

void GeneratorDialog::build_flange_tab() {
    QWidget* page = nullptr;
    QFormLayout* form = new_form(page);
    form->addRow(QStringLiteral("Outside diameter"), L("f_od", 6.0));
    form->addRow(QStringLiteral("Center hole diameter"), L("f_id", 2.0));
    // Zero is allowed, for a plain ring without bolt holes.
    form->addRow(QStringLiteral("Bolt holes"), N("f_n", 6, 0, 360));
    form->addRow(QStringLiteral("Bolt circle diameter"), L("f_bc", 4.5));
    form->addRow(QStringLiteral("Bolt hole diameter"), L("f_hole", 0.5));
    tabs->addTab(page, QStringLiteral("Flange / Bolt circle"));
}

void GeneratorDialog::build_box_tab() {
    QWidget* page = nullptr;
    QFormLayout* form = new_form(page);
    form->addRow(QStringLiteral("Outside width (W)"), L("b_w", 8.0));
    form->addRow(QStringLiteral("Outside depth (D)"), L("b_d", 6.0));
    form->addRow(QStringLiteral("Outside height (H)"), L("b_h", 4.0));
    form->addRow(QStringLiteral("Material thickness"), L("b_t", 0.1345, 0.01, 4, 0.0125));
    form->addRow(QStringLiteral("Finger width (approx.)"), L("b_f", 0.75));
    lid = new QComboBox;
    // The positions carry meaning: the restore below selects 1 for the finger-jointed lid and 2
    // for the screw-on one, so reordering the items means changing those numbers too.
    lid->addItems({QStringLiteral("No lid (open top)"), QStringLiteral("Finger-jointed lid"),
                   QStringLiteral("Screw-on lid (no bending)")});
    const QString stored_lid = stored_text(QStringLiteral("gen_lid"), QStringLiteral("none"));
    // The stored text "true" also selects the finger-jointed lid. Text that matches none of the
    // three words leaves the first item, no lid, selected.
    if (stored_lid == QStringLiteral("finger") || stored_lid == QStringLiteral("true")) lid->setCurrentIndex(1);
    else if (stored_lid == QStringLiteral("screw")) lid->setCurrentIndex(2);
    form->addRow(QStringLiteral("Lid"), lid);
    form->addRow(QStringLiteral("Screw clearance hole"), L("b_screw", 0.201, 0.05, 1, 0.0156));
    form->addRow(QStringLiteral("Tap drill in blocks"), L("b_tap", 0.159, 0.03, 1, 0.0156));
    form->addRow(QStringLiteral("Screw block size"), L("b_block", 0.75, 0.3, 4, 0.125));
    form->addRow(QStringLiteral("Blocks stacked per screw"), N("b_layers", 2, 1, 6));
    locator = new QCheckBox(QStringLiteral("Locator plate under the lid (drops in, keeps it square)"));
    locator->setChecked(platform::stored_flag(platform::Settings(), QStringLiteral("gen_locator"), true));
    form->addRow(locator);
    box_info = new QLabel;
    // Wrapping lets a long message grow downward instead of widening the whole left column.
    box_info->setWordWrap(true);
    form->addRow(box_info);
    form->addRow(
        note(QStringLiteral("All flat pieces \u2014 no bending. Screw-on: weld the blocks inside the top "
                            "corners flush\nwith the wall tops, tap them (default #10-32), screw the lid "
                            "down.\nTip: add your kerf to the thickness if joints come out loose.")));
    tabs->addTab(page, QStringLiteral("Finger-joint box"));
}

void GeneratorDialog::build_washer_tab() {
    QWidget* page = nullptr;
    QFormLayout* form = new_form(page);
    w_type = new QComboBox;
    for (const auto& [type, sizes] : annotate::WASHER_SIZES) w_type->addItem(text_of(type));
    // Custom is no row of WASHER_SIZES, so code that looks up the chosen type there has to expect
    // no match.
    w_type->addItem(QStringLiteral("Custom"));
    if (const int at = w_type->findText(stored_text(QStringLiteral("gen_wtype"), QStringLiteral("USS flat"))); at >= 0)
        w_type->setCurrentIndex(at);
    form->addRow(QStringLiteral("Washer type"), w_type);
    // Stays empty until the constructor calls fill_bolts, once all tabs are built.
    w_bolt = new QComboBox;
    form->addRow(QStringLiteral("Bolt size"), w_bolt);
    form->addRow(QStringLiteral("Outside size (OD / square side)"), L("w_od", 1.375));
    form->addRow(QStringLiteral("Hole size (finished)"), L("w_id", 0.5625));
    w_square = new QCheckBox(QStringLiteral("Square washer"));
    w_square->setChecked(platform::stored_flag(platform::Settings(), QStringLiteral("gen_wsq"), false));
    form->addRow(w_square);
    form->addRow(QStringLiteral("Corner radius (square)"), L("w_cr", 0.125));
    form->addRow(QStringLiteral("How many"), N("w_count", 4, 1, 2000));
    form->addRow(QStringLiteral("Gap between washers"), L("w_gap", 0.25));
    form->addRow(
        note(QStringLiteral("Sizes are FINISHED sizes: the hole cuts inside its line and the\n"
                            "outside cuts outside, so a 1/2\" hole comes out 1/2\".")));
    tabs->addTab(page, QStringLiteral("Washers"));
}

}  // namespace zorncad::generators::parts::ui

/*
 * Lets the user describe a house-number sign and previews the cut outlines that make_address_sign
 * returns for it. The constructor fills the fields from stored settings, lays them out and only
 * then wires their signals, most of which lead straight to restart. kind_changed decides which
 * fields apply to the chosen style, and std_size puts that style's usual dimensions in the size
 * boxes. refresh turns the fields into an AddressSpec and keeps the outlines in result, while save
 * writes the fields back under the keys the constructor reads. The boxes show the canvas's display
 * unit; the spec and the settings hold inches, with ufac() as the factor between them.
 */
#include "zorncad/generators/signs/ui/address_sign_dialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFontComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <algorithm>

#include "zorncad/canvas/canvas.h"
#include "zorncad/dialogs/preview.h"
#include "zorncad/dialogs/preview_column.h"
#include "zorncad/dialogs/side_by_side.h"
#include "zorncad/document/document.h"
#include "zorncad/generators/signs/address_signs.h"
#include "zorncad/generators/common/sign_outline.h"
#include "zorncad/generators/signs/ui/piece_count.h"
#include "zorncad/generators/signs/ui/current_error.h"
#include "zorncad/generators/signs/ui/hole_note.h"
#include "zorncad/generators/signs/ui/stored_fields.h"
#include "zorncad/platform/settings.h"

namespace zorncad::generators::signs::ui {
namespace {

// The plate's mounting-hole modes, "None" last.
const QStringList ADDRESS_HOLES{QStringLiteral("4 corners"), QStringLiteral("2 top corners"),
                                QStringLiteral("Top center (hang)"), QStringLiteral("2 sides middle"),
                                QStringLiteral("None")};

}  // namespace

AddressSignDialog::AddressSignDialog(canvas::Canvas& canvas, dialogs::Prompter& prompter, QWidget* parent)
    : LetteredDialog(canvas, prompter, 350, parent) {
    setWindowTitle(QStringLiteral("Address & Mailbox Signs"));
    resize(1040, 640);
    const platform::Settings s;
    // Defaults are given in inches, the unit save() writes, so a size kept while one display unit
    // is active still means the same under another.
    auto length = [&](const char* k, double inches, double lo, double hi, int dec, double step) {
        return stored_length(s, cv, QString::fromLatin1(k), inches, lo, hi, dec, step);
    };
    auto text = [&](const char* k, const QString& fallback) {
        return new QLineEdit(s.value(QString::fromLatin1(k), fallback).toString());
    };

    kind = stored_choice(s, QStringLiteral("ad_kind"), QStringLiteral("Address plaque"), names_of(ADDRESS_STYLES));
    number = text("ad_num", QStringLiteral("1234"));
    QFont big = number->font();
    big.setPointSize(14);
    big.setBold(true);
    number->setFont(big);
    street = text("ad_street", QStringLiteral("Maple Ln"));
    name = text("ad_name", QString());
    name->setPlaceholderText(QStringLiteral("optional \u2014 e.g. The Smiths"));
    QHBoxLayout* fonts = font_row(s, QStringLiteral("ad_family"));
    W = length("ad_w", 18, 1, 10000, 3, 0.5);
    H = length("ad_h", 8, 1, 10000, 3, 0.5);
    auto* standard = new QPushButton(QStringLiteral("Std size"));
    standard->setToolTip(QStringLiteral("Typical size for this style"));
    auto* size_row = new QHBoxLayout;
    size_row->addWidget(W);
    size_row->addWidget(new QLabel(QStringLiteral("x")));
    size_row->addWidget(H);
    size_row->addWidget(standard);
    shape = stored_choice(s, QStringLiteral("ad_shape"), QStringLiteral("Rounded rectangle"),
                          names_of(common::SIGN_SHAPES));
    radius = length("ad_r", 0.75, 0, 100, 3, 0.25);
    border = new QCheckBox(QStringLiteral("Border line"));
    border->setChecked(platform::stored_flag(s, QStringLiteral("ad_border"), true));
    holes = stored_choice(s, QStringLiteral("ad_holes"), QStringLiteral("4 corners"), ADDRESS_HOLES);
    hole_d = length("ad_hd", 0.25, 0, 5, 4, 0.0625);
    // The default of 0.17 lies just above the 0.168 web of PLATE_LIMITS, and the lower limit keeps
    // the width above 0.
    bridge = length("ad_bw", 0.17, 0.03, 5, 4, 0.03125);
    tab_w = length("ad_tw", 6, 1, 100, 3, 0.5);
    tab_h = length("ad_th", 2, 0.5, 50, 3, 0.25);
    stake_len = length("ad_sl", 14, 2, 200, 2, 1);
    stake_w = length("ad_sw", 0.75, 0.25, 10, 3, 0.125);
    // Label and field are kept as a pair because kind_changed has to hide both; hiding the field
    // alone would leave its label standing in the form.
    r_tab = {new QLabel(QStringLiteral("Mailbox tab W x H")), dialogs::side_by_side(tab_w, tab_h)};
    r_stake = {new QLabel(QStringLiteral("Stake length / width")), dialogs::side_by_side(stake_len, stake_w)};
    info = new QLabel;
    info->setWordWrap(true);

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Style"), kind);
    form->addRow(QStringLiteral("House number"), number);
    form->addRow(QStringLiteral("Street"), street);
    form->addRow(QStringLiteral("Name"), name);
    form->addRow(QStringLiteral("Font"), fonts);
    form->addRow(QStringLiteral("Font style"), style);
    form->addRow(QStringLiteral("Size W x H"), size_row);
    form->addRow(QStringLiteral("Plate shape"), shape);
    form->addRow(QStringLiteral("Corner radius"), radius);
    form->addRow(border);
    form->addRow(QStringLiteral("Mounting holes"), holes);
    form->addRow(QStringLiteral("Hole diameter"), hole_d);
    form->addRow(QStringLiteral("Bridge width"), bridge);
    form->addRow(r_tab.first, r_tab.second);
    form->addRow(r_stake.first, r_stake.second);
    form->addRow(info);
    auto* panel = new QWidget;
    panel->setFixedWidth(440);
    panel->setLayout(form);
    auto* top = new QHBoxLayout(this);
    top->addWidget(panel);
    top->addLayout(dialogs::preview_column(*this, prev, QStringLiteral("Make it")), 1);

    // Signals are connected after the stored values are in place. Wired earlier, setting the style
    // would run kind_changed, whose std_size would overwrite the stored width and height.
    connect(standard, &QPushButton::clicked, this, [this] { std_size(); });
    for (QLineEdit* edit : {number, street, name})
        connect(edit, &QLineEdit::textChanged, this, &AddressSignDialog::restart);
    for (QDoubleSpinBox* box : {W, H, radius, hole_d, bridge, tab_w, tab_h, stake_len, stake_w})
        connect(box, &QDoubleSpinBox::valueChanged, this, &AddressSignDialog::restart);
    for (QComboBox* box : {shape, holes, style})
        connect(box, &QComboBox::currentIndexChanged, this, &AddressSignDialog::restart);
    connect(kind, &QComboBox::currentIndexChanged, this, [this] { kind_changed(); });
    connect(border, &QCheckBox::toggled, this, &AddressSignDialog::restart);
    // Passing true skips std_size, so the stored size survives opening the dialog; the call still
    // sets which fields show and asks for the first drawing.
    kind_changed(true);
    fill_styles(family->currentFont(), s.value(QStringLiteral("ad_style"), QStringLiteral("Bold")).toString());
}

// Falls back to the constructor's default number, so the sample is not empty while the field is.
// Unlike refresh(), it does not trim: a field of spaces is returned as it is.
QString AddressSignDialog::sample_text() const {
    return number->text().isEmpty() ? QStringLiteral("1234") : number->text();
}

// Fits the form to the chosen style. The styles are recognised by their exact text, so renaming
// one in ADDRESS_STYLES without changing it here would leave its rows hidden or its fields wrongly
// enabled. Disabled and hidden fields keep their values, and refresh() and save() still read them.
void AddressSignDialog::kind_changed(bool first) {
    const QString k = kind->currentText();
    const bool tab = k == QStringLiteral("Mailbox topper");
    const bool stake = k == QStringLiteral("Yard stake sign");
    const bool plate = k != QStringLiteral("Numbers on a bar");
    r_tab.first->setVisible(tab);
    r_tab.second->setVisible(tab);
    r_stake.first->setVisible(stake);
    r_stake.second->setVisible(stake);
    // The list type is spelled out because the widgets are of different classes, from which no
    // common element type could be deduced.
    for (QWidget* w : std::initializer_list<QWidget*>{shape, radius, border, bridge, street, name})
        w->setEnabled(plate);
    // The hole diameter stays enabled for every style: numbers_on_bar, for one, takes a diameter
    // but no hole mode.
    holes->setEnabled(plate && !tab && !stake);
    if (!first) std_size();
    restart();
}

// Overwrites the width and height with the style's row of DEFAULT_SIZE, converted from inches to
// the display unit. With a ufac() of 1 / 25.4, for millimetres, a width of 18 is shown as 457.2.
void AddressSignDialog::std_size() {
    const std::string k = kind->currentText().toStdString();
    const auto found =
        std::find_if(DEFAULT_SIZE.begin(), DEFAULT_SIZE.end(), [&](const StyleSize& row) { return row.style == k; });
    // The chooser offers only styles of the table; the plaque's size stands in otherwise.
    const StyleSize& size = found == DEFAULT_SIZE.end() ? DEFAULT_SIZE.front() : *found;
    const double k_unit = 1.0 / cv.ufac();
    for (auto [box, inches] : {std::pair{W, size.W}, std::pair{H, size.H}}) {
        // Keeps the box from emitting valueChanged, so the two new values lead to the single
        // restart below and not to one with the new width and the old height.
        const QSignalBlocker quiet(box);
        box->setValue(inches * k_unit);
    }
    restart();
}

// Builds the sign from the fields as they stand. A number of nothing but spaces counts as empty:
// the result is cleared and the preview asks for one.
void AddressSignDialog::refresh() {
    const double u = cv.ufac();
    if (number->text().trimmed().isEmpty()) {
        result.clear();
        prev->set_ents({}, QStringLiteral("Type the house number"));
        return;
    }
    try {
        AddressSpec spec;
        spec.kind = kind->currentText().toStdString();
        spec.number = number->text().toStdString();
        spec.street = street->text().toStdString();
        spec.name = name->text().toStdString();
        spec.family = family->currentFont().family().toStdString();
        spec.style = style_or_regular();
        spec.W = W->value() * u;
        spec.H = H->value() * u;
        spec.shape = shape->currentText().toStdString();
        spec.radius = radius->value() * u;
        spec.border = border->isChecked();
        spec.holes = holes->currentText().toStdString();
        spec.hole_d = hole_d->value() * u;
        spec.bridge_w = bridge->value() * u;
        spec.tab_w = tab_w->value() * u;
        spec.tab_h = tab_h->value() * u;
        spec.stake_len = stake_len->value() * u;
        spec.stake_w = stake_w->value() * u;
        // Fixed in inches, with no field in the dialog, so it is not scaled by u.
        spec.gap = 1.0;
        // Read on each refresh, so the outlines go to the layer that is current at that moment.
        spec.layer = cv.doc.current_layer;
        std::vector<geom::EntityPtr> made = make_address_sign(spec);
        const auto [w, h] = describe_size(made);
        const QString summary = QStringLiteral("Overall ") + QString::fromStdString(cv.fmt(w) + " x " + cv.fmt(h)) +
                                QStringLiteral(" ") + QString::fromUtf8(cv.display_unit()) +
                                QStringLiteral("   \u2022   ") + QString::number(made.size()) +
                                QStringLiteral(" cuts   \u2022   ") + pieces_text(piece_count(made));
        // Without a plate spec there is no note on left-out holes. The spec describes one plate,
        // so the count of plates goes along with it: 2 for the pair of side plates.
        const std::optional<SignSpec> plate = address_plate_spec(spec);
        const int plates = spec.kind == "Mailbox side plates (pair)" ? 2 : 1;
        const QString note = plate ? unplaced_holes_note(*plate, plates) : QString();
        // Stored only after the outlines, summary and note have been worked out, so an exception
        // from any of them leaves the previous result unchanged up to the handler. The summary
        // needs made, so it has to be built before this move.
        result = std::move(made);
        info->setText(note.isEmpty() ? summary : summary + QLatin1Char('\n') + note);
        prev->set_ents(result, kind->currentText());
    } catch (...) {
        // The handler binds no exception object, so the error can be looked up only here, while it
        // is still being handled.
        show_failure(current_error());
    }
}

// Writes every length times u, in inches: 457.2 shown in millimetres is stored as 18. A key
// changed here must change in the constructor too, or the field falls back to its default the next
// time.
void AddressSignDialog::save() const {
    const double u = cv.ufac();
    platform::Settings s;
    s.setValue(QStringLiteral("ad_kind"), kind->currentText());
    s.setValue(QStringLiteral("ad_num"), number->text());
    s.setValue(QStringLiteral("ad_street"), street->text());
    s.setValue(QStringLiteral("ad_name"), name->text());
    s.setValue(QStringLiteral("ad_family"), family->currentFont().family());
    s.setValue(QStringLiteral("ad_style"), style->currentText());
    s.setValue(QStringLiteral("ad_w"), W->value() * u);
    s.setValue(QStringLiteral("ad_h"), H->value() * u);
    s.setValue(QStringLiteral("ad_shape"), shape->currentText());
    s.setValue(QStringLiteral("ad_r"), radius->value() * u);
    s.setValue(QStringLiteral("ad_border"), platform::bool_text(border->isChecked()));
    s.setValue(QStringLiteral("ad_holes"), holes->currentText());
    s.setValue(QStringLiteral("ad_hd"), hole_d->value() * u);
    s.setValue(QStringLiteral("ad_bw"), bridge->value() * u);
    s.setValue(QStringLiteral("ad_tw"), tab_w->value() * u);
    s.setValue(QStringLiteral("ad_th"), tab_h->value() * u);
    s.setValue(QStringLiteral("ad_sl"), stake_len->value() * u);
    s.setValue(QStringLiteral("ad_sw"), stake_w->value() * u);
}

}  // namespace zorncad::generators::signs::ui

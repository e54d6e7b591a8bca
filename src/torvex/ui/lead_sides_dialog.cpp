/*
 * Keeps the lead settings as one text entry in a QSettings store and edits them in a form. load()
 * turns the text into a LeadSettings, show_values() puts that into the widgets, value() reads the
 * widgets back into a new one, and save() stores it as text. The dialog goes through these in that
 * order. Its Defaults button refills the widgets only, so the dialog writes to the store on Save
 * alone.
 */
#include "torvex/ui/lead_sides_dialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSettings>
#include <QVBoxLayout>

#include "torvex/leads/lead_sides.h"

namespace torvex::ui {
namespace {

// load() and save() share this key, so both work on the same entry.
const QString SETTINGS_KEY = QString::fromUtf8(leads::KEY.data(), static_cast<qsizetype>(leads::KEY.size()));

// A length in inches: 3 decimals within 0..maxv, so a stored value out of
// range shows clamped and one with more decimals shows rounded.
QDoubleSpinBox* len_box(double maxv = 2.0) {
    auto* box = new QDoubleSpinBox;
    box->setDecimals(3);
    box->setRange(0.0, maxv);
    box->setSingleStep(0.01);
    box->setSuffix(QStringLiteral(" in"));
    box->setMinimumHeight(28);
    return box;
}

QComboBox* type_box() {
    auto* box = new QComboBox;
    box->addItems({QStringLiteral("Arc"), QStringLiteral("Straight")});
    box->setMinimumHeight(28);
    return box;
}

// Index 0 is Arc because type_box() adds it first; show_values() relies on the same order.
std::string type_of(const QComboBox* box) { return box->currentIndex() != 0 ? "straight" : "arc"; }

QGroupBox* side_group(const QString& title, QComboBox* type, QDoubleSpinBox* in, QDoubleSpinBox* out) {
    auto* group = new QGroupBox(title);
    // With the grid installed on the group, each addWidget() makes the group the widget's parent,
    // and so its owner.
    auto* grid = new QGridLayout(group);
    grid->addWidget(new QLabel(QStringLiteral("Lead-in style")), 0, 0);
    grid->addWidget(type, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("Lead-in")), 1, 0);
    grid->addWidget(in, 1, 1);
    grid->addWidget(new QLabel(QStringLiteral("Lead-out")), 2, 0);
    grid->addWidget(out, 2, 1);
    return group;
}

}  // namespace

leads::LeadSettings load(const QSettings& settings) {
    const QVariant stored = settings.value(SETTINGS_KEY, QString());
    // A value with no text form gives the defaults here and does not reach load_sides().
    if (!stored.canConvert<QString>()) return leads::LeadSettings();
    return leads::load_sides(stored.toString().toStdString());
}

void save(QSettings& settings, const leads::LeadSettings& lead) {
    // QSettings may write this to disk later, from the event loop or when it is destroyed.
    settings.setValue(SETTINGS_KEY, QString::fromStdString(leads::sides_text(lead)));
}

LeadSidesDialog::LeadSidesDialog(QWidget* parent, QSettings& store) : QDialog(parent), settings(store) {
    setWindowTitle(QStringLiteral("Lead-ins / Lead-outs by Cut Type"));
    // Read before there are widgets; show_values() at the end of the constructor puts it in them,
    // once all exist.
    const leads::LeadSettings lead = load(settings);
    auto* layout = new QVBoxLayout(this);

    auto* intro = new QLabel(QStringLiteral(
        "Leads always start in the scrap: outside the part for an outside cut, inside the hole for an inside "
        "cut. An arc lead's length is its radius. 0 turns a lead off."));
    intro->setWordWrap(true);
    layout->addWidget(intro);

    ai = new QCheckBox(QStringLiteral(
        "AI picks the leads for every cut  (entry point, arc or straight, lengths from the plate thickness; "
        "shortened near other parts). Click a cut on Check / Bridge to override one."));
    ai->setStyleSheet(QStringLiteral("font-weight:bold"));
    layout->addWidget(ai);
    ai_note = new QLabel(QStringLiteral("With AI on, the numbers below are only used for a cut the AI can't place."));
    ai_note->setStyleSheet(QStringLiteral("color:#9aa4b2"));
    layout->addWidget(ai_note);

    o_type = type_box();
    o_in = len_box();
    o_out = len_box();
    i_type = type_box();
    i_in = len_box();
    i_out = len_box();
    // This is a hole size, not a lead length, so it goes up to 3 inches where the others stop at
    // 2.
    center = len_box(3.0);
    center->setToolTip(QStringLiteral("Holes this size or smaller are pierced in the middle with a straight lead to "
                                      "the edge and no lead-out. 0 = off."));
    fit = new QCheckBox(QStringLiteral("Shorten leads so they fit inside the hole"));

    auto* sides = new QHBoxLayout;
    sides->addWidget(side_group(QStringLiteral("OUTSIDE CUTS  (part edge, blue)"), o_type, o_in, o_out));
    QGroupBox* inside = side_group(QStringLiteral("INSIDE CUTS  (holes, red)"), i_type, i_in, i_out);
    // The cast holds because side_group() gives its group a QGridLayout. That function fills rows
    // 0 to 2, so the extra rows start at 3; a row added there has to move these down.
    auto* grid = static_cast<QGridLayout*>(inside->layout());
    grid->addWidget(new QLabel(QStringLiteral("Centre-pierce holes up to")), 3, 0);
    grid->addWidget(center, 3, 1);
    grid->addWidget(fit, 4, 0, 1, 2);
    sides->addWidget(inside);
    layout->addLayout(sides);

    angle = new QDoubleSpinBox;
    // The angle is off square to the edge, so 90 either way would lie along it; the range stops
    // one degree short.
    angle->setRange(-89.0, 89.0);
    angle->setDecimals(1);
    angle->setSuffix(QStringLiteral(" deg"));
    auto* angle_row = new QHBoxLayout;
    angle_row->addWidget(new QLabel(QStringLiteral("Straight lead angle (off square to the edge)")));
    angle_row->addWidget(angle);
    angle_row->addStretch();
    layout->addLayout(angle_row);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Save | QDialogButtonBox::Cancel);
    QPushButton* reset = buttons->addButton(QStringLiteral("Defaults"), QDialogButtonBox::ResetRole);
    // A button with the reset role emits neither accepted nor rejected, so it needs its own
    // connection and leaves the dialog open.
    connect(reset, &QPushButton::clicked, this, [this] { defaults(); });
    connect(buttons, &QDialogButtonBox::accepted, this, [this] { save_and_accept(); });
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);

    show_values(lead);
}

void LeadSidesDialog::show_values(const leads::LeadSettings& lead) {
    // Any type but "straight" shows as Arc, and value() then returns "arc" for it. Numbers are
    // clamped the same way: an out_in of 2.5 shows as 2.000 and comes back as 2.
    o_type->setCurrentIndex(lead.out_type == "straight" ? 1 : 0);
    o_in->setValue(lead.out_in);
    o_out->setValue(lead.out_out);
    i_type->setCurrentIndex(lead.in_type == "straight" ? 1 : 0);
    i_in->setValue(lead.in_in);
    i_out->setValue(lead.in_out);
    center->setValue(lead.center_pierce_below);
    angle->setValue(lead.angle);
    fit->setChecked(lead.fit_holes);
    ai->setChecked(lead.ai);
}

leads::LeadSettings LeadSidesDialog::value() const {
    // Starts from the defaults, not from the loaded settings. A new field in LeadSettings needs a
    // line here and in show_values(), or Save would put its default in place of the loaded value.
    leads::LeadSettings lead;
    lead.out_type = type_of(o_type);
    lead.out_in = o_in->value();
    lead.out_out = o_out->value();
    lead.in_type = type_of(i_type);
    lead.in_in = i_in->value();
    lead.in_out = i_out->value();
    lead.angle = angle->value();
    lead.center_pierce_below = center->value();
    lead.fit_holes = fit->isChecked();
    lead.ai = ai->isChecked();
    return lead;
}

// The store keeps its old values until Save, so Cancel after Defaults changes nothing.
void LeadSidesDialog::defaults() { show_values(leads::LeadSettings()); }

void LeadSidesDialog::save_and_accept() {
    // Stored before accept(), so whoever reacts to the accepted dialog can already load() the new
    // settings.
    save(settings, value());
    accept();
}

}  // namespace torvex::ui

#include "zorncad/cam/ui/gcode_dialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QLabel>
#include <QPushButton>
#include <QSettings>
#include <QVBoxLayout>
#include <cmath>
#include <exception>

#include "base/numbers.h"
#include "torvex/leads/lead_sides.h"
#include "torvex/ui/lead_sides_dialog.h"
#include "zorncad/cam/cut_findings.h"
#include "zorncad/cam/engine.h"
#include "zorncad/platform/settings.h"

namespace zorncad::cam::ui {

const QStringList THICKNESSES{"26 GA", "24 GA",   "22 GA",  "20 GA",   "18 GA",  "16 GA",
                              "14 GA", "12 GA",   "11 GA",  "10 GA",   "3/16 in", "1/4 in",
                              "5/16 in", "3/8 in", "1/2 in", "5/8 in", "3/4 in",  "1 in"};

namespace {

// A stored number: `absent` when the key is missing or its text does not
// read as a finite number, `empty` when it is empty text or zero.
double stored_number(const QSettings& s, const QString& key, double absent, double empty) {
    if (!s.contains(key)) return absent;
    const QString text = s.value(key).toString().trimmed();
    if (text.isEmpty()) return empty;
    const std::optional<double> v = base::try_parse_float(text.toStdString());
    if (!v || !std::isfinite(*v)) return absent;
    return *v == 0.0 ? empty : *v;
}

// A stored whole number under the same rules; 0 for empty text or zero.
int stored_index(const QSettings& s, const QString& key) {
    if (!s.contains(key)) return 0;
    const std::optional<std::int64_t> v = base::try_parse_int(s.value(key).toString().trimmed().toStdString());
    return v && *v >= 0 && *v < 1000 ? static_cast<int>(*v) : 0;
}

// Checked for the stored texts "true" and "1" in any letter case; `absent` without the key.
bool stored_check(const QSettings& s, const QString& key, bool absent) {
    if (!s.contains(key)) return absent;
    const QString text = s.value(key).toString().toLower();
    return text == QStringLiteral("true") || text == QStringLiteral("1");
}

QDoubleSpinBox* number_box(double lo, double hi, int decimals, const char* suffix, double value) {
    auto* box = new QDoubleSpinBox;
    box->setDecimals(decimals);
    box->setRange(lo, hi);
    box->setSuffix(QString::fromLatin1(suffix));
    box->setValue(value);
    return box;
}

QComboBox* choice_box(const QStringList& items, int index) {
    auto* box = new QComboBox;
    box->addItems(items);
    if (index < box->count()) box->setCurrentIndex(index);
    return box;
}

}  // namespace

GCodeDialog::GCodeDialog(QSettings& store, bool trace_mode, QWidget* parent, DialogRunner run)
    : QDialog(parent), settings(store), trace(trace_mode), run_(std::move(run)) {
    setWindowTitle(trace ? QStringLiteral("Trace Perimeter - torch OFF") : QStringLiteral("Export G-code"));
    auto* layout = new QVBoxLayout(this);
    auto* intro = new QLabel(trace ? QStringLiteral("Moves the torch around the job WITHOUT firing so you can watch "
                                                    "it and make sure the part fits on the plate. Same position as "
                                                    "the cut file.")
                                   : QStringLiteral("Makes the cut file for your controller with Torvane's cutting "
                                                    "engine (kerf, lead-ins, cut order, drill marks)."));
    intro->setWordWrap(true);
    layout->addWidget(intro);
    auto* form = new QFormLayout;
    layout->addLayout(form);

    QStringList controllers;
    try {
        for (const std::string& name : load_engine().controllers) controllers << QString::fromStdString(name);
    } catch (const std::runtime_error&) {
        controllers = {QString::fromLatin1(ACORN)};
    }
    ctrl = choice_box(controllers, 0);
    const int stored_ctrl = ctrl->findText(settings.value(QStringLiteral("gcode/controller"), ACORN).toString());
    if (stored_ctrl >= 0) ctrl->setCurrentIndex(stored_ctrl);
    units = choice_box({QStringLiteral("Inch (G20)"), QStringLiteral("Millimeter (G21)")},
                       stored_index(settings, QStringLiteral("gcode/units")));
    thk = choice_box(THICKNESSES, 0);
    thk->setEditable(true);
    thk->setEditText(
        settings.value(QString::fromLatin1(THICKNESS_KEY), QString::fromLatin1(DEFAULT_THICKNESS_LABEL)).toString());
    kerf = number_box(0.0, 0.25, 3, " in",
                      stored_number(settings, QString::fromLatin1(KERF_KEY), DEFAULT_KERF_IN, DEFAULT_KERF_IN));
    feed = number_box(5.0, 1000.0, 0, " in/min", stored_number(settings, QStringLiteral("gcode/feed"), 92.0, 92.0));
    feed->setToolTip(QStringLiteral(
        "Cut speed. Centroid CNC12 Plasma ignores this - the material profile selected in CNC12 sets it."));
    corner = new QCheckBox(QStringLiteral("Move job to plate corner (0.5 in from X0 Y0)"));
    corner->setChecked(stored_check(settings, QStringLiteral("gcode/corner"), true));
    bridge = new QCheckBox(QStringLiteral("Auto-bridge islands that would fall out"));
    bridge->setChecked(stored_check(settings, QStringLiteral("gcode/bridge"), true));

    form->addRow(QStringLiteral("Controller"), ctrl);
    form->addRow(QStringLiteral("Units"), units);
    form->addRow(QStringLiteral("Thickness"), thk);
    form->addRow(QStringLiteral("Kerf"), kerf);
    if (trace) {
        mode = choice_box({QStringLiteral("Rectangle around the job"), QStringLiteral("Follow the part outlines")},
                          stored_index(settings, QStringLiteral("trace/mode")));
        clear = number_box(0.0, 6.0, 3, " in", stored_number(settings, QStringLiteral("trace/clearance"), 0.25, 0.0));
        tfeed = number_box(10.0, 1000.0, 0, " in/min",
                           stored_number(settings, QStringLiteral("trace/feed"), 150.0, 150.0));
        pause = new QCheckBox(QStringLiteral("Stop 1 second at each corner"));
        pause->setChecked(stored_check(settings, QStringLiteral("trace/pause"), true));
        form->addRow(QStringLiteral("Trace"), mode);
        form->addRow(QStringLiteral("Clearance"), clear);
        form->addRow(QStringLiteral("Speed"), tfeed);
        form->addRow(QString(), pause);
        feed->setParent(this);
        feed->hide();
    } else {
        form->addRow(QStringLiteral("Feed"), feed);
    }
    leads_btn = new QPushButton(QStringLiteral("Leads: inside / outside cuts\u2026"));
    leads_lbl = new QLabel;
    leads_lbl->setWordWrap(true);
    leads_lbl->setStyleSheet(QStringLiteral("color:#9aa4b2"));
    leads_lbl->setTextFormat(Qt::PlainText);
    form->addRow(QString(), corner);
    form->addRow(QString(), bridge);
    form->addRow(QString(), leads_btn);
    form->addRow(QString(), leads_lbl);
    connect(leads_btn, &QPushButton::clicked, this, [this] { edit_leads(); });
    show_leads();

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Save | QDialogButtonBox::Cancel);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
}

void GCodeDialog::save_prefs() {
    settings.setValue(QStringLiteral("gcode/controller"), ctrl->currentText());
    settings.setValue(QStringLiteral("gcode/units"), units->currentIndex());
    settings.setValue(QString::fromLatin1(THICKNESS_KEY), thk->currentText());
    settings.setValue(QString::fromLatin1(KERF_KEY), kerf->value());
    settings.setValue(QStringLiteral("gcode/feed"), feed->value());
    settings.setValue(QStringLiteral("gcode/corner"), platform::bool_text(corner->isChecked()));
    settings.setValue(QStringLiteral("gcode/bridge"), platform::bool_text(bridge->isChecked()));
    if (!trace) return;
    settings.setValue(QStringLiteral("trace/mode"), mode->currentIndex());
    settings.setValue(QStringLiteral("trace/clearance"), clear->value());
    settings.setValue(QStringLiteral("trace/feed"), tfeed->value());
    settings.setValue(QStringLiteral("trace/pause"), platform::bool_text(pause->isChecked()));
}

GCodeChoices GCodeDialog::choices() const {
    GCodeChoices c;
    c.trace = trace;
    c.controller = ctrl->currentText().toStdString();
    c.millimetres = units->currentIndex() == 1;
    c.thickness = thk->currentText().toStdString();
    c.kerf = kerf->value();
    c.feed = feed->value();
    c.corner = corner->isChecked();
    c.bridge = bridge->isChecked();
    if (trace) {
        c.box = mode->currentIndex() == 0;
        c.clearance = clear->value();
        c.trace_feed = tfeed->value();
        c.pause = pause->isChecked();
    }
    return c;
}

void GCodeDialog::show_leads() {
    try {
        leads_lbl->setText(QString::fromStdString(torvex::leads::summary(torvex::ui::load(settings))));
    } catch (const std::exception&) {
        leads_btn->setEnabled(false);
    }
}

void GCodeDialog::edit_leads() {
    torvex::ui::LeadSidesDialog dialog(this, settings);
    const bool saved = run_ ? run_(dialog) : dialog.exec() == QDialog::Accepted;
    if (saved) show_leads();
}

}  // namespace zorncad::cam::ui

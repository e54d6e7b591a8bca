#include "zorncad/generators/signs/ui/sign_wizard_dialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFontComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QTimer>
#include <array>

#include "zorncad/canvas/canvas.h"
#include "zorncad/dialogs/dspin.h"
#include "zorncad/dialogs/preview.h"
#include "zorncad/dialogs/preview_column.h"
#include "zorncad/dialogs/side_by_side.h"
#include "zorncad/document/document.h"
#include "zorncad/generators/signs/complete_sign.h"
#include "zorncad/generators/common/sign_outline.h"
#include "zorncad/generators/signs/ui/current_error.h"
#include "zorncad/generators/signs/ui/hole_note.h"
#include "zorncad/generators/signs/ui/stored_fields.h"
#include "zorncad/platform/settings.h"

namespace zorncad::generators::signs::ui {
namespace {

struct LineDefault {
    const char* text;
    double size;
};
constexpr std::array<LineDefault, 4> LINE_DEFAULTS{{{"SMITH", 2.0}, {"EST. 2026", 1.0}, {"", 1.0}, {"", 1.0}}};

QString key(const char* stem, std::size_t i) { return QString::fromLatin1(stem) + QString::number(i); }

}  // namespace

SignWizardDialog::SignWizardDialog(canvas::Canvas& canvas, dialogs::Prompter& prompter, QWidget* parent)
    : LetteredDialog(canvas, prompter, 350, parent) {
    setWindowTitle(QStringLiteral("Sign Wizard"));
    resize(1000, 620);
    const platform::Settings s;
    auto length = [&](const char* k, double inches, double lo, double hi, int dec, double step) {
        return stored_length(s, cv, QString::fromLatin1(k), inches, lo, hi, dec, step);
    };

    shape = stored_choice(s, QStringLiteral("sw_shape"), QStringLiteral("Rounded rectangle"),
                          names_of(common::SIGN_SHAPES));
    W = length("sw_w", 24.0, 1, 10000, 3, 1);
    H = length("sw_h", 12.0, 1, 10000, 3, 1);
    rad = length("sw_r", 1.0, 0, 100, 3, 0.25);
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Shape"), shape);
    form->addRow(QStringLiteral("Width x Height"), dialogs::side_by_side(W, H));
    form->addRow(QStringLiteral("Corner radius"), rad);
    for (std::size_t i = 0; i < LINE_DEFAULTS.size(); ++i) {
        auto* text = new QLineEdit(s.value(key("sw_t", i), QString::fromUtf8(LINE_DEFAULTS[i].text)).toString());
        auto* size = dialogs::dspin(platform::stored_float(s, key("sw_w", i), LINE_DEFAULTS[i].size), 0.2, 10, 1, 0.25,
                                    QStringLiteral("x"));
        size->setToolTip(QStringLiteral("Relative size of this line"));
        auto* row = new QHBoxLayout;
        row->addWidget(text, 1);
        row->addWidget(size);
        lines.emplace_back(text, size);
        form->addRow(QStringLiteral("Line %1").arg(i + 1), row);
    }
    form->addRow(QStringLiteral("Font"), font_row(s, QStringLiteral("sw_family")));
    form->addRow(QStringLiteral("Style"), style);
    margin = length("sw_margin", 0.75, 0, 100, 3, 0.125);
    cutout = new QCheckBox(QStringLiteral("Cut letters out of the plate (auto-bridged)"));
    cutout->setChecked(platform::stored_flag(s, QStringLiteral("sw_cut"), true));
    bw = length("sw_bw", 0.17, 0.02, 5, 4, 0.03125);
    border = new QCheckBox(QStringLiteral("Border line"));
    border->setChecked(platform::stored_flag(s, QStringLiteral("sw_border"), true));
    bwidth = length("sw_bwid", 0.25, 0.05, 10, 3, 0.0625);
    binset = length("sw_bins", 0.5, 0.05, 50, 3, 0.125);
    holes = stored_choice(s, QStringLiteral("sw_holes"), QStringLiteral("4 corners"), names_of(HOLE_MODES));
    hd = length("sw_hd", 0.25, 0.05, 5, 4, 0.0625);
    hin = length("sw_hin", 0.6, 0.1, 50, 3, 0.125);
    form->addRow(QStringLiteral("Edge margin"), margin);
    form->addRow(cutout);
    form->addRow(QStringLiteral("Bridge width"), bw);
    form->addRow(border);
    form->addRow(QStringLiteral("Border width / inset"), dialogs::side_by_side(bwidth, binset));
    form->addRow(QStringLiteral("Mounting holes"), holes);
    form->addRow(QStringLiteral("Hole dia / inset"), dialogs::side_by_side(hd, hin));

    auto* panel = new QWidget;
    panel->setFixedWidth(430);
    panel->setLayout(form);
    auto* top = new QHBoxLayout(this);
    top->addWidget(panel);
    top->addLayout(dialogs::preview_column(*this, prev, QStringLiteral("Make sign")), 1);

    for (QDoubleSpinBox* box : {W, H, rad, margin, bw, bwidth, binset, hd, hin})
        connect(box, &QDoubleSpinBox::valueChanged, this, &SignWizardDialog::restart);
    for (const auto& [text, size] : lines) {
        connect(text, &QLineEdit::textChanged, this, &SignWizardDialog::restart);
        connect(size, &QDoubleSpinBox::valueChanged, this, &SignWizardDialog::restart);
    }
    for (QComboBox* box : {shape, holes, style})
        connect(box, &QComboBox::currentIndexChanged, this, &SignWizardDialog::restart);
    for (QCheckBox* box : {cutout, border}) connect(box, &QCheckBox::toggled, this, &SignWizardDialog::restart);
    fill_styles(family->currentFont(), s.value(QStringLiteral("sw_style"), QStringLiteral("Bold")).toString());
}

QString SignWizardDialog::sample_text() const { return lines.front().first->text(); }

void SignWizardDialog::refresh() {
    const double u = cv.ufac();
    try {
        SignSpec spec;
        spec.kind = shape->currentText().toStdString();
        spec.W = W->value() * u;
        spec.H = H->value() * u;
        spec.radius = rad->value() * u;
        for (const auto& [text, size] : lines) spec.lines.push_back({text->text().toStdString(), size->value()});
        spec.family = family->currentFont().family().toStdString();
        spec.style = style_or_regular();
        spec.margin = margin->value() * u;
        spec.hole_mode = holes->currentText().toStdString();
        spec.hole_d = hd->value() * u;
        spec.hole_inset = hin->value() * u;
        spec.border_w = border->isChecked() ? bwidth->value() * u : 0.0;
        spec.border_inset = binset->value() * u;
        spec.bridge_w = bw->value() * u;
        spec.text_cut = cutout->isChecked();
        spec.layer = cv.doc.current_layer;
        result = make_sign(spec);
        const QString caption = QString::fromStdString(cv.fmt(spec.W) + " x " + cv.fmt(spec.H) + " ") +
                                QString::fromUtf8(cv.display_unit()) + QStringLiteral("   ") +
                                QString::number(result.size()) + QStringLiteral(" contours");
        const QString note = unplaced_holes_note(spec);
        prev->set_ents(result, note.isEmpty() ? caption : caption + QStringLiteral("   \u2022   ") + note);
    } catch (...) {
        show_failure(current_error());
    }
}

void SignWizardDialog::save() const {
    const double u = cv.ufac();
    platform::Settings s;
    s.setValue(QStringLiteral("sw_shape"), shape->currentText());
    s.setValue(QStringLiteral("sw_w"), W->value() * u);
    s.setValue(QStringLiteral("sw_h"), H->value() * u);
    s.setValue(QStringLiteral("sw_r"), rad->value() * u);
    for (std::size_t i = 0; i < lines.size(); ++i) {
        s.setValue(key("sw_t", i), lines[i].first->text());
        s.setValue(key("sw_w", i), lines[i].second->value());
    }
    s.setValue(QStringLiteral("sw_family"), family->currentFont().family());
    s.setValue(QStringLiteral("sw_style"), style->currentText());
    s.setValue(QStringLiteral("sw_margin"), margin->value() * u);
    s.setValue(QStringLiteral("sw_cut"), platform::bool_text(cutout->isChecked()));
    s.setValue(QStringLiteral("sw_bw"), bw->value() * u);
    s.setValue(QStringLiteral("sw_border"), platform::bool_text(border->isChecked()));
    s.setValue(QStringLiteral("sw_bwid"), bwidth->value() * u);
    s.setValue(QStringLiteral("sw_bins"), binset->value() * u);
    s.setValue(QStringLiteral("sw_holes"), holes->currentText());
    s.setValue(QStringLiteral("sw_hd"), hd->value() * u);
    s.setValue(QStringLiteral("sw_hin"), hin->value() * u);
}

}  // namespace zorncad::generators::signs::ui

#include "zorncad/generators/signs/ui/trophy_dialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFontComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <algorithm>
#include <memory>
#include <utility>

#include "geom/core/affine.h"
#include "geom/entities/entity_poly.h"
#include "zorncad/canvas/canvas.h"
#include "zorncad/dialogs/form_scroll.h"
#include "zorncad/dialogs/preview.h"
#include "zorncad/dialogs/preview_column.h"
#include "zorncad/dialogs/preview_worker.h"
#include "zorncad/dialogs/side_by_side.h"
#include "zorncad/document/document.h"
#include "zorncad/generators/common/clipart/clipart_table.h"
#include "zorncad/generators/common/sign_outline.h"
#include "zorncad/generators/signs/ui/stored_fields.h"
#include "zorncad/platform/settings.h"

namespace zorncad::generators::signs::ui {
namespace {

QString text_of(std::string_view s) { return QString::fromUtf8(s.data(), qsizetype(s.size())); }

QStringList art_names() {
    QStringList out{QStringLiteral("(none)")};
    for (const common::clipart::ClipartEntry& entry : common::clipart::CLIPART) out << text_of(entry.name);
    return out;
}

}  // namespace

TrophyDialog::TrophyDialog(canvas::Canvas& canvas, dialogs::Prompter& prompter, QWidget* parent)
    : LetteredDialog(canvas, prompter, 450, parent) {
    setWindowTitle(QStringLiteral("Trophy & Award Maker"));
    resize(1100, 680);
    const platform::Settings s;
    auto length = [&](const char* k, double inches, double lo, double hi, int dec, double step) {
        return stored_length(s, cv, QString::fromLatin1(k), inches, lo, hi, dec, step);
    };
    auto text = [&](const QString& k, const QString& fallback) {
        return new QLineEdit(s.value(k, fallback).toString());
    };

    event = text(QStringLiteral("tr_event"), QStringLiteral("BIG BLUE BBQ"));
    category = text(QStringLiteral("tr_cat"), QStringLiteral("RIBS"));
    year = text(QStringLiteral("tr_year"), QStringLiteral("2026"));
    // The pieces are compared whole: a blank after a comma is part of the code.
    const QStringList ticked =
        s.value(QStringLiteral("tr_places"), QStringLiteral("1st,2nd,3rd")).toString().split(QLatin1Char(','));
    auto* place_box = new QWidget;
    auto* grid = new QGridLayout(place_box);
    grid->setContentsMargins(0, 0, 0, 0);
    for (const Place& place : PLACES) {
        const QString code = text_of(place.code);
        auto* cb = new QCheckBox(code);
        cb->setChecked(ticked.contains(code));
        QLineEdit* label = text(QStringLiteral("tr_pl_") + code, text_of(place.title));
        const int row = int(places.size());
        grid->addWidget(cb, row, 0);
        grid->addWidget(label, row, 1);
        places.push_back({code, cb, label});
    }
    icon = stored_choice(s, QStringLiteral("tr_icon"), QStringLiteral("BBQ smoker"), art_names());
    shape = stored_choice(s, QStringLiteral("tr_shape"), QStringLiteral("Shield"), names_of(common::SIGN_SHAPES));
    W = length("tr_w", 10, 2, 200, 3, 0.5);
    H = length("tr_h", 12, 2, 200, 3, 0.5);
    QHBoxLayout* fonts = font_row(s, QStringLiteral("tr_family"));
    border = new QCheckBox(QStringLiteral("Border line"));
    border->setChecked(platform::stored_flag(s, QStringLiteral("tr_border"), true));
    base = new QCheckBox(QStringLiteral("Slotted base for each (tab drops in)"));
    base->setChecked(platform::stored_flag(s, QStringLiteral("tr_base"), true));
    tab_w = length("tr_tw", 4, 0.5, 50, 3, 0.25);
    thk = length("tr_thk", 0.1345, 0.02, 2, 4, 0.0125);
    bw = length("tr_bw", 0.17, 0.03, 5, 4, 0.03125);
    info = new QLabel;
    info->setWordWrap(true);

    auto* form_box = new QWidget;
    auto* form = new QFormLayout(form_box);
    form->addRow(QStringLiteral("Event"), event);
    form->addRow(QStringLiteral("Category"), category);
    form->addRow(QStringLiteral("Year"), year);
    form->addRow(QStringLiteral("Places"), place_box);
    form->addRow(QStringLiteral("Art"), icon);
    form->addRow(QStringLiteral("Shape"), shape);
    form->addRow(QStringLiteral("Size W x H"), dialogs::side_by_side(W, H));
    form->addRow(QStringLiteral("Font"), fonts);
    form->addRow(QStringLiteral("Font style"), style);
    form->addRow(border);
    form->addRow(base);
    form->addRow(QStringLiteral("Tab width / metal thickness"), dialogs::side_by_side(tab_w, thk));
    form->addRow(QStringLiteral("Bridge width"), bw);
    form->addRow(info);
    auto* top = new QHBoxLayout(this);
    top->addWidget(dialogs::form_scroll(form_box));
    top->addLayout(dialogs::preview_column(*this, prev, QStringLiteral("Make awards")), 1);
    previews_ = new dialogs::PreviewWorker(*this, *findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok), *info,
                                           [this](const std::exception& e) {
                                               info->clear();
                                               show_failure(QString::fromUtf8(e.what()));
                                           });
    connect(previews_, &dialogs::PreviewWorker::shown, this, &TrophyDialog::refreshed);

    for (QLineEdit* edit : {event, category, year})
        connect(edit, &QLineEdit::textChanged, this, &TrophyDialog::restart);
    for (const PlaceRow& row : places) {
        connect(row.cb, &QCheckBox::toggled, this, &TrophyDialog::restart);
        connect(row.label, &QLineEdit::textChanged, this, &TrophyDialog::restart);
    }
    for (QComboBox* box : {icon, shape, style})
        connect(box, &QComboBox::currentIndexChanged, this, &TrophyDialog::restart);
    for (QDoubleSpinBox* box : {W, H, tab_w, thk, bw})
        connect(box, &QDoubleSpinBox::valueChanged, this, &TrophyDialog::restart);
    for (QCheckBox* box : {border, base}) connect(box, &QCheckBox::toggled, this, &TrophyDialog::restart);
    fill_styles(family->currentFont(), s.value(QStringLiteral("tr_style"), QStringLiteral("Bold")).toString());
    // The first preview is worked out at once rather than after the pause.
    timer->stop();
    refresh();
}

QString TrophyDialog::sample_text() const {
    return event->text().isEmpty() ? QStringLiteral("FIRST PLACE") : event->text();
}

QString TrophyDialog::ticked_codes() const {
    QStringList codes;
    for (const PlaceRow& row : places)
        if (row.cb->isChecked()) codes << row.code;
    return codes.join(QLatin1Char(','));
}

void TrophyDialog::restart() {
    LetteredDialog::restart();
    previews_->hold();
}

std::vector<TrophySpec> TrophyDialog::ticked_specs() const {
    const double u = cv.ufac();
    const QString art = icon->currentText();
    std::vector<TrophySpec> specs;
    for (const PlaceRow& row : places) {
        if (!row.cb->isChecked()) continue;
        TrophySpec spec;
        spec.place_text = row.label->text().toStdString();
        spec.event = event->text().toStdString();
        spec.category = category->text().toStdString();
        spec.year = year->text().toStdString();
        // "(none)" and anything else in brackets: no art.
        spec.icon = art.startsWith(QLatin1Char('(')) ? std::string() : art.toStdString();
        spec.family = family->currentFont().family().toStdString();
        spec.style = style_or_regular();
        spec.W = W->value() * u;
        spec.H = H->value() * u;
        spec.shape = shape->currentText().toStdString();
        spec.radius = 0.75;
        spec.icon_frac = 0.36;
        spec.border = border->isChecked();
        spec.tab_w = tab_w->value() * u;
        spec.tab_h = 0.75;
        spec.base = base->isChecked();
        spec.base_d = 4.0;
        spec.thickness = thk->value() * u;
        spec.clearance = 0.03;
        spec.bridge_w = bw->value() * u;
        spec.layer = cv.doc.current_layer;
        specs.push_back(std::move(spec));
    }
    return specs;
}

void TrophyDialog::refresh() {
    previews_->run([this, specs = ticked_specs()] {
        auto awards = std::make_shared<std::vector<geom::EntityPtr>>();
        double x = 0.0;
        for (const TrophySpec& spec : specs) {
            const Trophy award = make_trophy(spec);
            const geom::Affine shift = geom::Affine::translate(x, 0.0);
            for (const auto* part : {&award.plate, &award.base})
                for (const auto& e : *part) awards->push_back(e->transformed(shift));
            // Each award takes a column as wide as its plate or its base, whichever is wider.
            x += std::max({spec.W, spec.tab_w + 2.0, 0.9 * spec.W}) + 1.0;
        }
        return [this, awards, count = int(specs.size())] { show_awards(std::move(*awards), count); };
    });
}

void TrophyDialog::show_awards(std::vector<geom::EntityPtr> awards, int count) {
    info->clear();
    result = std::move(awards);
    prev->set_ents(result, QString::number(count) + QStringLiteral(" awards"));
}

void TrophyDialog::settle() {
    LetteredDialog::settle();
    previews_->settle();
}

bool TrophyDialog::busy() const { return timer->isActive() || previews_->busy(); }

void TrophyDialog::save() const {
    const double u = cv.ufac();
    platform::Settings s;
    s.setValue(QStringLiteral("tr_event"), event->text());
    s.setValue(QStringLiteral("tr_cat"), category->text());
    s.setValue(QStringLiteral("tr_year"), year->text());
    s.setValue(QStringLiteral("tr_places"), ticked_codes());
    for (const PlaceRow& row : places) s.setValue(QStringLiteral("tr_pl_") + row.code, row.label->text());
    s.setValue(QStringLiteral("tr_icon"), icon->currentText());
    s.setValue(QStringLiteral("tr_shape"), shape->currentText());
    s.setValue(QStringLiteral("tr_w"), W->value() * u);
    s.setValue(QStringLiteral("tr_h"), H->value() * u);
    s.setValue(QStringLiteral("tr_family"), family->currentFont().family());
    s.setValue(QStringLiteral("tr_style"), style->currentText());
    s.setValue(QStringLiteral("tr_border"), platform::bool_text(border->isChecked()));
    s.setValue(QStringLiteral("tr_base"), platform::bool_text(base->isChecked()));
    s.setValue(QStringLiteral("tr_tw"), tab_w->value() * u);
    s.setValue(QStringLiteral("tr_thk"), thk->value() * u);
    s.setValue(QStringLiteral("tr_bw"), bw->value() * u);
}

}  // namespace zorncad::generators::signs::ui

/*
 * Lays a line of text along a guide entity and previews it live. The constructor fills the inputs
 * from stored settings; after that a change to an input restarts one single-shot timer, and its
 * timeout runs refresh(), which places the text and leaves the outlines in `result` and the
 * preview. A new font family takes a detour through fill_styles(), which starts the same timer.
 * Lengths appear in the canvas's display unit but are placed and stored in inches, so they are
 * converted on the way in and out. refresh() and values() both read the inputs through params(),
 * which keeps the stored values in step with the placed ones.
 */
#include "zorncad/generators/paths/ui/text_on_path_dialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFontComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include "zorncad/canvas/canvas.h"
#include "zorncad/dialogs/dspin.h"
#include "zorncad/dialogs/preview.h"
#include "zorncad/text/ui/style_box.h"
#include "zorncad/dialogs/basic_widget_prompter.h"
#include "zorncad/generators/paths/path_text.h"
#include "zorncad/text/fonts.h"

namespace zorncad::generators::paths::ui {
namespace {

// A stored text, `fallback` when the key is absent.
QString stored_text(const QSettings& s, const char* key, const QString& fallback) {
    return s.value(QLatin1String(key), fallback).toString();
}

// A stored number; `fallback` when absent or not a finite number.
double stored_or(const QSettings& s, const char* key, double fallback) {
    return platform::stored_real(s, QLatin1String(key)).value_or(fallback);
}

}  // namespace

// `own_asks_` is declared before `asks_`, so the fallback prompter already exists when the
// reference is bound to it. A prompter passed in is only referenced, so it must outlive the
// dialog.
TextOnPathDialog::TextOnPathDialog(canvas::Canvas& canvas, geom::EntityPtr guide, QWidget* parent,
                                   dialogs::BasicPrompter* asks)
    : QDialog(parent), cv(canvas), path_ent(std::move(guide)),
      own_asks_(asks != nullptr ? nullptr : std::make_unique<dialogs::BasicWidgetPrompter>(this)),
      asks_(asks != nullptr ? *asks : *own_asks_) {
    setWindowTitle(QStringLiteral("Text on Path"));
    resize(900, 560);
    if (path_ent)
        if (std::optional<geom::Path> path = generators::paths::path_of(*path_ent)) {
            // `segs` stays unset when there is no guide or the guide yields no path; refresh()
            // then passes an empty segment list.
            segs = std::move(path->segs);
            closed = path->closed;
        }
    const QString unit = QString::fromStdString(std::string(cv.display_unit()));
    // Display units per inch, the inverse of the ufac() factor that params() and values() multiply
    // by. With a ufac() of 0.5, a stored height of 1.0 shows as 2.0 and reads back as 1.0.
    const double k = 1.0 / cv.ufac();

    text = new QLineEdit(stored_text(s, "tp_text", QStringLiteral("HALVANE")));
    // The family falls back in two steps: "tp_family", then the shared "text_family", then Arial.
    // An empty "text_family" counts as absent.
    const QString remembered_family = s.value(QStringLiteral("text_family")).toString();
    family = new QFontComboBox;
    family->setCurrentFont(QFont(text::resolve_family(
        stored_text(s, "tp_family", remembered_family.isEmpty() ? QStringLiteral("Arial") : remembered_family))));
    auto* browse_button = new QPushButton(QStringLiteral("Browse\u2026"));
    connect(browse_button, &QPushButton::clicked, this, &TextOnPathDialog::browse);
    auto* font_row = new QHBoxLayout;
    font_row->setContentsMargins(0, 0, 0, 0);
    font_row->addWidget(family, 1);
    font_row->addWidget(browse_button);
    style = new QComboBox;
    height = dialogs::dspin(stored_or(s, "tp_height", 1.0) * k, 0.01, 10000.0, 4, 0.125, unit);
    // Stored as a fraction and shown as a percentage: 0.05 becomes 5 here, and params() divides by
    // 100 again.
    spacing = dialogs::dspin(stored_or(s, "tp_spacing", 0.05) * 100, -50, 500, 1, 1, QStringLiteral("%"));
    offset = dialogs::dspin(stored_or(s, "tp_offset", 0.15) * k, -1000.0, 1000.0, 4, 0.0625, unit);
    align = new QComboBox;
    align->addItems({QStringLiteral("center"), QStringLiteral("start"), QStringLiteral("end")});
    const QString stored_align = stored_text(s, "tp_align", QStringLiteral("center"));
    // A stored position that is not in the list leaves the first item, "center", selected.
    if (align->findText(stored_align) >= 0) align->setCurrentText(stored_align);
    flip = new QCheckBox(QStringLiteral("Other side of the line"));
    weld = new QCheckBox(QStringLiteral("Weld letters"));
    // values() carries neither this box nor `flip`, so a new dialog starts with welding on and the
    // text on the default side, whatever was used last.
    weld->setChecked(true);
    info = new QLabel;
    info->setWordWrap(true);
    auto* note =
        new QLabel(QStringLiteral("Becomes cut outlines (not editable text).\n"
                                  "The guide line is left as-is \u2014 delete it or\n"
                                  "move it to REFERENCE if it shouldn't be cut."));

    auto* panel = new QWidget;
    panel->setFixedWidth(380);
    auto* form = new QFormLayout(panel);
    form->addRow(QStringLiteral("Text"), text);
    form->addRow(QStringLiteral("Font"), font_row);
    form->addRow(QStringLiteral("Style"), style);
    form->addRow(QStringLiteral("Cap height"), height);
    form->addRow(QStringLiteral("Letter spacing"), spacing);
    form->addRow(QStringLiteral("Gap from line"), offset);
    form->addRow(QStringLiteral("Position"), align);
    form->addRow(flip);
    form->addRow(weld);
    form->addRow(info);
    form->addRow(note);

    prev = new dialogs::Preview;
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("Insert"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* column = new QVBoxLayout;
    column->addWidget(prev, 1);
    column->addWidget(buttons);
    auto* layout = new QHBoxLayout(this);
    layout->addWidget(panel);
    layout->addLayout(column, 1);

    timer = new QTimer(this);
    // Restarting a running timer begins its wait again, so a burst of edits costs one placement:
    // changes at 0, 100 and 200 ms give a single refresh at about 420 ms.
    timer->setSingleShot(true);
    timer->setInterval(TEXT_ON_PATH_DELAY_MS);
    connect(timer, &QTimer::timeout, this, &TextOnPathDialog::refresh);
    // The signals are connected after the inputs have their starting values, so the set-up above
    // triggers nothing. The family needs no direct link to the timer because fill_styles() starts
    // it.
    connect(family, &QFontComboBox::currentFontChanged, this, [this](const QFont& font) { fill_styles(font); });
    connect(text, &QLineEdit::textChanged, this, &TextOnPathDialog::start_timer);
    for (QComboBox* box : {style, align})
        connect(box, &QComboBox::currentIndexChanged, this, &TextOnPathDialog::start_timer);
    for (QDoubleSpinBox* box : {height, spacing, offset})
        connect(box, &QDoubleSpinBox::valueChanged, this, &TextOnPathDialog::start_timer);
    for (QCheckBox* box : {flip, weld}) connect(box, &QCheckBox::toggled, this, &TextOnPathDialog::start_timer);
    // Comes last because it needs both the style box and the timer. It also schedules the first
    // preview. Later fills from the font signal pass no wanted style and so try to keep the one
    // shown.
    fill_styles(family->currentFont(), stored_text(s, "tp_style", QStringLiteral("Bold")));
}

// Defined here because destroying `own_asks_` needs the complete prompter type, which the header
// only forward-declares.
TextOnPathDialog::~TextOnPathDialog() = default;

void TextOnPathDialog::start_timer() { timer->start(); }

void TextOnPathDialog::browse() {
    // A cancelled choice or an empty name leaves the current family untouched.
    const std::optional<QString> chosen = asks_.choose_font_family(text->text(), family->currentFont().family());
    // A change of font refills the styles through the font box's own signal.
    if (chosen && !chosen->isEmpty()) family->setCurrentFont(QFont(*chosen));
}

void TextOnPathDialog::fill_styles(const QFont& font, const QString& want) {
    // The shown style is read as an argument, before the box is refilled, so it can carry over to
    // the new family.
    text::ui::fill_style_box(*style, font.family(), want.isEmpty() ? style->currentText() : want, false);
    // Started explicitly, since the new family may leave the style index as it was, and then the
    // style box would send no signal.
    start_timer();
}

geom::Record TextOnPathDialog::params() const {
    // Empty text is replaced by one space and an empty style by "Regular", so the record never
    // holds an empty string for either.
    const QString words = text->text();
    const QString shape = style->currentText();
    return geom::Record{
        {"text", words.isEmpty() ? std::string(" ") : words.toStdString()},
        {"family", family->currentFont().family().toStdString()},
        {"style", shape.isEmpty() ? std::string("Regular") : shape.toStdString()},
        {"height", height->value() * cv.ufac()},
        {"spacing", spacing->value() / 100.0},
    };
}

void TextOnPathDialog::refresh() {
    const double u = cv.ufac();
    try {
        // Called inside the try block together with params(), so a standard exception from either
        // ends up in the info label and does not escape into the timer's slot.
        generators::paths::PathTextResult placed = generators::paths::text_on_path(
            params(), segs.value_or(std::vector<geom::Seg>{}), closed, align->currentText().toStdString(),
            offset->value() * u, flip->isChecked(), 0.0, cv.doc.current_layer, weld->isChecked());
        result = std::move(placed.entities);
        const auto fits = placed.info.find("fits");
        // Only an explicit `false` raises the warning; a missing or non-boolean "fits" counts as
        // fitting.
        const bool fitting = fits == placed.info.end() || !fits->is_boolean() || fits->get<bool>();
        info->setText(fitting ? QString() : TEXT_TOO_LONG);
    } catch (const std::exception& e) {
        // Drops the outlines of the previous settings, so that `result` never holds text that
        // disagrees with the error shown.
        result.clear();
        info->setText(QStringLiteral("Error: ") + QString::fromUtf8(e.what()));
    }
    // Rebuilt after a failure too, in which case the guide appears alone.
    std::vector<geom::EntityPtr> shown;
    if (path_ent) shown.push_back(path_ent);
    shown.insert(shown.end(), result.begin(), result.end());
    prev->set_ents(std::move(shown));
}

dialogs::TextOnPathValues TextOnPathDialog::values() const {
    // Taken from params() so the height is already in inches and the spacing a fraction, the forms
    // the constructor expects when it reads them back. The gap is not in that record and is
    // converted separately.
    const geom::Record p = params();
    return {QString::fromStdString(p["text"].get<std::string>()),
            QString::fromStdString(p["family"].get<std::string>()),
            QString::fromStdString(p["style"].get<std::string>()),
            p["height"].get<double>(),
            p["spacing"].get<double>(),
            offset->value() * cv.ufac(),
            align->currentText()};
}

void TextOnPathDialog::save() { values().save(s); }

}  // namespace zorncad::generators::paths::ui

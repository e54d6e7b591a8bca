#include "zorncad/commands/ui/text_dialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFontComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>
#include <cmath>

#include "geom/entities/entity_text.h"
#include "zorncad/canvas/canvas.h"
#include "zorncad/dialogs/dspin.h"
#include "zorncad/dialogs/preview.h"
#include "zorncad/text/ui/style_box.h"
#include "zorncad/text/ui/text_defaults.h"
#include "zorncad/dialogs/basic_widget_prompter.h"
#include "zorncad/platform/settings.h"
#include "zorncad/text/fonts.h"
#include "zorncad/text/text_params.h"

namespace zorncad::commands::ui {
namespace {

using geom::Record;

// A number of the starting parameters; the built-in default when the value
// does not read as a finite number.
double number_of(const Record& P, const char* key) {
    const double fallback = geom::Text::DEFAULTS().at(key).get<double>();
    try {
        return text::param_real(P, key, fallback);
    } catch (const std::exception&) {
        return fallback;
    }
}

QString text_of(const Record& P, const char* key) {
    const text::TextParams* value = text::param_value(P, key);
    return value ? QString::fromStdString(text::param_text(*value)) : QString();
}

bool flag_of(const Record& P, const char* key) {
    return text::param_flag(P, key, geom::Text::DEFAULTS().at(key).get<bool>());
}

QComboBox* choice_box(const QStringList& items, const QString& current) {
    auto* box = new QComboBox;
    box->addItems(items);
    if (items.contains(current)) box->setCurrentText(current);
    return box;
}

QString ellipsis(const char* text) { return QString::fromUtf8(text) + QStringLiteral("\u2026"); }

}  // namespace

TextDialog::TextDialog(canvas::Canvas& canvas, const std::optional<Record>& given, QWidget* parent,
                       dialogs::BasicPrompter* asks)
    : QDialog(parent), cv(canvas),
      own_asks_(asks != nullptr ? nullptr : std::make_unique<dialogs::BasicWidgetPrompter>(this)),
      asks_(asks != nullptr ? *asks : *own_asks_) {
    setWindowTitle(QStringLiteral("Text"));
    resize(760, 620);

    // Later sources win key by key: the caller's parameters, then the
    // remembered defaults, then the built-in ones.
    Record P = geom::Text::DEFAULTS();
    const Record remembered = text::ui::settings_text_defaults(platform::Settings());
    for (const auto& [key, value] : remembered.items()) P[key] = value;
    if (given && given->is_object())
        for (const auto& [key, value] : given->items()) P[key] = value;
    const QString unit = QString::fromStdString(std::string(cv.display_unit()));
    const double k = 1.0 / cv.ufac();

    text = new QPlainTextEdit(text_of(P, "text"));
    text->setFixedHeight(80);
    QFont big = text->font();
    big.setPointSize(13);
    text->setFont(big);
    font_file = text_of(P, "font_file");
    // A font file named in a drawing is registered only through the font
    // registry, which opens nothing but acceptable local font files.
    if (!font_file.isEmpty()) text::load_font_file(font_file);
    family = new QFontComboBox;
    family->setEditable(true);
    family->setMaxVisibleItems(24);
    family->setCurrentFont(QFont(text::resolve_family(text_of(P, "family"))));
    style = new QComboBox;
    height = dialogs::dspin(number_of(P, "height") * k, 0.001, 100000.0, 4, 0.125, unit);
    spacing = dialogs::dspin(number_of(P, "spacing") * 100, -90, 500, 1, 1, QStringLiteral("%"));
    word = dialogs::dspin(number_of(P, "word_spacing") * 100, -90, 500, 1, 5, QStringLiteral("%"));
    lines = dialogs::dspin(number_of(P, "line_spacing"), 0.5, 5, 2, 0.05);
    align = choice_box({"left", "center", "right"}, text_of(P, "align"));
    const double radius = number_of(P, "arc_radius");
    arc_on = new QCheckBox(QStringLiteral("Text on arc"));
    arc_on->setChecked(radius > 0);
    arc_r = dialogs::dspin((radius > 0 ? radius : 6.0) * k, 0.01, 100000.0, 3, 0.25, unit);
    arc_mode = choice_box({"top", "bottom"}, text_of(P, "arc_mode"));
    weld = new QCheckBox(QStringLiteral("Weld overlapping letters (script fonts)"));
    weld->setChecked(flag_of(P, "weld"));
    stencil = new QCheckBox(QStringLiteral("Stencil / auto-bridge islands"));
    stencil->setChecked(flag_of(P, "stencil"));
    bw = dialogs::dspin(number_of(P, "bridge_width") * k, 0.001, 100, 4, 0.03125, unit);
    prev = new dialogs::Preview;
    prev->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    cb_default = new QCheckBox(QStringLiteral("Remember font && settings as default"));

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("Text (Enter for new line):")));
    layout->addWidget(text);
    auto* grid = new QGridLayout;
    build_grid(*grid);
    layout->addLayout(grid);
    layout->addWidget(prev, 1);
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(cb_default);
    bottom->addStretch();
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    bottom->addWidget(buttons);
    layout->addLayout(bottom);

    timer = new QTimer(this);
    timer->setSingleShot(true);
    timer->setInterval(TEXT_PREVIEW_DELAY_MS);
    connect(timer, &QTimer::timeout, this, &TextDialog::update_preview);
    connect(family, &QFontComboBox::currentFontChanged, this, [this](const QFont& font) { fill_styles(font); });
    fill_styles(family->currentFont(), text_of(P, "style"));

    connect(text, &QPlainTextEdit::textChanged, this, &TextDialog::start_timer);
    for (QDoubleSpinBox* box : {height, spacing, word, lines, arc_r, bw})
        connect(box, &QDoubleSpinBox::valueChanged, this, &TextDialog::start_timer);
    for (QComboBox* box : {align, arc_mode, style})
        connect(box, &QComboBox::currentIndexChanged, this, &TextDialog::start_timer);
    for (QCheckBox* box : {arc_on, weld, stencil}) connect(box, &QCheckBox::toggled, this, &TextDialog::start_timer);
    update_preview();
}

TextDialog::~TextDialog() = default;

void TextDialog::build_grid(QGridLayout& grid) {
    auto* browse = new QPushButton(ellipsis("Browse fonts"));
    connect(browse, &QPushButton::clicked, this, &TextDialog::browse_fonts);
    auto* load = new QPushButton(ellipsis("Load font file"));
    connect(load, &QPushButton::clicked, this, &TextDialog::load_font);
    const auto label = [](const char* words) { return new QLabel(QString::fromUtf8(words)); };

    grid.addWidget(label("Font"), 0, 0);
    grid.addWidget(family, 0, 1, 1, 2);
    grid.addWidget(browse, 0, 3);
    grid.addWidget(style, 0, 4);
    grid.addWidget(load, 0, 5);
    grid.addWidget(label("Cap height"), 1, 0);
    grid.addWidget(height, 1, 1);
    grid.addWidget(label("Letter spacing"), 1, 2);
    grid.addWidget(spacing, 1, 3);
    grid.addWidget(label("Word spacing"), 1, 4);
    grid.addWidget(word, 1, 5);
    grid.addWidget(label("Line spacing"), 2, 0);
    grid.addWidget(lines, 2, 1);
    grid.addWidget(label("Align"), 2, 2);
    grid.addWidget(align, 2, 3);
    grid.addWidget(arc_on, 3, 0);
    grid.addWidget(label("Radius"), 3, 2);
    grid.addWidget(arc_r, 3, 3);
    grid.addWidget(label("Position"), 3, 4);
    grid.addWidget(arc_mode, 3, 5);
    grid.addWidget(weld, 4, 0, 1, 2);
    grid.addWidget(stencil, 4, 2, 1, 2);
    grid.addWidget(label("Bridge width"), 4, 4);
    grid.addWidget(bw, 4, 5);
}

void TextDialog::start_timer() { timer->start(); }

void TextDialog::fill_styles(const QFont& font, const QString& want) {
    text::ui::fill_style_box(*style, font.family(), want.isEmpty() ? style->currentText() : want, true);
    if (want.isEmpty()) font_file.clear();
    start_timer();
}

void TextDialog::browse_fonts() {
    QString sample = text->toPlainText().section(QLatin1Char('\n'), 0, 0);
    if (sample.isEmpty()) sample = QStringLiteral("Halvane");
    const std::optional<QString> chosen = asks_.choose_font_family(sample, family->currentFont().family());
    if (!chosen || chosen->isEmpty()) return;
    family->setCurrentFont(QFont(*chosen));
    fill_styles(QFont(*chosen));
}

void TextDialog::load_font() {
    const QString path =
        asks_.open_file(QStringLiteral("Load font"), QString(), QStringLiteral("Fonts (*.ttf *.otf *.ttc)"));
    if (path.isEmpty()) return;
    const std::optional<QString> loaded = text::load_font_file(path);
    if (!loaded || loaded->isEmpty()) {
        asks_.warning(QStringLiteral("Font"), QStringLiteral("Could not load that font file."));
        return;
    }
    family->setCurrentFont(QFont(*loaded));
    fill_styles(QFont(*loaded));
    font_file = path;  // last: the fills above drop the file
}

Record TextDialog::params() const {
    const double u = cv.ufac();
    const QString words = text->toPlainText();
    const QString shape = style->currentText();
    return Record{
        {"text", words.isEmpty() ? std::string(" ") : words.toStdString()},
        {"family", family->currentFont().family().toStdString()},
        {"style", shape.isEmpty() ? std::string("Regular") : shape.toStdString()},
        {"font_file", font_file.toStdString()},
        {"height", height->value() * u},
        {"spacing", spacing->value() / 100.0},
        {"word_spacing", word->value() / 100.0},
        {"line_spacing", lines->value()},
        {"align", align->currentText().toStdString()},
        {"arc_radius", arc_on->isChecked() ? arc_r->value() * u : 0.0},
        {"arc_mode", arc_mode->currentText().toStdString()},
        {"weld", weld->isChecked()},
        {"stencil", stencil->isChecked()},
        {"bridge_width", bw->value() * u},
    };
}

void TextDialog::update_preview() {
    try {
        auto shown = std::make_shared<geom::Text>(params());
        const std::size_t contours = shown->rings().size();
        double w = 0.0, h = 0.0;
        if (contours > 0) {
            const geom::Box box = shown->bbox();
            w = box.x1 - box.x0;
            h = box.y1 - box.y0;
        }
        const QString caption = QString::number(contours) + QStringLiteral(" contours   W ") +
                                QString::fromStdString(cv.fmt(w)) + QStringLiteral(" x H ") +
                                QString::fromStdString(cv.fmt(h)) + QLatin1Char(' ') +
                                QString::fromStdString(std::string(cv.display_unit()));
        prev->set_ents({shown}, caption);
    } catch (const std::exception& e) {
        prev->set_ents({}, QStringLiteral("Error: ") + QString::fromUtf8(e.what()));
    }
}

}  // namespace zorncad::commands::ui

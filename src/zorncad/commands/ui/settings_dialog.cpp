#include "zorncad/commands/ui/settings_dialog.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <algorithm>
#include <cmath>
#include <functional>

#include "zorncad/canvas/canvas.h"
#include "zorncad/dialogs/dspin.h"
#include "zorncad/platform/settings.h"
#include "zorncad/platform/sibling.h"
#include "zorncad/text/fonts.h"
#include "zorncad/tolerances.h"

namespace zorncad::commands::ui {
namespace {

QString button_style(const QString& colour) {
    return QStringLiteral("background:") + colour + QStringLiteral(";color:#111;font-weight:bold;");
}

// The field beside its Browse button, which runs `browse`.
QWidget* with_browse(QLineEdit* field, QObject* owner, const std::function<void()>& browse) {
    auto* row = new QWidget;
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(field, 1);
    auto* button = new QPushButton(QStringLiteral("Browse\u2026"));
    QObject::connect(button, &QPushButton::clicked, owner, browse);
    layout->addWidget(button);
    return row;
}

QLabel* heading(const QString& text) {
    auto* label = new QLabel(QStringLiteral("<b>") + text + QStringLiteral("</b>"));
    label->setTextFormat(Qt::RichText);
    return label;
}

}  // namespace

SettingsDialog::SettingsDialog(canvas::Canvas& cv, dialogs::Prompter& prompter, const SettingsDefaults& defaults,
                               QWidget* parent)
    : QDialog(parent), cv_(cv), prompter_(prompter) {
    setWindowTitle(QStringLiteral("Settings"));
    resize(640, 360);
    const platform::Settings settings;
    const double u = cv.ufac();
    auto* form = new QFormLayout(this);

    units = new QComboBox;
    units->addItems({QStringLiteral("in"), QStringLiteral("mm")});
    units->setCurrentText(QString::fromStdString(cv.doc.units));
    sw = dialogs::dspin(cv.doc.sheet.width / u, 1, 100000, 2, 1);
    sh = dialogs::dspin(cv.doc.sheet.height / u, 1, 100000, 2, 1);
    nudge = dialogs::dspin(platform::stored_float(settings, QStringLiteral("nudge"), platform::NUDGE_DEFAULT) / u,
                           0.0001, 100, 4, 0.0625);

    QString program = settings.value(QStringLiteral("torvane_path")).toString();
    if (program.isEmpty()) program = platform::default_torvane();
    pc_path = new QLineEdit(program);
    const auto stored_or = [&](const QString& key, const std::function<QString()>& fallback) {
        if (settings.contains(key)) return settings.value(key).toString();
        return fallback ? fallback() : QString();
    };
    handoff = new QLineEdit(stored_or(QStringLiteral("handoff_dir"), defaults.handoff_dir));
    fontdir = new QLineEdit(stored_or(QStringLiteral("font_dir"), defaults.font_dir));

    auto* sheet = new QWidget;
    auto* sheet_row = new QHBoxLayout(sheet);
    sheet_row->setContentsMargins(0, 0, 0, 0);
    sheet_row->addWidget(sw, 1);
    sheet_row->addWidget(new QLabel(QStringLiteral("x")), 0);
    sheet_row->addWidget(sh, 1);

    form->addRow(QStringLiteral("Drawing units"), units);
    form->addRow(QStringLiteral("Sheet size (W x H)"), sheet);
    form->addRow(QStringLiteral("Arrow-key nudge"), nudge);
    form->addRow(heading(QStringLiteral("Torvane link")));
    // Started directly, never through a shell: a program or a script marked executable.
    form->addRow(QStringLiteral("Torvane program (an executable file)"),
                 with_browse(pc_path, this, [this] { browse_pc(); }));
    form->addRow(QStringLiteral("Hand-off folder for DXFs"), with_browse(handoff, this, [this] { browse_ho(); }));
    form->addRow(QStringLiteral("Extra fonts folder"), fontdir);
    form->addRow(heading(QStringLiteral("Cut-side colors")));

    auto* swatches = new QWidget;
    auto* swatch_row = new QHBoxLayout(swatches);
    swatch_row->setContentsMargins(0, 0, 0, 0);
    const std::map<std::string, QString> captions = {{"inside", QStringLiteral("Inside")},
                                                     {"outside", QStringLiteral("Outside")},
                                                     {"online", QStringLiteral("On line")}};
    for (const platform::CutSideColour& side : platform::CUT_SIDE_COLOURS) {
        auto* button = new QPushButton(captions.at(side.side));
        colors[side.side] = platform::cut_side_colour(settings, side);
        button->setStyleSheet(button_style(colors[side.side]));
        connect(button, &QPushButton::clicked, this, [this, key = std::string(side.side)] { pick_color(key); });
        color_buttons[side.side] = button;
        swatch_row->addWidget(button);
    }
    form->addRow(QStringLiteral("Colors"), swatches);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    form->addRow(buttons);
}

void SettingsDialog::pick_color(const std::string& side) {
    if (const std::optional<QColor> chosen =
            prompter_.get_color(QColor(colors.at(side)), QStringLiteral("Cut-side color")))
        set_color(side, *chosen);
}

void SettingsDialog::set_color(const std::string& side, const QColor& colour) {
    colors[side] = colour.name();
    color_buttons.at(side)->setStyleSheet(button_style(colors[side]));
}

void SettingsDialog::browse_pc() {
    const QString file =
        prompter_.open_file(QStringLiteral("Torvane program"), pc_path->text(), QStringLiteral("All files (*)"));
    if (!file.isEmpty()) pc_path->setText(file);
}

void SettingsDialog::browse_ho() {
    const QString folder = prompter_.open_folder(QStringLiteral("Hand-off folder"), handoff->text());
    if (!folder.isEmpty()) handoff->setText(folder);
}

void SettingsDialog::apply() {
    platform::Settings settings;
    const double u = cv_.ufac();
    settings.setValue(QStringLiteral("nudge"), nudge->value() * u);
    settings.setValue(QStringLiteral("torvane_path"), pc_path->text().trimmed());
    settings.setValue(QStringLiteral("handoff_dir"), handoff->text().trimmed());
    settings.setValue(QStringLiteral("font_dir"), fontdir->text().trimmed());
    for (const platform::CutSideColour& side : platform::CUT_SIDE_COLOURS)
        settings.setValue(QLatin1String(side.key), colors.at(side.side));
    cv_.load_cut_colors();

    document::Document& doc = cv_.doc;
    const document::Sheet sheet{sw->value() * u, sh->value() * u};
    const std::string unit = units->currentText().toStdString();
    // The boxes give back what they showed within rounding: that is no change.
    const auto moved = [](double now, double before) {
        return std::abs(now - before) > ROUNDING_FRACTION * std::max(1.0, std::abs(before));
    };
    if (unit != doc.units || moved(sheet.width, doc.sheet.width) || moved(sheet.height, doc.sheet.height))
        doc.modified = true;
    doc.sheet = sheet;
    doc.units = unit;
    settings.setValue(QStringLiteral("units"), units->currentText());
    text::load_font_folder(fontdir->text().trimmed());
}

}  // namespace zorncad::commands::ui

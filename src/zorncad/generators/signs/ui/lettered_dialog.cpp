#include "zorncad/generators/signs/ui/lettered_dialog.h"

#include <QComboBox>
#include <QFontComboBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QSettings>
#include <optional>

#include "zorncad/dialogs/preview.h"
#include "zorncad/dialogs/prompter.h"
#include "zorncad/generators/signs/ui/stored_fields.h"
#include "zorncad/text/fonts.h"

namespace zorncad::generators::signs::ui {

LetteredDialog::LetteredDialog(canvas::Canvas& canvas, dialogs::Prompter& prompter, int interval_ms, QWidget* parent)
    : DebouncedDialog(canvas, interval_ms, parent), prompter_(prompter) {}

QHBoxLayout* LetteredDialog::font_row(const QSettings& s, const QString& family_key) {
    family = new QFontComboBox;
    family->setCurrentFont(QFont(stored_family(s, family_key)));
    style = new QComboBox;
    auto* pick = new QPushButton(QStringLiteral("Browse\u2026"));
    auto* row = new QHBoxLayout;
    row->addWidget(family, 1);
    row->addWidget(pick);
    connect(family, &QFontComboBox::currentFontChanged, this, [this](const QFont& font) { fill_styles(font); });
    connect(pick, &QPushButton::clicked, this, [this] { browse(); });
    return row;
}

void LetteredDialog::fill_styles(const QFont& font, const QString& want) {
    const QString wanted = want.isEmpty() ? style->currentText() : want;
    const QStringList names = text::styles(font.family());
    {
        const QSignalBlocker quiet(style);
        style->clear();
        style->addItems(names);
        if (const int at = style->findText(wanted); at >= 0) style->setCurrentIndex(at);
    }
    restart();
}

void LetteredDialog::browse() {
    const std::optional<QString> chosen = prompter_.choose_font_family(sample_text(), family->currentFont().family());
    if (chosen && !chosen->isEmpty()) family->setCurrentFont(QFont(*chosen));
}

std::string LetteredDialog::style_or_regular() const {
    const QString name = style->currentText();
    return name.isEmpty() ? std::string("Regular") : name.toStdString();
}

void LetteredDialog::show_failure(const QString& why) {
    result.clear();
    prev->set_ents({}, QStringLiteral("Check the settings: ") + why);
}

}  // namespace zorncad::generators::signs::ui

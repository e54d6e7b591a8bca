#pragma once
// The sign dialogs with lettering (sign wizard, address signs, trophies): a
// font family with its style list and a font browser, a result rebuilt after
// each pause in the editing, and the caption a failed rebuild shows.
#include <QFont>
#include <QString>
#include <vector>

#include "geom/entities/entity_fwd.h"
#include "zorncad/generators/signs/ui/debounced_dialog.h"

class QComboBox;
class QFontComboBox;
class QHBoxLayout;
class QSettings;

namespace zorncad::dialogs {
class Prompter;
}

namespace zorncad::generators::signs::ui {

class LetteredDialog : public DebouncedDialog {
    Q_OBJECT

public:
    QFontComboBox* family = nullptr;
    QComboBox* style = nullptr;  // the styles of the family
    // The entities of the latest rebuild, in inches; empty before the first
    // one and after one that failed.
    std::vector<geom::EntityPtr> result;

    // Refills `style` with the family's styles without a change signal,
    // selects `want` (none or empty: the style current so far) when the family
    // has it, else the family's first style, and restarts the timer.
    void fill_styles(const QFont& font, const QString& want = QString());
    // Asks the font browser for a family, its rows showing sample_text();
    // a chosen family replaces the current one (and so refills the styles).
    void browse();

protected:
    LetteredDialog(canvas::Canvas& canvas, dialogs::Prompter& prompter, int interval_ms, QWidget* parent);

    // Makes `family` (from family_key, else the text tool's family, else
    // "Arial") and an empty `style`; gives the row of the family box and its
    // "Browse…" button. The family's change signal is connected only after
    // the stored family is set.
    QHBoxLayout* font_row(const QSettings& s, const QString& family_key);
    // The text the font browser shows its families in.
    virtual QString sample_text() const = 0;
    // The text the style list stands for: "Regular" when it is empty.
    std::string style_or_regular() const;
    // Empties the result and the preview, the caption saying why.
    void show_failure(const QString& why);

private:
    dialogs::Prompter& prompter_;
};

}  // namespace zorncad::generators::signs::ui

#pragma once
// One line of text laid along an existing entity, the guide, as cut
// outlines: text, font, cap height, letter spacing, the gap from the guide,
// the position along it, the other side of the line and welding, previewed
// live beside the guide. The outlines of the latest preview are the result;
// the guide is never changed and the dialog never changes the drawing.
// Remembers its values (keys tp_*) only when the caller calls save().
#include <QDialog>
#include <QFont>
#include <QString>
#include <memory>
#include <optional>
#include <vector>

#include "geom/entities/entity_poly.h"
#include "zorncad/dialogs/text_choices.h"
#include "zorncad/platform/settings.h"

class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QFontComboBox;
class QLabel;
class QLineEdit;
class QTimer;

namespace zorncad::canvas {
class Canvas;
}

namespace zorncad::dialogs {
class Preview;
class BasicPrompter;
}  // namespace zorncad::dialogs

namespace zorncad::generators::paths::ui {

// The placement waits this long after the last change, milliseconds.
inline constexpr int TEXT_ON_PATH_DELAY_MS = 220;

// The line the info label shows when the text is longer than the guide.
inline const QString TEXT_TOO_LONG =
    QStringLiteral("\u26a0 Text is longer than the path \u2014 it will bunch up at the end.");

class TextOnPathDialog : public QDialog {
    Q_OBJECT

public:
    // The font browser goes to `asks`, or to a modal box over this dialog
    // when none is given. The first preview follows TEXT_ON_PATH_DELAY_MS
    // after the dialog starts.
    TextOnPathDialog(canvas::Canvas& cv, geom::EntityPtr path_ent, QWidget* parent = nullptr,
                     dialogs::BasicPrompter* asks = nullptr);
    ~TextOnPathDialog() override;

    canvas::Canvas& cv;
    const geom::EntityPtr path_ent;
    // The guide's longest path; nothing for an entity without paths.
    std::optional<std::vector<geom::Seg>> segs;
    bool closed = false;
    platform::Settings s;
    QLineEdit* text = nullptr;
    QFontComboBox* family = nullptr;
    QComboBox* style = nullptr;
    QDoubleSpinBox* height = nullptr;   // display unit
    QDoubleSpinBox* spacing = nullptr;  // percent
    QDoubleSpinBox* offset = nullptr;   // display unit
    QComboBox* align = nullptr;
    QCheckBox* flip = nullptr;
    QCheckBox* weld = nullptr;
    QLabel* info = nullptr;
    dialogs::Preview* prev = nullptr;
    QTimer* timer = nullptr;
    // The outlines of the latest successful refresh; empty before the first
    // and after a failed one.
    std::vector<std::shared_ptr<geom::Poly>> result;

    // The font browser on the text and the current family.
    void browse();
    // Refills the styles for `font`'s family, keeping `want` (else the style
    // shown so far) when offered, else the family's first style.
    void fill_styles(const QFont& font, const QString& want = QString());
    // "text", "family", "style", "height" (inches) and "spacing" (fraction).
    geom::Record params() const;
    // Places the text along the guide on the drawing's current layer:
    // `result`, the fit warning or "Error: <message>", and the preview.
    void refresh();
    // The values save() stores.
    dialogs::TextOnPathValues values() const;
    void save();

private:
    void start_timer();

    std::unique_ptr<dialogs::BasicPrompter> own_asks_;
    dialogs::BasicPrompter& asks_;
};

}  // namespace zorncad::generators::paths::ui

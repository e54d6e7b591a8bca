#pragma once
// Where a text entity is written and styled before it becomes cut outlines:
// the words (several lines), font family and style or a font file, cap
// height, letter, word and line spacing, alignment, an arc to bend onto,
// welding and stencil bridges, with a live preview of the outlines. The
// dialog returns the text parameters (params()); it never changes the
// drawing and writes no settings.
//
// Lengths are held in inches and shown in the drawing's display unit;
// letter and word spacing are fractions of the cap height shown in percent.
#include <QDialog>
#include <QFont>
#include <QString>
#include <memory>
#include <optional>

#include <nlohmann/json.hpp>

#include "geom/entities/entity.h"

class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QFontComboBox;
class QGridLayout;
class QPlainTextEdit;
class QTimer;

namespace zorncad::canvas {
class Canvas;
}

namespace zorncad::dialogs {
class Preview;
class BasicPrompter;
}  // namespace zorncad::dialogs

namespace zorncad::commands::ui {

// The preview waits this long after the last change, milliseconds.
inline constexpr int TEXT_PREVIEW_DELAY_MS = 180;

class TextDialog : public QDialog {
    Q_OBJECT

public:
    // Starts from Text's built-in defaults, overlaid with the remembered text
    // defaults, overlaid with `params` (a text being edited gives all its
    // keys). The font browser, file dialog and warning go to `asks`, or to
    // modal boxes over this dialog when none is given.
    TextDialog(canvas::Canvas& cv, const std::optional<geom::Record>& params = std::nullopt, QWidget* parent = nullptr,
               dialogs::BasicPrompter* asks = nullptr);
    ~TextDialog() override;

    canvas::Canvas& cv;
    QPlainTextEdit* text = nullptr;
    QFontComboBox* family = nullptr;
    QComboBox* style = nullptr;
    QString font_file;                  // a loaded font file the text uses instead of the family; empty for none
    QDoubleSpinBox* height = nullptr;   // display unit
    QDoubleSpinBox* spacing = nullptr;  // percent
    QDoubleSpinBox* word = nullptr;     // percent
    QDoubleSpinBox* lines = nullptr;    // factor
    QComboBox* align = nullptr;
    QCheckBox* arc_on = nullptr;
    QDoubleSpinBox* arc_r = nullptr;  // display unit
    QComboBox* arc_mode = nullptr;
    QCheckBox* weld = nullptr;
    QCheckBox* stencil = nullptr;
    QDoubleSpinBox* bw = nullptr;  // display unit
    dialogs::Preview* prev = nullptr;
    QCheckBox* cb_default = nullptr;
    QTimer* timer = nullptr;  // single shot: the preview after a pause in the editing

    // Refills the styles for `font`'s family, keeping `want` (else the style
    // shown so far) when offered, else "Regular" when offered. Without `want`
    // the loaded font file is dropped: a family was chosen instead.
    void fill_styles(const QFont& font, const QString& want = QString());
    // "Browse fonts…": the font browser on the first line of the text.
    void browse_fonts();
    // "Load font file…": registers a font file through the font registry's
    // checks and makes its family the text's font.
    void load_font();
    // The fourteen text parameters as the widgets stand, lengths in inches.
    geom::Record params() const;
    // Builds the outlines and the caption "<n> contours   W <w> x H <h> <unit>",
    // or "Error: <message>" with an empty preview.
    void update_preview();

private:
    void build_grid(QGridLayout& grid);
    void start_timer();

    std::unique_ptr<dialogs::BasicPrompter> own_asks_;
    dialogs::BasicPrompter& asks_;
};

}  // namespace zorncad::commands::ui

#pragma once
// Everything a command or dialog asks the user, behind two interfaces: the
// window gives the commands a WidgetPrompter (modal Qt dialogs and message
// boxes), tests a scripted fake, so commands run without modal windows.
#include <QColor>
#include <QIcon>
#include <QString>
#include <QStringList>
#include <optional>

#include "geom/entities/entity_fwd.h"
#include "geom/entities/entity_record_fields.h"
#include "zorncad/dialogs/output_choices.h"
#include "zorncad/dialogs/text_choices.h"

class QDialog;

namespace zorncad::canvas {
class Canvas;
}

namespace zorncad::dialogs {

enum class SaveAnswer { Save, Discard, Cancel };

// What any dialog may ask of its own: boxes, file and folder choosers, a
// number, a text, a colour, a font family, a dialog of its own to run.
class BasicPrompter {
public:
    virtual ~BasicPrompter() = default;

    // Question with the buttons Save, Discard and Cancel; a closed box is Cancel.
    virtual SaveAnswer ask_save(const QString& title, const QString& text) = 0;
    // Question with Yes and No; true for Yes.
    virtual bool confirm(const QString& title, const QString& text) = 0;
    virtual void critical(const QString& title, const QString& text) = 0;
    virtual void warning(const QString& title, const QString& text) = 0;
    // A plain-text message with one OK button.
    virtual void information(const QString& title, const QString& text) = 0;

    // File dialogs; an empty text when cancelled.
    virtual QString open_file(const QString& title, const QString& dir, const QString& filter) = 0;
    virtual QString save_file(const QString& title, const QString& proposal, const QString& filter) = 0;
    // A folder; an empty text when cancelled.
    virtual QString open_folder(const QString& title, const QString& dir) = 0;
    // Several files to open, in the dialog's order; none when cancelled. Where a
    // prompter offers no multi-file dialog, the single-file one.
    virtual QStringList open_files(const QString& title, const QString& dir, const QString& filter) {
        const QString one = open_file(title, dir, filter);
        return one.isEmpty() ? QStringList() : QStringList{one};
    }

    // A decimal number; nothing when cancelled.
    virtual std::optional<double> get_double(const QString& title, const QString& label, double value, double lo,
                                             double hi, int decimals) = 0;

    // Shows a dialog that the command built (a generator or selection dialog)
    // and waits until it closes; true when it was accepted. The command reads
    // the dialog's result afterwards.
    virtual bool run_dialog(QDialog& dialog) = 0;

    // A read-only rich text with one OK button; a text taller than the screen scrolls.
    virtual void show_text(const QString& title, const QString& html) = 0;
    // A plain text above a list of plain lines, with one OK button; a list
    // taller than the screen scrolls. Where a prompter has no list of its
    // own, one message with the lines below the text.
    virtual void show_report(const QString& title, const QString& text, const QStringList& lines) {
        information(title, lines.isEmpty() ? text : text + QStringLiteral("\n\n") + lines.join(QChar('\n')));
    }
    // The about box: the program's icon beside a rich text.
    virtual void about(const QString& title, const QIcon& icon, const QString& html) = 0;

    // Hands a written file (or a folder) to the desktop's default application for its
    // type; where there is none, says so and where the file is.
    virtual void open_file_externally(const QString& path) = 0;

    // A line of text, the field starting at `value`; nothing when cancelled.
    virtual std::optional<QString> get_text(const QString& title, const QString& label, const QString& value) = 0;
    // A colour from the colour dialog starting at `initial`; nothing when cancelled.
    virtual std::optional<QColor> get_color(const QColor& initial, const QString& title) = 0;
    // A font family from the font browser, its rows showing `sample`, the row
    // of `current` preselected; nothing when cancelled or accepted without a row.
    virtual std::optional<QString> choose_font_family(const QString& sample, const QString& current) = 0;
};

// Everything a command asks: the basic questions and the option dialogs of
// the areas above the frames (DXF export, print, text, text on a path).
class Prompter : public BasicPrompter {
public:
    // The option dialogs; nothing when cancelled.
    virtual std::optional<ExportChoices> export_options(canvas::Canvas& cv, bool has_sel) = 0;
    virtual std::optional<PrintChoices> print_options(canvas::Canvas& cv, bool has_sel) = 0;
    // The text dialog, started from `params` (nothing: a new text from the
    // remembered defaults); nothing when cancelled.
    virtual std::optional<TextChoice> text_params(canvas::Canvas& cv, const std::optional<geom::Record>& params) = 0;
    // The text-on-path dialog along `guide`; nothing when cancelled.
    virtual std::optional<TextOnPathChoice> text_on_path(canvas::Canvas& cv, const geom::EntityPtr& guide) = 0;
};

}  // namespace zorncad::dialogs

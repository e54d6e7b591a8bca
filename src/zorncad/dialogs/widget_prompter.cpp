/*
 * Answers the prompter's questions with modal Qt dialogs, each opened over parent_. A call blocks
 * in the dialog's own event loop until the user closes it, then turns the outcome into a plain
 * value. Cancelling comes back as an empty text, an empty list, false or nullopt, depending on the
 * return type. The option dialogs live on the stack, so their choices are copied out before the
 * method returns.
 */
#include "zorncad/dialogs/widget_prompter.h"

#include <QCheckBox>
#include <QColorDialog>
#include <QDesktopServices>
#include <QDialog>
#include <QFileDialog>
#include <QInputDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QUrl>

#include "zorncad/dialogs/font_browser_dialog.h"
#include "zorncad/dialogs/text_box.h"
#include "zorncad/dialogs/text_dialog.h"
#include "zorncad/dialogs/text_on_path_dialog.h"

namespace zorncad::dialogs {

SaveAnswer WidgetPrompter::ask_save(const QString& title, const QString& text) {
    QMessageBox box(QMessageBox::Question, title, text, QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel,
                    parent_);
    // Qt would otherwise guess the format, and a file name that looks like markup would be
    // rendered instead of shown.
    box.setTextFormat(Qt::PlainText);
    const int answer = box.exec();
    if (answer == QMessageBox::Save) return SaveAnswer::Save;
    if (answer == QMessageBox::Discard) return SaveAnswer::Discard;
    // Closing the box or pressing Escape lands here too, so nothing is saved or discarded without
    // an explicit answer.
    return SaveAnswer::Cancel;
}

bool WidgetPrompter::confirm(const QString& title, const QString& text) {
    QMessageBox box(QMessageBox::Question, title, text, QMessageBox::Yes | QMessageBox::No, parent_);
    box.setTextFormat(Qt::PlainText);
    // Escape counts as No, so only a click or key on Yes confirms.
    return box.exec() == QMessageBox::Yes;
}

void WidgetPrompter::critical(const QString& title, const QString& text) {
    // Error texts carry file names and reader messages from outside: plain text.
    QMessageBox box(QMessageBox::Critical, title, text, QMessageBox::Ok, parent_);
    box.setTextFormat(Qt::PlainText);
    box.exec();
}

void WidgetPrompter::warning(const QString& title, const QString& text) {
    QMessageBox box(QMessageBox::Warning, title, text, QMessageBox::Ok, parent_);
    box.setTextFormat(Qt::PlainText);
    box.exec();
}

void WidgetPrompter::information(const QString& title, const QString& text) {
    QMessageBox box(QMessageBox::Information, title, text, QMessageBox::Ok, parent_);
    box.setTextFormat(Qt::PlainText);
    box.exec();
}

QString WidgetPrompter::open_file(const QString& title, const QString& dir, const QString& filter) {
    return QFileDialog::getOpenFileName(parent_, title, dir, filter);
}

QStringList WidgetPrompter::open_files(const QString& title, const QString& dir, const QString& filter) {
    // Replaces the base class's single-file fallback with a real multiple selection.
    return QFileDialog::getOpenFileNames(parent_, title, dir, filter);
}

QString WidgetPrompter::open_folder(const QString& title, const QString& dir) {
    return QFileDialog::getExistingDirectory(parent_, title, dir);
}

QString WidgetPrompter::save_file(const QString& title, const QString& proposal, const QString& filter) {
    return QFileDialog::getSaveFileName(parent_, title, proposal, filter);
}

std::optional<double> WidgetPrompter::get_double(const QString& title, const QString& label, double value, double lo,
                                                 double hi, int decimals) {
    bool ok = false;
    // A cancelled dialog still returns a number, so only ok tells a cancel from an accepted value.
    const double v = QInputDialog::getDouble(parent_, title, label, value, lo, hi, decimals, &ok);
    if (!ok) return std::nullopt;
    return v;
}

std::optional<ExportChoices> WidgetPrompter::export_options(canvas::Canvas& cv, bool has_sel) {
    ExportDialog dialog(cv, has_sel, parent_);
    if (dialog.exec() != QDialog::Accepted) return std::nullopt;
    // Read after exec() has returned: the dialog is then hidden, but its fields still hold what
    // the user set.
    return dialog.choices();
}

std::optional<PrintChoices> WidgetPrompter::print_options(canvas::Canvas& cv, bool has_sel) {
    PrintDialog dialog(cv, has_sel, parent_);
    if (dialog.exec() != QDialog::Accepted) return std::nullopt;
    return dialog.choices();
}

void WidgetPrompter::show_text(const QString& title, const QString& html) {
    TextBox box(title, html, parent_);
    box.exec();
}

void WidgetPrompter::about(const QString& title, const QIcon& icon, const QString& html) {
    QMessageBox box(parent_);
    box.setWindowTitle(title);
    box.setIconPixmap(icon.pixmap(96, 96));
    // Unlike the other message boxes, this one renders its text as markup, so callers must escape
    // any text they insert.
    box.setTextFormat(Qt::RichText);
    box.setText(html);
    box.exec();
}

void WidgetPrompter::open_file_externally(const QString& path) { QDesktopServices::openUrl(QUrl::fromLocalFile(path)); }

std::optional<QString> WidgetPrompter::get_text(const QString& title, const QString& label, const QString& value) {
    bool ok = false;
    const QString text = QInputDialog::getText(parent_, title, label, QLineEdit::Normal, value, &ok);
    // An accepted empty line is returned as an empty text, distinct from nullopt for a cancel.
    if (!ok) return std::nullopt;
    return text;
}

std::optional<QColor> WidgetPrompter::get_color(const QColor& initial, const QString& title) {
    const QColor picked = QColorDialog::getColor(initial, parent_, title);
    // The colour dialog reports a cancel as an invalid colour.
    if (!picked.isValid()) return std::nullopt;
    return picked;
}

std::optional<QString> WidgetPrompter::choose_font_family(const QString& sample, const QString& current) {
    FontBrowserDialog dialog(sample, current, parent_);
    if (dialog.exec() != QDialog::Accepted) return std::nullopt;
    return dialog.chosen;
}

std::optional<TextChoice> WidgetPrompter::text_params(canvas::Canvas& cv, const std::optional<geom::Record>& params) {
    TextDialog dialog(cv, params, parent_);
    if (dialog.exec() != QDialog::Accepted) return std::nullopt;
    // The tick is handed on with the parameters; storing the defaults is left to the caller.
    return TextChoice{dialog.params(), dialog.cb_default->isChecked()};
}

std::optional<TextOnPathChoice> WidgetPrompter::text_on_path(canvas::Canvas& cv, const geom::EntityPtr& guide) {
    TextOnPathDialog dialog(cv, guide, parent_);
    if (dialog.exec() != QDialog::Accepted) return std::nullopt;
    // The outlines are copied into the choice's own vector, since the dialog is destroyed on
    // return.
    return TextOnPathChoice{{dialog.result.begin(), dialog.result.end()}, dialog.values()};
}

bool WidgetPrompter::run_dialog(QDialog& dialog) {
    // A dialog built without a parent is placed over the prompter's window; one that has a parent
    // keeps it. The flags are passed along because setParent with the parent alone clears the
    // window flags, which would embed the dialog in the parent as a child widget.
    if (!dialog.parentWidget()) dialog.setParent(parent_, dialog.windowFlags());
    return dialog.exec() == QDialog::Accepted;
}

}  // namespace zorncad::dialogs

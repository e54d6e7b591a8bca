#include "zorncad/dialogs/basic_widget_prompter.h"

#include <QColorDialog>
#include <QDesktopServices>
#include <QDialog>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QInputDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QUrl>

#include "zorncad/dialogs/font_browser_dialog.h"
#include "zorncad/dialogs/report_box.h"
#include "zorncad/dialogs/text_box.h"
#include "zorncad/dialogs/type_ahead.h"

namespace zorncad::dialogs {

namespace {

// A message box over `parent` with these buttons, its text shown as plain
// text (error texts carry file names and reader messages from outside); the
// button pressed.
int message_box(QWidget* parent, QMessageBox::Icon icon, const QString& title, const QString& text,
                QMessageBox::StandardButtons buttons) {
    QMessageBox box(icon, title, text, buttons, parent);
    box.setTextFormat(Qt::PlainText);
    return box.exec();
}

}  // namespace

template <class Base>
SaveAnswer WidgetAsks<Base>::ask_save(const QString& title, const QString& text) {
    const int answer = message_box(parent_, QMessageBox::Question, title, text,
                                   QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel);
    if (answer == QMessageBox::Save) return SaveAnswer::Save;
    if (answer == QMessageBox::Discard) return SaveAnswer::Discard;
    return SaveAnswer::Cancel;
}

template <class Base>
bool WidgetAsks<Base>::confirm(const QString& title, const QString& text) {
    return message_box(parent_, QMessageBox::Question, title, text, QMessageBox::Yes | QMessageBox::No) ==
           QMessageBox::Yes;
}

template <class Base>
void WidgetAsks<Base>::critical(const QString& title, const QString& text) {
    message_box(parent_, QMessageBox::Critical, title, text, QMessageBox::Ok);
}

template <class Base>
void WidgetAsks<Base>::warning(const QString& title, const QString& text) {
    message_box(parent_, QMessageBox::Warning, title, text, QMessageBox::Ok);
}

template <class Base>
void WidgetAsks<Base>::information(const QString& title, const QString& text) {
    message_box(parent_, QMessageBox::Information, title, text, QMessageBox::Ok);
}

template <class Base>
QString WidgetAsks<Base>::open_file(const QString& title, const QString& dir, const QString& filter) {
    return QFileDialog::getOpenFileName(parent_, title, dir, filter);
}

template <class Base>
QStringList WidgetAsks<Base>::open_files(const QString& title, const QString& dir, const QString& filter) {
    return QFileDialog::getOpenFileNames(parent_, title, dir, filter);
}

template <class Base>
QString WidgetAsks<Base>::open_folder(const QString& title, const QString& dir) {
    return QFileDialog::getExistingDirectory(parent_, title, dir);
}

template <class Base>
QString WidgetAsks<Base>::save_file(const QString& title, const QString& proposal, const QString& filter) {
    QFileDialog dialog(parent_, title, proposal, filter);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    // The name is often typed right after the OK that led here.
    const TypeAhead type_ahead(dialog);
    if (dialog.exec() != QDialog::Accepted) return {};
    return dialog.selectedFiles().value(0);
}

template <class Base>
std::optional<double> WidgetAsks<Base>::get_double(const QString& title, const QString& label, double value, double lo,
                                                   double hi, int decimals) {
    bool ok = false;
    const double v = QInputDialog::getDouble(parent_, title, label, value, lo, hi, decimals, &ok);
    if (!ok) return std::nullopt;
    return v;
}

template <class Base>
void WidgetAsks<Base>::show_text(const QString& title, const QString& html) {
    TextBox box(title, html, parent_);
    box.exec();
}

template <class Base>
void WidgetAsks<Base>::show_report(const QString& title, const QString& text, const QStringList& lines) {
    ReportBox box(title, text, lines, parent_);
    box.exec();
}

template <class Base>
void WidgetAsks<Base>::about(const QString& title, const QIcon& icon, const QString& html) {
    QMessageBox box(parent_);
    box.setWindowTitle(title);
    box.setIconPixmap(icon.pixmap(96, 96));
    box.setTextFormat(Qt::RichText);
    box.setText(html);
    box.exec();
}

template <class Base>
void WidgetAsks<Base>::open_file_externally(const QString& path) {
    if (QDesktopServices::openUrl(QUrl::fromLocalFile(path))) return;
    // The file is written all the same: the user must learn where to find it.
    const QFileInfo file(path);
    const QString where = QDir::toNativeSeparators(file.absoluteFilePath());
    this->information(QStringLiteral("Open"),
                      QStringLiteral("No program to open %1 was found on this computer; it is saved at %2")
                          .arg(file.fileName(), where));
}

template <class Base>
std::optional<QString> WidgetAsks<Base>::get_text(const QString& title, const QString& label, const QString& value) {
    bool ok = false;
    const QString text = QInputDialog::getText(parent_, title, label, QLineEdit::Normal, value, &ok);
    if (!ok) return std::nullopt;
    return text;
}

template <class Base>
std::optional<QColor> WidgetAsks<Base>::get_color(const QColor& initial, const QString& title) {
    const QColor picked = QColorDialog::getColor(initial, parent_, title);
    if (!picked.isValid()) return std::nullopt;
    return picked;
}

template <class Base>
std::optional<QString> WidgetAsks<Base>::choose_font_family(const QString& sample, const QString& current) {
    FontBrowserDialog dialog(sample, current, parent_);
    if (dialog.exec() != QDialog::Accepted) return std::nullopt;
    return dialog.chosen;
}

template <class Base>
bool WidgetAsks<Base>::run_dialog(QDialog& dialog) {
    if (!dialog.parentWidget()) dialog.setParent(parent_, dialog.windowFlags());
    return dialog.exec() == QDialog::Accepted;
}

template class WidgetAsks<BasicPrompter>;
template class WidgetAsks<Prompter>;

}  // namespace zorncad::dialogs

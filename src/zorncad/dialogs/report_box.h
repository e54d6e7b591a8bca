#pragma once
// A report with one OK button: a plain text above a list of lines that
// scrolls, the box sized to its content but never taller or wider than the
// screen it opens on, so OK always stays on screen.
#include <QDialog>
#include <QString>
#include <QStringList>

class QLabel;
class QListWidget;

namespace zorncad::dialogs {

class ReportBox : public QDialog {
public:
    ReportBox(const QString& title, const QString& text, const QStringList& lines, QWidget* parent = nullptr);

    QLabel* text() const { return text_; }
    QListWidget* lines() const { return lines_; }

private:
    QLabel* text_;
    QListWidget* lines_;
};

}  // namespace zorncad::dialogs

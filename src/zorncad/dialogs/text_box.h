#pragma once
// A read-only rich text with one OK button, sized to its text but never taller
// than the screen it opens on: a longer text scrolls inside the box.
#include <QDialog>
#include <QString>

class QTextBrowser;

namespace zorncad::dialogs {

class TextBox : public QDialog {
public:
    TextBox(const QString& title, const QString& html, QWidget* parent = nullptr);

    QTextBrowser* view() const { return view_; }

private:
    QTextBrowser* view_;
};

}  // namespace zorncad::dialogs

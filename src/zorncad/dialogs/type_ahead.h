#pragma once
// Keys typed while a dialog is on its way. A file dialog can take a second or
// more to open (a desktop's own dialog, a slow disk, work still under way on
// the window's thread), and the user types the name at once after the OK that
// led to it: without this, those keys reach the window behind, or are dropped
// once the dialog blocks that window. While a TypeAhead lives, the keys meant
// for any other window are kept and handed to the dialog when it shows, in
// the order typed; mouse input meant for other windows is dropped meanwhile.
#include <QObject>
#include <memory>
#include <vector>

class QDialog;
class QEvent;

namespace zorncad::dialogs {

class TypeAhead : public QObject {
public:
    // Made after `dialog` is built and before it is shown: takes in at once
    // the input that came in the meantime.
    explicit TypeAhead(QDialog& dialog);
    ~TypeAhead() override;
    TypeAhead(const TypeAhead&) = delete;
    TypeAhead& operator=(const TypeAhead&) = delete;

protected:
    bool eventFilter(QObject* target, QEvent* event) override;

private:
    // Sends the kept keys to the dialog's focus field and lets the input go its own way again.
    void hand_over();

    QDialog& dialog_;
    std::vector<std::unique_ptr<QEvent>> keys_;
    bool holding_ = true;
};

}  // namespace zorncad::dialogs

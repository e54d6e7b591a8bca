#include "zorncad/dialogs/form_scroll.h"

#include <QScrollArea>
#include <QScrollBar>

namespace zorncad::dialogs {

namespace {

// The width follows the form as the style lays it out, which is known only
// once the dialog is polished: a width fixed beforehand cut fields off.
class FormScroll : public QScrollArea {
public:
    QSize sizeHint() const override { return {across(widget()->sizeHint().width()), QScrollArea::sizeHint().height()}; }
    QSize minimumSizeHint() const override {
        return {across(widget()->minimumSizeHint().width()), QScrollArea::minimumSizeHint().height()};
    }

private:
    int across(int form_width) const { return form_width + 2 * frameWidth() + verticalScrollBar()->sizeHint().width(); }
};

}  // namespace

QWidget* form_scroll(QWidget* form) {
    auto* scroll = new FormScroll;
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setWidgetResizable(true);
    scroll->setWidget(form);
    return scroll;
}

}  // namespace zorncad::dialogs

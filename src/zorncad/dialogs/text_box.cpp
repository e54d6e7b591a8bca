#include "zorncad/dialogs/text_box.h"

#include <QDialogButtonBox>
#include <QGuiApplication>
#include <QScreen>
#include <QScrollBar>
#include <QTextBrowser>
#include <QTextDocument>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>
#include <memory>

namespace zorncad::dialogs {

namespace {

// Share of the screen's free width and height the box may take, so its frame
// and the taskbar stay clear.
constexpr double MAX_SCREEN_SHARE = 0.85;

}  // namespace

TextBox::TextBox(const QString& title, const QString& html, QWidget* parent)
    : QDialog(parent), view_(new QTextBrowser(this)) {
    setWindowTitle(title);
    view_->setHtml(html);
    view_->setOpenLinks(false);
    view_->setFrameShape(QFrame::NoFrame);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(view_, 1);
    layout->addWidget(buttons);

    // The whole text when it fits, else as much as the screen allows. A copy
    // laid out without a width takes the text's natural size (the view's own
    // document always follows the view's width).
    view_->ensurePolished();  // the style sheet's font
    const std::unique_ptr<QTextDocument> doc(view_->document()->clone());
    doc->setDefaultFont(view_->font());
    doc->setTextWidth(-1);
    const QScreen* screen = parent != nullptr ? parent->screen() : QGuiApplication::primaryScreen();
    const QRect free = screen != nullptr ? screen->availableGeometry() : QRect(0, 0, 800, 600);
    const int chrome_w = layout->contentsMargins().left() + layout->contentsMargins().right() +
                         view_->verticalScrollBar()->sizeHint().width() + 2 * view_->frameWidth();
    const int chrome_h = layout->contentsMargins().top() + layout->contentsMargins().bottom() + layout->spacing() +
                         buttons->sizeHint().height() + 2 * view_->frameWidth();
    const int text_w = static_cast<int>(std::ceil(doc->size().width()));
    const int text_h = static_cast<int>(std::ceil(doc->size().height()));
    const int max_w = static_cast<int>(free.width() * MAX_SCREEN_SHARE);
    const int max_h = static_cast<int>(free.height() * MAX_SCREEN_SHARE);
    resize(std::min(text_w + chrome_w, max_w), std::min(text_h + chrome_h, max_h));
}

}  // namespace zorncad::dialogs

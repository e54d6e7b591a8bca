#include "zorncad/dialogs/report_box.h"

#include <QDialogButtonBox>
#include <QGuiApplication>
#include <QLabel>
#include <QListWidget>
#include <QScreen>
#include <QScrollBar>
#include <QVBoxLayout>
#include <algorithm>
#include <vector>

namespace zorncad::dialogs {

namespace {

// Share of the screen's free width and height the box may take, so its frame
// and the taskbar stay clear.
constexpr double MAX_SCREEN_SHARE = 0.85;
// Lines of the list laid out between two turns of the event loop.
constexpr int LAYOUT_BATCH = 200;
// Lines measured for the box's width, the longest by their characters.
constexpr std::size_t WIDTHS_MEASURED = 64;

// Lines that say the cut file will not come out as drawn stand out.
bool is_alarm(const QString& line) {
    return line.startsWith(QStringLiteral("RED:")) || line.startsWith(QStringLiteral("WARNING:"));
}

}  // namespace

ReportBox::ReportBox(const QString& title, const QString& text, const QStringList& lines, QWidget* parent)
    : QDialog(parent), text_(new QLabel(text, this)), lines_(new QListWidget(this)) {
    setWindowTitle(title);
    text_->setTextFormat(Qt::PlainText);
    text_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    lines_->setWordWrap(true);
    lines_->setSelectionMode(QAbstractItemView::NoSelection);
    lines_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Wrapped lines are each laid out to be measured: thousands of them are
    // laid out a batch at a time once the box is shown, not all before.
    lines_->setLayoutMode(QListView::Batched);
    lines_->setBatchSize(LAYOUT_BATCH);
    for (const QString& line : lines) {
        auto* item = new QListWidgetItem(line, lines_);
        if (!is_alarm(line)) continue;
        QFont bold = item->font();
        bold.setBold(true);
        item->setFont(bold);
    }
    lines_->setVisible(!lines.isEmpty());
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(text_);
    layout->addWidget(lines_, 1);
    layout->addWidget(buttons);

    const QScreen* screen = parent != nullptr ? parent->screen() : QGuiApplication::primaryScreen();
    const QRect free = screen != nullptr ? screen->availableGeometry() : QRect(0, 0, 800, 600);
    const int max_w = static_cast<int>(free.width() * MAX_SCREEN_SHARE);
    const int max_h = static_cast<int>(free.height() * MAX_SCREEN_SHARE);
    // As wide as the longest line (wrapped past the screen's share), as tall
    // as every line when they fit. The widest lines are among those of the
    // most characters: only those are measured.
    const QFontMetrics metrics(lines_->font());
    std::vector<qsizetype> longest;
    for (qsizetype k = 0; k < lines.size(); ++k) longest.push_back(k);
    const auto measured = std::min(longest.size(), WIDTHS_MEASURED);
    std::partial_sort(longest.begin(), longest.begin() + static_cast<std::ptrdiff_t>(measured), longest.end(),
                      [&lines](qsizetype a, qsizetype b) { return lines[a].size() > lines[b].size(); });
    int widest = text_->sizeHint().width();
    for (std::size_t k = 0; k < measured; ++k)
        widest = std::max(widest, metrics.horizontalAdvance(lines[longest[k]]) + 24);
    const int w = std::min(widest + lines_->verticalScrollBar()->sizeHint().width() + 40, max_w);
    const int chrome_h = layout->contentsMargins().top() + layout->contentsMargins().bottom() +
                         2 * layout->spacing() + text_->heightForWidth(w) + buttons->sizeHint().height();
    // Each line as tall as it wraps in that width, with the item's padding,
    // until the box reaches its greatest height.
    const int text_w = w - lines_->verticalScrollBar()->sizeHint().width() - 40;
    int list_h = 2 * lines_->frameWidth() + 8;
    for (qsizetype k = 0; k < lines.size() && chrome_h + list_h < max_h; ++k)
        list_h += metrics.boundingRect(QRect(0, 0, text_w, 0), Qt::TextWordWrap, lines[k]).height() + 6;
    resize(w, std::min(chrome_h + (lines.isEmpty() ? 0 : list_h), max_h));
}

}  // namespace zorncad::dialogs

/*
 * Turns catalog items into pages of drawing operations, then hands them to the PDF writer. Items
 * are first put in category order, then dealt into a fixed grid, a new page with its header
 * starting whenever the grid is full. Layout works purely in printable-area pixels, and picture
 * sizes come through a callback, so pages can be built without writing a PDF.
 */
#include "zorncad/catalog/catalog_pdf.h"

#include <QFileInfo>
#include <QImageReader>
#include <algorithm>
#include <map>

namespace zorncad::catalog {

namespace {

using files::PdfLine;
using files::PdfPage;
using files::PdfPicture;
using files::PdfRect;
using files::PdfText;

constexpr int COLUMNS = 3;
constexpr int ROWS = 4;
constexpr int CELLS = COLUMNS * ROWS;
constexpr double HEAD = 150.0;  // top of the grid
constexpr double FOOT = 60.0;   // left empty below the grid
const QColor ACCENT("#c85a10");

const int LEFT_TOP = Qt::AlignLeft | Qt::AlignTop;
const int LEFT_MIDDLE = Qt::AlignLeft | Qt::AlignVCenter;
const int RIGHT_MIDDLE = Qt::AlignRight | Qt::AlignVCenter;
const int RIGHT_TOP = Qt::AlignRight | Qt::AlignTop;

void add_header(PdfPage& page, const Company& company, int number, double W) {
    page.push_back(PdfText{
        {0, 0, 0.7 * W, 80.0}, company.name + QStringLiteral(" \u2014 Designs"), LEFT_MIDDLE, 56, true, ACCENT});
    const QString contact =
        company.phone + QStringLiteral("   ") + company.email + QStringLiteral("   page ") + QString::number(number);
    page.push_back(PdfText{{0.55 * W, 0, 0.45 * W, 80.0}, contact, RIGHT_MIDDLE, 22, false, QColor("#333333")});
    page.push_back(PdfLine{{0, 100}, {W, 100}, ACCENT, 3});
}

// A design's size text, or empty text without a width.
QString size_of(const Item& item, const SizeText& size_text) {
    const auto w = item.find("w");
    // Records can be edited outside the program, so "w" may be absent or not a number; both count
    // as no size. A missing height is passed on as 0.
    if (!size_text || w == item.end() || !w->is_number() || w->get<double>() == 0.0) return {};
    const auto h = item.find("h");
    return size_text(w->get<double>(), h != item.end() && h->is_number() ? h->get<double>() : 0.0);
}

void add_cell(PdfPage& page, const Item& item, QPointF corner, QSizeF cell, const SizeText& size_text,
              const PictureSize& picture_size) {
    const double x = corner.x(), y = corner.y(), cw = cell.width(), ch = cell.height();
    page.push_back(PdfRect{{x + 10.0, y + 10.0, cw - 20.0, ch - 20.0}, QColor("#dddddd"), 2});
    const QString thumb = item_text(item, "thumb");
    // A missing thumbnail never reaches picture_size; the empty size just leaves the picture out
    // and the cell keeps its text.
    const QSize pixels = QFileInfo(thumb).isFile() ? picture_size(thumb) : QSize();
    if (pixels.width() > 0 && pixels.height() > 0) {
        // The picture area ends 140 above the cell's bottom, just clear of the name line, which
        // starts at 136.
        const QRectF box(x + 30.0, y + 30.0, cw - 60.0, ch - 170.0);
        // The smaller ratio fits the whole picture without distortion, enlarging small ones too.
        // In a 440 x 277.5 box a 600 x 300 picture gets s = 0.733 and becomes 440 x 220, centred
        // with 28.75 above and below.
        const double s = std::min(box.width() / pixels.width(), box.height() / pixels.height());
        const double dw = pixels.width() * s, dh = pixels.height() * s;
        page.push_back(
            PdfPicture{{box.left() + (box.width() - dw) / 2, box.top() + (box.height() - dh) / 2, dw, dh}, thumb});
    }
    const QRectF name_line(x + 30.0, y + ch - 136.0, cw - 60.0, 44.0);
    page.push_back(PdfText{name_line, item_text(item, "name"), LEFT_TOP, 26, true, QColor("#111111")});
    page.push_back(PdfText{{x + 30.0, y + ch - 90.0, cw - 60.0, 40.0},
                           item_text(item, "category") + QStringLiteral("   ") + size_of(item, size_text),
                           LEFT_TOP,
                           22,
                           false,
                           QColor("#555555")});
    // The price shares the name's rectangle, aligned right while the name is aligned left.
    if (const QString price = item_text(item, "price"); !price.isEmpty())
        page.push_back(PdfText{name_line, price, RIGHT_TOP, 28, true, ACCENT});
}

// The items grouped by category, groups in code point order.
std::vector<const Item*> in_print_order(const std::vector<Item>& items) {
    // The map sorts the categories, while push_back keeps the given order within each. The
    // pointers refer into `items`, which must stay unchanged while the order is in use.
    std::map<QByteArray, std::vector<const Item*>> groups;  // UTF-8 order is code point order
    for (const Item& item : items) groups[item_text(item, "category").toUtf8()].push_back(&item);
    std::vector<const Item*> order;
    order.reserve(items.size());
    for (const auto& [category, members] : groups) order.insert(order.end(), members.begin(), members.end());
    return order;
}

}  // namespace

Company company_block(const QSettings& settings) {
    const auto read = [&](const char* key) { return settings.value(QLatin1String(key), QString()).toString(); };
    return {read("co_name"), read("co_phone"), read("co_email")};
}

files::PdfLayout catalog_pdf_layout() {
    files::PdfLayout layout;
    layout.dpi = 200;
    layout.page = QPageSize(QPageSize::Letter);
    layout.orientation = QPageLayout::Portrait;
    layout.margins_in = QMarginsF(0.5, 0.5, 0.5, 0.5);
    layout.title = QStringLiteral("Design Catalog");
    return layout;
}

std::vector<PdfPage> catalog_pdf_pages(const std::vector<Item>& items, const Company& company,
                                       const SizeText& size_text, QSize area, const PictureSize& picture_size) {
    const double W = area.width(), H = area.height();
    const QSizeF cell(W / COLUMNS, (H - HEAD - FOOT) / ROWS);
    std::vector<PdfPage> pages;
    const std::vector<const Item*> order = in_print_order(items);
    for (std::size_t i = 0; i < order.size(); ++i) {
        const int k = int(i % CELLS);
        // A page is opened only when an item needs it, so exactly twelve items make one page. The
        // page is added before its header, which makes the new page count its number.
        if (k == 0) {
            pages.emplace_back();
            add_header(pages.back(), company, int(pages.size()), W);
        }
        // Cells fill row by row. On a 1500 x 2000 area cells are 500 x 447.5, so k = 7 is column
        // 1, row 2, with its corner at (500, 1045).
        const QPointF corner((k % COLUMNS) * cell.width(), HEAD + (k / COLUMNS) * cell.height());
        add_cell(pages.back(), *order[i], corner, cell, size_text, picture_size);
    }
    if (pages.empty())
        pages.push_back({PdfText{{0, 0, W, 200}, QStringLiteral("Catalog is empty"), Qt::AlignCenter, 40, false}});
    return pages;
}

// An unreadable picture yields an invalid size with negative sides, which add_cell's test for
// positive sides skips.
QSize picture_file_size(const QString& path) { return QImageReader(path).size(); }

void write_catalog_pdf(const QString& path, const std::vector<Item>& items, const Company& company,
                       const SizeText& size_text) {
    // One layout supplies both the area the pages are computed for and the replay settings, so the
    // coordinates match the printed page.
    const files::PdfLayout layout = catalog_pdf_layout();
    files::replay_pdf(path, layout,
                      catalog_pdf_pages(items, company, size_text, layout.printable_px(), picture_file_size));
}

}  // namespace zorncad::catalog

#pragma once
// A PDF as a list of drawing operations per page, built by a pure function and
// painted by one replayer, so what a page holds can be checked without a PDF.
// Coordinates are device pixels of the writer from the top-left corner of the
// printable area.
#include <QColor>
#include <QMarginsF>
#include <QPageLayout>
#include <QPageSize>
#include <QPointF>
#include <QRectF>
#include <QSize>
#include <QString>
#include <variant>
#include <vector>

namespace zorncad::files {

struct PdfText {
    QRectF rect;
    QString text;
    int flags = 0;  // Qt::AlignmentFlag values
    int pixel_size = 12;
    bool bold = false;
    QColor color = Qt::black;
    QString family = QStringLiteral("Arial");
};
// An outline, no fill.
struct PdfRect {
    QRectF rect;
    QColor color;
    double pen_width = 1.0;
};
struct PdfLine {
    QPointF from;
    QPointF to;
    QColor color;
    double pen_width = 1.0;
};
// A picture file drawn into `rect`; left out when it cannot be read.
struct PdfPicture {
    QRectF rect;
    QString path;
};
using PdfOp = std::variant<PdfText, PdfRect, PdfLine, PdfPicture>;
using PdfPage = std::vector<PdfOp>;

struct PdfLayout {
    int dpi = 200;
    QPageSize page = QPageSize(QPageSize::Letter);
    QPageLayout::Orientation orientation = QPageLayout::Portrait;
    QMarginsF margins_in;  // inches
    QString title;

    QPageLayout page_layout() const;
    // The printable width and height in device pixels.
    QSize printable_px() const;
};

// Pictures larger than this are left out.
inline constexpr int MAX_PDF_PICTURE_MB = 256;

// Paints the pages (at least one page is written, empty when `pages` is) into
// `path`, replaced atomically. std::runtime_error "Cannot write PDF '<path>':
// <reason>." when painting does not begin or end or the file cannot be written;
// an existing file is then left as it was.
void replay_pdf(const QString& path, const PdfLayout& layout, const std::vector<PdfPage>& pages);

}  // namespace zorncad::files

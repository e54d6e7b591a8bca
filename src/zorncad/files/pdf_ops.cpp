/*
 * Replays lists of drawing operations as a PDF, in list order, so later operations paint over
 * earlier ones. The layout fixes resolution and page before painting begins; then std::visit hands
 * an operation to the matching overload of the painter functor. Painter and writer are gone before
 * the file is committed, and a failure on the way leaves by exception, so the commit is not
 * reached.
 */
#include "zorncad/files/pdf_ops.h"

#include <QFont>
#include <QImageReader>
#include <QPainter>
#include <QPdfWriter>
#include <stdexcept>

#include "zorncad/files/save_file.h"

namespace zorncad::files {

namespace {

std::runtime_error pdf_error(const QString& path, const QString& reason) {
    return std::runtime_error("Cannot write PDF '" + path.toStdString() + "': " + reason.toStdString() + ".");
}

// Pen, font and brush are set by the operation that uses them, so none inherits a predecessor's.
struct Painter {
    QPainter& qp;

    void operator()(const PdfText& t) const {
        QFont font(t.family);
        font.setPixelSize(t.pixel_size);
        font.setBold(t.bold);
        qp.setFont(font);
        qp.setPen(t.color);
        qp.drawText(t.rect, t.flags, t.text);
    }
    void operator()(const PdfRect& r) const {
        qp.setPen(QPen(r.color, r.pen_width));
        qp.setBrush(Qt::NoBrush);
        qp.drawRect(r.rect);
    }
    void operator()(const PdfLine& l) const {
        qp.setPen(QPen(l.color, l.pen_width));
        qp.drawLine(l.from, l.to);
    }
    void operator()(const PdfPicture& p) const {
        QImageReader reader(p.path);
        reader.setAllocationLimit(MAX_PDF_PICTURE_MB);
        const QImage image = reader.read();
        if (!image.isNull()) qp.drawImage(p.rect, image);
    }
};

}  // namespace

QPageLayout PdfLayout::page_layout() const { return QPageLayout(page, orientation, margins_in, QPageLayout::Inch); }

// A Letter page at 200 dpi without margins gives 1700 x 2200.
QSize PdfLayout::printable_px() const { return page_layout().paintRectPixels(dpi).size(); }

void replay_pdf(const QString& path, const PdfLayout& layout, const std::vector<PdfPage>& pages) {
    SaveTarget file(path);
    if (!file.open(QIODevice::WriteOnly)) throw pdf_error(path, file.errorString());
    {
        QPdfWriter writer(&file);
        writer.setResolution(layout.dpi);
        writer.setPageLayout(layout.page_layout());
        writer.setTitle(layout.title);
        QPainter qp;
        if (!qp.begin(&writer)) throw pdf_error(path, QStringLiteral("painting did not begin"));
        const Painter paint{qp};
        for (std::size_t i = 0; i < pages.size(); ++i) {
            // begin() has already opened the first page, so three pages take two newPage() calls.
            if (i > 0 && !writer.newPage()) throw pdf_error(path, QStringLiteral("no new page"));
            for (const PdfOp& op : pages[i]) std::visit(paint, op);
        }
        // Ended by hand because the destructor would lose the result.
        if (!qp.end()) throw pdf_error(path, file.discard(QStringLiteral("painting did not end")));
    }
    if (!file.commit_durably()) throw pdf_error(path, file.failure());
}

}  // namespace zorncad::files

/*
 * Records a page as a list of operations, replays the list on a painter, and wraps both into
 * writing a PDF. The builder copies its current pen and font into each operation, so the replayer
 * can paint each one without looking at those before it. write_page_pdf opens the target, sets up
 * the page, asks the callback for the operations at the resulting size, paints them and commits
 * the file last.
 */
#include "zorncad/shop/page_ops.h"

#include <QFont>
#include <QMarginsF>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <stdexcept>

#include "zorncad/files/print_painter.h"
#include "zorncad/files/save_file.h"

namespace zorncad::shop {
namespace {

constexpr int PAGE_DPI = 300;
constexpr double DRAWING_LINE_PX = 2.0;

std::runtime_error write_error(const QString& path, const QString& reason) {
    return std::runtime_error(QStringLiteral("Cannot write the PDF '%1': %2.").arg(path, reason).toStdString());
}

}  // namespace

// Copies the current style, so a later pen or font call leaves operations already recorded as they
// are.
PageOp PageOpsBuilder::styled(PageOp::Kind kind) const {
    PageOp op;
    op.kind = kind;
    op.pen = pen_;
    op.pen_width = pen_width_;
    op.font_px = font_px_;
    op.bold = bold_;
    return op;
}

void PageOpsBuilder::pen(const char* colour, double width) {
    pen_ = QColor(QLatin1String(colour));
    // The width is replaced with the colour: a call that gives only a colour after a 3 pixel pen
    // goes back to 1 pixel.
    pen_width_ = width;
}

void PageOpsBuilder::font(int px, bool bold) {
    font_px_ = px;
    bold_ = bold;
}

void PageOpsBuilder::text(const QRectF& rect, int flags, const QString& text) {
    PageOp op = styled(PageOp::Kind::Text);
    op.rect = rect;
    op.flags = flags;
    op.text = text;
    ops_.push_back(std::move(op));
}

void PageOpsBuilder::rect(const QRectF& rect) {
    PageOp op = styled(PageOp::Kind::Rect);
    op.rect = rect;
    ops_.push_back(std::move(op));
}

void PageOpsBuilder::line(double x0, double y0, double x1, double y1) {
    PageOp op = styled(PageOp::Kind::Line);
    op.line = QLineF(x0, y0, x1, y1);
    ops_.push_back(std::move(op));
}

void PageOpsBuilder::drawing(const QTransform& world_to_device) {
    PageOp op = styled(PageOp::Kind::Drawing);
    op.world_to_device = world_to_device;
    ops_.push_back(std::move(op));
}

void paint_page_ops(QPainter& qp, const PageOps& ops, const std::vector<geom::EntityPtr>& ents) {
    for (const PageOp& op : ops) {
        switch (op.kind) {
        case PageOp::Kind::Text: {
            QFont face(QStringLiteral("Arial"));
            // The size is in pixels, not points, because the rectangles around the texts are in
            // device pixels as well.
            face.setPixelSize(op.font_px);
            face.setBold(op.bold);
            qp.setFont(face);
            qp.setPen(op.pen);
            qp.drawText(op.rect, op.flags, op.text);
            break;
        }
        case PageOp::Kind::Rect:
            qp.setPen(QPen(op.pen, op.pen_width));
            // A brush still set on the painter would fill the outline and cover what was painted
            // before it.
            qp.setBrush(Qt::NoBrush);
            qp.drawRect(op.rect);
            break;
        case PageOp::Kind::Line:
            qp.setPen(QPen(op.pen, op.pen_width));
            qp.drawLine(op.line);
            break;
        case PageOp::Kind::Drawing: files::draw_drawing(qp, ents, op.world_to_device, DRAWING_LINE_PX); break;
        }
    }
}

void write_page_pdf(const QString& path, const QString& title, double margin_in,
                    const std::function<PageOps(double width, double height)>& build,
                    const std::vector<geom::EntityPtr>& ents) {
    files::SaveTarget file(path);
    if (!file.open(QIODevice::WriteOnly)) throw write_error(path, file.errorString());
    {
        // The writer lives in this inner block so that it is gone before the file under it is
        // committed.
        QPdfWriter writer(&file);
        writer.setResolution(PAGE_DPI);
        writer.setPageLayout(QPageLayout(QPageSize(QPageSize::Letter), QPageLayout::Portrait,
                                         QMarginsF(margin_in, margin_in, margin_in, margin_in), QPageLayout::Inch));
        writer.setTitle(title);
        QPainter qp;  // ended when it goes out of scope, errors included
        if (!qp.begin(&writer)) throw write_error(path, QStringLiteral("the PDF writer did not start"));
        // The size is read after resolution and margins are set, since it depends on both:
        // half-inch margins give 2250 by 3000 pixels.
        paint_page_ops(qp, build(writer.width(), writer.height()), ents);
        if (!qp.end()) throw write_error(path, file.discard(QStringLiteral("the PDF could not be completed")));
    }
    // Reached only once the page is complete; an exception from the callback or the painting skips
    // it, so an unfinished page is not committed.
    if (!file.commit_durably()) throw write_error(path, file.failure());
}

}  // namespace zorncad::shop

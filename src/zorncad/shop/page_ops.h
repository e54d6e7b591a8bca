#pragma once
// A printed page as a list of drawing operations in device pixels (texts in
// rectangles, outlined rectangles, lines, and the drawing under a transform),
// built by pure functions and painted by one replayer, so that every position
// can be checked without rendering.
#include <QColor>
#include <QLineF>
#include <QRectF>
#include <QString>
#include <QTransform>
#include <functional>
#include <vector>

#include "geom/entities/entity_fwd.h"

class QPainter;

namespace zorncad::shop {

struct PageOp {
    enum class Kind { Text, Rect, Line, Drawing };
    Kind kind = Kind::Text;
    QRectF rect;    // Text: its rectangle; Rect: the outline
    QLineF line;    // Line
    QString text;   // Text
    int flags = 0;  // Text: Qt alignment flags, Qt::TextWordWrap where wrapped
    QColor pen;     // colour of texts, outlines and lines
    double pen_width = 1.0;
    int font_px = 0;  // Text: pixel size of an Arial face
    bool bold = false;
    QTransform world_to_device;  // Drawing: inches to device pixels
};
using PageOps = std::vector<PageOp>;

// Appends to a page in painting order; a pen or font once set stays for the
// following operations, as with a painter.
class PageOpsBuilder {
public:
    void pen(const char* colour, double width = 1.0);
    void font(int px, bool bold = false);
    void text(const QRectF& rect, int flags, const QString& text);
    void rect(const QRectF& rect);
    void line(double x0, double y0, double x1, double y1);
    void drawing(const QTransform& world_to_device);
    PageOps take() { return std::move(ops_); }

private:
    PageOp styled(PageOp::Kind kind) const;
    PageOps ops_;
    QColor pen_{Qt::black};
    double pen_width_ = 1.0;
    int font_px_ = 12;
    bool bold_ = false;
};

// Paints `ops` on `qp`; Drawing operations stroke `ents`. Errors of the
// entities pass to the caller.
void paint_page_ops(QPainter& qp, const PageOps& ops, const std::vector<geom::EntityPtr>& ents);

// Writes a one-page Letter portrait PDF at 300 dpi with `margin_in` inch
// margins and the document title `title`: `build` gets the printable width and height in
// device pixels and gives the page. The file is replaced atomically; a writer
// that does not start or finish, or a file that cannot be written, is a
// std::runtime_error "Cannot write the PDF '<path>': <reason>." and leaves
// any old file as it was.
void write_page_pdf(const QString& path, const QString& title, double margin_in,
                    const std::function<PageOps(double width, double height)>& build,
                    const std::vector<geom::EntityPtr>& ents);

}  // namespace zorncad::shop

/*
 * Turns drawing entities into one raster file. Underlays are dropped first, and the extents of
 * what is left, widened by the margin, fix the pixel size that every later step uses. A single
 * transform then carries drawing inches to pixels for both the filled and the outlined picture.
 * The finished image is encoded through a SaveTarget, so the target path changes only at the final
 * rename.
 */
#include "zorncad/files/print_png.h"

#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "base/errors.h"
#include "zorncad/annotate/underlay.h"
#include "zorncad/files/print_painter.h"
#include "zorncad/files/print_paths.h"
#include "zorncad/files/save_file.h"

namespace zorncad::files {
namespace {

// Entities outlined between two reports to the progress.
constexpr std::size_t PROGRESS_EVERY = 256;

std::runtime_error write_error(const QString& path, const QString& reason) {
    return std::runtime_error(QStringLiteral("Cannot write the image '%1': %2.").arg(path, reason).toStdString());
}

// Encodes the picture into `path` through a temporary file beside it.
void save_image(const QImage& image, const QString& path, base::Progress* progress) {
    // The suffix picks the encoder, so "plan.JPG" asks for "jpg" and a name without a suffix is
    // written as PNG.
    const QByteArray format = QFileInfo(path).suffix().toLower().toLatin1();
    SaveTarget file(path, progress);
    if (!file.open(QIODevice::WriteOnly)) throw write_error(path, file.errorString());
    if (!image.save(&file, format.isEmpty() ? "png" : format.constData()))
        throw write_error(path, file.discard(QStringLiteral("the picture could not be encoded")));
    if (!file.commit_durably(progress)) throw write_error(path, file.failure());
}

}  // namespace

std::pair<int, int> export_png(const QString& path, const std::vector<geom::EntityPtr>& ents, double dpi, bool white,
                               bool fill, double margin_in, base::Progress* progress) {
    // Underlays go before the extents are taken, so a large one cannot widen the picture.
    std::vector<geom::EntityPtr> drawn;
    for (const geom::EntityPtr& e : ents)
        if (!e->is<annotate::Underlay>()) drawn.push_back(e);

    const geom::Box ext = geom::entities_bbox(drawn);
    // Entities without geometry widen nothing; with nothing else they leave no picture.
    if (drawn.empty() || ext.empty()) throw base::ValueError("Nothing to export");

    // With extents of 4 x 2 inches, a margin of 0.25 and 150 dpi, this gives 4.5 * 150 = 675 by
    // 2.5 * 150 = 375 pixels.
    const double W = (ext.x1 - ext.x0 + 2 * margin_in) * dpi;
    const double H = (ext.y1 - ext.y0 + 2 * margin_in) * dpi;
    // Written as a negated test so that a NaN size is refused too, and done before the image
    // allocates its memory.
    if (!(W * H <= PNG_PIXEL_BUDGET)) throw base::ValueError("Image too large - lower the DPI");

    QImage image(static_cast<int>(W), static_cast<int>(H), QImage::Format_ARGB32);
    // A side shorter than one pixel truncates to 0 and gives a null image, as a straight
    // horizontal line does with no margin.
    if (image.isNull()) throw write_error(path, QStringLiteral("the picture has no pixels"));
    image.fill(white ? QColor(QStringLiteral("#ffffff")) : QColor(Qt::transparent));

    // Y is flipped because image rows run downwards. The top left of the extents lands one margin
    // in: at 150 dpi and 0.25 inches, on pixel (37.5, 37.5).
    QTransform world_to_px;
    world_to_px.translate(-(ext.x0 - margin_in) * dpi, (ext.y1 + margin_in) * dpi);
    world_to_px.scale(dpi, -dpi);
    {
        QPainter qp(&image);  // ended when it goes out of scope, errors included
        qp.setRenderHint(QPainter::Antialiasing);
        if (fill) {
            // All entities share one path, so a closed contour inside another entity's contour is
            // cut out as a hole; filled one by one, both would be solid.
            QPainterPath silhouette;
            silhouette.setFillRule(Qt::OddEvenFill);
            for (std::size_t i = 0; i < drawn.size(); ++i) {
                if (progress != nullptr && i % PROGRESS_EVERY == 0) progress->step(i, drawn.size());
                for (const geom::Path& p : drawn[i]->paths())
                    if (p.closed) segs_qpath(silhouette, p.segs, true);
            }
            qp.setTransform(world_to_px);
            qp.fillPath(silhouette, QColor(QStringLiteral("#000000")));
            qp.resetTransform();
        } else {
            draw_drawing(qp, drawn, world_to_px, std::max(1.0, dpi / 100.0), {}, nullptr, nullptr, progress);
        }
    }
    // Stores the scale as whole dots per metre, an inch being 0.0254 m: 150 dpi becomes 5905.
    const int dots_per_metre = static_cast<int>(dpi / 0.0254);
    image.setDotsPerMeterX(dots_per_metre);
    image.setDotsPerMeterY(dots_per_metre);
    if (progress != nullptr) progress->check();
    save_image(image, path, progress);
    return {image.width(), image.height()};
}

}  // namespace zorncad::files

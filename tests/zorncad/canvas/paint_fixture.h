#pragma once
// A canvas to paint: the view at 40 pixels per inch with the world origin at
// pixel (100, 500), no grid, and helpers that read colours off the picture.
#include <QImage>
#include <cmath>
#include <cstdlib>

#include "canvas_fixture.h"

namespace zorncad::canvas::testing {

// World heights whose screen rows (at 40 px per inch, origin row 500) lie on
// pixel centres, so a thin antialiased line covers one row fully.
inline constexpr double Y1 = 1.0125;
inline constexpr double Y3 = 3.0125;

inline int channel_distance(QColor a, QColor b) {
    return std::abs(a.red() - b.red()) + std::abs(a.green() - b.green()) + std::abs(a.blue() - b.blue());
}

class PaintTest : public CanvasTest {
protected:
    void SetUp() override {
        CanvasTest::SetUp();
        view(40, 100, 500);
        canvas->grid_on = false;
    }
    QImage grab() { return complete_picture(*canvas); }
    // The canvas's picture once complete: the index and the layer a big
    // drawing has made on workers are waited for.
    static QImage complete_picture(Canvas& cv) {
        cv.finish_index();
        QImage image(cv.size(), QImage::Format_ARGB32);
        image.fill(Qt::black);
        cv.render(&image);
        if (!cv.painting_pending()) return image;
        cv.finish_painting();
        image.fill(Qt::black);
        cv.render(&image);
        return image;
    }
    // The colour nearest to `want` within `radius` pixels of the screen point.
    static int best_match(const QImage& img, QPointF at, QColor want, int radius = 2) {
        int best = 1000;
        for (int dx = -radius; dx <= radius; ++dx)
            for (int dy = -radius; dy <= radius; ++dy) {
                const QPoint p(int(std::lround(at.x())) + dx, int(std::lround(at.y())) + dy);
                if (img.rect().contains(p)) best = std::min(best, channel_distance(img.pixelColor(p), want));
            }
        return best;
    }
};

}  // namespace zorncad::canvas::testing

#include "zorncad/canvas/band_painter.h"

#include <QImage>
#include <algorithm>
#include <atomic>
#include <exception>
#include <latch>
#include <mutex>

namespace zorncad::canvas {
namespace {

// Bands per thread: threads that finish early take the bands left over.
constexpr int BANDS_PER_THREAD = 2;

}  // namespace

BandPainter::BandPainter() { pool_.setMaxThreadCount(std::max(1, QThread::idealThreadCount() - 1)); }

BandPainter::~BandPainter() { pool_.waitForDone(); }

int BandPainter::bands_for(int height) const {
    const int threads = pool_.maxThreadCount() + 1;
    return std::clamp(height / MIN_BAND_ROWS, 1, threads * BANDS_PER_THREAD);
}

void BandPainter::paint(QImage& image, int count, const BandWork& paint_band) {
    if (image.isNull() || count < 1) return;
    const int rows = image.height();
    const int band_rows = std::max(1, rows / count);
    const qreal dpr = image.devicePixelRatio();
    uchar* const bits = image.bits();  // detaches here, once, on the calling thread
    const qsizetype bpl = image.bytesPerLine();
    std::atomic<int> next{0};
    std::exception_ptr failure;
    std::mutex failure_lock;
    const auto work = [&] {
        for (int band = next++; band < count; band = next++) {
            const int y0 = band * band_rows;
            const int y1 = band + 1 == count ? rows : std::min(rows, y0 + band_rows);
            if (y0 >= y1) continue;
            try {
                QImage rows(bits + y0 * bpl, image.width(), y1 - y0, bpl, image.format());
                rows.setDevicePixelRatio(dpr);
                paint_band(rows, QPoint(0, y0), band);
            } catch (...) {
                const std::lock_guard<std::mutex> hold(failure_lock);
                if (!failure) failure = std::current_exception();
            }
        }
    };
    const int helpers = std::min(pool_.maxThreadCount(), count - 1);
    std::latch done(helpers);
    for (int k = 0; k < helpers; ++k)
        pool_.start([&] {
            work();
            done.count_down();
        });
    work();
    done.wait();
    if (failure) std::rethrow_exception(failure);
}

}  // namespace zorncad::canvas

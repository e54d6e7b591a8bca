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

void BandPainter::paint(QImage& image, int count, const BandWork& paint_band, const std::atomic<bool>* stop) {
    if (image.isNull() || count < 1) return;
    const qreal dpr = image.devicePixelRatio();
    uchar* const bits = image.bits();  // detaches here, once, on the calling thread
    const qsizetype bpl = image.bytesPerLine();
    run(count, [&](int band) {
        const auto [y0, y1] = rows_of(image.height(), count, band);
        if (y0 >= y1) return;
        QImage rows_of_band(bits + y0 * bpl, image.width(), y1 - y0, bpl, image.format());
        rows_of_band.setDevicePixelRatio(dpr);
        paint_band(rows_of_band, QPoint(0, y0), band);
    }, stop);
}

std::pair<int, int> BandPainter::rows_of(int height, int count, int band) {
    const int band_rows = std::max(1, height / std::max(count, 1));
    const int first = std::min(height, band * band_rows);
    return {first, band + 1 == count ? height : std::min(height, first + band_rows)};
}

void BandPainter::run(int count, const std::function<void(int)>& work, const std::atomic<bool>* stop) {
    if (count < 1) return;
    std::atomic<int> next{0};
    std::exception_ptr failure;
    std::mutex failure_lock;
    const auto take = [&] {
        for (int k = next++; k < count; k = next++) {
            if (stop != nullptr && stop->load(std::memory_order_relaxed)) return;
            try {
                work(k);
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
            take();
            done.count_down();
        });
    take();
    done.wait();
    if (failure) std::rethrow_exception(failure);
}

}  // namespace zorncad::canvas

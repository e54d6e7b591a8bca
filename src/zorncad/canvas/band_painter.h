#pragma once
// Paints one picture as horizontal bands on several threads at once. Each
// band is handed its rows of the picture as a picture of their own (sharing
// the pixels), so what is painted into a band is what painting the whole
// picture would have put there. The calling thread paints bands as well and
// returns once every band is done; the first error of any band is then
// rethrown.
#include <QPoint>
#include <QThreadPool>
#include <atomic>
#include <functional>
#include <utility>

class QImage;

namespace zorncad::canvas {

class BandPainter {
public:
    BandPainter();
    ~BandPainter();
    BandPainter(const BandPainter&) = delete;
    BandPainter& operator=(const BandPainter&) = delete;

    // Cuts `image` into `count` bands of equal height (the last takes the
    // rest) and calls paint_band(rows, origin, band) for each, band from 0:
    // `rows` is the band, with the picture's pixel ratio, whose device pixel
    // (0, 0) is `origin` in the picture. The picture must not be shared with
    // another QImage while this runs. Once `stop` is set no further band is
    // begun.
    using BandWork = std::function<void(QImage& rows, QPoint origin, int band)>;
    void paint(QImage& image, int count, const BandWork& paint_band, const std::atomic<bool>* stop = nullptr);

    // Bands worth cutting a picture of this height into: a few per thread,
    // none under MIN_BAND_ROWS. Whatever crosses a seam between bands is
    // prepared in both, and at a drawing's fit view that is much of it:
    // bands are kept tall enough that this repeats little.
    int bands_for(int height) const;
    static constexpr int MIN_BAND_ROWS = 48;
    // The rows [first, last) of band `band` of a picture `height` rows high cut into `count`.
    static std::pair<int, int> rows_of(int height, int count, int band);

    // Calls work(k) for every k from 0 to count - 1 on the threads and the
    // calling thread, and returns once all are done; the first error of any
    // is then rethrown. Once `stop` is set no further k is begun.
    void run(int count, const std::function<void(int)>& work, const std::atomic<bool>* stop = nullptr);

private:
    QThreadPool pool_;
};

}  // namespace zorncad::canvas

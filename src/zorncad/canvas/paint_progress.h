#pragma once
// What passes between a whole repaint of the drawing layer on a worker and
// the window's thread while it runs: the window may stop it (its picture is
// no longer wanted), and shows the rows the painting threads have finished
// before the rest of the picture lands.
#include <atomic>
#include <functional>
#include <mutex>
#include <utility>
#include <vector>

namespace zorncad::canvas {

class PaintProgress {
public:
    // `rows_ready` is called on a painting thread each time it has finished
    // rows, unless the repaint has been stopped.
    explicit PaintProgress(std::function<void()> rows_ready = {}) : rows_ready_(std::move(rows_ready)) {}

    void stop() { stopped_.store(true, std::memory_order_relaxed); }
    bool stopped() const { return stopped_.load(std::memory_order_relaxed); }
    // What the painting loops look at.
    const std::atomic<bool>& stop_flag() const { return stopped_; }

    // Device rows [first, last) of the picture are painted (a painting thread).
    void finished(int first, int last);
    // The rows finished since the last call, as [first, last) pairs (the
    // window's thread); their pixels are complete.
    std::vector<std::pair<int, int>> take_finished();

private:
    std::atomic<bool> stopped_{false};
    std::mutex lock_;
    std::vector<std::pair<int, int>> finished_;
    std::function<void()> rows_ready_;
};

}  // namespace zorncad::canvas

/*
 * Passes finished row ranges from painting threads to a reader through a list guarded by a mutex.
 */
#include "zorncad/canvas/paint_progress.h"

namespace zorncad::canvas {

void PaintProgress::finished(int first, int last) {
    {
        const std::lock_guard<std::mutex> hold(lock_);
        finished_.emplace_back(first, last);
    }
    // Runs after the lock is released, so the callback may itself call take_finished().
    if (rows_ready_ && !stopped()) rows_ready_();
}

std::vector<std::pair<int, int>> PaintProgress::take_finished() {
    const std::lock_guard<std::mutex> hold(lock_);
    return std::exchange(finished_, {});
}

}  // namespace zorncad::canvas

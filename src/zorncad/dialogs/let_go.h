#pragma once
// Freeing beside the GUI thread: the last hold on a large design's shapes or
// region takes the GUI thread a good part of a second to let go.
#include <QThreadPool>
#include <memory>
#include <utility>

namespace zorncad::dialogs {

// Frees `held` on a thread of the pool (unless another hold outlives it there).
template <class T>
void let_go_on_worker(T held) {
    QThreadPool::globalInstance()->start([last = std::make_shared<T>(std::move(held))] {});
}

}  // namespace zorncad::dialogs

#pragma once
// Freeing beside the GUI thread: the last hold on a large design's shapes or
// region takes the GUI thread a good part of a second to let go.
#include <memory>
#include <utility>

#include "geos/dropped.h"

namespace zorncad::dialogs {

// Frees `held` on the lowest-priority freeing thread (unless another hold
// outlives it there): not on the pool, where the work that comes next, and
// whoever waits for the pool to be done, would wait for the allocator too.
template <class T>
void let_go_on_worker(T held) {
    geos::let_go_later(std::make_shared<const T>(std::move(held)));
}

}  // namespace zorncad::dialogs

#pragma once
// Work on many independent pieces shared out among threads, each thread's
// GEOS calls stopped by the cancel of the job that started them.
#include <algorithm>
#include <atomic>
#include <cstddef>
#include <exception>
#include <optional>
#include <thread>
#include <vector>

#include "geos/stop.h"

namespace geos {

// Calls work(state, k) for every k in [0, count), on this thread and up to
// max_threads - 1 others, in no particular order, each thread with a state
// of its own made by make_state() before its first k (an index, a prepared
// shape: what fills caches as it is asked). work must keep what it makes in
// a slot of its own k, so that the result is the same whatever thread did
// it. A failure of one k (making the state included) stops no other; once
// all are done the failure of the lowest k passes on.
template <class MakeState, class Work>
void in_threads(std::size_t count, std::size_t max_threads, const MakeState& make_state, const Work& work) {
    std::vector<std::exception_ptr> failures(count);
    std::atomic<std::size_t> next = 0;
    const base::Progress* job = stopping_progress();
    const auto run = [&] {
        const StopWhenCancelled stop(job);
        std::optional<decltype(make_state())> state;
        for (std::size_t k = next++; k < count; k = next++) {
            try {
                if (!state) state.emplace(make_state());
                work(*state, k);
            } catch (...) {
                failures[k] = std::current_exception();
            }
        }
    };
    const std::size_t threads = std::max<std::size_t>(
        1, std::min({static_cast<std::size_t>(std::thread::hardware_concurrency()), max_threads, count}));
    {
        std::vector<std::jthread> helpers;
        for (std::size_t t = 1; t < threads; ++t) helpers.emplace_back(run);
        run();
    }  // joined
    for (const std::exception_ptr& failure : failures)
        if (failure) std::rethrow_exception(failure);
}

// The same without a state of each thread's own: work(k).
template <class Work>
void in_threads(std::size_t count, std::size_t max_threads, const Work& work) {
    in_threads(count, max_threads, [] { return 0; }, [&work](int, std::size_t k) { work(k); });
}

}  // namespace geos

#pragma once
// A value made of many, joined pairwise on threads as a tree: neighbours
// first, then neighbouring results, level by level, each join started as
// soon as its two halves are made rather than once their whole level is.
#include <algorithm>
#include <condition_variable>
#include <cstddef>
#include <exception>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include "geos/stop.h"

namespace geos {

// make(k) for every k in [0, count), then join(left, right) of the results
// pairwise: at each level the values 2i and 2i + 1 are joined into value i
// of the next, an odd last value passing up as it is, until one is left,
// which is returned. The joins are the same whatever thread does them and
// whenever, so the result is too. On this thread and up to max_threads - 1
// others, each stopped by the cancel of this thread's job; the work most
// advanced goes first, so few halves wait for their partners. Once a make
// or a join fails nothing more is started, and the failure of the lowest
// value (in level order) passes on. count must be at least 1.
template <class T, class Make, class Join>
T pairwise_in_threads(std::size_t count, std::size_t max_threads, const Make& make, const Join& join) {
    // The values of every level in one list: level l starts at first[l].
    std::vector<std::size_t> first{0}, size{count};
    while (size.back() > 1) {
        first.push_back(first.back() + size.back());
        size.push_back((size.back() + 1) / 2);
    }
    const std::size_t total = first.back() + 1;
    std::vector<std::optional<T>> value(total);
    std::vector<std::size_t> level_of(total), missing(total, 0);
    for (std::size_t l = 0; l < size.size(); ++l)
        for (std::size_t i = 0; i < size[l]; ++i) {
            level_of[first[l] + i] = l;
            if (l > 0) missing[first[l] + i] = std::min<std::size_t>(2, size[l - 1] - 2 * i);
        }
    // Ready values by place in the list, the last (the highest level) taken first.
    std::vector<std::size_t> ready(count);
    for (std::size_t k = 0; k < count; ++k) ready[k] = k;
    std::vector<std::exception_ptr> failures(total);
    std::mutex mutex;
    std::condition_variable changed;
    bool failed = false, finished = false;

    const auto work = [&](std::size_t v) {
        const std::size_t l = level_of[v], i = v - first[l];
        if (l == 0) return T(make(i));
        const std::size_t below = first[l - 1] + 2 * i;
        T left = std::move(*value[below]);
        value[below].reset();
        if (below + 1 == first[l]) return left;  // the odd last of its level
        T right = std::move(*value[below + 1]);
        value[below + 1].reset();
        return T(join(std::move(left), std::move(right)));
    };
    const base::Progress* job = stopping_progress();
    const auto run = [&] {
        const StopWhenCancelled stop(job);
        std::unique_lock lock(mutex);
        for (;;) {
            changed.wait(lock, [&] { return failed || finished || !ready.empty(); });
            if (failed || finished) return;
            const std::size_t v = ready.back();
            ready.pop_back();
            lock.unlock();
            std::optional<T> made;
            std::exception_ptr failure;
            try {
                made.emplace(work(v));
            } catch (...) {
                failure = std::current_exception();
            }
            lock.lock();
            if (failure) {
                failures[v] = failure;
                failed = true;
            } else {
                value[v] = std::move(made);
                if (v + 1 == total) {
                    finished = true;
                } else {
                    const std::size_t l = level_of[v];
                    const std::size_t up = first[l + 1] + (v - first[l]) / 2;
                    if (--missing[up] == 0) ready.insert(std::upper_bound(ready.begin(), ready.end(), up), up);
                }
            }
            changed.notify_all();
        }
    };
    const std::size_t threads =
        std::max<std::size_t>(1, std::min({static_cast<std::size_t>(std::thread::hardware_concurrency()), max_threads, count}));
    {
        std::vector<std::jthread> helpers;
        for (std::size_t t = 1; t < threads; ++t) helpers.emplace_back(run);
        run();  // a failure wakes every thread, which ends once its own work is done
    }  // joined
    for (const std::exception_ptr& failure : failures)
        if (failure) std::rethrow_exception(failure);
    return std::move(*value.back());
}

}  // namespace geos

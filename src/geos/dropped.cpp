/*
 * Keeps one background thread that destroys geometries and drops shared holdings, so that whoever
 * lets go of them pays only for a push onto a list. The free functions share a single Freeing,
 * made on first use: its add calls append under a mutex, and run swaps both lists out and empties
 * them with the mutex unlocked. Two running totals, queued and freed, let a caller wait for what
 * was handed over before its call.
 */
#include "geos/dropped.h"

#include <geos_c.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <condition_variable>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

#include "geos/context.h"
#include "geos/stop.h"

namespace geos {
namespace {

constexpr int LOWEST_PRIORITY = 19;

class Freeing {
public:
    Freeing() : thread_([this] { run(); }) {}
    // Frees what is left, then ends the thread.
    ~Freeing() {
        {
            const std::lock_guard lock(mutex_);
            quit_ = true;
        }
        wake_.notify_all();
    }
    void add(GEOSGeom_t* handle) {
        {
            const std::lock_guard lock(mutex_);
            waiting_.push_back(handle);
            ++handed_;
            ++queued_;
        }
        // The freeing thread and callers of wait() sleep on the same condition variable; waking
        // just one could pick a waiter whose total is not reached and leave the thread asleep.
        wake_.notify_all();
    }
    void add(std::shared_ptr<const void> held) {
        {
            const std::lock_guard lock(mutex_);
            held_.push_back(std::move(held));
            ++queued_;
        }
        wake_.notify_all();
    }
    std::size_t handed() {
        const std::lock_guard lock(mutex_);
        return handed_;
    }
    void wait() {
        std::unique_lock lock(mutex_);
        // Fixed on entry, so later additions cannot prolong the wait: with 5 queued it returns
        // once freed_ reaches 5, even if queued_ is 8 by then.
        const std::size_t target = queued_;
        wake_.wait(lock, [&] { return freed_ >= target; });
    }

private:
    void run() {
        // A thread's nice value on Linux: only this thread is lowered.
        setpriority(PRIO_PROCESS, static_cast<id_t>(syscall(SYS_gettid)), LOWEST_PRIORITY);
        std::unique_lock lock(mutex_);
        while (true) {
            wake_.wait(lock, [&] { return quit_ || !waiting_.empty() || !held_.empty(); });
            if (waiting_.empty() && held_.empty()) return;
            std::vector<GEOSGeom_t*> batch = std::exchange(waiting_, {});
            std::vector<std::shared_ptr<const void>> holds = std::exchange(held_, {});
            const std::size_t count = batch.size() + holds.size();
            lock.unlock();
            for (GEOSGeom_t* handle : batch) GEOSGeom_destroy_r(detail::ctx(), handle);
            // Cleared by hand, before the lock is taken again: left to the end of the iteration,
            // the holds would be dropped with the mutex held and after freed_ had counted them.
            holds.clear();
            lock.lock();
            freed_ += count;
            wake_.notify_all();
        }
    }

    std::mutex mutex_;
    std::condition_variable wake_;
    std::vector<GEOSGeom_t*> waiting_;
    std::vector<std::shared_ptr<const void>> held_;
    std::size_t handed_ = 0;  // geometries only
    std::size_t queued_ = 0, freed_ = 0;
    bool quit_ = false;
    std::jthread thread_;  // last: started once the rest is made, joined first
};

Freeing& freeing() {
    static Freeing one;
    return one;
}

}  // namespace

bool job_cancelled_here() {
    const base::Progress* job = stopping_progress();
    return job != nullptr && job->cancelled();
}

void free_later(GEOSGeom_t* handle) { freeing().add(handle); }

void let_go_later(std::shared_ptr<const void> held) { freeing().add(std::move(held)); }

void wait_until_freed() { freeing().wait(); }

std::size_t handed_to_free_later() { return freeing().handed(); }

}  // namespace geos

#pragma once
// How far a long read or computation running off the GUI thread has come, and
// the user's wish to stop it. The worker reports and checks; the GUI thread
// reads the fraction and may cancel. Safe to share between the two threads.
#include <atomic>
#include <cstdint>
#include <mutex>
#include <stdexcept>

namespace base {

// Thrown by Progress::step and Progress::check once the work was cancelled.
class Cancelled : public std::runtime_error {
public:
    Cancelled() : std::runtime_error("Cancelled.") {}
};

class Progress {
public:
    Progress() = default;
    Progress(const Progress&) = delete;
    Progress& operator=(const Progress&) = delete;
    virtual ~Progress() = default;

    // `done` of `total` units of work (bytes, entities...); throws Cancelled
    // when the work was cancelled, so a worker stops at its next step. A
    // watcher that must act at a given step (cancel there) overrides it.
    virtual void step(std::uint64_t done, std::uint64_t total) {
        done_.store(done, std::memory_order_relaxed);
        total_.store(total, std::memory_order_relaxed);
        check();
    }
    void check() const {
        if (cancelled()) throw Cancelled();
    }
    // Asks the work to stop. False, and nothing asked, once the work has taken
    // its last step: what that step did (a file put in place) stays done.
    bool cancel() {
        const std::lock_guard<std::mutex> lock(last_step_mutex_);
        if (finished_) return false;
        cancelled_.store(true, std::memory_order_relaxed);
        return true;
    }
    // Takes the work's last step, the one that cannot be taken back (a file
    // put in place), unless the work was cancelled: throws Cancelled then. A
    // cancel either comes before it, and the step is never taken, or after.
    template <typename Step>
    void last_step(Step&& step) {
        const std::lock_guard<std::mutex> lock(last_step_mutex_);
        check();
        step();
        finished_ = true;
    }
    bool cancelled() const { return cancelled_.load(std::memory_order_relaxed); }
    // 0 to 1; 0 before the first step.
    double fraction() const {
        const std::uint64_t total = total_.load(std::memory_order_relaxed);
        const std::uint64_t done = done_.load(std::memory_order_relaxed);
        if (total == 0) return 0.0;
        return done >= total ? 1.0 : static_cast<double>(done) / static_cast<double>(total);
    }

private:
    std::mutex last_step_mutex_;
    bool finished_ = false;  // the last step was taken; guarded by last_step_mutex_
    std::atomic<bool> cancelled_{false};
    std::atomic<std::uint64_t> done_{0};
    std::atomic<std::uint64_t> total_{0};
};

// progress->step(done, total) for work that may run without a progress (null).
inline void step(Progress* progress, std::uint64_t done, std::uint64_t total) {
    if (progress != nullptr) progress->step(done, total);
}

}  // namespace base

/*
 * Runs plan_toolpaths on a worker thread and gives out two results: the torch lines through a
 * shared future once they exist, and the plan through take(). lines_mutex_ orders drop() against
 * hand_on(), while done_mutex_ guards the flag take() waits on. plan_ and failure_ need no lock,
 * since take() reads them after the join.
 */
#include "zorncad/cam/early_plan.h"

#include <chrono>
#include <utility>

#include "geos/stop.h"

namespace zorncad::cam {

namespace {

// How often a wait for the plan looks at the job's cancel: the plan's thread
// stops on its own stop alone, so the wait hands a cancel of the job on.
constexpr std::chrono::milliseconds CANCEL_LOOK{20};

}  // namespace

EarlyPlan::EarlyPlan(const torvex::check::JobIntake& job, const torvex::rules::CutRules& rules,
                     torvex::toolpaths::PlanOptions options, const base::Progress* progress)
    : options_(std::move(options)), job_progress_(progress != nullptr ? progress : geos::stopping_progress()),
      lines_(lines_made_.get_future().share()) {
    job_.rules = rules;
    job_.contours = job.contours;
    job_.open_paths = job.open_paths;
    job_.drill_marks = job.drill_marks;
    thread_ = std::jthread([this] { run(); });
}

EarlyPlan::~EarlyPlan() { stop_.cancel(); }

void EarlyPlan::drop() {
    const std::lock_guard<std::mutex> lock(lines_mutex_);
    dropped_ = true;
    // Whichever of drop() and hand_on() comes second cancels, so dropping never costs the other
    // plan its lines.
    if (lines_handed_on_) stop_.cancel();
}

void EarlyPlan::hand_on(std::shared_ptr<const torvex::toolpaths::TorchLines> lines) {
    const std::lock_guard<std::mutex> lock(lines_mutex_);
    // run() calls this again at its end, and a second set_value would throw std::future_error.
    if (lines_handed_on_) return;
    lines_handed_on_ = true;
    lines_made_.set_value(std::move(lines));
    if (dropped_) stop_.cancel();
}

void EarlyPlan::run() {
    {
        const geos::StopWhenCancelled stop(&stop_);
        try {
            options_.lines_made = [this](std::shared_ptr<const torvex::toolpaths::TorchLines> lines) {
                hand_on(std::move(lines));
            };
            plan_ = torvex::toolpaths::plan_toolpaths(job_, options_);
        } catch (...) {
            // An exception leaving the thread would end the program, so it is kept for take() to
            // rethrow.
            failure_ = std::current_exception();
        }
    }
    hand_on(nullptr);  // stopped before its lines were made: none
    const std::lock_guard<std::mutex> lock(done_mutex_);
    done_ = true;
    done_changed_.notify_all();
}

torvex::toolpaths::ToolpathPlan EarlyPlan::take() {
    {
        std::unique_lock<std::mutex> lock(done_mutex_);
        // A cancel only asks the plan to stop; the loop still waits for done_.
        while (!done_changed_.wait_for(lock, CANCEL_LOOK, [this] { return done_; }))
            if (job_progress_ != nullptr && job_progress_->cancelled()) stop_.cancel();
    }
    thread_.join();
    if (failure_) std::rethrow_exception(failure_);
    return std::move(*plan_);
}

}  // namespace zorncad::cam

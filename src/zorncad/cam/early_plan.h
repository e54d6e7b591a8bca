#pragma once
// A job's toolpaths planned on a thread of their own while its check runs.
// What a plan reads of a check (the contours, open paths and drill marks,
// and the bridges the check placed) is known before the check's findings
// are, so a plan that takes no bridges from the check is the same made then:
// one with no bridges beside the first check, one with the bridges given
// beside the check that takes them as steel.
#include <condition_variable>
#include <exception>
#include <future>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>

#include "base/progress.h"
#include "torvex/check/analysis.h"
#include "torvex/check/entry_points.h"
#include "torvex/toolpaths/plan.h"

namespace zorncad::cam {

class EarlyPlan {
public:
    // Starts plan_toolpaths of the job under `rules` with `options`, whose
    // bridges, when given, must outlive the plan. A cancel of `progress` (when null, of the job
    // whose cancel stops this thread's GEOS calls) stops the plan while it is
    // waited for; the plan's own stop (drop, or its end) stops it otherwise.
    // The job's contours are shared with the check that runs beside it.
    // Its torch lines are handed on (torch_lines), for another plan's
    // options.torch_lines.
    EarlyPlan(const torvex::check::JobIntake& job, const torvex::rules::CutRules& rules,
              torvex::toolpaths::PlanOptions options, const base::Progress* progress);
    // Stops the plan at once and waits for its thread, which stops at its next look.
    ~EarlyPlan();
    EarlyPlan(const EarlyPlan&) = delete;
    EarlyPlan& operator=(const EarlyPlan&) = delete;

    // Waits for the plan; the failure that stopped it passes on, and a
    // cancel of the job stops the wait and the plan. Once only.
    torvex::toolpaths::ToolpathPlan take();
    // The plan will not be taken (the check found islands to bridge): its
    // thread stops at its next look once it has handed on its torch lines,
    // the job going on.
    void drop();
    // The torch lines the plan works out, once it has them; null when it
    // stopped before.
    torvex::toolpaths::TorchLinesFuture torch_lines() const { return lines_; }

private:
    void run();
    // Hands the lines on, once only; a dropped plan stops then.
    void hand_on(std::shared_ptr<const torvex::toolpaths::TorchLines> lines);

    torvex::check::Analysis job_;
    torvex::toolpaths::PlanOptions options_;
    const base::Progress* job_progress_;
    // The plan's own stop: dropped, or the job cancelled while it is waited for.
    base::Progress stop_;
    std::promise<std::shared_ptr<const torvex::toolpaths::TorchLines>> lines_made_;
    torvex::toolpaths::TorchLinesFuture lines_;
    std::mutex lines_mutex_;
    bool lines_handed_on_ = false;  // guarded by lines_mutex_
    bool dropped_ = false;          // guarded by lines_mutex_
    std::optional<torvex::toolpaths::ToolpathPlan> plan_;
    std::exception_ptr failure_;
    std::mutex done_mutex_;
    std::condition_variable done_changed_;
    bool done_ = false;    // guarded by done_mutex_
    std::jthread thread_;  // last: it starts once the rest is made, and is joined first
};

}  // namespace zorncad::cam

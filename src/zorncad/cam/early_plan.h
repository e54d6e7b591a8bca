#pragma once
// A job's toolpaths planned on a thread of their own while its check runs.
// What a plan reads of a check (the contours, open paths and drill marks,
// and the bridges the check placed) is known before the check's findings
// are, so a plan that takes no bridges from the check is the same made then.
#include <exception>
#include <optional>
#include <thread>

#include "torvex/check/analysis.h"
#include "torvex/check/entry_points.h"
#include "torvex/toolpaths/plan.h"

namespace zorncad::cam {

class EarlyPlan {
public:
    // Starts plan_toolpaths of the job under `rules` with `options`, whose
    // bridges must be null. A cancel of `progress` (when null, of the job
    // whose cancel stops this thread's GEOS calls) stops the plan too. The
    // job's contours are shared with the check that runs beside it.
    EarlyPlan(const torvex::check::JobIntake& job, const torvex::rules::CutRules& rules,
              torvex::toolpaths::PlanOptions options, const base::Progress* progress);
    EarlyPlan(const EarlyPlan&) = delete;
    EarlyPlan& operator=(const EarlyPlan&) = delete;

    // Waits for the plan; the failure that stopped it passes on. Once only.
    torvex::toolpaths::ToolpathPlan take();

private:
    void run(const base::Progress* job);

    torvex::check::Analysis job_;
    torvex::toolpaths::PlanOptions options_;
    std::optional<torvex::toolpaths::ToolpathPlan> plan_;
    std::exception_ptr failure_;
    std::jthread thread_;  // last: it starts once the rest is made, and is joined first
};

}  // namespace zorncad::cam

#include "zorncad/cam/early_plan.h"

#include <utility>

#include "geos/stop.h"

namespace zorncad::cam {

namespace {

// The check and the plan read the same contours on two threads: a geometry
// keeps its box once asked, so every ring's box is asked for first.
void ask_boxes(const std::vector<torvex::intake::Contour>& contours) {
    for (const torvex::intake::Contour& c : contours) {
        if (c.poly.is_null() || c.poly.is_empty()) continue;
        c.poly.bounds();
        for (int p = 0; p < c.poly.num_parts(); ++p) {
            const geos::GeomRef poly = c.poly.part(p);
            if (poly.type() != geos::GeomType::Polygon || poly.is_empty()) continue;
            poly.exterior().bounds();
            for (int h = 0; h < poly.num_holes(); ++h) poly.hole(h).bounds();
        }
    }
}

}  // namespace

EarlyPlan::EarlyPlan(const torvex::check::JobIntake& job, const torvex::rules::CutRules& rules,
                     torvex::toolpaths::PlanOptions options, const base::Progress* progress)
    : options_(std::move(options)) {
    job_.rules = rules;
    job_.contours = job.contours;
    job_.open_paths = job.open_paths;
    job_.drill_marks = job.drill_marks;
    ask_boxes(*job_.contours);
    const base::Progress* job_progress = progress != nullptr ? progress : geos::stopping_progress();
    thread_ = std::jthread([this, job_progress] { run(job_progress); });
}

void EarlyPlan::run(const base::Progress* job) {
    const geos::StopWhenCancelled stop(job);
    try {
        plan_ = torvex::toolpaths::plan_toolpaths(job_, options_);
    } catch (...) {
        failure_ = std::current_exception();
    }
}

torvex::toolpaths::ToolpathPlan EarlyPlan::take() {
    thread_.join();
    if (failure_) std::rethrow_exception(failure_);
    return std::move(*plan_);
}

}  // namespace zorncad::cam

#include "zorncad/cam/plan_notes.h"

#include <map>

#include "base/numbers.h"
#include "torvex/check/narrow_checks.h"
#include "torvex/rules/tables.h"

namespace zorncad::cam {

std::string finding_note(const torvex::intake::Finding& f) { return f.status + ": " + f.message; }

std::vector<std::string> check_notes(const torvex::check::Analysis& analysis) {
    std::vector<std::string> notes;
    std::map<std::string, std::size_t> listed, left, lost;
    for (const torvex::intake::Finding& f : analysis.findings) {
        if (f.status != torvex::rules::RED && f.status != torvex::rules::YELLOW) continue;
        if (listed[f.kind] == FINDINGS_LISTED_PER_KIND) {
            ++left[f.kind];
            lost[f.kind] += f.message.ends_with(torvex::check::LOST_HOLE_OUTCOME);
            continue;
        }
        ++listed[f.kind];
        notes.push_back(finding_note(f));
    }
    // Holes the torch cannot cut at all are counted apart: the rest may be
    // no worse than rough.
    for (const auto& [kind, count] : left) {
        const std::string also_lost =
            lost[kind] > 0 ? ", " + std::to_string(lost[kind]) + " of them too narrow to cut at all (lost)" : "";
        notes.push_back("... and " + std::to_string(count) + " more " + kind + " finding(s) like those above" +
                        also_lost + ".");
    }
    notes.insert(notes.end(), analysis.warnings.begin(), analysis.warnings.end());
    return notes;
}

std::optional<std::string> sheet_note(const base::Box& job, double width, double height) {
    // Rounding in the plan's arithmetic is no reason to warn.
    constexpr double slack = 1e-6;
    if (job.x0 >= -slack && job.y0 >= -slack && job.x1 <= width + slack && job.y1 <= height + slack)
        return std::nullopt;
    const auto f = [](double v) { return base::format_fixed(v, 2); };
    return "WARNING: the job does not fit the sheet: it spans X " + f(job.x0) + " to " + f(job.x1) + ", Y " +
           f(job.y0) + " to " + f(job.y1) + " in (" + f(job.x1 - job.x0) + " x " + f(job.y1 - job.y0) +
           " in), the sheet set in Settings is " + base::format_g(width) + " x " + base::format_g(height) + " in.";
}

}  // namespace zorncad::cam

#include "zorncad/cam/cut_findings.h"

#include <algorithm>

#include "base/allocator.h"
#include "geos/in_threads.h"
#include "torvex/rules/tables.h"
#include "zorncad/cam/cut_plan.h"
#include "zorncad/cam/engine.h"
#include "zorncad/cam/plan_notes.h"

namespace zorncad::cam {
namespace {

// The texts of a drawing's hundreds of thousands of findings are made on up
// to this many threads, each taking this many at the least.
constexpr std::size_t TEXT_THREADS = 8;
constexpr std::size_t TEXTS_A_THREAD = 4096;

}  // namespace

CutFindings cut_findings(const std::vector<geom::EntityPtr>& ents, const document::LayerTable& layers,
                         const std::string& thickness, double kerf, base::Progress* progress) {
    load_engine();
    PlanRequest request;
    request.thickness = thickness;
    request.kerf = kerf;
    // No sides given: the job's file works them out, and lets them go before
    // the check starts, which a drawing of many paths would otherwise hold
    // (and free, once cancelled) throughout.
    CutFindings out;
    std::shared_ptr<torvex::check::Analysis> analysis = check_for_cutting(ents, layers, request, out.warnings, progress);
    out.min_web = analysis->rules.min_web;
    // The analysis is this call's alone: its findings and their places move
    // out of it, and the contours and steel go before the findings' texts are
    // made, which would otherwise be held beside all of them.
    std::vector<torvex::intake::Finding> findings = std::move(analysis->findings);
    out.warnings.insert(out.warnings.end(), analysis->warnings.begin(), analysis->warnings.end());
    analysis.reset();
    // Its contours and steel were made on threads: their heaps give the room
    // back, which the texts made here could not reuse.
    base::release_free_memory();
    const auto told = [](const torvex::intake::Finding& f) {
        return f.status == torvex::rules::RED || f.status == torvex::rules::YELLOW;
    };
    std::vector<std::size_t> told_at;
    for (std::size_t k = 0; k < findings.size(); ++k) {
        if (told(findings[k])) told_at.push_back(k);
        else findings[k] = torvex::intake::Finding();
    }
    // Each text in its finding's slot, so they keep the check's order.
    out.findings.resize(told_at.size());
    const std::size_t threads = std::clamp<std::size_t>(told_at.size() / TEXTS_A_THREAD, 1, TEXT_THREADS);
    geos::in_threads(told_at.size(), threads, [&](std::size_t j) {
        torvex::intake::Finding& f = findings[told_at[j]];
        if (f.points_in_line) out.findings[j] = {finding_note(f), f.geometry(), f.grown_by, {}};
        else out.findings[j] = {finding_note(f), std::move(f.geom), f.grown_by, std::move(f.points)};
        f = torvex::intake::Finding();  // its words are held once, in its text
    });
    return out;
}

}  // namespace zorncad::cam

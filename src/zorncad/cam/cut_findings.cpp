#include "zorncad/cam/cut_findings.h"

#include <algorithm>

#include "base/allocator.h"
#include "geos/in_threads.h"
#include "torvex/rules/cut_rules.h"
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
    // Only the findings are read: the contours and steel go before the
    // check's last findings are made, and the findings' texts after them.
    torvex::check::JobFindings checked = findings_for_cutting(ents, layers, request, out.warnings, progress);
    out.min_web = torvex::rules::CutRules::for_material(thickness, kerf).min_web;
    std::vector<torvex::intake::Finding>& findings = checked.findings;
    out.warnings.insert(out.warnings.end(), checked.warnings.begin(), checked.warnings.end());
    // The check's threads made and freed much: their heaps give the room
    // back now, which the texts made here on other threads could not reuse.
    base::release_free_memory_now();
    // Each text in its finding's slot, so they keep the check's order.
    out.findings.resize(findings.size());
    const std::size_t threads = std::clamp<std::size_t>(findings.size() / TEXTS_A_THREAD, 1, TEXT_THREADS);
    geos::in_threads(findings.size(), threads, [&](std::size_t k) {
        torvex::intake::Finding& f = findings[k];
        if (f.points_in_line) out.findings[k] = {finding_note(f), f.geometry(), f.grown_by, {}};
        else out.findings[k] = {finding_note(f), std::move(f.geom), f.grown_by, std::move(f.points)};
        f = torvex::intake::Finding();  // its words are held once, in its text
    });
    return out;
}

}  // namespace zorncad::cam

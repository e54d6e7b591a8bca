#include "zorncad/assist/cut_check_run.h"

#include <exception>
#include <future>

#include "geom/entities/entity_text.h"
#include "geos/stop.h"

namespace zorncad::assist {

CutCheckRun run_cut_check(const std::vector<EntityPtr>& ents, const document::LayerTable& layers, double min_hole,
                          const std::string& thickness, double kerf, base::Progress* progress) {
    // A text builds its outlines on first use and keeps them: built here,
    // before the two threads read them.
    for (const EntityPtr& e : ents)
        if (e->is<geom::Text>()) e->paths();
    CutCheckRun run;
    const base::Progress* job = geos::stopping_progress();
    std::future<CutIssues> scan = std::async(std::launch::async, [&] {
        const geos::StopWhenCancelled stop(job);
        return cut_issues(ents, min_hole, progress);
    });
    std::exception_ptr cancelled;
    try {
        run.engine = cam::cut_findings(ents, layers, thickness, kerf, progress);
    } catch (const base::Cancelled&) {
        cancelled = std::current_exception();
    } catch (const std::exception& e) {
        run.engine_failure = e.what();
    }
    run.issues = scan.get();
    if (cancelled) std::rethrow_exception(cancelled);
    return run;
}

}  // namespace zorncad::assist

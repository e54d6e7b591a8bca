#include "zorncad/cam/cut_plan.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <future>
#include <limits>
#include <optional>
#include <stdexcept>
#include <nlohmann/json.hpp>

#include "base/allocator.h"
#include "base/errors.h"
#include "base/numbers.h"
#include "geom/core/paths.h"
#include "geom/entities/entity.h"
#include "geom/entities/side_layers.h"
#include "geom/regions/path_sides.h"
#include "geos/build.h"
#include "geos/ops.h"
#include "geos/stop.h"
#include "torvex/check/entry_points.h"
#include "torvex/intake/dxf_intake.h"
#include "torvex/rules/cut_rules.h"
#include "torvex/toolpaths/plan.h"
#include "zorncad/cam/early_plan.h"
#include "zorncad/cam/engine.h"
#include "zorncad/cam/job_reading.h"
#include "zorncad/cam/plan_notes.h"
#include "zorncad/document/document.h"
#include "zorncad/files/dxf_export.h"

namespace zorncad::cam {
namespace {

using torvex::toolpaths::Points;

// Curves are flattened this finely for the centroids that match leads to contours.
constexpr double MATCH_FLATTEN = 0.002;

// The points of each closed path of e that makes a ring (4+ points).
std::vector<Points> closed_rings(const geom::Entity& e) {
    std::vector<Points> rings;
    for (const geom::Path& path : e.paths()) {
        if (!path.closed) continue;
        Points pts = geom::flatten_segs(path.segs, MATCH_FLATTEN);
        if (pts.size() >= 4) rings.push_back(std::move(pts));
    }
    return rings;
}

// The notes of the sides the user gave: loose outlines whose pieces
// disagree on their side. Sides come only from objects and side layers:
// none given, nothing to tell.
void add_side_notes(const std::vector<geom::EntityPtr>& ents, std::vector<std::string>& notes) {
    if (std::all_of(ents.begin(), ents.end(),
                    [](const geom::EntityPtr& e) { return e->cut == "auto" && !geom::side_of_layer(e->layer); }))
        return;
    const geom::PathClasses classes = geom::classify_paths(ents);
    notes.insert(notes.end(), classes.notes.begin(), classes.notes.end());
}

// The extent of the drawing geometry as the engine read it; nothing when
// there is no point.
std::optional<base::Box> job_extent(const torvex::check::Analysis& analysis) {
    constexpr double inf = std::numeric_limits<double>::infinity();
    base::Box box{inf, inf, -inf, -inf};
    const auto take = [&box](base::Pt p) {
        box = {std::min(box.x0, p.x), std::min(box.y0, p.y), std::max(box.x1, p.x), std::max(box.y1, p.y)};
    };
    for (const auto& contour : *analysis.contours)
        for (const base::Pt& p : contour.pts()) take(p);
    for (const auto& mark : analysis.drill_marks) take({mark.x, mark.y});
    for (const auto& open : analysis.open_paths)
        for (const base::Pt& p : open.pts) take(p);
    if (!std::isfinite(box.x0) || !std::isfinite(box.y0)) return std::nullopt;
    return box;
}

bool below_origin(const torvex::toolpaths::ToolpathPlan& plan) {
    const auto below = [](const Points& pts) {
        return std::any_of(pts.begin(), pts.end(), [](const base::Pt& p) { return p.x < 0.0 || p.y < 0.0; });
    };
    return std::any_of(plan.paths.begin(), plan.paths.end(), [&below](const torvex::toolpaths::CutPath& path) {
        return below(path.lead_in) || below(path.lead_out) ||
               std::any_of(path.segments.begin(), path.segments.end(), below) ||
               std::any_of(path.piece_leads.begin(), path.piece_leads.end(), below);
    });
}

// Moves the plan so that the job's lower-left lies at (margin, margin);
// the move made.
base::Pt move_to_corner(PlanBuild& build, double margin, std::vector<std::string>& notes) {
    const std::optional<base::Box> extent = job_extent(*build.analysis);
    if (!extent) return {0.0, 0.0};
    const base::Pt shift{margin - extent->x0, margin - extent->y0};
    shift_plan(build.plan, shift.x, shift.y);
    const std::string m = base::format_g(margin);
    notes.push_back("Job moved to the plate corner (lower-left at X" + m + " Y" + m + ").");
    if (below_origin(build.plan))
        notes.push_back("WARNING: some torch moves (kerf offsets or lead-ins) lie below X0 or Y0 - leave room on "
                        "the plate or raise the margin.");
    return shift;
}

// The progress of converting the job alone: only the job's cancel is looked
// at, the job's bar being the check's, which goes on stepping it.
class JobFileProgress : public base::Progress {
public:
    explicit JobFileProgress(const base::Progress* job) : job_(job) {}
    void step(std::uint64_t done, std::uint64_t total) override {
        if (job_ != nullptr) job_->check();
        Progress::step(done, total);
    }

private:
    const base::Progress* job_;
};

// The job's file as the engine reads it: the document the job file holds
// (each contour on the layer of its side), read as it is made, beside its
// making (read_as_made), so that neither it nor the sides it was made with
// are held beside the shapes read.
torvex::intake::LoadResult read_job_file(const std::vector<geom::EntityPtr>& ents, const document::LayerTable& layers,
                                         const PlanRequest& request, const torvex::rules::CutRules& rules,
                                         base::Progress* progress) {
    files::DxfExportOptions options;
    options.units = "in";
    options.arc_fit = false;
    options.explode = false;
    options.version = "R2000";
    // Every path on the layer of its side: the engine cuts each contour on
    // the side the drawing shows. An opening narrower than the kerf and an
    // island it burns away beside steel keep their side here, as stacked
    // copies do: the engine leaves them out by the drawing's own tests
    // (narrower_than_kerf, burnt_beside_steel) and names each with what is
    // lost, which a shape on no side layer (a speck) would not tell.
    if (request.sides.empty()) options.path_sides.emplace(ents, geom::classify_paths(ents));
    else options.sides = request.sides;
    options.side_colors = request.colors;
    options.flatten = geom::CUT_CHORD_TOL;
    JobFileProgress converting(progress);
    torvex::intake::LoadResult load = read_as_made(rules, [&](const files::DxfDocumentSink& sink) {
        files::stream_dxf_document(ents, layers, sink, options, &converting);
    });
    load.sides_in_layers = true;
    return load;
}

// The job as the engine reads it, read up to the check.
torvex::check::JobIntake read_job(const std::vector<geom::EntityPtr>& ents, const document::LayerTable& layers,
                                  const PlanRequest& request, const torvex::rules::CutRules& rules,
                                  base::Progress* progress) {
    torvex::intake::LoadResult load = read_job_file(ents, layers, request, rules, progress);
    // What making the file freed goes back to the system before the
    // contours are made: they are made on threads, whose heaps could not
    // reuse its room.
    base::release_free_memory();
    return torvex::check::intake_of(std::move(load), rules, {}, progress);
}

// The options of the plan: the rules, the arc leads, and the lead settings
// with the drawing's own leads; a warning for the leads that cannot be read.
torvex::toolpaths::PlanOptions plan_options(const std::vector<geom::EntityPtr>& ents, const PlanRequest& request,
                                            const torvex::rules::CutRules& rules,
                                            std::optional<std::string>& unread_leads) {
    torvex::toolpaths::PlanOptions options;
    options.rules = rules;
    options.lead_type = "arc";
    if (request.leads) {
        options.leads = request.leads;
        LeadOverrides overrides = lead_overrides_from(ents);
        options.lead_overrides = std::move(overrides.records);
        if (overrides.dropped > 0)
            unread_leads = "WARNING: " + std::to_string(overrides.dropped) +
                           " object(s) hold a lead setting that could not be read - the AI picks their leads.";
    }
    return options;
}

}  // namespace

PlanBuild build_plan(const document::Document& doc, const PlanRequest& request, base::Progress* progress) {
    const auto stage_done = [progress](int stage) {
        if (progress != nullptr) progress->step(static_cast<std::uint64_t>(stage), PLAN_STAGES + 1);
    };
    load_engine();
    const std::vector<geom::EntityPtr> ents = doc.export_entities();
    if (ents.empty()) throw base::ValueError("Nothing to cut - no visible layers are set to Export.");
    PlanBuild build;
    std::vector<std::string>& notes = build.notes;
    std::vector<std::string> side_notes;
    const torvex::rules::CutRules rules =
        torvex::rules::CutRules::for_material(request.thickness, request.kerf);
    torvex::check::JobIntake job = read_job(ents, doc.layers, request, rules, progress);
    std::optional<std::string> unread_leads;
    torvex::toolpaths::PlanOptions options = plan_options(ents, request, rules, unread_leads);
    // The plan is made beside the check, and kept unless the check finds
    // islands to bridge: then it is dropped once it has its torch lines.
    EarlyPlan early(job, rules, options, progress);
    const auto first =
        std::make_shared<torvex::check::Analysis>(torvex::check::analyze_intake(std::move(job), rules, progress));
    add_side_notes(ents, side_notes);
    stage_done(1);
    build.analysis = first;

    std::optional<std::vector<geos::Geometry>> bridges;
    std::optional<EarlyPlan> bridged;  // last: its thread stops before the bridges it reads go
    if (request.autobridge && !first->islands.empty()) {
        // The bridged plan replaces it, and takes its torch lines: once it
        // has handed them on, its work would only hold up this one.
        early.drop();
        build.editor = std::make_shared<torvex::bridges::BridgeEditor>(
            torvex::bridges::BridgeEditor::from_auto(first, rules, "auto"));
        bridges = build.editor->geometries();
        // The bridged plan reads the bridges and the job, not the re-check: it is made beside it.
        options.bridges = &*bridges;
        options.torch_lines = early.torch_lines();
        torvex::check::JobIntake planned;
        planned.contours = first->contours;
        planned.open_paths = first->open_paths;
        planned.drill_marks = first->drill_marks;
        bridged.emplace(planned, rules, options, progress);
        build.analysis = build.editor->recheck(progress);
    }

    stage_done(2);

    if (unread_leads) notes.push_back(*unread_leads);
    build.plan = bridged ? bridged->take() : early.take();
    stage_done(3);
    // Counted on the plan: a bridge no cut stops at holds nothing.
    if (const std::size_t used = bridges ? bridges_in_plan(build.plan, *bridges) : 0; used > 0)
        notes.insert(notes.begin(), "Auto-bridged " + std::to_string(used) + " bridge(s) so islands don't fall out.");

    const base::Pt shift = request.corner ? move_to_corner(build, request.margin, notes) : base::Pt{0.0, 0.0};
    notes.insert(notes.end(), side_notes.begin(), side_notes.end());
    for (std::string& note : check_notes(*build.analysis)) notes.push_back(std::move(note));
    for (const std::string& warning : build.plan.warnings) notes.push_back("WARNING: " + warning);
    for (std::string& note : uncut_notes(build.plan, *build.analysis)) notes.push_back(std::move(note));
    if (const std::optional<base::Box> extent = job_extent(*build.analysis)) {
        const base::Box job{extent->x0 + shift.x, extent->y0 + shift.y, extent->x1 + shift.x, extent->y1 + shift.y};
        if (std::optional<std::string> note = sheet_note(job, doc.sheet.width, doc.sheet.height))
            notes.push_back(*note);
    }
    // Islands the kerf burns away are named lost: no bridge keeps them.
    if (std::any_of(build.analysis->islands.begin(), build.analysis->islands.end(),
                    [](const torvex::check::Island& i) { return !i.burnt; }))
        notes.push_back("WARNING: some islands will still fall out - open it in Torvane to add bridges.");
    return build;
}

namespace {

// `check` (rules, job, progress) of the job of `ents`, with the notes of the
// sides added to `notes`: they read the entities alone (their outlines built
// by now), and are worked out beside the check.
template <typename Check>
auto checked_job(const std::vector<geom::EntityPtr>& ents, const document::LayerTable& layers,
                 const PlanRequest& request, std::vector<std::string>& notes, base::Progress* progress, Check check) {
    const torvex::rules::CutRules rules = torvex::rules::CutRules::for_material(request.thickness, request.kerf);
    torvex::check::JobIntake job = read_job(ents, layers, request, rules, progress);
    std::vector<std::string> side_notes;
    const base::Progress* stopping = geos::stopping_progress();
    std::future<void> sides = std::async(std::launch::async, [&ents, &side_notes, stopping] {
        const geos::StopWhenCancelled stop(stopping);
        add_side_notes(ents, side_notes);
    });
    auto checked = check(rules, std::move(job), progress);
    sides.get();
    notes.insert(notes.end(), side_notes.begin(), side_notes.end());
    return checked;
}

}  // namespace

std::shared_ptr<torvex::check::Analysis> check_for_cutting(const std::vector<geom::EntityPtr>& ents,
                                                           const document::LayerTable& layers,
                                                           const PlanRequest& request,
                                                           std::vector<std::string>& notes,
                                                           base::Progress* progress) {
    return checked_job(ents, layers, request, notes, progress,
                       [](const torvex::rules::CutRules& rules, torvex::check::JobIntake job, base::Progress* p) {
                           return std::make_shared<torvex::check::Analysis>(
                               torvex::check::analyze_intake(std::move(job), rules, p));
                       });
}

torvex::check::JobFindings findings_for_cutting(const std::vector<geom::EntityPtr>& ents,
                                                const document::LayerTable& layers, const PlanRequest& request,
                                                std::vector<std::string>& notes, base::Progress* progress) {
    return checked_job(ents, layers, request, notes, progress,
                       [](const torvex::rules::CutRules& rules, torvex::check::JobIntake job, base::Progress* p) {
                           return torvex::check::findings_of_intake(std::move(job), rules, p);
                       });
}

LeadOverrides lead_overrides_from(const std::vector<geom::EntityPtr>& ents) {
    LeadOverrides result;
    for (const geom::EntityPtr& e : ents) {
        if (!e->lead || !e->lead->is_object()) continue;
        std::vector<torvex::leads::Override> records;
        try {
            for (const Points& ring : closed_rings(*e)) {
                geos::Geometry poly = geos::polygon(ring);
                if (!poly.is_valid()) poly = geos::buffer(poly, 0.0);
                if (poly.is_empty()) continue;
                const std::optional<base::Pt> c = geos::centroid(poly);
                if (!c) continue;
                torvex::leads::Override record = *e->lead;
                record["cx"] = c->x;
                record["cy"] = c->y;
                record["area"] = poly.area();
                records.push_back(torvex::leads::clean_override(record));
            }
        } catch (const base::ValueError&) {
            ++result.dropped;
            continue;
        }
        result.records.insert(result.records.end(), records.begin(), records.end());
    }
    return result;
}

void shift_plan(torvex::toolpaths::ToolpathPlan& plan, double dx, double dy) {
    if (dx == 0.0 && dy == 0.0) return;
    const auto move = [dx, dy](Points& pts) {
        for (base::Pt& p : pts) p = {p.x + dx, p.y + dy};
    };
    for (torvex::toolpaths::CutPath& path : plan.paths) {
        for (Points& run : path.segments) move(run);
        move(path.lead_in);
        move(path.lead_out);
        for (Points& lead : path.piece_leads) move(lead);
    }
}

}  // namespace zorncad::cam

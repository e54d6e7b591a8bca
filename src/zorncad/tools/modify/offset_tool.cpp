/*
 * Makes both offsets of a picked entity in background jobs and lets the cursor or the click choose
 * between them. The first click picks the entity and starts the jobs through sides(), which hands
 * out the same set until the entity, distance or corner style changes. The preview draws a side
 * only once its job has ended, while a click waits for it. Slot 0 holds the positive distance and
 * slot 1 the negative one, in the jobs, results and paths alike. The second click drops the set
 * and clears the entity, so the next click picks again.
 */
#include "zorncad/tools/modify/offset_tool.h"

#include <QPainter>
#include <QtConcurrent/QtConcurrentRun>
#include <limits>

#include "geom/entities/entity.h"
#include "geom/entities/entity_poly.h"
#include "geom/regions/offset.h"
#include "geom/regions/regions.h"
#include "zorncad/canvas/canvas.h"
#include "zorncad/tools/option_row.h"
#include "zorncad/tools/tool_options.h"
#include "zorncad/tools/tool_window.h"

namespace zorncad::tools {

namespace {
// The local direction of an open entity is read this far (inches) to either
// side of the point nearest the click.
constexpr double DIRECTION_STEP = 0.0001;
}  // namespace

OffsetTool::OffsetTool(canvas::Canvas& cv)
    : Tool(cv, "Offset", false,
           {{"dist", "Distance", "len", 0.25, nullptr},
            {"join", "Corners", "choice", "round", {"round", "miter", "bevel"}}}) {}

OffsetTool::~OffsetTool() = default;

std::string OffsetTool::prompt() const {
    if (ent) return "Click side to offset";
    return "Distance " + cv.fmt(opt_num(*this, "dist")) + " (type to change). Select object to offset";
}

bool OffsetTool::on_text(const std::string& s) {
    const std::optional<double> v = num(s);
    // Written as !(v > 0) so that NaN is refused too; v <= 0 would let it pass.
    if (!v || !(*v > 0)) return false;
    set_opt("dist", cv.to_in(*v));
    if (ToolWindow* window = tool_window(cv)) window->refresh_tool_options();
    return true;
}

// Needs a picked ent. The reference holds until a later call finds other options or another
// entity, or a click resets the set.
OffsetTool::Sides& OffsetTool::sides() {
    const double dist = opt_num(*this, "dist");
    const std::string join = opt_text(*this, "join");
    if (sides_ && sides_->ent == ent && sides_->dist == dist && sides_->join == join) return *sides_;
    auto fresh = std::make_unique<Sides>();
    fresh->ent = ent;
    fresh->dist = dist;
    fresh->join = join;
    if (sides_ && sides_->ent == ent) {
        // Only the options changed: what tells the sides stays.
        fresh->region = std::move(sides_->region);
        fresh->segs = std::move(sides_->segs);
    } else if (ent->is_closed()) {
        if (std::optional<geom::Region> area = geom::region_of({ent})) fresh->region.emplace(std::move(*area));
    } else {
        fresh->segs = ent->all_segs();
    }
    for (int index = 0; index < 2; ++index) {
        const double d = index == 0 ? dist : -dist;
        // The job holds its own copies of the entity pointer, distance and style, so it can run on
        // after the set that started it is gone.
        fresh->jobs[index] = QtConcurrent::run([e = ent, d, join] {
            Made made;
            try {
                const auto polys = geom::offset_entities({e}, d, join);
                made.ents.assign(polys.begin(), polys.end());
            } catch (...) {
                // The exception travels back as a value, and offset() rethrows it in the thread
                // that asks for the result.
                made.error = std::current_exception();
            }
            return made;
        });
        // Connected before setFuture(), so that a job that ends at once still causes a repaint.
        QObject::connect(&fresh->watchers[index], &QFutureWatcherBase::finished, &cv, [&canvas = cv] { canvas.update(); });
        fresh->watchers[index].setFuture(fresh->jobs[index]);
    }
    // Destroys the old set, whose destructor cancels its jobs; a job already running finishes
    // unheeded.
    sides_ = std::move(fresh);
    return *sides_;
}

int OffsetTool::side_index(const Sides& s, Pt side) const {
    // A closed shape without a region counts every point as outside, slot 0.
    if (ent->is_closed()) return s.region && s.region->contains(side) ? 1 : 0;
    const geom::Seg* nearest = nullptr;
    geom::Projection best{std::numeric_limits<double>::infinity(), 0.0};
    for (const geom::Seg& seg : s.segs) {
        const geom::Projection pr = geom::project(seg, side);
        // The strict comparison lets the first of equally near segments win, as at a shared
        // corner.
        if (pr.distance < best.distance) {
            best = pr;
            nearest = &seg;
        }
    }
    if (nearest == nullptr) return 1;
    // Two points just before and after the nearest one, held within the segment's ends, give the
    // local direction. With a path running along +x, a point at greater y lies to the left and
    // gives slot 0; a point exactly on the line gives 0 and so slot 1.
    const Pt a = geom::point_at_len(*nearest, std::max(0.0, best.along - DIRECTION_STEP));
    const Pt b = geom::point_at_len(*nearest, std::min(geom::length(*nearest), best.along + DIRECTION_STEP));
    return geom::cross(a, b, side) > 0 ? 0 : 1;
}

const std::vector<geom::EntityPtr>& OffsetTool::offset(Sides& s, int index) {
    std::optional<std::vector<geom::EntityPtr>>& taken = s.results[index];
    if (!taken) {
        // result() blocks until the job ends. After a failure taken stays empty, so each later
        // call throws again.
        Made made = s.jobs[index].result();
        if (made.error) std::rethrow_exception(made.error);
        taken.emplace(std::move(made.ents));
    }
    return *taken;
}

std::vector<geom::EntityPtr> OffsetTool::result(Pt side) {
    Sides& s = sides();
    return offset(s, side_index(s, side));
}

void OffsetTool::on_point(Pt p) {
    if (!ent) {
        ent = cv.hit(p);
        if (ent) sides();  // the offsets start while the user chooses a side
        return;
    }
    // Taken as a copy, since the reset below destroys the set. If this throws, the entity stays
    // picked and the user can click again.
    const std::vector<geom::EntityPtr> made = result(p);
    // The added entities belong to the drawing now: a later preview makes its own.
    sides_.reset();
    ent = nullptr;
    add(made);
}

void OffsetTool::paint(QPainter& qp) {
    if (!ent || !cur) return;
    try {
        Sides& s = sides();
        const int index = side_index(s, *cur);
        std::optional<QPainterPath>& path = s.paths[index];
        // Returning here keeps the repaint from blocking in offset().
        if (!path && !s.results[index] && !s.jobs[index].isFinished()) return;  // shown when its job ends
        if (!path) {
            // Set before it is filled: when offset() throws, later repaints find an empty path and
            // draw nothing.
            path.emplace();
            for (const geom::EntityPtr& e : offset(s, index)) path->addPath(canvas::entity_qpath(*e));
        }
        qp.setPen(pen(canvas::PREVIEW, 1.4, Qt::DashLine));
        qp.setBrush(Qt::NoBrush);
        qp.drawPath(*path);
    } catch (const std::exception&) {
        // A preview that cannot be made is not shown; the click reports the failure.
    }
}

}  // namespace zorncad::tools

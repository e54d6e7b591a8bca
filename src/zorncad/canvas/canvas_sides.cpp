// The cut-side table of the drawing: made at once for small drawings, and
// on a worker thread after a change to a big one.
#include <algorithm>
#include <utility>

#include <QThreadPool>
#include <QtConcurrent/QtConcurrentRun>
#include <sys/resource.h>
#include <unistd.h>

#include "geom/entities/entity_poly.h"
#include "geom/entities/entity_text.h"
#include "geos/build.h"
#include "zorncad/canvas/canvas.h"
#include "zorncad/canvas/cut_side_table.h"
#include "zorncad/canvas/moved_entities.h"

namespace zorncad::canvas {
namespace {

using Table = std::shared_ptr<const CutSideTable>;

// How much lower than the window's threads the cut-side worker runs.
constexpr int SIDES_NICENESS = 10;

// The exact table, or one without sides when classifying fails: every entity
// is then drawn in its layer colour.
Table exact_table(std::vector<EntityPtr> entities, const std::set<std::string>& excluded, double kerf) {
    try {
        return std::make_shared<const CutSideTable>(std::move(entities), excluded, kerf);
    } catch (const std::exception&) {
        return std::make_shared<const CutSideTable>();
    }
}

// The pool the cut sides are made on: its threads, and the helpers they
// start, yield the processor to the window's painting threads.
QThreadPool& sides_pool() {
    struct SidesPool : QThreadPool {
        SidesPool() { setMaxThreadCount(2); }  // one job a canvas runs at a time
    };
    static SidesPool pool;
    return pool;
}

// A cut-side job lowers the priority of the pool thread it runs on (and so
// of the threads it starts): for good, as only the owner may raise it again,
// which is why the pool is its own.
Table background_table(std::vector<EntityPtr> entities, const std::set<std::string>& excluded, double kerf) {
#ifdef __linux__
    setpriority(PRIO_PROCESS, static_cast<id_t>(gettid()), SIDES_NICENESS);
#endif
    return exact_table(std::move(entities), excluded, kerf);
}

// A closed outline that crosses itself is cut into its cells, and a couple of
// thousand points can cross each other a million times: such an outline costs
// as much as a big drawing. Its first crossing is found in n log n.
constexpr std::size_t CROSSING_TEST_MIN_POINTS = 64;

bool crosses_itself(const geom::Poly& poly) {
    if (!poly.closed || poly.pts.size() < CROSSING_TEST_MIN_POINTS) return false;
    try {
        std::vector<geom::Pt> ring = poly.pts;
        ring.push_back(ring.front());
        return !geos::polygon(ring).is_valid();
    } catch (const std::exception&) {
        return true;
    }
}

// A text's outline points, or, while it is not laid out, as many as a
// drawing whose BACKGROUND_TEXTS_MIN texts cost as much as a big drawing.
std::size_t text_cost(const geom::Text& text) {
    const std::shared_ptr<const geom::Rings> rings = text.cached_local();
    if (!rings) return Canvas::BACKGROUND_SIDES_MIN / Canvas::BACKGROUND_TEXTS_MIN;
    std::size_t points = 1;
    for (const geom::Ring& ring : *rings) points += ring.size();
    return points;
}

}  // namespace

std::size_t Canvas::sides_cost(const std::vector<EntityPtr>& entities) {
    std::size_t cost = 0;
    for (const EntityPtr& e : entities) {
        const auto* poly = e ? e->as<geom::Poly>() : nullptr;
        const auto* text = e ? e->as<geom::Text>() : nullptr;
        cost += poly != nullptr ? std::max<std::size_t>(poly->pts.size(), 1) : text != nullptr ? text_cost(*text) : 1;
        if (cost >= BACKGROUND_SIDES_MIN) break;
        if (poly != nullptr && crosses_itself(*poly)) return BACKGROUND_SIDES_MIN;
    }
    return cost;
}

std::size_t Canvas::drawing_cost() const {
    if (!drawing_cost_ || drawing_cost_->first != doc_version_) drawing_cost_.emplace(doc_version_, sides_cost(doc.entities));
    return drawing_cost_->second;
}

Canvas::SidesKey Canvas::sides_key() const {
    SidesKey key{doc_version_, {}, cut_kerf};
    for (const auto& [name, layer] : doc.layers)
        if (!layer.exported || !layer.visible) key.excluded.insert(name);
    return key;
}

const CutSideTable* Canvas::side_table() {
    SidesKey key = sides_key();
    if (side_table_ && side_table_key_ == key) return side_table_.get();
    if (side_table_ && side_table_exact_ && side_table_key_->excluded == key.excluded &&
        side_table_key_->kerf == key.kerf) {
        // Contours moved together keep their sides: only a move of some of
        // them against the others can put one inside another.
        const std::optional<ListMove> move = list_move(side_table_->entities(), doc.entities, key.excluded);
        if (move && (move->moved == 0 || !move->kept)) {
            side_table_ = std::make_shared<const CutSideTable>(*side_table_, doc.entities, CutSideTable::Moved{});
            side_table_key_ = std::move(key);
            return side_table_.get();
        }
    }
    if (drawing_cost() >= BACKGROUND_SIDES_MIN) {
        if (!sides_job_key_) start_sides_job();
        // Meanwhile the entities that stayed keep their sides, and the others
        // (all of a drawing just opened) are drawn on the line, in their layer colour.
        side_table_ = side_table_ ? std::make_shared<const CutSideTable>(*side_table_, doc.entities)
                                  : std::make_shared<const CutSideTable>();
        side_table_key_ = std::move(key);
        side_table_exact_ = false;
        return side_table_.get();
    }
    make_sides_now(std::move(key));
    return side_table_.get();
}

void Canvas::moving(const document::EntityMove& move) {
    // The picture being painted holds the entities as they were: it goes
    // first, so that each is freed as its image is made.
    try {
        finish_painting();
    } catch (const std::exception&) {
        // The moved drawing is painted anew anyway.
    }
    expected_move_.reset();
    // A move of everything names no positions (the document keeps it so).
    if (!move.positions.empty() || !index_ || index_stale_ || !index_->holds(doc.entities)) return;
    index_->let_go();
    index_stale_ = true;  // until the move is told
    layer_state_.reset();  // it holds the side table; the picture is made anew after the move anyway
    qpaths_.clear();
    if (side_table_ && side_table_exact_ && side_table_key_ == sides_key() && side_table_->entities() == doc.entities)
        side_table_ = std::make_shared<const CutSideTable>(*side_table_, std::vector<EntityPtr>{}, CutSideTable::Moved{});
    expected_move_ = move.d;
}

bool Canvas::follow_expected_move() {
    const std::optional<geom::Pt> d = std::exchange(expected_move_, std::nullopt);
    const document::EntityMove* move = doc.last_move();
    if (!d || move == nullptr || move->d != *d || !index_ || !index_->follow_known_move(doc.entities, *d)) return false;
    ++index_builds_;  // a new picture: what was kept of the old one is dropped
    // Contours moved together keep their sides.
    if (side_table_ && side_table_->entities().empty() && side_table_->entity_count() == doc.entities.size()) {
        side_table_ = std::make_shared<const CutSideTable>(*side_table_, doc.entities, CutSideTable::Moved{});
        side_table_key_ = sides_key();
    }
    return true;
}

void Canvas::make_sides_now(SidesKey key) {
    side_table_ = exact_table(doc.entities, key.excluded, key.kerf);
    side_table_key_ = std::move(key);
    side_table_exact_ = true;
}

void Canvas::start_sides_job() {
    SidesKey key = sides_key();
    if (!sides_job_) {
        sides_job_ = std::make_unique<QFutureWatcher<Table>>();
        connect(sides_job_.get(), &QFutureWatcherBase::finished, this, [this] { take_sides_job(); });
    }
    sides_job_->setFuture(QtConcurrent::run(&sides_pool(), background_table, doc.entities, key.excluded, key.kerf));
    sides_job_key_ = std::move(key);
}

void Canvas::take_sides_job() {
    if (!sides_job_key_ || !sides_job_->isFinished()) return;
    Table made = sides_job_->result();
    sides_job_->setFuture(QFuture<Table>());  // the finished job would hold its table, and that table its entities
    SidesKey key = std::move(*sides_job_key_);
    sides_job_key_.reset();
    const SidesKey now = sides_key();
    if (side_table_exact_ && side_table_key_ == now) return;
    if (key == now) {
        side_table_ = std::move(made);
        side_table_key_ = std::move(key);
        side_table_exact_ = true;
        update();
        return;
    }
    // The drawing changed while the table was made: make it again.
    start_sides_job();
}

bool Canvas::cut_sides_pending() const { return sides_job_key_.has_value(); }

void Canvas::finish_cut_sides() {
    while (sides_job_key_) {
        sides_job_->waitForFinished();
        take_sides_job();
    }
}

}  // namespace zorncad::canvas

// Selection, hit testing, window selection and grip lookup.
#include <algorithm>
#include <cmath>
#include <iterator>
#include <limits>
#include <unordered_set>

#include "geos/build.h"
#include "geos/prepared.h"
#include "zorncad/annotate/grips.h"
#include "zorncad/canvas/canvas.h"
#include "geom/entities/entity_text.h"
#include "geom/core/paths.h"

namespace zorncad::canvas {
namespace {

// Grips are offered for at most this many selected entities, and at most this many grips.
constexpr std::size_t GRIP_ENTITY_LIMIT = 40;
constexpr std::size_t GRIP_LIMIT = 3000;
// Manhattan pick radius of a grip, pixels.
constexpr double GRIP_PICK_PX = 9.0;

// Whether some id is listed twice.
bool has_repeats(const std::vector<std::string>& ids) {
    std::vector<std::string_view> sorted(ids.begin(), ids.end());
    std::sort(sorted.begin(), sorted.end());
    return std::adjacent_find(sorted.begin(), sorted.end()) != sorted.end();
}

}  // namespace

void Canvas::set_selection(std::vector<std::string> ids) {
    // Ids listed once each in drawing order (select all, a window, the result
    // of an edit) are kept as they are, as one walk beside the drawing shows.
    if (!all_in_drawing_order(ids, doc.entities) || has_repeats(ids)) {
        std::unordered_set<std::string_view> valid;
        valid.reserve(doc.entities.size());
        for (const EntityPtr& e : doc.entities)
            if (e) valid.insert(e->id);
        std::unordered_set<std::string_view> seen;
        std::vector<std::string> cleaned;
        for (std::string& id : ids) {
            // The view kept is of the entity's own id: `id` itself is moved away.
            const auto found = valid.find(id);
            if (found != valid.end() && seen.insert(*found).second) cleaned.push_back(std::move(id));
        }
        ids = std::move(cleaned);
    }
    sel = std::move(ids);
    ++sel_version_;
    update();
    emit selectionChanged();
}

void Canvas::clear_selection() { set_selection({}); }

void Canvas::select_all() {
    std::vector<std::string> ids;
    for (const EntityPtr& e : doc.entities)
        if (e && doc.editable(*e)) ids.push_back(e->id);
    set_selection(std::move(ids));
}

EntityPtr Canvas::hit(Pt wp, double tol_px, bool editable_only) {
    const double tol = px(tol_px);
    const EntityIndex& idx = index();
    const std::vector<std::size_t> near = idx.near({wp.x - tol, wp.y - tol, wp.x + tol, wp.y + tol});
    EntityPtr best;
    double best_d = 0.0;
    for (auto it = near.rbegin(); it != near.rend(); ++it) {
        const EntityPtr& e = doc.entities[*it];
        if (editable_only ? !doc.editable(*e) : !doc.visible(*e)) continue;
        const geom::Box& b = idx.box(*it);
        if (wp.x < b.x0 - tol || wp.x > b.x1 + tol || wp.y < b.y0 - tol || wp.y > b.y1 + tol) continue;
        double d = std::numeric_limits<double>::infinity();
        if (e->is<geom::Text>()) {
            // A text is hit inside its letters as well as on their edges.
            const std::shared_ptr<const PlacedOutline> outline = placed_outline(e);
            d = outline->inside(wp) ? 0.0 : outline->distance(wp, tol);
        } else {
            for (const geom::Seg& s : e->all_segs()) d = std::min(d, geom::project(s, wp).distance);
        }
        if (d <= tol && (!best || d < best_d)) {
            best = e;
            best_d = d;
        }
    }
    return best;
}

std::vector<std::string> Canvas::window_select(Pt a, Pt b, bool crossing) {
    const double x0 = std::min(a.x, b.x), x1 = std::max(a.x, b.x);
    const double y0 = std::min(a.y, b.y), y1 = std::max(a.y, b.y);
    const geom::Box window{x0, y0, x1, y1};
    const EntityIndex& idx = index();
    std::vector<std::size_t> candidates;
    const std::vector<std::size_t> near = idx.near(window);
    // An entity without geometry has the empty box, which counts as inside any window.
    std::merge(near.begin(), near.end(), idx.without_geometry().begin(), idx.without_geometry().end(),
               std::back_inserter(candidates));
    std::optional<geos::PreparedGeometry> rect;
    const double tol = px(1);
    std::vector<std::string> ids;
    for (std::size_t i : candidates) {
        const EntityPtr& e = doc.entities[i];
        if (!doc.editable(*e)) continue;
        const geom::Box& bb = idx.box(i);
        if (bb.x0 >= x0 && bb.x1 <= x1 && bb.y0 >= y0 && bb.y1 <= y1) {
            ids.push_back(e->id);
            continue;
        }
        if (!crossing || !geom::bbox_overlap(bb, window)) continue;
        if (!rect) rect.emplace(geos::box(x0, y0, x1, y1));
        for (const geom::Path& path : e->paths()) {
            const std::vector<Pt> pts = geom::flatten_segs(path.segs, tol);
            if (pts.size() < 2) continue;
            if (rect->intersects(geos::line_string(pts))) {
                ids.push_back(e->id);
                break;
            }
        }
    }
    return ids;
}

std::vector<CanvasGrip> Canvas::grip_list() const {
    std::vector<CanvasGrip> out;
    const std::vector<EntityPtr> chosen = selected();
    if (chosen.empty() || chosen.size() > GRIP_ENTITY_LIMIT) return out;
    for (const EntityPtr& e : chosen) {
        if (!doc.editable(*e)) continue;
        for (const annotate::Grip& g : annotate::grips(*e)) {
            if (out.size() == GRIP_LIMIT) return out;
            out.push_back({g.pt, e, g.key});
        }
    }
    return out;
}

std::optional<CanvasGrip> Canvas::grip_at(QPointF sp) const {
    std::optional<CanvasGrip> best;
    double best_d = 0.0;
    for (CanvasGrip& g : grip_list()) {
        const QPointF q = w2s(g.pt);
        const double d = std::fabs(q.x() - sp.x()) + std::fabs(q.y() - sp.y());
        if (d <= GRIP_PICK_PX && (!best || d < best_d)) {
            best = std::move(g);
            best_d = d;
        }
    }
    return best;
}

}  // namespace zorncad::canvas

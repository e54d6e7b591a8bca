// Object snaps and the cursor constraints: polar tracking, ortho, the Shift
// 45-degree lock and the grid snap.
#include <QApplication>
#include <algorithm>
#include <cmath>
#include <numbers>

#include "base/angles.h"
#include "zorncad/annotate/annotation_reader.h"
#include "zorncad/canvas/canvas.h"
#include "geom/entities/entity_arc.h"
#include "geom/entities/entity_circle.h"
#include "geom/entities/entity_text.h"
#include "geom/core/intersections.h"
#include "geom/edit/path_snaps.h"
#include "zorncad/tolerances.h"

namespace zorncad::canvas {
namespace {

constexpr double SNAP_APERTURE_PX = 12.0;
// Text outlines stop adding segments once this many near segments are collected.
constexpr std::size_t TEXT_SEGMENT_CUTOFF = 400;
// Intersections are looked for among this many nearest segments.
constexpr std::size_t INTERSECTION_SEGMENTS = 40;
// The perpendicular and tangent search stops collecting past this many segments.
constexpr std::size_t PERP_TAN_SEGMENTS = 60;
// Polar tracking captures directions within this many degrees of a step.
constexpr double POLAR_CAPTURE_DEG = 2.5;

// A lower rank wins whatever the distance: an end 11 pixels away beats a mid 1 pixel away. Kinds
// not named here, such as perp and tan, rank 3, ahead of nearest, which would otherwise win almost
// everywhere along an outline.
int snap_priority(std::string_view kind) {
    if (kind == "end" || kind == "insert" || kind == "int") return 0;
    if (kind == "center" || kind == "quad") return 1;
    if (kind == "mid") return 2;
    if (kind == "nearest") return 5;
    return 3;
}

// A possible snap; `d` is the distance from the cursor to `p` in drawing units and decides only
// between equal `pri`.
struct Candidate {
    int pri;
    double d;
    Pt p;
    std::string kind;
};

struct NearSeg {
    double d;
    geom::Seg seg;
};

}  // namespace

// Collects candidates from several sources, each within the aperture of `wp`, then sorts them once
// by rank and distance. Gives nullopt when object snap is off or nothing is in reach.
std::optional<SnapHit> Canvas::find_snap(Pt wp) {
    // Twelve pixels turned into drawing units, so the reach looks the same on screen at any zoom.
    const double ap = px(SNAP_APERTURE_PX);
    const geom::Box around{wp.x - ap, wp.y - ap, wp.x + ap, wp.y + ap};
    const EntityIndex& idx = index();
    std::vector<EntityPtr> near_ents;
    for (std::size_t i : idx.near(around)) {
        const EntityPtr& e = doc.entities[i];
        if (!doc.visible(*e) || annotate::is_annotation(e.get())) continue;
        const geom::Box& b = idx.box(i);
        if (wp.x < b.x0 - ap || wp.x > b.x1 + ap || wp.y < b.y0 - ap || wp.y > b.y1 + ap) continue;
        near_ents.push_back(e);
    }
    if (!osnap) return std::nullopt;

    std::vector<Candidate> cands;
    for (const EntityPtr& e : near_ents)
        for (const geom::SnapPoint& sp : e->snap_points()) {
            if (!snaps.on(sp.kind)) continue;
            const double d = geom::dist(sp.pt, wp);
            if (d <= ap) cands.push_back({snap_priority(sp.kind), d, sp.pt, sp.kind});
        }

    // Centres need their own lookup: a short arc's centre lies outside the arc's box, so the box
    // test above drops the arc when the cursor is at its centre.
    if (snaps.on("center"))
        for (std::size_t i : idx.centres_near(around)) {
            const EntityPtr& e = doc.entities[i];
            if (!doc.visible(*e)) continue;
            // Whatever is not a circle is read as an arc unchecked, so the centre index must yield
            // only these two types.
            const Pt c = e->is<geom::Circle>() ? e->as<geom::Circle>()->c : e->as<geom::Arc>()->c;
            const double d = geom::dist(c, wp);
            if (d <= ap) cands.push_back({1, d, c, "center"});
        }

    std::vector<NearSeg> near_segs;
    if (snaps.on("int") || snaps.on("nearest")) {
        for (const EntityPtr& e : near_ents) {
            if (e->is<geom::Text>() && near_segs.size() > TEXT_SEGMENT_CUTOFF) continue;
            for (const geom::Seg& s : segs_near(e, around)) {
                const double d = geom::project(s, wp).distance;
                // Still needed after `segs_near`, which returns all segments of an entity that is
                // not a text.
                if (d <= ap) near_segs.push_back({d, s});
            }
        }
        // The order matters twice: the cut below must drop the farthest segments, and the nearest
        // snap takes the front one. Forty segments leave at most 780 pairs to intersect.
        std::stable_sort(near_segs.begin(), near_segs.end(),
                         [](const NearSeg& a, const NearSeg& b) { return a.d < b.d; });
        if (near_segs.size() > INTERSECTION_SEGMENTS) near_segs.resize(INTERSECTION_SEGMENTS);
    }

    if (snaps.on("int"))
        for (std::size_t i = 0; i < near_segs.size(); ++i)
            for (std::size_t j = i + 1; j < near_segs.size(); ++j)
                for (const Pt& p : geom::seg_intersections(near_segs[i].seg, near_segs[j].seg)) {
                    // Two segments can both pass close to the cursor and yet cross far away, so
                    // the crossing itself is measured too.
                    const double d = geom::dist(p, wp);
                    if (d <= ap) cands.push_back({0, d, p, "int"});
                }

    if (snaps.on("nearest") && !near_segs.empty()) {
        const geom::Seg& s = near_segs.front().seg;
        const Pt p = geom::point_at_len(s, geom::project(s, wp).along);
        cands.push_back({5, geom::dist(p, wp), p, "nearest"});
    }

    // Perpendicular feet and tangent points, seen from the active tool's base point.
    std::optional<Pt> base;
    if (tool && !tool->selecting) base = tool->anchor();
    if (base && (snaps.on("perp") || snaps.on("tan"))) {
        std::vector<geom::Seg> segs;
        for (const EntityPtr& e : near_ents) {
            for (const geom::Seg& s : segs_near(e, around))
                if (geom::project(s, wp).distance <= ap) segs.push_back(s);
            // Tested between entities, so a single long outline can go well past the limit.
            if (segs.size() > PERP_TAN_SEGMENTS) break;
        }
        for (const geom::SnapPoint& sp : geom::perp_tangent_snaps(*base, segs, wp, ap))
            if (snaps.on(sp.kind)) cands.push_back({3, geom::dist(sp.pt, wp), sp.pt, sp.kind});
    }

    if (cands.empty()) return std::nullopt;
    // Stable, so candidates equal in rank and distance keep the order in which they were
    // collected.
    std::stable_sort(cands.begin(), cands.end(),
                     [](const Candidate& a, const Candidate& b) { return a.pri != b.pri ? a.pri < b.pri : a.d < b.d; });
    return SnapHit{cands.front().p, cands.front().kind};
}

// An object snap wins outright and skips the rest. Otherwise the point goes through polar
// tracking, then ortho or the 45-degree lock, and last the grid; `snap_hit` and `polar_hit` are
// updated on the way.
Pt Canvas::apply_constraints(Pt wp, bool raw_snap) {
    const std::optional<SnapHit> snap = raw_snap ? find_snap(wp) : std::nullopt;
    std::optional<Pt> base;
    if (tool) base = tool->anchor();
    else if (drag) base = drag->base;
    else if (grip_drag) base = grip_drag->base;
    // Cleared before the early return, so a snapped point leaves no old tracking direction behind.
    polar_hit.reset();
    if (snap) {
        snap_hit = snap;
        return snap->pt;
    }
    snap_hit.reset();
    Pt p = wp;
    if (base) {
        if (polar && !ortho && !(shift_down() && tool)) {
            const double dx = wp.x - base->x, dy = wp.y - base->y;
            const double L = std::hypot(dx, dy);
            if (L > ZERO_LENGTH) {
                const double a = base::degrees(std::atan2(dy, dx));
                // The floor of one degree keeps a zero step out of the division.
                const double step = std::max(1.0, polar_step);
                const double t = std::nearbyint(a / step) * step;
                // With a step of 45, a direction of 43.2 degrees is turned to 45, while 42 is 3
                // degrees off and stays free. Steps of 5 degrees or less capture every direction.
                if (std::fabs(a - t) <= POLAR_CAPTURE_DEG) {
                    p = {base->x + L * std::cos(base::radians(t)), base->y + L * std::sin(base::radians(t))};
                    polar_hit = PolarHit{*base, t};
                }
            }
        }
        if (ortho || (shift_down() && tool)) {
            const double dx = p.x - base->x, dy = p.y - base->y;
            if (ortho) {
                // Drops the smaller offset; equal offsets go horizontal. From base (0, 0), (5, 3)
                // becomes (5, 0).
                p = std::fabs(dx) >= std::fabs(dy) ? Pt{p.x, base->y} : Pt{base->x, p.y};
            } else {
                constexpr double quarter = std::numbers::pi / 4;
                const double a = std::nearbyint(std::atan2(dy, dx) / quarter) * quarter;
                const double L = std::hypot(dx, dy);
                // Turns the point about the base and keeps its distance, unlike ortho: from (0,
                // 0), (10, 3) becomes about (10.44, 0).
                p = {base->x + L * std::cos(a), base->y + L * std::sin(a)};
            }
        }
    }
    if (grid_snap) {
        const double g = grid_spacing().first;
        // Each coordinate is rounded on its own: with a spacing of 5, (12.4, 7.6) becomes (10,
        // 10).
        p = {std::nearbyint(p.x / g) * g, std::nearbyint(p.y / g) * g};
        // The point is rounded either way; `grid_on` decides only whether a hit is recorded.
        if (grid_on) snap_hit = SnapHit{p, "grid"};
        else snap_hit.reset();
    }
    return p;
}

bool Canvas::shift_down() { return QApplication::keyboardModifiers().testFlag(Qt::ShiftModifier); }

}  // namespace zorncad::canvas

/*
 * Lists the drag handles of an entity and builds the entity that results from dragging one. The
 * key from grips() comes back to apply_grip, which picks the geometry to change, so both functions
 * must agree on each key. Poly, Text and Dim return a newly built replacement, while the remaining
 * kinds are edited in a copy. Positions are computed from the unchanged source entity and the
 * total offset since the drag began.
 */
#include "zorncad/annotate/grips.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "base/errors.h"
#include "zorncad/annotate/dim.h"
#include "zorncad/annotate/underlay.h"
#include "geom/entities/entity_kinds.h"

namespace zorncad::annotate {

using geom::Pt;

std::vector<Grip> grips(const geom::Entity& e) {
    if (const auto* line = e.as<geom::Line>()) {
        return {{line->p0, "p0"}, {line->p1, "p1"}, {geom::lerp(line->p0, line->p1, 0.5), "mid"}};
    }
    if (const auto* circle = e.as<geom::Circle>()) {
        Pt c = circle->c;
        double r = circle->r;
        // The four rim handles share one key because each sets just the radius.
        return {{c, "c"}, {{c.x + r, c.y}, "q"}, {{c.x, c.y + r}, "q"}, {{c.x - r, c.y}, "q"}, {{c.x, c.y - r}, "q"}};
    }
    if (const auto* arc = e.as<geom::Arc>()) {
        geom::ArcSeg s = arc->seg();
        return {{arc->c, "c"}, {s.start(), "a0"}, {s.end(), "a1"}, {s.mid(), "rad"}};
    }
    if (const auto* poly = e.as<geom::Poly>()) {
        std::vector<Grip> out;
        for (std::size_t i = 0; i < poly->pts.size(); ++i) out.push_back({poly->pts[i], "v" + std::to_string(i)});
        std::vector<geom::Seg> segs = poly->segs();
        // Segment i starts at vertex i; poly_grip relies on this numbering to find the ends.
        for (std::size_t i = 0; i < segs.size(); ++i) out.push_back({geom::mid(segs[i]), "m" + std::to_string(i)});
        return out;
    }
    if (const auto* text = e.as<geom::Text>()) return {{text->M.apply({0.0, 0.0}), "move"}};
    if (const auto* dim = e.as<Dim>()) return dim->grips();
    if (const auto* underlay = e.as<Underlay>()) {
        geom::Box b = underlay->bbox();
        return {{{b.x0, b.y0}, "ll"}, {{b.x1, b.y1}, "ur"}, {{(b.x0 + b.x1) / 2, (b.y0 + b.y1) / 2}, "move"}};
    }
    return {};
}

namespace {

// The index of a polyline grip key ("v3", "m0"): decimal digits only.
std::size_t grip_index(std::string_view key, std::size_t count) {
    std::string_view digits = key.substr(1);
    std::size_t index = 0;
    auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), index);
    // The whole remainder must be a number in range, so "v", "v3x" and an overflowing index are
    // all rejected. The caller has already checked the first character, which makes substr(1)
    // valid.
    if (digits.empty() || ec != std::errc{} || end != digits.data() + digits.size() || index >= count) {
        throw base::ValueError("Unknown polyline grip: '" + std::string(key) + "'.");
    }
    return index;
}

geom::MutableEntityPtr poly_grip(const geom::Poly& poly, std::string_view key, Pt p, double dx, double dy) {
    std::vector<Pt> pts = poly.pts;
    std::vector<double> bulges = poly.bulges;
    char which = key.empty() ? '\0' : key[0];
    if (which == 'v') {
        pts[grip_index(key, pts.size())] = p;
    } else if (which == 'm') {
        // Four points have segments 0 to 3 when closed, with m3 joining the last point to the
        // first, but only 0 to 2 when open. The empty test stops size() - 1 from wrapping, and a
        // count of 0 makes grip_index throw before the modulo below.
        std::size_t segments = poly.closed ? pts.size() : (pts.empty() ? 0 : pts.size() - 1);
        std::size_t i = grip_index(key, segments);
        std::size_t j = (i + 1) % pts.size();
        // An arc keeps both ends and is bent to pass through p; if no arc fits the three points,
        // the old bulge stays. A straight segment shifts bodily instead, pulling its neighbours'
        // ends along.
        if (geom::is_arc_bulge(bulges[i])) {
            if (auto arc = geom::ArcSeg::from_3pt(pts[i], p, pts[j])) bulges[i] = arc->bulge();
        } else {
            pts[i] = {pts[i].x + dx, pts[i].y + dy};
            pts[j] = {pts[j].x + dx, pts[j].y + dy};
        }
    } else {
        throw base::ValueError("Unknown polyline grip: '" + std::string(key) + "'.");
    }
    // The constructor takes only shape and layer, so identity and cutting data are carried over by
    // hand.
    auto moved = std::make_shared<geom::Poly>(std::move(pts), std::move(bulges), poly.closed, poly.layer);
    moved->id = poly.id;
    moved->cut = poly.cut;
    moved->lead = poly.lead;
    return moved;
}

void underlay_grip(Underlay& copy, const Underlay& e, std::string_view key, Pt p, double dx, double dy) {
    if (key == "move") {
        copy.x += dx;
        copy.y += dy;
        return;
    }
    geom::Box b = e.bbox();
    Pt lo = key == "ll" ? p : Pt{b.x0, b.y0};
    Pt hi = key == "ll" ? Pt{b.x1, b.y1} : p;
    // Dragging a corner onto or past the opposite one leaves the copy as it was, so the box cannot
    // collapse or turn inside out.
    if (!(hi.x - lo.x > 0.001 && hi.y - lo.y > 0.001)) return;
    double w = hi.x - lo.x;
    // Width alone sets the size and height follows the old proportions. A 4 by 2 image at (0,0)
    // with "ur" dragged to (6,9) becomes 6 by 3; with "ll" dragged to (2,-5) it becomes 2 by 1 at
    // (2,1), keeping its upper right corner at (4,2).
    double h = e.w != 0 ? w * e.h / e.w : hi.y - lo.y;
    copy.x = lo.x;
    copy.w = w;
    copy.h = h;
    copy.y = key == "ur" ? lo.y : hi.y - h;
}

}  // namespace

// During a drag, pass the original entity and the original base each time. Feeding a result back
// in with the same base would add the offset again for grips that move by dx and dy.
geom::MutableEntityPtr apply_grip(const geom::Entity& e, std::string_view key, Pt p, Pt base) {
    double dx = p.x - base.x;
    double dy = p.y - base.y;
    if (const auto* poly = e.as<geom::Poly>()) return poly_grip(*poly, key, p, dx, dy);
    if (const auto* text = e.as<geom::Text>()) return text->transformed(geom::Affine::translate(dx, dy));
    if (const auto* dim = e.as<Dim>()) return dim->with_grip(key, p, base);

    geom::MutableEntityPtr copy = e.copy();
    copy->id = e.id;
    if (auto* line = copy->as<geom::Line>()) {
        const auto& src = *e.as<geom::Line>();
        if (key == "p0") {
            line->p0 = p;
        } else if (key == "p1") {
            line->p1 = p;
        } else {
            // The midpoint grip moves the whole line, keeping its length and direction.
            line->p0 = {src.p0.x + dx, src.p0.y + dy};
            line->p1 = {src.p1.x + dx, src.p1.y + dy};
        }
    } else if (auto* circle = copy->as<geom::Circle>()) {
        if (key == "c") {
            circle->c = p;
        } else {
            // The floor keeps the radius positive when p falls on the centre.
            circle->r = std::max(0.0001, geom::dist(e.as<geom::Circle>()->c, p));
        }
    } else if (auto* arc = copy->as<geom::Arc>()) {
        // End grips use only the direction of p from the centre and leave the radius alone; the
        // "rad" grip does the reverse.
        Pt c = e.as<geom::Arc>()->c;
        if (key == "c") {
            arc->c = p;
        } else if (key == "a0") {
            arc->a0 = geom::ang_of(c, p);
        } else if (key == "a1") {
            arc->a1 = geom::ang_of(c, p);
        } else {
            arc->r = std::max(0.0001, geom::dist(c, p));
        }
    } else if (auto* underlay = copy->as<Underlay>()) {
        underlay_grip(*underlay, *e.as<Underlay>(), key, p, dx, dy);
    }
    return copy;
}

}  // namespace zorncad::annotate

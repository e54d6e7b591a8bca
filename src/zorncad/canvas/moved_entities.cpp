#include "zorncad/canvas/moved_entities.h"

#include <cmath>
#include <typeinfo>

#include "geom/entities/entity_arc.h"
#include "geom/entities/entity_circle.h"
#include "geom/entities/entity_line.h"
#include "geom/entities/entity_poly.h"
#include "geom/entities/entity_text.h"
#include "zorncad/annotate/dim.h"
#include "zorncad/annotate/underlay.h"

namespace zorncad::canvas {
namespace {

using geom::Pt;

// Rounding in the moved coordinates, relative to the magnitudes involved: a
// moved coordinate is the old one plus the vector, rounded once, and the
// vector itself was found from one such pair.
constexpr double ROUNDING = 1e-12;

bool same(double after, double before, double shift = 0.0) {
    return std::fabs(after - (before + shift)) <= ROUNDING * (1.0 + std::fabs(before) + std::fabs(shift));
}

bool same(Pt after, Pt before, Pt d) { return same(after.x, before.x, d.x) && same(after.y, before.y, d.y); }

// A point that every kind moves with itself, to find the vector from.
std::optional<Pt> anchor(const geom::Entity& e) {
    if (const auto* line = e.as<geom::Line>()) return line->p0;
    if (const auto* circle = e.as<geom::Circle>()) return circle->c;
    if (const auto* arc = e.as<geom::Arc>()) return arc->c;
    if (const auto* poly = e.as<geom::Poly>()) return poly->pts.empty() ? std::nullopt : std::optional<Pt>(poly->pts[0]);
    if (const auto* text = e.as<geom::Text>()) return Pt{text->M.e, text->M.f};
    if (const auto* dim = e.as<annotate::Dim>()) return dim->p0;
    if (const auto* picture = e.as<annotate::Underlay>()) return Pt{picture->x, picture->y};
    return std::nullopt;
}

bool poly_moved(const geom::Poly& before, const geom::Poly& after, Pt d) {
    if (before.closed != after.closed || before.pts.size() != after.pts.size() || before.bulges != after.bulges)
        return false;
    for (std::size_t i = 0; i < before.pts.size(); ++i)
        if (!same(after.pts[i], before.pts[i], d)) return false;
    return true;
}

bool text_moved(const geom::Text& before, const geom::Text& after, Pt d) {
    const geom::Affine &m = before.M, &n = after.M;
    return same(n.a, m.a) && same(n.b, m.b) && same(n.c, m.c) && same(n.d, m.d) && same({n.e, n.f}, {m.e, m.f}, d) &&
           before.params == after.params;
}

bool geometry_moved(const geom::Entity& before, const geom::Entity& after, Pt d) {
    if (const auto* line = before.as<geom::Line>()) {
        const auto& moved = *after.as<geom::Line>();
        return same(moved.p0, line->p0, d) && same(moved.p1, line->p1, d);
    }
    if (const auto* circle = before.as<geom::Circle>()) {
        const auto& moved = *after.as<geom::Circle>();
        return same(moved.c, circle->c, d) && same(moved.r, circle->r);
    }
    if (const auto* arc = before.as<geom::Arc>()) {
        const auto& moved = *after.as<geom::Arc>();
        return same(moved.c, arc->c, d) && same(moved.r, arc->r) && same(moved.a0, arc->a0) && same(moved.a1, arc->a1);
    }
    if (const auto* poly = before.as<geom::Poly>()) return poly_moved(*poly, *after.as<geom::Poly>(), d);
    if (const auto* text = before.as<geom::Text>()) return text_moved(*text, *after.as<geom::Text>(), d);
    if (const auto* dim = before.as<annotate::Dim>()) {
        const auto& moved = *after.as<annotate::Dim>();
        return moved.dkind == dim->dkind && same(moved.p0, dim->p0, d) && same(moved.p1, dim->p1, d) &&
               same(moved.pos, dim->pos, d);
    }
    if (const auto* picture = before.as<annotate::Underlay>()) {
        const auto& moved = *after.as<annotate::Underlay>();
        return moved.path == picture->path && same(Pt{moved.x, moved.y}, Pt{picture->x, picture->y}, d) &&
               moved.w == picture->w && moved.h == picture->h && moved.opacity == picture->opacity;
    }
    return false;
}

}  // namespace

bool moved_by(const geom::Entity& before, const geom::Entity& after, Pt d) {
    // Kinds are compared through their tags; a kind of its own class under a
    // known tag would be read as that class, so the classes must match too.
    return before.type() == after.type() && typeid(before) == typeid(after) && before.id == after.id &&
           before.layer == after.layer && before.cut == after.cut && geometry_moved(before, after, d);
}

std::optional<Pt> translation_between(const geom::Entity& before, const geom::Entity& after) {
    if (before.type() != after.type()) return std::nullopt;
    const std::optional<Pt> from = anchor(before), to = anchor(after);
    if (!from || !to) return std::nullopt;
    const Pt d{to->x - from->x, to->y - from->y};
    if (!std::isfinite(d.x) || !std::isfinite(d.y) || !moved_by(before, after, d)) return std::nullopt;
    return d;
}

std::optional<ListMove> list_move(const std::vector<geom::EntityPtr>& before, const std::vector<geom::EntityPtr>& after,
                                  const std::set<std::string>& ignored) {
    if (before.size() != after.size()) return std::nullopt;
    ListMove move;
    bool found = false;        // the vector, from the first moved entity
    std::size_t same = 0;      // positions holding the same object, whatever their layer
    std::size_t first_same = 0;
    for (std::size_t i = 0; i < before.size(); ++i) {
        const geom::EntityPtr &was = before[i], &is = after[i];
        if (was == is) {
            if (same++ == 0) first_same = i;
            continue;
        }
        if (!was || !is) return std::nullopt;
        if (!ignored.empty() && ignored.contains(was->layer) && ignored.contains(is->layer)) continue;
        if (!found) {
            const std::optional<Pt> d = translation_between(*was, *is);
            if (!d) return std::nullopt;
            move.d = *d;
            found = true;
        } else if (!moved_by(*was, *is, move.d)) {
            return std::nullopt;
        }
        ++move.moved;
    }
    // Whether an entity that counts stayed: the first such tells, without
    // reading every entity of a drawing in which one was edited.
    for (std::size_t i = first_same; same > 0 && i < before.size() && !move.kept; ++i)
        if (before[i] == after[i] && before[i] && !ignored.contains(before[i]->layer)) move.kept = true;
    return move;
}

}  // namespace zorncad::canvas

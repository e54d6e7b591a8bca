#include "torvex/intake/hierarchy.h"

#include <algorithm>
#include <numeric>
#include <optional>

#include <nlohmann/json.hpp>

#include "base/errors.h"
#include "base/numbers.h"
#include "geom/regions/even_odd_nesting.h"
#include "geos/ops.h"
#include "geos/prepared.h"
#include "geos/strtree.h"

namespace torvex::intake {
namespace {

using Parents = std::vector<std::optional<std::size_t>>;

// Positions in decreasing area, equal areas in list order.
std::vector<std::size_t> by_decreasing_area(const std::vector<Contour>& contours, std::vector<std::size_t> positions) {
    std::stable_sort(positions.begin(), positions.end(),
                     [&](std::size_t a, std::size_t b) { return contours[a].area > contours[b].area; });
    return positions;
}

// When every outline is a simple ring and no two meet, the smallest enclosing
// outline holds a point inside each contour exactly when it encloses the whole
// contour: one plane sweep over the rings finds all parents. Nothing when an
// outline is not a simple ring or two outlines touch or cross.
std::optional<Parents> parents_by_sweep(const std::vector<Contour>& contours) {
    const std::optional<std::vector<zorncad::geom::PartRing>> rings = outline_rings(contours);
    if (!rings) return std::nullopt;
    zorncad::geom::RingNesting nesting = zorncad::geom::nest_rings(*rings, rings->size());
    if (nesting.parts_meet) return std::nullopt;
    return std::move(nesting.parent);
}

// The rule itself: for each contour, the candidates from an STR tree over all
// outlines whose box holds its representative point, tested smallest first;
// `holders` gets the number of them that hold the point, the contour's depth.
// Where outlines cross, a parent's own point may lie in outlines that miss
// the child's, so only the count agrees with the drawing's sides.
Parents parents_by_point(const std::vector<Contour>& contours, std::vector<int>& holders, base::Progress* progress) {
    std::vector<base::Box> boxes;
    boxes.reserve(contours.size());
    for (const Contour& c : contours) boxes.push_back(c.poly.bounds());
    const geos::StrTree tree(boxes);
    std::vector<std::optional<geos::PreparedGeometry>> prepared(contours.size());
    Parents parents(contours.size());
    holders.assign(contours.size(), 0);
    for (std::size_t i = 0; i < contours.size(); ++i) {
        base::step(progress, i, contours.size());
        const std::optional<Pt> inside = geos::point_on_surface(contours[i].poly);
        if (!inside) continue;
        std::vector<std::size_t> larger;
        for (std::size_t j : tree.query(*inside))
            if (j != i && contours[j].area > contours[i].area) larger.push_back(j);
        // Smallest area first; equal areas in the order the tree reported them.
        std::stable_sort(larger.begin(), larger.end(),
                         [&](std::size_t a, std::size_t b) { return contours[a].area < contours[b].area; });
        for (std::size_t j : larger) {
            if (!prepared[j]) prepared[j].emplace(contours[j].poly.clone());
            if (!prepared[j]->contains(*inside)) continue;
            if (!parents[i]) parents[i] = j;
            ++holders[i];
        }
    }
    return parents;
}

void check_numbering(const std::vector<Contour>& contours) {
    for (std::size_t k = 0; k < contours.size(); ++k) {
        if (contours[k].id != k)
            throw base::ValueError("Contour " + std::to_string(contours[k].id) + " stands at position " +
                                   std::to_string(k) + ": give the contours as build_contours numbered them.");
        if (contours[k].poly.is_null()) throw base::ValueError("Contour " + std::to_string(k) + " has no polygon.");
    }
}

nlohmann::ordered_json row_of(const Contour& c, int indent) {
    const base::Box b = c.poly.bounds();
    const auto r3 = [](double v) { return base::py_round(v, 3); };
    nlohmann::ordered_json row = nlohmann::ordered_json::object();
    row["id"] = c.id;
    row["role"] = c.role;
    row["depth"] = c.depth;
    row["layer"] = c.layer;
    row["area"] = base::py_round(c.area, 4);
    row["indent"] = indent;
    row["bbox"] = nlohmann::ordered_json::array({r3(b.x0), r3(b.y0), r3(b.x1), r3(b.y1)});
    row["notes"] = c.notes;
    return row;
}

}  // namespace

std::optional<std::vector<zorncad::geom::PartRing>> outline_rings(const std::vector<Contour>& contours) {
    std::vector<zorncad::geom::PartRing> rings;
    rings.reserve(contours.size());
    for (std::size_t k = 0; k < contours.size(); ++k) {
        const geos::GeomRef poly = contours[k].poly;
        if (poly.type() != geos::GeomType::Polygon || poly.num_holes() != 0 || !(poly.area() > 0.0) || !poly.is_valid())
            return std::nullopt;
        std::optional<zorncad::geom::PartRing> ring = zorncad::geom::part_ring(poly.exterior(), k);
        if (!ring) return std::nullopt;
        rings.push_back(std::move(*ring));
    }
    return rings;
}

std::string role_for_depth(int depth) {
    if (depth >= 0 && depth < static_cast<int>(ROLES.size()))
        return std::string(ROLES[static_cast<std::size_t>(depth)]);
    return (depth % 2 == 0 ? "ISLAND(L" : "HOLE(L") + std::to_string(depth) + ")";
}

std::vector<Contour>& build_hierarchy(std::vector<Contour>& contours, base::Progress* progress) {
    if (contours.empty()) return contours;
    check_numbering(contours);
    std::vector<int> holders;  // left empty when no outlines meet: the depth is the parent's and one
    std::optional<Parents> parents = parents_by_sweep(contours);
    if (!parents) parents = parents_by_point(contours, holders, progress);
    std::vector<std::size_t> all(contours.size());
    std::iota(all.begin(), all.end(), std::size_t{0});
    for (Contour& c : contours) c.children.clear();
    // A parent is strictly larger than its child, so it comes first in this
    // order and already has its depth.
    for (std::size_t i : by_decreasing_area(contours, std::move(all))) {
        Contour& c = contours[i];
        c.parent = (*parents)[i];
        c.depth = !holders.empty() ? holders[i] : c.parent ? contours[*c.parent].depth + 1 : 0;
        if (c.parent) contours[*c.parent].children.push_back(c.id);
        c.role = role_for_depth(c.depth);
    }
    return contours;
}

nlohmann::ordered_json hierarchy_rows(const std::vector<Contour>& contours) {
    nlohmann::ordered_json rows = nlohmann::ordered_json::array();
    std::vector<std::size_t> top;
    for (std::size_t k = 0; k < contours.size(); ++k)
        if (!contours[k].parent) top.push_back(k);
    // Depth first with a stack of its own: nesting may be as deep as there are contours.
    std::vector<std::pair<std::size_t, int>> stack;
    const auto push_reversed = [&](std::vector<std::size_t> order, int indent) {
        for (auto it = order.rbegin(); it != order.rend(); ++it) stack.emplace_back(*it, indent);
    };
    push_reversed(by_decreasing_area(contours, std::move(top)), 0);
    while (!stack.empty()) {
        const auto [k, indent] = stack.back();
        stack.pop_back();
        rows.push_back(row_of(contours[k], indent));
        push_reversed(by_decreasing_area(contours, contours[k].children), indent + 1);
    }
    return rows;
}

}  // namespace torvex::intake

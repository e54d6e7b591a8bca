#include "zorncad/generators/fabrication/strip_unfolding.h"

#include <cmath>

#include "base/errors.h"

namespace zorncad::generators::fabrication {

namespace {

// A hinge shorter than this has no direction.
constexpr double MIN_HINGE = 1e-12;

double dist2d(Pt p, Pt q) { return std::hypot(q.x - p.x, q.y - p.y); }

}  // namespace

void FlatLayout::add(const std::string& key, Pt p) {
    const auto [it, added] = index_.emplace(key, laid_.size());
    if (added) {
        laid_.emplace_back(key, p);
    } else {
        laid_[it->second].second = p;
    }
}

std::optional<Pt> FlatLayout::find(std::string_view key) const {
    const auto it = index_.find(key);
    if (it == index_.end()) return std::nullopt;
    return laid_[it->second].second;
}

Pt FlatLayout::at(std::string_view key) const {
    if (const std::optional<Pt> p = find(key)) return *p;
    throw base::KeyError("No flat position for '" + std::string(key) + "'.");
}

double d3(const Pt3& a, const Pt3& b) {
    const double dx = b.x - a.x, dy = b.y - a.y, dz = b.z - a.z;
    return std::sqrt(dx * dx + dy * dy + dz * dz);
}

Pt detail::_third(Pt a, Pt b, double ra, double rb, std::optional<Pt> away) {
    const double dx = b.x - a.x, dy = b.y - a.y;
    const double d = std::hypot(dx, dy);
    if (d < MIN_HINGE) return a;
    const double x = (ra * ra - rb * rb + d * d) / (2 * d);
    const double h = std::sqrt(std::max(ra * ra - x * x, 0.0));
    const double ux = dx / d, uy = dy / d;
    const Pt left{a.x + ux * x - uy * h, a.y + uy * x + ux * h};
    const Pt right{a.x + ux * x + uy * h, a.y + uy * x - ux * h};
    if (!away) return left;
    return dist2d(left, *away) > dist2d(right, *away) ? left : right;
}

FlatLayout detail::_unfold(const std::vector<StripTriangle>& tris) {
    if (tris.empty()) throw base::ValueError("There is no triangle to lay flat.");
    FlatLayout pos;
    const auto& [ka, A] = tris[0][0];
    const auto& [kb, B] = tris[0][1];
    const auto& [kc, C] = tris[0][2];
    pos.add(ka, {0.0, 0.0});
    pos.add(kb, {d3(A, B), 0.0});
    pos.add(kc, detail::_third(pos.at(ka), pos.at(kb), d3(A, C), d3(B, C), std::nullopt));

    const StripTriangle* previous = &tris[0];
    for (std::size_t t = 1; t < tris.size(); ++t) {
        const StripTriangle& tri = tris[t];
        const StripVertex* fresh = nullptr;
        std::vector<const StripVertex*> hinge;
        for (const StripVertex& v : tri) {
            if (!pos.find(v.first)) {
                if (!fresh) fresh = &v;
            } else if (hinge.size() < 2) {
                hinge.push_back(&v);
            }
        }
        if (!fresh) continue;
        if (hinge.size() < 2) {
            throw base::ValueError("The strip is broken at triangle " + std::to_string(t) +
                                   ": it shares no edge with the triangles laid before it.");
        }
        const std::string& k1 = hinge[0]->first;
        const std::string& k2 = hinge[1]->first;
        std::optional<Pt> away;
        for (const StripVertex& v : *previous) {
            if (v.first != k1 && v.first != k2) {
                away = pos.find(v.first);
                break;
            }
        }
        pos.add(fresh->first, detail::_third(pos.at(k1), pos.at(k2), d3(hinge[0]->second, fresh->second),
                                             d3(hinge[1]->second, fresh->second), away));
        previous = &tri;
    }
    return pos;
}

}  // namespace zorncad::generators::fabrication

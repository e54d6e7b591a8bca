#include "zorncad/assist/duplicates.h"

#include <functional>

#include "base/numbers.h"
#include "geom/core/paths.h"
#include "geom/core/points.h"
#include "geom/entities/entity.h"
#include "zorncad/tolerances.h"

namespace zorncad::assist {

namespace {

using geom::Pt;

// Chord error used to flatten outlines for the comparison: far below the
// vertex tolerance, so equal arcs flatten to equal points.
constexpr double FLATTEN_TOL = 0.001;

double rounded(double x) {
    const double r = base::py_round(x, 4);
    return r == 0.0 ? 0.0 : r;
}

std::vector<std::vector<Pt>> flattened(const geom::Entity& e) {
    std::vector<std::vector<Pt>> out;
    for (const geom::Path& p : e.paths()) {
        std::vector<Pt> pts = geom::flatten_segs(p.segs, FLATTEN_TOL);
        if (p.closed && pts.size() > 1 && geom::dist(pts.front(), pts.back()) <= ZERO_LENGTH) pts.pop_back();
        out.push_back(std::move(pts));
    }
    return out;
}

bool near(Pt a, Pt b, double tol) { return geom::dist(a, b) <= tol; }

// b read from index `start` in direction `step` (+1 or -1), cyclically.
bool matches_from(const std::vector<Pt>& a, const std::vector<Pt>& b, std::size_t start, int step, double tol) {
    const std::size_t n = a.size();
    for (std::size_t i = 0; i < n; ++i) {
        const std::size_t k = step > 0 ? (start + i) % n : (start + n - i % n) % n;
        if (!near(a[i], b[k], tol)) return false;
    }
    return true;
}

bool same_path(const std::vector<Pt>& a, const std::vector<Pt>& b, bool closed, double tol) {
    if (a.size() != b.size()) return false;
    if (a.empty()) return true;
    const std::size_t n = a.size();
    if (!closed) return matches_from(a, b, 0, 1, tol) || matches_from(a, b, n - 1, -1, tol);
    for (std::size_t s = 0; s < n; ++s) {
        if (!near(a[0], b[s], tol)) continue;
        if (matches_from(a, b, s, 1, tol) || matches_from(a, b, s, -1, tol)) return true;
    }
    return false;
}

std::size_t signature_hash(const Signature& s) {
    std::size_t h = std::hash<std::string>()(s.kind);
    for (double v : s.v) h = h * 1000003u ^ std::hash<double>()(v);
    return h;
}

}  // namespace

Signature signature(const geom::Entity& e, const geom::Box& box, double length) {
    return Signature{std::string(e.kind()),
                     {rounded(box.x0), rounded(box.y0), rounded(box.x1), rounded(box.y1), rounded(length)}};
}

bool same_outline(const geom::Entity& a, const geom::Entity& b, double tol) {
    const std::vector<geom::Path> pa = a.paths();
    const std::vector<geom::Path> pb = b.paths();
    if (pa.size() != pb.size()) return false;
    const auto fa = flattened(a);
    const auto fb = flattened(b);
    for (std::size_t i = 0; i < fa.size(); ++i) {
        if (pa[i].closed != pb[i].closed || !same_path(fa[i], fb[i], pa[i].closed, tol)) return false;
    }
    return true;
}

bool DuplicateFinder::is_duplicate(const EntityPtr& e, const geom::Box& box, double length) {
    const Signature sig = signature(*e, box, length);
    const std::size_t hash = signature_hash(sig);
    const auto [first, last] = seen_.equal_range(hash);
    for (auto it = first; it != last; ++it) {
        const geom::Entity& other = *it->second;
        if (signature(other, other.bbox(), other.length()) == sig && same_outline(other, *e)) return true;
    }
    seen_.emplace(hash, e);
    return false;
}

}  // namespace zorncad::assist

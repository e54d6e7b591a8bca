#include "torvex/check/closing_bound.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>
#include <numeric>
#include <optional>

#include "geos/strtree.h"

// Every point the closing gains lies outside the outline within r of it, and
// stands either over an edge (its nearest point of the outline lies on that
// edge) or in the fan of a convex corner. A disc of radius r that touches an
// edge from outside at a foot and comes no nearer than r to any other edge
// lies outside the outline, so all it covers is kept: call such a foot clear.
// Over a stretch of an edge whose feet are not clear, the gain reaches at
// most r - sqrt(r^2 - t^2) out from the edge, t being how far along the edge
// the nearest clear foot is; a corner's fan may be gained whole once another
// edge comes within 2r of the corner. These patches cover the gain, so a
// connected region gained lies in one cluster of patches whose boxes meet,
// and a cluster whose patches add up to less than `least` holds none.
//
// The buffers draw a circle with 16 chords a quarter, which fall short of it
// by 0.0012 r (those of the web check's opening, 8 a quarter, by 0.0048 r): a
// foot is taken as clear only when no other edge comes within WIDER r of its
// disc's centre, and the patches are grown by SLACK r.
//
// Opening a polygon gives up what closing the space around it gains, so the
// same patches bound it, over edges that face into the polygon. An opening
// can also fall apart at a neck, or keep nothing. A neck is held between two
// edges, or an edge and a corner, that are no neighbours and come within 2r
// of each other: the bound then has a foot, or a corner's fan, that an edge
// other than its neighbours comes near, and says the opening may fall apart.
// A disc at a clear foot is kept whole, so some of the polygon is kept.

namespace torvex::check::detail {
namespace {

using base::Pt;

constexpr double WIDER = 1.01;
constexpr double SLACK = 0.01;
// Slices of a run of feet bounded by a corner's bisector.
constexpr int SLICES = 32;

Pt minus(Pt a, Pt b) { return {a.x - b.x, a.y - b.y}; }
Pt along(Pt a, Pt d, double s) { return {a.x + s * d.x, a.y + s * d.y}; }
double dot(Pt a, Pt b) { return a.x * b.x + a.y * b.y; }
double cross(Pt a, Pt b) { return a.x * b.y - a.y * b.x; }

double segment_distance(Pt p, Pt a, Pt b) {
    const Pt ab = minus(b, a), ap = minus(p, a);
    const double len2 = dot(ab, ab);
    const double t = len2 > 0.0 ? std::clamp(dot(ap, ab) / len2, 0.0, 1.0) : 0.0;
    return std::hypot(ap.x - t * ab.x, ap.y - t * ab.y);
}

struct Edge {
    Pt a, b;
    Pt dir;  // unit, from a to b
    Pt out;  // unit, away from the polygon
    double len = 0.0;
};

// A stretch [lo, hi] of a line's parameter; empty when lo > hi.
struct Span {
    double lo = -std::numeric_limits<double>::infinity();
    double hi = std::numeric_limits<double>::infinity();
    bool empty() const { return lo > hi; }
};

// Keeps the part of `s` where lo <= base + s * rate <= hi.
void clip(Span& s, double base, double rate, double lo, double hi) {
    if (rate == 0.0) {
        if (base < lo || base > hi) s = {1.0, 0.0};
        return;
    }
    const double t0 = (lo - base) / rate, t1 = (hi - base) / rate;
    s.lo = std::max(s.lo, std::min(t0, t1));
    s.hi = std::min(s.hi, std::max(t0, t1));
}

Span within_disc(Pt start, Pt dir, Pt centre, double radius) {
    const Pt w = minus(start, centre);
    const double half_b = dot(dir, w), c = dot(w, w) - radius * radius;
    const double disc = half_b * half_b - c;
    if (disc < 0.0) return {1.0, 0.0};
    const double root = std::sqrt(disc);
    return {-half_b - root, -half_b + root};
}

// Where start + s dir comes within `radius` of the segment from p to q: the
// line meets the segment's rounded band in one stretch, the hull of where it
// meets the discs at the ends and the rectangle between them.
Span within_segment(Pt start, Pt dir, Pt p, Pt q, double radius) {
    Span hull{1.0, 0.0};
    const auto take = [&hull](Span s) {
        if (s.empty()) return;
        hull = hull.empty() ? s : Span{std::min(hull.lo, s.lo), std::max(hull.hi, s.hi)};
    };
    take(within_disc(start, dir, p, radius));
    take(within_disc(start, dir, q, radius));
    const double len = std::hypot(q.x - p.x, q.y - p.y);
    if (len > 0.0) {
        const Pt u{(q.x - p.x) / len, (q.y - p.y) / len}, v{-u.y, u.x};
        Span band;
        clip(band, dot(minus(start, p), u), dot(dir, u), 0.0, len);
        clip(band, dot(minus(start, p), v), dot(dir, v), -radius, radius);
        take(band);
    }
    return hull;
}

// How far out the gain can reach over a foot `t` along the edge from a clear
// one, and the area it can cover over feet within `t` of one.
double rise(double t, double r) { return t >= r ? r : r - std::sqrt(r * r - t * t); }

double rise_area(double t, double r) {
    const double k = std::min(t, r);
    return r * k - (k * std::sqrt(r * r - k * k) + r * r * std::asin(k / r)) / 2 + r * std::max(0.0, t - r);
}

struct Patch {
    base::Box box;
    double area = 0.0;
};

base::Box box_around(std::initializer_list<Pt> pts, double grow) {
    base::Box b;
    for (const Pt& p : pts) b = base::merged(b, base::Box{p.x, p.y, p.x, p.y});
    return {b.x0 - grow, b.y0 - grow, b.x1 + grow, b.y1 + grow};
}

// The edges of one or more rings, zero-length ones left out, each with its
// outward side and its neighbours along its own ring.
struct Outline {
    std::vector<Edge> edges;
    std::vector<std::size_t> prev, next;
};

// Adds the edges of a closed ring. Their outward side points away from the
// polygon the ring bounds (the ring's own turning says which side that is),
// or into it when `into` is set. False when the ring has fewer than three
// edges.
bool add_ring(const std::vector<Pt>& ring, bool into, Outline& outline) {
    std::vector<Pt> pts;
    for (const Pt& p : ring)
        if (pts.empty() || !(p == pts.back())) pts.push_back(p);
    while (pts.size() > 1 && pts.front() == pts.back()) pts.pop_back();
    if (pts.size() < 3) return false;
    double twice_area = 0.0;
    for (std::size_t i = 0; i < pts.size(); ++i) twice_area += cross(pts[i], pts[(i + 1) % pts.size()]);
    // Counter-clockwise, the polygon lies on the left.
    const double side = (twice_area > 0.0 ? 1.0 : -1.0) * (into ? -1.0 : 1.0);
    const std::size_t first = outline.edges.size(), n = pts.size();
    for (std::size_t i = 0; i < n; ++i) {
        Edge e{pts[i], pts[(i + 1) % n], {}, {}, 0.0};
        e.len = std::hypot(e.b.x - e.a.x, e.b.y - e.a.y);
        e.dir = {(e.b.x - e.a.x) / e.len, (e.b.y - e.a.y) / e.len};
        e.out = {side * e.dir.y, -side * e.dir.x};
        outline.edges.push_back(e);
        outline.prev.push_back(first + (i + n - 1) % n);
        outline.next.push_back(first + (i + 1) % n);
    }
    return true;
}

// How the outline turns at the corner from `in` to `out`: above 0 inward
// (a convex corner), below 0 outward, 0 when it runs straight on or back.
double turn(const Edge& in, const Edge& out) {
    const double inside_left = -cross(in.dir, in.out);  // 1 on a counter-clockwise ring, else -1
    return inside_left * cross(in.dir, out.dir);
}

// Whether the edges at a corner lie behind each other's outward side, so that
// no disc touching one from outside reaches the other: a convex corner, or
// one the outline runs straight on through.
bool edges_turn_away(const Edge& in, const Edge& out) {
    const double t = turn(in, out);
    return t > 0.0 || (t == 0.0 && dot(in.dir, out.dir) > 0.0);
}

// Whether a corner has a fan of outward directions of its own.
bool has_fan(const Edge& in, const Edge& out) {
    const double t = turn(in, out);
    return t > 0.0 || (t == 0.0 && dot(in.dir, out.dir) < 0.0);
}

std::vector<base::Box> boxes_of(const std::vector<Edge>& edges) {
    std::vector<base::Box> boxes;
    boxes.reserve(edges.size());
    for (const Edge& e : edges) boxes.push_back(box_around({e.a, e.b}, 0.0));
    return boxes;
}

// Boxes indexed by runs of up to this many in a row, each meeting the one
// before: an outline's neighbouring edges, and the patches over them, lie
// close, and the index of runs is quicker to build. A run ends where the
// boxes jump, as from one ring to the next, so that no run spans the space
// between.
constexpr std::size_t RUN = 8;
// Up to this many runs are scanned rather than indexed: a small outline's
// index would cost more than all its look-ups.
constexpr std::size_t SCANNED_RUNS = 16;

class BoxRuns {
public:
    explicit BoxRuns(std::vector<base::Box> boxes) : boxes_(std::move(boxes)) {
        std::vector<base::Box> runs;
        for (std::size_t k = 0; k < boxes_.size(); ++k) {
            if (k == 0 || k - starts_.back() == RUN || !base::boxes_meet(boxes_[k - 1], boxes_[k])) {
                starts_.push_back(k);
                runs.emplace_back();
            }
            runs.back() = base::merged(runs.back(), boxes_[k]);
        }
        starts_.push_back(boxes_.size());
        if (runs.size() > SCANNED_RUNS)
            tree_.emplace(runs);
        else
            runs_ = std::move(runs);
    }

    // The boxes that meet `box`.
    std::vector<std::size_t> meeting(const base::Box& box) const {
        std::vector<std::size_t> hits;
        const auto add_run = [&](std::size_t run) {
            for (std::size_t k = starts_[run]; k < starts_[run + 1]; ++k)
                if (base::boxes_meet(boxes_[k], box)) hits.push_back(k);
        };
        if (tree_)
            for (std::size_t run : tree_->query(box)) add_run(run);
        else
            for (std::size_t run = 0; run < runs_.size(); ++run)
                if (base::boxes_meet(runs_[run], box)) add_run(run);
        return hits;
    }

private:
    std::vector<base::Box> boxes_;
    std::vector<base::Box> runs_;  // when they are scanned
    std::vector<std::size_t> starts_;  // of each run, and the end of the last
    std::optional<geos::StrTree> tree_;  // of the runs, when there are more than SCANNED_RUNS
};

class Patches {
public:
    Patches(const Outline& outline, double r)
        : edges_(outline.edges), prev_(outline.prev), next_(outline.next), r_(r), near_(boxes_of(edges_)) {}

    std::vector<Patch> found() {
        const std::size_t n = edges_.size();
        clear_start_.assign(n, 1);
        clear_end_.assign(n, 1);
        for (std::size_t i = 0; i < n; ++i) {
            const std::size_t prev = prev_[i], next = next_[i];
            over_edge(i, edges_turn_away(edges_[prev], edges_[i]) ? i : prev,
                      edges_turn_away(edges_[i], edges_[next]) ? i : next);
        }
        for (std::size_t i = 0; i < n; ++i)
            if (has_fan(edges_[prev_[i]], edges_[i])) in_fan(prev_[i], i);
        return std::move(patches_);
    }

    // Whether every patch found lies at a corner, over the feet that its
    // own edges keep from being clear: no edge came within reach of another
    // but its neighbours.
    bool at_corners_only() const { return at_corners_only_; }
    // Whether some edge has a foot that is clear.
    bool clear_somewhere() const { return clear_somewhere_; }

private:
    // The patches over the feet of edge k that are not clear. A neighbour
    // that turns away never comes near its discs; one that turns toward them
    // (`prev` or `next`, else k itself) is touched by the disc that fits the
    // corner, which is as clear as the drawn corner: the margin for chords
    // is for the other edges only.
    void over_edge(std::size_t k, std::size_t prev, std::size_t next) {
        const Edge& e = edges_[k];
        const double reach = r_ + WIDER * r_;
        const Pt start = along(e.a, e.out, r_);  // the centre of the disc touching at a
        std::vector<Span> blocked;
        // The feet whose discs some other edge comes near, a neighbour that
        // turns away included: only a disc clear of them all is surely
        // kept, whatever the noise in the turns of a sliver's corners.
        std::vector<Span> touched;
        for (std::size_t f : near_.meeting(box_around({e.a, e.b}, reach))) {
            if (f == k) continue;
            const bool adjacent = neighbour(k, f);
            const bool turns_away = adjacent && f != prev && f != next;
            const double radius = adjacent ? r_ : WIDER * r_;
            Span s = within_segment(start, e.dir, edges_[f].a, edges_[f].b, radius);
            s = {std::max(s.lo, 0.0), std::min(s.hi, e.len)};
            if (s.empty()) continue;
            touched.push_back(s);
            if (turns_away) continue;
            blocked.push_back(s);
            if (!adjacent) at_corners_only_ = false;
        }
        if (!clear_somewhere_ && !covers(touched, e.len)) clear_somewhere_ = true;
        std::sort(blocked.begin(), blocked.end(), [](const Span& x, const Span& y) { return x.lo < y.lo; });
        for (std::size_t i = 0; i < blocked.size();) {
            Span run = blocked[i];
            for (++i; i < blocked.size() && blocked[i].lo <= run.hi; ++i) run.hi = std::max(run.hi, blocked[i].hi);
            if (run.lo <= 0.0) clear_start_[k] = 0;
            if (run.hi >= e.len) clear_end_[k] = 0;
            add_run(e, run, inner_corner(k, prev, true), inner_corner(k, next, false));
        }
    }

    // Whether the spans (sorted here) leave no foot of [0, len] out.
    static bool covers(std::vector<Span>& spans, double len) {
        std::sort(spans.begin(), spans.end(), [](const Span& x, const Span& y) { return x.lo < y.lo; });
        double to = 0.0;  // the feet before this are covered
        for (const Span& s : spans) {
            if (s.lo > to) return false;
            to = std::max(to, s.hi);
        }
        return to >= len;
    }

    // How high the gain can stand over a foot x from the corner of edge k
    // with `other` that turns toward it (at its start, or else its end): the
    // points nearer edge k than `other` lie below the corner's bisector,
    // x tan(a/2) for an inner angle a, while `other` runs on past their feet
    // on it (x + r along it, where the angle is square or sharper).
    struct InnerCorner {
        double slope = std::numeric_limits<double>::infinity();
        double reach = 0.0;  // for feet up to this far from the corner
        double height(double x) const {
            return x <= reach ? x * slope : std::numeric_limits<double>::infinity();
        }
    };

    InnerCorner inner_corner(std::size_t k, std::size_t other, bool at_start) const {
        if (other == k) return {};
        const Edge& e = edges_[k];
        const Edge& f = edges_[other];
        const Pt along_e = at_start ? e.dir : Pt{-e.dir.x, -e.dir.y};
        const Pt along_f = at_start ? Pt{-f.dir.x, -f.dir.y} : f.dir;
        const double angle = std::atan2(std::fabs(cross(along_e, along_f)), dot(along_e, along_f));
        if (angle > std::numbers::pi / 2) return {};
        return {std::tan(angle / 2), f.len - r_};
    }

    bool neighbour(std::size_t k, std::size_t f) const { return f == next_[k] || f == prev_[k]; }

    // The patch over a run of feet not clear: beside the bound of the clear
    // feet, worked out whole, the corners' bisectors bound it in slices.
    void add_run(const Edge& e, Span run, const InnerCorner& at_start, const InnerCorner& at_end) {
        const bool clear_before = run.lo > 0.0, clear_after = run.hi < e.len;
        const double width = run.hi - run.lo;
        double area = r_ * width, height = r_;
        if (clear_before && clear_after) {
            area = 2 * rise_area(width / 2, r_);
            height = rise(width / 2, r_);
        } else if (clear_before || clear_after) {
            area = rise_area(width, r_);
            height = rise(width, r_);
        }
        if (at_start.slope < std::numeric_limits<double>::infinity() ||
            at_end.slope < std::numeric_limits<double>::infinity()) {
            const double inf = std::numeric_limits<double>::infinity();
            double sliced = 0.0, tallest = 0.0;
            for (int j = 0; j < SLICES; ++j) {
                const double u = run.lo + width * j / SLICES, v = run.lo + width * (j + 1) / SLICES;
                const double far = std::min(clear_before ? v - run.lo : inf, clear_after ? run.hi - u : inf);
                const double h = std::min({rise(far, r_), at_start.height(v), at_end.height(e.len - u)});
                sliced += (v - u) * h;
                tallest = std::max(tallest, h);
            }
            area = std::min(area, sliced);
            height = std::min(height, tallest);
        }
        const Pt p = along(e.a, e.dir, run.lo), q = along(e.a, e.dir, run.hi);
        const double grow = SLACK * r_;
        patches_.push_back(
            {box_around({p, q, along(p, e.out, height), along(q, e.out, height)}, grow),
             area + grow * 2 * (width + height)});
    }

    // The fan of the corner between edges `in` and `out`, when another edge
    // comes within 2r of the corner. A disc touching the corner from a clear
    // direction of its fan (the clear ends of the edges among them) covers
    // the fan within 60 degrees of that direction: a point t out from the
    // corner, d degrees round from the disc's centre, lies in the disc while
    // t <= 2r cos d. The directions are tried every 30 degrees at most.
    void in_fan(std::size_t in, std::size_t out) {
        const Pt v = edges_[out].a;
        const double reach = r_ + WIDER * r_;
        bool near = false;
        for (std::size_t f : near_.meeting(box_around({v}, reach)))
            if (f != in && f != out && segment_distance(v, edges_[f].a, edges_[f].b) < reach) near = true;
        if (!near) return;
        at_corners_only_ = false;
        const Pt a = edges_[in].out, b = edges_[out].out;
        const double angle = std::atan2(std::fabs(cross(a, b)), dot(a, b));
        const double c = cross(a, b);
        const double way = c > 0.0 ? 1.0 : c < 0.0 ? -1.0 : (dot({-a.y, a.x}, edges_[in].dir) > 0.0 ? 1.0 : -1.0);
        const int steps = std::max(1, static_cast<int>(std::ceil(angle / (std::numbers::pi / 6))));
        std::vector<Span> covered;
        for (int j = 0; j <= steps; ++j) {
            const double phi = angle * j / steps;
            const Pt u{a.x * std::cos(phi) - way * a.y * std::sin(phi), way * a.x * std::sin(phi) + a.y * std::cos(phi)};
            const bool clear = j == 0 ? clear_end_[in] != 0
                               : j == steps ? clear_start_[out] != 0
                                            : clear_of_others(along(v, u, r_), in, out);
            if (clear) covered.push_back({phi - std::numbers::pi / 3, phi + std::numbers::pi / 3});
        }
        double open = angle;
        double reached = 0.0;  // covered lie in order of their angles
        for (const Span& s : covered) {
            const double lo = std::max(s.lo, reached), hi = std::min(s.hi, angle);
            if (hi > lo) open -= hi - lo;
            reached = std::max(reached, hi);
        }
        if (open <= 0.0) return;
        const double grow = SLACK * r_;
        patches_.push_back({box_around({v}, r_ + grow), open * r_ * r_ / 2 + grow * (2 + open) * r_});
    }

    // Whether no edge but the corner's own comes within WIDER r of `centre`.
    bool clear_of_others(Pt centre, std::size_t in, std::size_t out) const {
        for (std::size_t f : near_.meeting(box_around({centre}, WIDER * r_)))
            if (f != in && f != out && segment_distance(centre, edges_[f].a, edges_[f].b) < WIDER * r_) return false;
        return true;
    }

    const std::vector<Edge>& edges_;
    const std::vector<std::size_t>& prev_;
    const std::vector<std::size_t>& next_;
    double r_;
    BoxRuns near_;  // the edges' boxes
    std::vector<Patch> patches_;
    std::vector<char> clear_start_, clear_end_;  // of each edge: whether the foot at that end is clear
    bool at_corners_only_ = true;
    bool clear_somewhere_ = false;
};

std::size_t root_of(std::vector<std::size_t>& parent, std::size_t k) {
    while (parent[k] != k) k = parent[k] = parent[parent[k]];
    return k;
}

// The boxes of the clusters of patches whose boxes meet that add up to
// `least`, in the order of their first patches.
std::vector<base::Box> clusters_reaching(const std::vector<Patch>& patches, double least) {
    double total = 0.0;
    for (const Patch& p : patches) total += p.area;
    if (total < least) return {};
    std::vector<base::Box> boxes;
    for (const Patch& p : patches) boxes.push_back(p.box);
    const BoxRuns near(std::move(boxes));
    std::vector<std::size_t> parent(patches.size());
    std::iota(parent.begin(), parent.end(), std::size_t{0});
    for (std::size_t k = 0; k < patches.size(); ++k)
        for (std::size_t j : near.meeting(patches[k].box)) parent[root_of(parent, j)] = root_of(parent, k);
    std::vector<double> area(patches.size(), 0.0);
    std::vector<base::Box> box(patches.size());
    for (std::size_t k = 0; k < patches.size(); ++k) {
        const std::size_t root = root_of(parent, k);
        area[root] += patches[k].area;
        box[root] = base::merged(box[root], patches[k].box);
    }
    std::vector<base::Box> reaching;
    std::vector<char> seen(patches.size(), 0);
    for (std::size_t k = 0; k < patches.size(); ++k) {
        const std::size_t root = root_of(parent, k);
        if (seen[root] != 0) continue;
        seen[root] = 1;
        if (area[root] >= least) reaching.push_back(box[root]);
    }
    return reaching;
}

}  // namespace

std::optional<std::vector<base::Box>> _closing_gain_places(const std::vector<Pt>& ring, double r, double least) {
    Outline outline;
    if (!add_ring(ring, false, outline)) return std::nullopt;
    return clusters_reaching(Patches(outline, r).found(), least);
}

OpeningBound _opening_bound(const geos::GeomRef& poly, double r, double least) {
    // Opening the polygon closes the space around it: its edges face in.
    Outline outline;
    bool rings_kept = add_ring(poly.exterior().coords(), true, outline);
    for (int h = 0; h < poly.num_holes() && rings_kept; ++h) rings_kept = add_ring(poly.hole(h).coords(), false, outline);
    // No disc of radius r fits in less than its area.
    if (!rings_kept || std::fabs(poly.area()) < std::numbers::pi * r * r) return {};
    Patches patches(outline, r);
    const std::vector<Patch> found = patches.found();
    std::vector<base::Box> places = clusters_reaching(found, least);
    return {!places.empty(), !patches.at_corners_only() || !patches.clear_somewhere(), std::move(places)};
}

}  // namespace torvex::check::detail

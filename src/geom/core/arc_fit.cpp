#include "geom/core/arc_fit.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "geom/core/tolerances.h"

namespace zorncad::geom {

namespace {

constexpr double MAX_RADIUS = 10000.0;
constexpr double MIN_RADIUS = 0.0001;
constexpr std::size_t MAX_RUN_CHORDS = 400;
// Arcs of 0.99 of a turn or more are split in two, so no bulge nears infinity.
constexpr double SPLIT_SWEEP = 1.98 * 3.141592653589793;

// |dist(p, c) - r| <= tol. Squared distances settle the points that lie
// clearly inside or outside the band (by SQUARE_ROUNDING, far beyond any
// rounding); only points at its very edges need the slower hypot, so the
// answer is the same as hypot's everywhere.
bool on_circle(Pt p, const ArcRun& run, double tol) {
    const double dx = p.x - run.c.x, dy = p.y - run.c.y;
    const double d2 = dx * dx + dy * dy;
    const double lo = run.r - tol, hi = run.r + tol;
    const double lo2 = lo > 0 ? lo * lo : -1.0;
    const double hi2 = hi * hi;
    const bool squares_exact_enough = !(lo > 0 && lo2 < std::numeric_limits<double>::min()) && std::isfinite(hi2);
    if (!squares_exact_enough) return !(std::abs(dist(p, run.c) - run.r) > tol);
    if (d2 > hi2 * (1 + SQUARE_ROUNDING) || d2 < lo2 * (1 - SQUARE_ROUNDING)) return false;
    if (d2 < hi2 * (1 - SQUARE_ROUNDING) && d2 > lo2 * (1 + SQUARE_ROUNDING)) return true;
    return !(std::abs(dist(p, run.c) - run.r) > tol);
}

// Signed sweep from P[i] to P[j] around c, in [0, 2pi) counter-clockwise and
// (-2pi, 0] clockwise.
double sweep_between(Pt from, Pt to, const ArcRun& run) {
    double a0 = ang_of(run.c, from);
    double a1 = ang_of(run.c, to);
    return run.ccw ? norm_ang(a1 - a0) : -norm_ang(a0 - a1);
}

}  // namespace

std::optional<ArcRun> fits(const std::vector<Pt>& P, std::size_t i, std::size_t j, double tol) {
    if (!(i < j && j < P.size())) return std::nullopt;
    auto circle = circle_3pt(P[i], P[(i + j) / 2], P[j]);
    if (!circle) return std::nullopt;
    ArcRun run{circle->first, circle->second, false};
    if (run.r > MAX_RADIUS || run.r < MIN_RADIUS) return std::nullopt;
    for (std::size_t k = i; k <= j; ++k)
        if (!on_circle(P[k], run, tol)) return std::nullopt;
    for (std::size_t k = i; k < j; ++k) {
        // lerp(P[k], P[k + 1], 0.5) written out: fitting spends its time in this loop.
        const Pt middle{P[k].x + (P[k + 1].x - P[k].x) * 0.5, P[k].y + (P[k + 1].y - P[k].y) * 0.5};
        if (!on_circle(middle, run, tol)) return std::nullopt;
        bool turns_ccw = cross(run.c, P[k], P[k + 1]) > 0;
        if (k == i) run.ccw = turns_ccw;
        else if (turns_ccw != run.ccw) return std::nullopt;
    }
    return run;
}

ArcFit arc_fit(const std::vector<Pt>& pts, bool closed, double tol, int min_pts) {
    const std::size_t n = pts.size();
    if (static_cast<long long>(n) < static_cast<long long>(min_pts) + 1) return {pts, std::vector<double>(n, 0.0)};

    std::vector<Pt> P = pts;
    if (closed) P.push_back(pts.front());
    const std::size_t m = P.size();
    // The shortest run tested spans at least one chord, whatever min_pts says.
    const std::size_t first_span = static_cast<std::size_t>(std::max(min_pts - 1, 1));

    ArcFit out;
    std::size_t i = 0;
    while (i + 1 < m) {
        std::optional<ArcRun> best;
        std::size_t best_j = i;
        for (std::size_t j = i + first_span; j < m && j - i <= MAX_RUN_CHORDS; ++j) {
            std::optional<ArcRun> run = fits(P, i, j, tol);
            if (!run) break;
            best = run;
            best_j = j;
        }
        if (!best) {
            out.pts.push_back(P[i]);
            out.bulges.push_back(0.0);
            ++i;
            continue;
        }
        const std::size_t j = best_j;
        double sweep = sweep_between(P[i], P[j], *best);
        if (std::abs(sweep) >= SPLIT_SWEEP) {
            const std::size_t k = (i + j) / 2;
            out.pts.push_back(P[i]);
            out.bulges.push_back(std::tan(sweep_between(P[i], P[k], *best) / 4.0));
            out.pts.push_back(P[k]);
            out.bulges.push_back(std::tan(sweep_between(P[k], P[j], *best) / 4.0));
        } else {
            out.pts.push_back(P[i]);
            out.bulges.push_back(std::tan(sweep / 4.0));
        }
        i = j;
    }
    if (!closed) {
        out.pts.push_back(P[m - 1]);
        out.bulges.push_back(0.0);
    }
    return out;
}

}  // namespace zorncad::geom

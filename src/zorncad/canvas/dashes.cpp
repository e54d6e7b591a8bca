#include "zorncad/canvas/dashes.h"

#include <algorithm>
#include <cmath>

namespace zorncad::canvas {
namespace {

constexpr double PRECISE_ALONG = 1e12;

// Where a pattern of this period stands at a distance along the path: the
// entry and how much of it is still to go.
std::pair<std::size_t, double> pattern_at(const std::vector<double>& pattern, double period, double distance) {
    double into = std::fmod(distance, period);
    if (!(into >= 0.0)) into = into < 0.0 ? into + period : 0.0;
    std::size_t entry = 0;
    while (into >= pattern[entry]) {
        into -= pattern[entry];
        entry = (entry + 1) % pattern.size();
    }
    return {entry, pattern[entry] - into};
}

}  // namespace

bool cut_dashes(const Polylines& in, const std::vector<double>& pattern, Polylines& out) {
    double period = 0.0;
    for (double len : pattern) {
        if (!(len >= 0.0) || !std::isfinite(len)) return false;
        period += len;
    }
    if (pattern.size() < 2 || !(period > 0.0)) return false;
    double total = 0.0;
    for (int k = 0; k < in.count(); ++k)
        for (int j = 0; j + 1 < in.size_of(k); ++j) {
            const QPointF d = in.begin_of(k)[j + 1] - in.begin_of(k)[j];
            total += std::max(std::hypot(d.x(), d.y()), in.along_of(k)[j + 1] - in.along_of(k)[j]);
        }
    if (!(total / period * static_cast<double>(pattern.size()) <= static_cast<double>(MAX_DASHES))) return false;
    for (int k = 0; k < in.count(); ++k) {
        const QPointF* p = in.begin_of(k);
        const double* at = in.along_of(k);
        const int n = in.size_of(k);
        // Distances along a path of more than PRECISE_ALONG pixels no longer
        // tell one pixel from the next: such a polyline is dashed from its
        // first point by its own lengths.
        const bool precise = std::fabs(at[n - 1]) < PRECISE_ALONG;
        auto [entry, left] = pattern_at(pattern, period, precise ? at[0] : 0.0);
        bool dash = entry % 2 == 0;
        if (dash) out.begin(p[0], at[0]);
        for (int j = 0; j + 1 < n; ++j) {
            // The pattern runs by the distance along the path, which an
            // arc's chord stands for in full.
            const QPointF d = p[j + 1] - p[j];
            const double len = precise ? at[j + 1] - at[j] : std::hypot(d.x(), d.y());
            double done = 0.0;
            while (len - done > left) {
                done += left;
                const QPointF cut = p[j] + (p[j + 1] - p[j]) * (done / len);
                if (dash) {
                    out.add(cut, at[j] + done);
                    out.drop_short_last();
                } else {
                    out.begin(cut, at[j] + done);
                }
                dash = !dash;
                entry = (entry + 1) % pattern.size();
                left = pattern[entry];
            }
            left -= len - done;
            if (dash) out.add(p[j + 1], at[j + 1]);
        }
        if (dash) out.drop_short_last();
    }
    return true;
}

}  // namespace zorncad::canvas

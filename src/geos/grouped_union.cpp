#include "geos/grouped_union.h"

#include <algorithm>
#include <numeric>

#include "geos/in_threads.h"
#include "geos/ops.h"

namespace geos {
namespace {

// Below this many parts per run, one cascade costs less than the threads.
constexpr std::size_t LEAST_PER_RUN = 256;

}  // namespace

Geometry grouped_union(std::vector<Geometry> parts, std::size_t max_threads) {
    const std::size_t runs = std::min(2 * max_threads, parts.size() / LEAST_PER_RUN);
    if (runs < 2) return unary_union(std::move(parts));
    std::vector<double> centre_x(parts.size());
    for (std::size_t k = 0; k < parts.size(); ++k) {
        const base::Box b = parts[k].bounds();
        centre_x[k] = (b.x0 + b.x1) / 2;
    }
    std::vector<std::size_t> order(parts.size());
    std::iota(order.begin(), order.end(), std::size_t{0});
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) { return centre_x[a] < centre_x[b]; });
    std::vector<Geometry> joined(runs);
    in_threads(runs, max_threads, [&](std::size_t r) {
        const std::size_t first = r * parts.size() / runs, last = (r + 1) * parts.size() / runs;
        std::vector<Geometry> run;
        run.reserve(last - first);
        for (std::size_t k = first; k < last; ++k) run.push_back(std::move(parts[order[k]]));
        joined[r] = unary_union(std::move(run));
    });
    while (joined.size() > 1) {
        std::vector<Geometry> next((joined.size() + 1) / 2);
        in_threads(next.size(), max_threads, [&](std::size_t k) {
            next[k] = 2 * k + 1 < joined.size() ? union_of(joined[2 * k], joined[2 * k + 1]) : std::move(joined[2 * k]);
        });
        joined = std::move(next);
    }
    return std::move(joined.front());
}

}  // namespace geos

// Cutting a zone with many holes near one spot of a line: the pieces near the
// spot must be those of the full overlay, whatever the rings left out.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <utility>
#include <vector>

#include "geom/regions/line_zone.h"
#include "geos/geos.h"

namespace zorncad::geom {
namespace {

using Span = std::pair<double, double>;

// A star-shaped ring around c: uneven radii make C-like bays that a line
// may pass through without crossing, though it crosses the ring's box.
geos::Geometry star(std::mt19937& rng, base::Pt c, double r) {
    std::uniform_real_distribution<double> radius(0.25 * r, r);
    const int n = 5 + static_cast<int>(rng() % 12);
    std::vector<base::Pt> pts;
    for (int k = 0; k < n; ++k) {
        const double a = 2.0 * M_PI * k / n;
        const double s = radius(rng);
        pts.push_back({c.x + s * std::cos(a), c.y + s * std::sin(a)});
    }
    return geos::polygon(pts);
}

// A plate 20 x 20 with holes made of overlapping stars (deep bays, rings
// whose extents overlap along any line) and smaller stars left standing in
// them as islands.
geos::Geometry random_zone(std::mt19937& rng) {
    std::uniform_real_distribution<double> at(1.0, 19.0), big(0.3, 2.5), small(0.2, 0.8);
    std::vector<geos::Geometry> cutouts, islands;
    for (int k = 0; k < 60; ++k) cutouts.push_back(star(rng, {at(rng), at(rng)}, big(rng)));
    for (int k = 0; k < 25; ++k) islands.push_back(star(rng, {at(rng), at(rng)}, small(rng)));
    const geos::Geometry plate = geos::difference(geos::box(0, 0, 20, 20), geos::unary_union(std::move(cutouts)));
    return geos::union_of(plate, geos::unary_union(std::move(islands)));
}

std::vector<Span> spans_meeting(const geos::GeomRef& cut, bool vertical, Span stretch) {
    std::vector<Span> out;
    const int n = cut.is_multi() ? cut.num_parts() : 1;
    for (int k = 0; k < n; ++k) {
        const geos::GeomRef part = cut.is_multi() ? cut.part(k) : cut;
        if (part.is_empty() || part.type() != geos::GeomType::LineString || !(part.length() > 0)) continue;
        const base::Box b = part.bounds();
        const Span s = vertical ? Span{b.y0, b.y1} : Span{b.x0, b.x1};
        if (s.second >= stretch.first && s.first <= stretch.second) out.push_back(s);
    }
    std::sort(out.begin(), out.end());
    return out;
}

TEST(LineZone, PiecesNearTheStretchMatchTheFullOverlay) {
    std::mt19937 rng(2024);
    std::uniform_real_distribution<double> pos(-0.5, 20.5), len(0.0, 3.0);
    int trimmed = 0;
    for (int z = 0; z < 6; ++z) {
        const geos::Geometry zone = random_zone(rng);
        const LineZone index(zone);
        const base::Box zb = zone.bounds();
        std::vector<std::vector<base::Pt>> holes;
        for (int k = 0; k < zone.num_parts(); ++k)
            for (int h = 0; h < zone.part(k).num_holes(); ++h) holes.push_back(zone.part(k).hole(h).coords());
        for (int t = 0; t < 300; ++t) {
            const bool vertical = t % 2 == 0;
            // Every other pair of lines only touches a hole at its leftmost
            // (or lowest) vertex.
            base::Pt through{pos(rng), pos(rng)};
            if (t % 4 < 2) {
                const std::vector<base::Pt>& ring = holes[rng() % holes.size()];
                through = *std::min_element(ring.begin(), ring.end(),
                                            [&](base::Pt a, base::Pt b) { return vertical ? a.x < b.x : a.y < b.y; });
            }
            const double at = vertical ? through.x : through.y;
            const double lo = pos(rng), hi = lo + len(rng);
            const geos::Geometry line =
                vertical ? geos::line_string(std::vector<base::Pt>{{at, zb.y0 - 1}, {at, zb.y1 + 1}})
                         : geos::line_string(std::vector<base::Pt>{{zb.x0 - 1, at}, {zb.x1 + 1, at}});
            const std::vector<Span> want = spans_meeting(geos::intersection(zone, line), vertical, {lo, hi});
            const geos::Geometry near = index.cut_near(line, vertical, lo, hi);
            const std::vector<Span> got = spans_meeting(near, vertical, {lo, hi});
            ASSERT_EQ(got.size(), want.size()) << "line at " << at << " stretch " << lo << ".." << hi;
            for (std::size_t k = 0; k < got.size(); ++k) {
                EXPECT_NEAR(got[k].first, want[k].first, 1e-12);
                EXPECT_NEAR(got[k].second, want[k].second, 1e-12);
            }
            if (near.num_parts() < geos::intersection(zone, line).num_parts()) ++trimmed;
        }
    }
    EXPECT_GT(trimmed, 0);  // the index did leave rings out
}

}  // namespace
}  // namespace zorncad::geom

// Polyline point simplification (Douglas-Peucker). Expected lists come from
// python3-shapely 1.8.5 on GEOS 3.11.1.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "geom/core/simplify.h"

namespace zorncad::geom {
namespace {

TEST(SimplifyPolyPts, Cases) {
    struct Case {
        const char* name;
        std::vector<Pt> pts;
        bool closed;
        double tol;
        std::vector<Pt> want;
    };
    std::vector<Pt> wave{{0, 0}, {1, 0.001}, {2, 0}, {3, -0.001}};
    std::vector<Case> cases = {
        {"square by its corners", {{0, 0}, {1, 0}, {1, 1}, {0, 1}}, true, 0.1, {{0, 0}, {1, 0}, {1, 1}, {0, 1}}},
        {"square with side midpoints",
         {{0, 0}, {1, 0}, {2, 0}, {2, 1}, {2, 2}, {1, 2}, {0, 2}, {0, 1}},
         true,
         0.1,
         {{0, 0}, {2, 0}, {2, 2}, {0, 2}}},
        {"ring starting at a midpoint keeps its start",
         {{1, 0}, {2, 0}, {2, 1}, {2, 2}, {1, 2}, {0, 2}, {0, 1}, {0, 0}},
         true,
         0.1,
         {{1, 0}, {2, 0}, {2, 2}, {0, 2}, {0, 0}}},
        {"collapsing ring comes back unchanged", wave, true, 0.01, wave},
        {"two points open", {{0, 0}, {1, 0}}, false, 0.1, {{0, 0}, {1, 0}}},
        {"two points closed", {{0, 0}, {1, 0}}, true, 0.1, {{0, 0}, {1, 0}}},
        {"three collinear open", {{0, 0}, {1, 0}, {2, 0}}, false, 0.01, {{0, 0}, {2, 0}}},
        {"closed three, middle within tol", {{0, 0}, {1, 0.005}, {2, 0}}, true, 0.01, {{0, 0}, {2, 0}}},
        {"closed three, middle beyond tol", {{0, 0}, {1, 0.05}, {2, 0}}, true, 0.01, {{0, 0}, {1, 0.05}, {2, 0}}},
        {"open zigzag within tol",
         {{0, 0}, {1, 0.01}, {2, -0.01}, {3, 0}, {3, 1}},
         false,
         0.05,
         {{0, 0}, {3, 0}, {3, 1}}},
    };
    for (const Case& c : cases) EXPECT_EQ(simplify_poly_pts(c.pts, c.closed, c.tol), c.want) << c.name;
}

double to_segment(Pt p, Pt a, Pt b) {
    const double dx = b.x - a.x, dy = b.y - a.y, len2 = dx * dx + dy * dy;
    const double t = len2 > 0 ? std::clamp(((p.x - a.x) * dx + (p.y - a.y) * dy) / len2, 0.0, 1.0) : 0.0;
    return std::hypot(p.x - a.x - t * dx, p.y - a.y - t * dy);
}

// Long lists, thinned in sections: what is kept is a subsequence with the same
// ends, free of repeats at the seams, and every point left out lies within the
// tolerance of the kept chord over it. A walk of small random steps, a staircase
// (each step splits off a single point) and a circle, open and closed.
TEST(SimplifyPolyPts, LongListsStayWithinTheTolerance) {
    std::vector<Pt> walk{{0, 0}}, stairs, circle;
    unsigned seed = 12345;
    for (int i = 1; i < 5000; ++i) {
        seed = seed * 1103515245u + 12345u;
        const double a = (seed >> 8) % 6283 / 1000.0;
        walk.push_back({walk.back().x + 0.01 * std::cos(a), walk.back().y + 0.01 * std::sin(a)});
    }
    for (int i = 0; i < 3000; ++i) stairs.push_back({(i + 1) / 2 * 0.005, i / 2 * 0.005});
    for (int i = 0; i < 4000; ++i) circle.push_back({std::cos(i * 1.5707e-3), std::sin(i * 1.5707e-3)});
    const double tol = 0.004;
    for (const auto& [name, pts] : {std::pair{"walk", walk}, {"stairs", stairs}, {"circle", circle}}) {
        for (const bool closed : {false, true}) {
            SCOPED_TRACE(std::string(name) + (closed ? " closed" : " open"));
            const std::vector<Pt> kept = simplify_poly_pts(pts, closed, tol);
            ASSERT_GE(kept.size(), 3u);
            EXPECT_LT(kept.size(), pts.size());
            EXPECT_EQ(kept.front(), pts.front());
            if (!closed) {
                EXPECT_EQ(kept.back(), pts.back());
            }
            std::size_t at = 0;  // position in pts of the kept point before the gap
            for (std::size_t k = 1; k <= kept.size() - (closed ? 0 : 1); ++k) {
                const Pt next = k < kept.size() ? kept[k] : pts.front();
                std::size_t j = at + 1;
                while (j < pts.size() && pts[j] != next) ++j;
                ASSERT_TRUE(j < pts.size() || k == kept.size()) << "kept point " << k << " is out of order";
                for (std::size_t i = at + 1; i < j; ++i)
                    ASSERT_LE(to_segment(pts[i], pts[at], next), tol * (1 + 1e-9)) << "point " << i;
                at = j;
            }
        }
    }
}

}  // namespace
}  // namespace zorncad::geom

// Roller-chain sprockets: figures, the seat each roller drops into, the tooth
// flanks and tops, bore and keyway, and the chains and counts refused.
#include "geom/entities/entity_poly.h"
#include "zorncad/generators/parts/sprocket.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include <nlohmann/json.hpp>

#include "base/errors.h"
#include "geos/build.h"
#include "geos/ops.h"
#include "zorncad/generators/common/part_geometry.h"

namespace zorncad::generators::parts {
namespace {

using geom::Pt;

constexpr double PI = std::numbers::pi;

std::vector<Pt> boundary_points(const geos::GeomRef& region) {
    std::vector<Pt> out;
    for (int k = 0; k < region.num_parts(); ++k) {
        const geos::GeomRef poly = region.part(k);
        std::vector<Pt> ring = poly.exterior().coords();
        out.insert(out.end(), ring.begin(), ring.end());
    }
    return out;
}

TEST(SprocketRegion, FiguresOfChain40) {
    const SprocketRegion s = sprocket_region(15, "40");
    EXPECT_NEAR(s.record.pitch_dia, 2.404867, 1e-6);
    EXPECT_NEAR(s.record.outside_dia, 2.652315, 1e-6);
    EXPECT_DOUBLE_EQ(s.record.seat_dia, 0.31656);
    const auto dict = s.record.to_dict();
    EXPECT_EQ(dict.begin().key(), "pitch_dia");
    EXPECT_EQ(std::prev(dict.end()).key(), "seat_dia");
    // The whole part of the count is used; chains 40 and 41 differ only in their seats.
    EXPECT_DOUBLE_EQ(sprocket_region(15.9, "40").record.pitch_dia, s.record.pitch_dia);
    const SprocketRecord r41 = sprocket_region(15, "41").record;
    EXPECT_DOUBLE_EQ(r41.pitch_dia, s.record.pitch_dia);
    EXPECT_DOUBLE_EQ(r41.outside_dia, s.record.outside_dia);
    EXPECT_LT(r41.seat_dia, s.record.seat_dia);
}

// Each roller sits in a round seat of diameter ds on the pitch circle: a
// roller of its chain's diameter lies clear of the plate, and the seat's edge
// is the circle of diameter ds about the roller centre. Between seats the
// flanks are arcs of radius p - ds/2 about the neighbouring roller, and every
// tooth top lies on the outside circle.
TEST(SprocketRegion, SeatsFlanksAndTops) {
    for (const char* chain : {"25", "40", "80", "140"}) {
        for (int N : {9, 15, 40}) {
            const SprocketRegion s = sprocket_region(N, chain);
            const ChainSize size = chain_size(chain);
            const double R = s.record.pitch_dia / 2, ds = s.record.seat_dia, F = size.pitch - ds / 2;
            const double out_r = s.record.outside_dia / 2;
            std::vector<Pt> rollers;
            for (int k = 0; k < N; ++k) rollers.push_back({R * std::cos(2 * PI * k / N), R * std::sin(2 * PI * k / N)});

            for (const Pt& c : rollers) {
                EXPECT_FALSE(geos::intersects(s.region, common::disc(c, size.roller_dia / 2 - 1e-9, 64)))
                    << chain << " x " << N << ": a roller hits the plate";
                // The seat's edge: boundary points at ds/2 from the roller centre exist.
                EXPECT_NEAR(geos::distance(geos::point(c), s.region), ds / 2, 1e-3) << chain << " x " << N;
            }
            const double far = s.region.bounds().x1;
            EXPECT_LE(far, out_r + 1e-12);
            int on_top = 0;
            for (const Pt& p : boundary_points(s.region)) {
                const double r = std::hypot(p.x, p.y);
                EXPECT_LE(r, out_r + 1e-12);
                if (std::abs(r - out_r) < 1e-9) {
                    ++on_top;
                    continue;
                }
                // Any other boundary point lies on a seat, a flank or the pitch circle
                // (within the sag of the discs' chords where two of them cross).
                bool explained = std::abs(r - R) < 1e-4;
                for (const Pt& c : rollers) {
                    const double d = std::hypot(p.x - c.x, p.y - c.y);
                    explained = explained || std::abs(d - ds / 2) < 1e-4 || std::abs(d - F) < 1e-4;
                }
                EXPECT_TRUE(explained) << chain << " x " << N << ": stray point (" << p.x << ", " << p.y << ")";
            }
            EXPECT_GE(on_top, 2 * N) << chain << " x " << N;
        }
    }
}

TEST(MakeSprocket, OutlineThenBore) {
    const Sprocket plain = make_sprocket(15, "40", 0, 0, 0, "SP");
    ASSERT_EQ(plain.entities.size(), 1u);
    EXPECT_EQ(plain.entities[0]->layer, "SP");
    EXPECT_TRUE(plain.entities[0]->closed);
    const geom::Box box = plain.entities[0]->bbox();
    EXPECT_NEAR(box.y0, -box.y1, 1e-6);  // symmetric about X
    // A seat is centred on +X: the pitch point there is cut away.
    EXPECT_LT(box.x1, plain.record.outside_dia / 2 + 1e-9);

    const Sprocket bored = make_sprocket(15, "40", 0.75, 0.1875, 0.09375);
    ASSERT_EQ(bored.entities.size(), 2u);
    EXPECT_NEAR(bored.entities[0]->bbox().x1, box.x1, 1e-9);
    EXPECT_NEAR(bored.entities[1]->bbox().y1, 0.375 + 0.09375, 1e-9);
    EXPECT_NEAR(bored.entities[1]->bbox().y0, -0.375, 1e-4);
    EXPECT_DOUBLE_EQ(bored.record.outside_dia, plain.record.outside_dia);
    EXPECT_DOUBLE_EQ(bored.record.seat_dia, sprocket_region(15, "40").record.seat_dia);
}

TEST(MakeSprocket, RefusesUnknownChainsAndCounts) {
    EXPECT_THROW(make_sprocket(15, "30"), base::KeyError);
    EXPECT_THROW(sprocket_region(15, ""), base::KeyError);
    EXPECT_THROW(sprocket_region(0.9, "40"), base::ValueError);
    EXPECT_THROW(sprocket_region(NAN, "40"), base::ValueError);
    EXPECT_THROW(sprocket_region(MAX_SPROCKET_TEETH + 1, "40"), base::ValueError);
    EXPECT_THROW(make_sprocket(15, "40", INFINITY), base::ValueError);
    try {
        chain_size("30");
    } catch (const base::KeyError& e) {
        EXPECT_STREQ(e.what(), "Unknown chain number: '30'.");
    }
}

}  // namespace
}  // namespace zorncad::generators::parts

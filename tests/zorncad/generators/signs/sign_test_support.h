#pragma once
// What the sign tests share: drawing texts through the real text builder in a
// font installed with the test machine, and looking at results as regions.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

#include "geos/geos.h"
#include "geom/entities/entity_kinds.h"
#include "geom/regions/regions.h"
#include "zorncad/text/text_build.h"

namespace zorncad::generators::signs::testing {

inline const std::string FAMILY = "Liberation Sans";
inline const std::string STYLE = "Bold";

class SignTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { text::install_text_builder(); }
};

template <class E>
std::vector<geom::EntityPtr> entities(const std::vector<std::shared_ptr<E>>& ents) {
    return {ents.begin(), ents.end()};
}

// The even-odd region of the entities (an empty one when they have none).
inline geos::Geometry region(const std::vector<geom::EntityPtr>& ents) {
    std::optional<geom::Region> r = geom::region_of(ents, 0.0002);
    return r ? std::move(*r) : geos::empty_multipolygon();
}

inline bool covers(const geos::GeomRef& g, geom::Pt p) { return geos::covers(g, geos::point(p)); }

// True when the metal has a round hole d across at c with metal all round
// it: void inside the circle, metal on a ring the collar's width out.
inline bool round_hole_in(const geos::GeomRef& metal, geom::Pt c, double d, double collar = 0.15) {
    for (int k = 0; k < 24; ++k) {
        const double a = k * std::numbers::pi / 12;
        const geom::Pt in{c.x + 0.45 * d * std::cos(a), c.y + 0.45 * d * std::sin(a)};
        const geom::Pt out{c.x + (d / 2 + collar / 2) * std::cos(a), c.y + (d / 2 + collar / 2) * std::sin(a)};
        if (covers(metal, in) || !covers(metal, out)) return false;
    }
    return true;
}

inline int count_of(const std::vector<geom::EntityPtr>& ents, geom::EntityType type) {
    int n = 0;
    for (const auto& e : ents) n += e->type() == type;
    return n;
}

inline int piece_count(const geos::GeomRef& g) {
    geos::Geometry owned;
    return geom::polygons_of(g, owned).num_parts();
}

}  // namespace zorncad::generators::signs::testing

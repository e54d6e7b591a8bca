// Cross-checks with python3-shapely, which shares none of our code: the
// steel of a real drawing before and after automatic bridges (the even-odd
// fill of the outlines, with the bridges inside the outer outlines added as
// steel), and the thin steel of a perforated plate found by one opening of
// the whole plate.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "../../dxf/python_oracle.h"
#include "geos/build.h"
#include "torvex/check/narrow_checks.h"
#include "torvex/bridges/auto_bridge.h"
#include "torvex/check/entry_points.h"
#include "torvex/intake/dxf_intake.h"
#include "support/shapes.h"

namespace torvex::check {
namespace {

// Runs `script` on `input` (written to a file named by sys.argv[1]) and parses its output.
nlohmann::json run_oracle(const char* name, const std::string& script, const std::string& input) {
    const auto input_path = dxf_test::temp_file(std::string(name) + ".in"),
               script_path = dxf_test::temp_file(std::string(name) + ".py");
    dxf_test::write_file(input_path, input);
    dxf_test::write_file(script_path, script);
    return nlohmann::json::parse(dxf_test::run_python("import runpy, sys\nsys.argv = ['oracle', '" +
                                                      input_path.string() + "']\nrunpy.run_path('" +
                                                      script_path.string() + "', run_name='__main__')\n"));
}

const char* STEEL_ORACLE = R"(
import json, sys
from functools import reduce
from shapely import wkt
from shapely.ops import unary_union

job = json.load(open(sys.argv[1]))
polys = [wkt.loads(w) for w in job["contours"]]
steel = reduce(lambda a, b: a.symmetric_difference(b), polys)

def inside_another(p):
    probe = p.representative_point()
    return any(q.area > p.area and q.contains(probe) for q in polys)

outer = unary_union([p for p in polys if not inside_another(p)])
out = []
for bridges in job["bridge_sets"]:
    s = steel
    if bridges:
        s = s.union(unary_union([wkt.loads(w) for w in bridges]).intersection(outer))
    s = s.buffer(0)
    pieces = list(s.geoms) if s.geom_type == "MultiPolygon" else [s]
    out.append({"area": s.area, "pieces": sorted(p.area for p in pieces)})
print(json.dumps(out))
)";

std::vector<double> piece_areas(const Analysis& a) {
    std::vector<double> areas;
    for (const geos::GeomRef& p : a.parts) areas.push_back(p.area());
    for (const Island& i : a.islands) areas.push_back(i.poly.area());
    std::sort(areas.begin(), areas.end());
    return areas;
}

TEST(SteelCrossCheck, NestedPartsBeforeAndAfterBridgesAgreeWithShapely) {
    const std::string drawing = std::string(MENDREL_FIXTURES) + "/torvex/nested_parts.dxf";
    const rules::CutRules rules;
    intake::LoadResult load = intake::load_dxf(drawing, rules);
    const Analysis checked = analyze_load(load, rules);
    const auto [bridged, bridges] = bridges::auto_bridge(checked);
    ASSERT_EQ(checked.islands.size(), 2u);
    ASSERT_EQ(bridges->size(), 2u);
    EXPECT_TRUE(bridged.islands.empty());

    nlohmann::json job = {{"contours", nlohmann::json::array()}, {"bridge_sets", nlohmann::json::array()}};
    for (const intake::Contour& c : *checked.contours) job["contours"].push_back(c.polygon().wkt());
    nlohmann::json layer_bridges = nlohmann::json::array();
    for (const geos::Geometry& b : load.bridges) layer_bridges.push_back(b.wkt());
    nlohmann::json all_bridges = layer_bridges;
    for (const bridges::Bridge& b : *bridges) all_bridges.push_back(b.poly.wkt());
    job["bridge_sets"] = {layer_bridges, all_bridges};

    const nlohmann::json oracle = run_oracle("steel", STEEL_ORACLE, job.dump());

    const Analysis* analyses[] = {&checked, &bridged};
    for (std::size_t k = 0; k < 2; ++k) {
        const double area = oracle[k]["area"];
        EXPECT_NEAR(analyses[k]->material.area(), area, 1e-9 * area) << k;
        const std::vector<double> ours = piece_areas(*analyses[k]);
        const std::vector<double> theirs = oracle[k]["pieces"];
        ASSERT_EQ(ours.size(), theirs.size()) << k;
        for (std::size_t i = 0; i < ours.size(); ++i) EXPECT_NEAR(ours[i], theirs[i], 1e-9 * area) << k << " " << i;
    }
}

// The web check of one piece by the plain opening of the whole piece.
const char* WEBS_ORACLE = R"(
import json, sys
from shapely import wkt

job = json.load(open(sys.argv[1]))
piece, mw = wkt.loads(job["piece"]), job["mw"]
r, floor = mw / 2, 0.5 * mw * mw

def polys(g):
    return [p for p in getattr(g, "geoms", [g]) if p.geom_type == "Polygon" and not p.is_empty]

opened = piece.buffer(-r, 8).buffer(r, 8)
comps = sorted(polys(opened), key=lambda g: -g.area)
out = [["WEAK_CONNECTION", c.area, list(c.bounds)] for c in comps[1:]]
thin = piece.difference(opened.buffer(1e-6))
out += [["THIN_WEB", g.area, list(g.bounds)] for g in polys(thin) if g.area >= floor]
print(json.dumps(sorted(out)))
)";

using zorncad::test_support::circle_ring;

TEST(WebsCrossCheck, HolesFarFromAllElseAgreeWithOneOpeningOfTheWholePiece) {
    struct Case {
        const char* what;
        intake::Points outline;
        std::vector<std::vector<base::Pt>> holes;
        std::size_t findings;
    };
    // A plate with a grid of well spaced round holes, two holes 0.1 apart,
    // one 0.1 from the edge, and a tab on a neck with a hole of its own.
    Case plate{"perforated plate",
               {{0, 0},
                {12, 0},
                {12, 2.95},
                {12.5, 2.95},
                {12.5, 2},
                {14.5, 2},
                {14.5, 4},
                {12.5, 4},
                {12.5, 3.05},
                {12, 3.05},
                {12, 6},
                {0, 6}},
               {},
               4};  // the tab, the neck, the web between the two holes, the web at the edge
    for (int i = 0; i < 10; ++i)
        for (int j = 0; j < 4; ++j) plate.holes.push_back(circle_ring({1.0 + i, 1.5 + j}, 0.3, 24));
    plate.holes.push_back(circle_ring({11.2, 1.0}, 0.25, 24));
    plate.holes.push_back(circle_ring({11.2, 1.6}, 0.25, 24));
    plate.holes.push_back(circle_ring({11.45, 5.0}, 0.45, 24));
    plate.holes.push_back(circle_ring({13.5, 3.0}, 0.6, 24));
    // Two squares on a neck: the larger one's hole leaves it the smaller
    // section, so it is the one that hangs on.
    const Case dumbbell{"holed square on a neck",
                        {{0, 0},
                         {2, 0},
                         {2, 0.95},
                         {2.5, 0.95},
                         {2.5, 0.25},
                         {4, 0.25},
                         {4, 1.75},
                         {2.5, 1.75},
                         {2.5, 1.05},
                         {2, 1.05},
                         {2, 2},
                         {0, 2}},
                        {circle_ring({1, 1}, 0.8, 24)},
                        2};
    const double mw = rules::CutRules().min_web;
    for (const Case& c : {plate, dumbbell}) {
        const geos::Geometry piece = geos::polygon(c.outline, c.holes);
        ASSERT_TRUE(piece.is_valid()) << c.what;
        std::vector<intake::Finding> found;
        const std::vector<intake::Contour> no_contours;
        // No kerf: shapely's figures are of the opening at the min web alone.
        detail::_check_webs(piece, "part 1", mw, 0.0, 0.5 * mw * mw, ContourTree(no_contours), found);
        nlohmann::json ours = nlohmann::json::array();
        for (const intake::Finding& f : found) {
            const base::Box b = f.geom.bounds();
            ours.push_back({f.kind, f.geom.area(), {b.x0, b.y0, b.x1, b.y1}});
        }
        std::sort(ours.begin(), ours.end());
        const nlohmann::json theirs =
            run_oracle("webs", WEBS_ORACLE, nlohmann::json({{"piece", piece.wkt()}, {"mw", mw}}).dump());
        ASSERT_EQ(ours.size(), c.findings) << c.what << ": " << ours.dump();
        ASSERT_EQ(theirs.size(), c.findings) << c.what << ": " << theirs.dump();
        for (std::size_t k = 0; k < ours.size(); ++k) {
            EXPECT_EQ(ours[k][0], theirs[k][0]) << c.what << " " << k;
            EXPECT_NEAR(ours[k][1].get<double>(), theirs[k][1].get<double>(), 1e-4) << c.what << " " << k;
            for (std::size_t e = 0; e < 4; ++e)
                EXPECT_NEAR(ours[k][2][e].get<double>(), theirs[k][2][e].get<double>(), 1e-3) << c.what << " " << k;
        }
    }
}

}  // namespace
}  // namespace torvex::check

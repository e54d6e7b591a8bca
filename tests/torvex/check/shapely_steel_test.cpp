// The steel of a real drawing, before and after automatic bridges,
// cross-checked with python3-shapely, which shares none of our code: the
// even-odd fill of the outlines, with the bridges inside the outer outlines
// added as steel.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "../../dxf/python_oracle.h"
#include "torvex/bridges/auto_bridge.h"
#include "torvex/check/entry_points.h"
#include "torvex/intake/dxf_intake.h"

namespace torvex::check {
namespace {

// Folding the outlines by symmetric difference gives the even-odd fill: a point inside one or
// three nested outlines is steel, inside two it is void. Bridges are clipped to the outlines that
// lie in no larger one, so a bridge end sticking out past the edge adds no steel. Each bridge set
// starts again from the bare steel and yields one record, in input order.
const char* ORACLE = R"(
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

// Parts and islands are pooled because the script tells them apart no more than by area; the
// ascending order matches its sorted(), so pieces pair up by index.
std::vector<double> piece_areas(const Analysis& a) {
    std::vector<double> areas;
    for (const geos::Geometry& p : a.parts) areas.push_back(p.area());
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
    // These counts keep the comparison from passing on a drawing where bridging had nothing to do.
    ASSERT_EQ(checked.islands.size(), 2u);
    ASSERT_EQ(bridges->size(), 2u);
    EXPECT_TRUE(bridged.islands.empty());

    nlohmann::json job = {{"contours", nlohmann::json::array()}, {"bridge_sets", nlohmann::json::array()}};
    for (const intake::Contour& c : *checked.contours) job["contours"].push_back(c.poly.wkt());
    nlohmann::json layer_bridges = nlohmann::json::array();
    for (const geos::Geometry& b : load.bridges) layer_bridges.push_back(b.wkt());
    // The second set repeats the drawing's own bridges, since the script carries nothing over from
    // the first.
    nlohmann::json all_bridges = layer_bridges;
    for (const bridges::Bridge& b : *bridges) all_bridges.push_back(b.poly.wkt());
    // The order must match `analyses` below: index 0 before automatic bridges, index 1 after.
    job["bridge_sets"] = {layer_bridges, all_bridges};

    const auto job_path = dxf_test::temp_file("steel_job.json"), script_path = dxf_test::temp_file("steel_oracle.py");
    dxf_test::write_file(job_path, job.dump());
    dxf_test::write_file(script_path, ORACLE);
    // The wrapper sets sys.argv first, as the script reads the job's path from sys.argv[1]; its
    // printed JSON is the result.
    const nlohmann::json oracle = nlohmann::json::parse(dxf_test::run_python(
        "import runpy, sys\nsys.argv = ['oracle', '" + job_path.string() + "']\nrunpy.run_path('" +
        script_path.string() + "', run_name='__main__')\n"));

    const Analysis* analyses[] = {&checked, &bridged};
    for (std::size_t k = 0; k < 2; ++k) {
        const double area = oracle[k]["area"];
        EXPECT_NEAR(analyses[k]->material.area(), area, 1e-9 * area) << k;
        const std::vector<double> ours = piece_areas(*analyses[k]);
        const std::vector<double> theirs = oracle[k]["pieces"];
        // Stops the test before a missing piece could make theirs[i] read past the end.
        ASSERT_EQ(ours.size(), theirs.size()) << k;
        // The tolerance scales with the whole steel area, not the piece's: for an area of 50,
        // every piece may differ by 5e-8.
        for (std::size_t i = 0; i < ours.size(); ++i) EXPECT_NEAR(ours[i], theirs[i], 1e-9 * area) << k << " " << i;
    }
}

}  // namespace
}  // namespace torvex::check

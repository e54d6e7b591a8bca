// The whole intake on a drawing of nested parts written by another program,
// cross-checked with python3-ezdxf (reading and flattening) and
// python3-shapely (areas and nesting), which share none of our code.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "../../dxf/python_oracle.h"
#include "geos/ops.h"
#include "torvex/intake/contours.h"
#include "torvex/intake/drill_marks.h"
#include "torvex/intake/dxf_intake.h"
#include "torvex/intake/hierarchy.h"

namespace torvex::intake {
namespace {

// Runs the intake steps on one drawing and holds the result against a second reading of it in
// Python. The embedded script prints one record per closed contour, with parents given as
// positions in its own list. The first test pairs contours with records by area and centroid, uses
// that pairing to compare depth and parent, then checks roles, open paths, drill marks, bridges
// and warnings against fixed values. The second test repeats the steps in parallel and compares
// text dumps.
const std::string NESTED_PARTS = std::string(MENDREL_FIXTURES) + "/torvex/nested_parts.dxf";
// In inches, and given to both sides so that curves are flattened to the same tolerance. The
// script divides it by 1/25.4 to get drawing units: 0.0002 becomes 0.00508.
constexpr double FLATTEN_TOL = 0.0002;

// Every closed cut contour of the file as shapely sees it: centroid, area and
// the position of its smallest larger contour holding its representative point.
const char* ORACLE = R"(
import json, math, sys
import ezdxf
from ezdxf import path
from shapely.geometry import Polygon, LineString
from shapely.ops import polygonize

doc = ezdxf.readfile(sys.argv[1])
scale = 1 / 25.4
tol = float(sys.argv[2]) / scale
CURVES = ("LINE", "ARC", "CIRCLE", "LWPOLYLINE", "POLYLINE", "SPLINE", "ELLIPSE")

def walk(entities):
    for e in entities:
        if e.dxftype() == "INSERT":
            yield from walk(e.virtual_entities())
        else:
            yield e

polys, loose = [], []
for e in walk(doc.modelspace()):
    layer = e.dxf.layer.upper()
    if e.dxftype() not in CURVES or layer == "DEFPOINTS" or layer.startswith(("DRILL", "TAB", "NOTES", "MARK")):
        continue
    pts = [(v.x * scale, v.y * scale) for v in path.make_path(e).flattening(tol)]
    if math.dist(pts[0], pts[-1]) < 1e-9:
        polys.append(Polygon(pts))
    else:
        loose.append(LineString([(round(x, 6), round(y, 6)) for x, y in pts]))
polys += list(polygonize(loose))

out = []
for i, p in enumerate(polys):
    inside = p.representative_point()
    holders = [j for j, q in enumerate(polys) if q.area > p.area and q.contains(inside)]
    parent = min(holders, key=lambda j: polys[j].area) if holders else None
    out.append({"cx": p.centroid.x, "cy": p.centroid.y, "area": p.area, "parent": parent, "depth": len(holders)})
print(json.dumps(out))
)";

TEST(IntakeCrossCheck, NestedPartsAgreeWithShapely) {
    LoadResult load = load_dxf(NESTED_PARTS, rules::CutRules(0.1345, 0.072, {.flatten_tol = FLATTEN_TOL}));
    // The script skips layers starting with DRILL, so shapes lifted out here as drill marks must
    // not come back as contours, or the counts below differ.
    const DrillMarks drills = extract_drill_marks(load);
    BuiltContours built = build_contours(load, rules::CutRules());
    // Bound by reference, so built has to outlive every use of contours.
    std::vector<Contour>& contours = build_hierarchy(built.contours);

    const std::string script_path = dxf_test::temp_file("intake_oracle.py").string();
    dxf_test::write_file(script_path, ORACLE);
    // The script reads the drawing and the tolerance from sys.argv, which is set before runpy
    // starts it. to_string keeps six decimals, so 0.0002 arrives as 0.000200; a tolerance under
    // half a millionth would arrive as zero.
    const std::string output = dxf_test::run_python("import runpy, sys\nsys.argv = ['oracle', '" + NESTED_PARTS +
                                                    "', '" + std::to_string(FLATTEN_TOL) + "']\nrunpy.run_path('" +
                                                    script_path + "', run_name='__main__')\n");
    const nlohmann::json oracle = nlohmann::json::parse(output);

    ASSERT_EQ(contours.size(), 13u);
    ASSERT_EQ(oracle.size(), contours.size());
    // Each of our contours is one of shapely's: the same centroid and area.
    std::vector<std::size_t> match(contours.size());
    // A record can be claimed once. With equal counts on both sides, a match for each contour
    // therefore uses up all the records.
    std::vector<bool> taken(oracle.size(), false);
    for (const Contour& c : contours) {
        const Pt centre = *geos::centroid(c.polygon());
        bool found = false;
        for (std::size_t j = 0; j < oracle.size() && !found; ++j) {
            const double area = oracle[j]["area"];
            // Concentric outlines share a centroid, so area has to tell them apart; equal holes
            // differ by centroid alone. The area slack is relative: 0.001 on an area of 0.5.
            if (taken[j] || std::fabs(area - c.area) > 2e-3 * area) continue;
            if (std::hypot(centre.x - oracle[j]["cx"].get<double>(), centre.y - oracle[j]["cy"].get<double>()) > 1e-3)
                continue;
            taken[j] = found = true;
            // Ids serve as indexes here, so they must run from 0 to one less than the count.
            match[c.id] = j;
        }
        ASSERT_TRUE(found) << "contour " << c.id << " of area " << c.area << " at " << centre.x << ", " << centre.y;
    }
    // A second pass, because a parent may come later in the list than its child and its match must
    // be known first.
    for (const Contour& c : contours) {
        const nlohmann::json& o = oracle[match[c.id]];
        EXPECT_EQ(c.depth, o["depth"].get<int>()) << c.id;
        // Our parent is a contour id and shapely's a list position, so it is translated: if
        // contour 0 matched record 5, a child of 0 must name 5.
        if (c.parent) EXPECT_EQ(o["parent"], match[*c.parent]) << c.id;
        else EXPECT_TRUE(o["parent"].is_null()) << c.id;
    }

    // What the file holds beside the cut contours.
    std::vector<std::string> roles;
    for (const Contour& c : contours) roles.push_back(c.role);
    EXPECT_EQ(std::count(roles.begin(), roles.end(), "OUTER"), 2);
    EXPECT_EQ(std::count(roles.begin(), roles.end(), "ISLAND"), 2);  // the island and the washer's core
    EXPECT_EQ(std::count(roles.begin(), roles.end(), "HOLE_IN_ISLAND"), 1);
    EXPECT_EQ((*built.stats)["joined_segments"], 6);  // the slot's four pieces and the two half circles
    ASSERT_EQ(built.open_paths.size(), 1u);
    EXPECT_EQ(built.open_paths[0].layer, "MARK");
    ASSERT_EQ(drills.marks.size(), 3u);
    EXPECT_NEAR(drills.marks[0].x, 30 / 25.4, 1e-9);
    EXPECT_NEAR(drills.marks[0].dia, 6 / 25.4, 1e-4);
    // A mark may carry no diameter, reported as exactly zero. Its layer name keeps the drawing's
    // capitals.
    EXPECT_EQ(drills.marks[2].dia, 0.0);
    EXPECT_EQ(drills.marks[2].layer, "Drill_Spots");
    EXPECT_EQ(drills.warnings,
              (std::vector<std::string>{"1 duplicate drill mark(s) on top of each other were merged."}));
    EXPECT_EQ(load.bridges.size(), 1u);
    // Whole lists are compared, so the order of the warnings counts as well as their wording.
    EXPECT_EQ(load.warnings, (std::vector<std::string>{
                                 "Open shape on bridge layer TAB ignored.",
                                 "2 entities on annotation layers (NOTES) were ignored (markup, not cut).",
                                 "1 entities on ignored layers (Defpoints) were left out (not cut).",
                                 "1 closed shape(s) on bridge layers (TAB) were kept as bridges (not cut).",
                                 "2 text entities were not cut. Explode/convert text to outlines (curves) in your "
                                 "drawing program first.",
                                 "1 HATCH entities ignored (not cut geometry).",
                             }));
}

TEST(IntakeCrossCheck, RunsSideBySideInThreadsAlike) {
    // Everything a run needs is passed or returned: runs on several threads
    // at once give what one run gives alone.
    const auto run = [] {
        LoadResult load = load_dxf(NESTED_PARTS);
        const DrillMarks drills = extract_drill_marks(load);
        BuiltContours built = build_contours(load, rules::CutRules());
        return hierarchy_rows(build_hierarchy(built.contours)).dump() + built.stats->dump() +
               std::to_string(drills.marks.size());
    };
    const std::string alone = run();
    // Sized before the threads start: each thread writes to its own element by reference, so no
    // lock is needed, but growing the vector meanwhile would leave those references dangling.
    std::vector<std::string> results(4);
    std::vector<std::thread> threads;
    for (std::string& result : results) threads.emplace_back([&result, &run] { result = run(); });
    // Joining comes before reading the results, and also before the threads are destroyed, since
    // destroying a joinable thread ends the program.
    for (std::thread& t : threads) t.join();
    for (const std::string& result : results) EXPECT_EQ(result, alone);
}

}  // namespace
}  // namespace torvex::intake

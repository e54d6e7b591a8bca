// The plan records and their dictionary forms.
#include <gtest/gtest.h>

#include "base/json_text.h"
#include "torvex/toolpaths/cut_path.h"

namespace {

using namespace torvex::toolpaths;

// Only the role, the length and the first segment vary; the fixed values make a closed outside cut
// of contour 0.
CutPath cut(const char* role, double length, Points first = {{0, 0}, {1, 0}}) {
    return CutPath{1, 0, role, 0, "outside", {std::move(first)}, true, length};
}

TEST(CutPath, StartPierceAndDictionary) {
    CutPath none{1, -1, "OUTSIDE", 0, "outside", {}, false, 0.0};
    EXPECT_FALSE(none.start());
    EXPECT_FALSE(none.pierce_point());
    EXPECT_EQ(base::json_dumps(none.to_dict()),
              R"({"seq": 1, "contour": -1, "role": "OUTSIDE", "depth": 0, "kerf_side": "outside", "closed": false, )"
              R"("bridged": false, "segments": 0, "length_in": 0.0, "lead_type": "none", "spot": false})");
    // A lead-in gives a pierce point even to a path with no segments, since the torch enters at
    // the lead's first point.
    none.lead_in = {{2, 3}, {4, 5}};
    EXPECT_EQ(none.pierce_point(), (Pt{2, 3}));
    CutPath later{1, 0, "INSIDE", 1, "inside", {{}, {{5, 5}, {6, 6}}}, false, 1.0};
    EXPECT_FALSE(later.start());  // the first list decides

    // Lengths round to three places by the exact double: 1.0005 is stored just under the half and
    // gives 1.0, while 2.0005 is stored just over it and gives 2.001.
    CutPath led = cut("OUTSIDE", 1.0005, {{0, 0}, {1, 0}});
    led.lead_in = {{-0.12345, 0.5}, {0, 0}};
    const auto d = led.to_dict();
    EXPECT_EQ(base::json_dumps(d["pierce"]), "[-0.123, 0.5]");
    EXPECT_EQ(base::json_dumps(d["start"]), "[0.0, 0.0]");
    EXPECT_EQ(d["length_in"], 1.0);
    EXPECT_EQ(cut("OUTSIDE", 2.0005).to_dict()["length_in"], 2.001);
    EXPECT_FALSE(d.contains("drill_dia"));

    // A spot is one point written twice, so its length is zero. The diameter enters the dictionary
    // only once the spot flag is set, and with no lead-in the pierce is the start.
    CutPath spot{1, -1, "DRILL", -1, "on-line", {{{2, 2}, {2, 2}}}, false, 0.0};
    spot.drill_dia = 0.0625;
    EXPECT_FALSE(spot.to_dict().contains("drill_dia"));
    spot.spot = true;
    EXPECT_EQ(spot.to_dict()["drill_dia"], 0.0625);
    EXPECT_EQ(spot.to_dict()["pierce"], spot.to_dict()["start"]);
}

TEST(ToolpathPlan, SummaryAndDictionary) {
    // The lengths add up to 12.0004, reported as 12.0.
    std::vector<CutPath> paths{cut("MARK", 1.0),       cut("MARK", 1.0),   cut("DRILL", 0.0),
                               cut("INSIDE", 10.0004), cut("INSIDE", 0.0), cut("OUTSIDE", 0.0)};
    paths[4].bridged = true;
    paths[4].closed = false;
    // The kerf keeps four places, so 0.06249 becomes 0.0625; three would give 0.062.
    ToolpathPlan plan{paths, 0.06249};
    (*plan.stats)["contours"] = 3;
    EXPECT_EQ(plan.total_cut_length(), 12.0);
    // Roles are counted in the order the paths bring them, not by name.
    EXPECT_EQ(
        base::json_dumps(plan.summary()),
        R"({"paths": 6, "cut_length_in": 12.0, "bridged_paths": 1, "roles": {"MARK": 2, "DRILL": 1, "INSIDE": 2, "OUTSIDE": 1}})");
    const auto d = plan.to_dict();
    EXPECT_EQ(d["toolpath_engine"], "1.0");
    EXPECT_EQ(d["kerf"], 0.0625);
    // The stats stay out of the dictionary although an entry was set above.
    EXPECT_FALSE(d.contains("stats"));
    EXPECT_EQ(d["paths"].size(), 6u);
    EXPECT_EQ(ToolpathPlan({}, 0.06).total_cut_length(), 0.0);
}

}  // namespace

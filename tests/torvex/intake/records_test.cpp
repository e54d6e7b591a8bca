// The report form of a finding.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "geos/build.h"
#include "torvex/intake/records.h"

namespace torvex::intake {
namespace {

// Pins the report of a finding down to key order and number format by comparing dumped text. With
// no geometry, or an empty one, just four keys appear; otherwise a point, the bounds and the area
// follow them.
TEST(Finding, ReportsWhereItIsOnlyWhenItHasAPlace) {
    Finding bare{"YELLOW", "OPEN_PATH", "An open path.", geos::Geometry(), {3, 4}};
    EXPECT_EQ(bare.to_dict().dump(),
              R"({"status":"YELLOW","kind":"OPEN_PATH","message":"An open path.","contours":[3,4]})");
    bare.geom = geos::empty_polygon();
    EXPECT_EQ(bare.to_dict().size(), 4u);

    const Finding square{
        "RED", "ISLAND", "Falls out.", geos::polygon(std::vector<Pt>{{0, 0}, {1, 0}, {1, 1}, {0, 1}}), {}};
    EXPECT_EQ(square.to_dict().dump(), R"({"status":"RED","kind":"ISLAND","message":"Falls out.","contours":[],)"
                                       R"("at":[0.5,0.5],"bbox":[0.0,0.0,1.0,1.0],"area_sq_in":1.0})");

    // Bounds to 3 decimals and the area to 4, half-way to the even digit.
    const Finding small{
        "GREEN", "PART_OK", "", geos::polygon(std::vector<Pt>{{0.0625, 0}, {1.23456, 0}, {0.0625, 0.2107}}), {}};
    const nlohmann::ordered_json d = small.to_dict();
    // 0.0625 is exact in binary, so it is a true tie and goes down to 0.062, while 1.23456 goes up
    // to 1.235.
    EXPECT_EQ(d["bbox"], nlohmann::ordered_json::parse("[0.062, 0.0, 1.235, 0.211]"));
    // Half of 1.17206 times 0.2107 is about 0.12348.
    EXPECT_EQ(d["area_sq_in"], 0.1235);
}

}  // namespace
}  // namespace torvex::intake

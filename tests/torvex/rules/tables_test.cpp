// Layer-name classes: prefixes of the upper-cased name.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "torvex/rules/tables.h"

namespace torvex::rules {
namespace {

TEST(LayerClasses, ArePrefixesOfTheUpperCasedName) {
    struct Case {
        std::string layer;
        bool bridge, annotation, online, marking, drill;
    };
    const std::vector<Case> cases = {
        {"tabs", true, false, false, false, false},      {"Bridge_3", true, false, false, false, false},
        {"TAB-A", true, false, false, false, false},     {"TEXTURE", false, true, false, false, false},
        {"Dimple", false, true, false, false, false},    {"marker", false, true, true, true, false},
        {"Centerline", false, false, true, true, false}, {"drill-2", false, false, false, false, true},
        {"Drill_2", false, false, false, false, true},   {"PreDrill", false, false, false, false, false},
        {" DRILL", false, false, false, false, false},   {"ON LINE", false, false, false, false, false},
        {"", false, false, false, false, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(layer_in_class(c.layer, BRIDGE_LAYER_PREFIXES), c.bridge) << c.layer;
        EXPECT_EQ(layer_in_class(c.layer, ANNOTATION_LAYER_PREFIXES), c.annotation) << c.layer;
        EXPECT_EQ(layer_in_class(c.layer, ONLINE_LAYER_PREFIXES), c.online) << c.layer;
        EXPECT_EQ(layer_in_class(c.layer, MARKING_LAYER_PREFIXES), c.marking) << c.layer;
        EXPECT_EQ(is_drill_layer(c.layer), c.drill) << c.layer;
    }
}

}  // namespace
}  // namespace torvex::rules

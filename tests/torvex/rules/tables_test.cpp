// Layer-name classes: whole words of the upper-cased name.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "geom/entities/entity.h"
#include "torvex/rules/tables.h"

namespace torvex::rules {
namespace {

// The class word has to open the name: "PreDrill" and " DRILL", with its leading blank, fall in no
// class, and neither does the empty name.
TEST(LayerClasses, NameWholeWordsOfTheUpperCasedName) {
    struct Case {
        std::string layer;
        // The rows fill these flags by position, and since all are bool, a swapped order would
        // still compile and test the wrong class. They are not exclusive: "MARK" sets both online
        // and marking.
        bool bridge, annotation, online, marking, drill;
    };
    // A class word counts alone or followed by a space, '_', '-' or '.';
    // running on into letters or digits it is another word.
    const std::vector<Case> cases = {
        {"tab", true, false, false, false, false},
        {"TAB_3", true, false, false, false, false},
        {"Bridge-2", true, false, false, false, false},
        {"TAB 1", true, false, false, false, false},
        {"TABS", false, false, false, false, false},
        {"TABLE_LEG", false, false, false, false, false},
        {"BRIDGEWORK", false, false, false, false, false},
        {"Notes", false, true, false, false, false},
        {"Dim-2", false, true, false, false, false},
        {"DIMPLE_PLATE", false, false, false, false, false},
        {"TEXTURED", false, false, false, false, false},
        {"TEXT.1", false, true, false, false, false},
        {"marker", false, true, false, false, false},
        {"MARK", false, false, true, true, false},
        {"mark_1", false, false, true, true, false},
        {"MARK-2", false, false, true, true, false},
        {"MARK2", false, false, false, false, false},
        {"MARKET_SIGN", false, false, false, false, false},
        {"Centerline", false, false, true, true, false},
        {"CENTER LINE", false, false, true, true, false},
        {"CENTERPIECE", false, false, false, false, false},
        {"ETCHED_PANEL", false, false, false, false, false},
        {"Etch.2", false, false, true, true, false},
        {"ON-LINE_1", false, false, true, false, false},
        {"ONLINER", false, false, false, false, false},
        {"drill-2", false, false, false, false, true},
        {"Drill holes", false, false, false, false, true},
        {"DRILLBIT", false, false, false, false, false},
        {"PreDrill", false, false, false, false, false},
        {" DRILL", false, false, false, false, false},
        {"", false, false, false, false, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(layer_in_class(c.layer, BRIDGE_LAYERS), c.bridge) << c.layer;
        // "marker" counts here as a word of its own, while for the marking class its MARK runs on
        // into ER and does not match.
        EXPECT_EQ(layer_in_class(c.layer, ANNOTATION_LAYERS), c.annotation) << c.layer;
        // "ON-LINE_1" is the one row that tells this class from marking: it is online but not
        // marking, while every marking row is online too.
        EXPECT_EQ(is_online_layer(c.layer), c.online) << c.layer;
        // "Centerline" has to match as a whole word, since CENTER running on into other letters
        // does not count, as "CENTERPIECE" shows.
        EXPECT_EQ(layer_in_class(c.layer, MARKING_LAYERS), c.marking) << c.layer;
        EXPECT_EQ(is_drill_layer(c.layer), c.drill) << c.layer;
        // Both drill tests are held to the same column, so a change to one that alters any row
        // must be made in the other too.
        EXPECT_EQ(zorncad::geom::is_drill_layer(c.layer), c.drill) << c.layer;  // the drawing's test agrees
    }
}

}  // namespace
}  // namespace torvex::rules

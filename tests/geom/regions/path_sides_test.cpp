// The sides of every path by position answer as the side map does.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "region_shapes.h"
#include "geom/regions/cut_sides.h"
#include "geom/regions/path_sides.h"

namespace zorncad::geom {
namespace {

using namespace testing;
using test_support::line;

EntityPtr with(EntityPtr e, const std::string& cut, const std::string& id = "") {
    auto copy = std::const_pointer_cast<Entity>(e);
    copy->cut = cut;
    if (!id.empty()) copy->id = id;
    return copy;
}

// Every path of every entity, and two path indices past its own, as the map answers.
void expect_as_side_map(const std::vector<EntityPtr>& ents) {
    const PathClasses classes = classify_paths(ents);
    const SideMap map = side_map(ents, classes);
    const PathSides table(ents, classes);
    EXPECT_EQ(table.empty(), map.empty());
    for (std::size_t i = 0; i < ents.size(); ++i)
        for (int k = 0; k < static_cast<int>(ents[i]->paths().size()) + 2; ++k) {
            const auto it = map.find({ents[i]->id, k});
            EXPECT_EQ(table.side(i, static_cast<std::size_t>(k)), it == map.end() ? "" : it->second)
                << "entity " << i << " path " << k;
        }
}

TEST(PathSides, AnswerAsTheSideMap) {
    const struct {
        const char* name;
        std::vector<EntityPtr> ents;
    } cases[] = {
        {"a plate, its hole and a part in it, a speck, marks, notes and a side set",
         {rect_corners(0, 0, 10, 10), circle_radius({5, 5}, 3), rect_corners(4, 4, 6, 6),
          rect_corners(8, 8, 8.0001, 8.0001), line({1, 1}, {2, 2}, "MARK"), rect_corners(1, 1, 2, 2, "NOTES"),
          with(rect_corners(20, 0, 30, 10), "inside"), line({20, 20}, {21, 20}), line({21, 20}, {21, 21}),
          line({21, 21}, {20, 20})}},
        // One id on a contour and on a line: the contour's entry is the map's,
        // whichever comes first; a side set on one is read from that one.
        {"entities sharing ids",
         {with(line({0, 0}, {1, 0}), "auto", "a"), with(rect_corners(0, 0, 4, 4), "auto", "a"),
          with(circle_radius({2, 2}, 1), "online", "b"), with(rect_corners(1, 1, 3, 3), "auto", "b"),
          with(rect_corners(8, 8, 8.0001, 8.0001), "auto", "c"), with(line({5, 5}, {6, 6}), "outside", "c")}},
        {"nothing cut", {rect_corners(8, 8, 8.0001, 8.0001), rect_corners(1, 1, 2, 2, "NOTES")}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        expect_as_side_map(c.ents);
    }
}

}  // namespace
}  // namespace zorncad::geom
